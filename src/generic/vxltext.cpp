/*
 * vxltext.cpp --
 *
 *   The 2dtext overlay item type ("text" is a second name): one line of text in a Tk font,
 *   placed in window pixels by an anchor and laid over the scene by layer. For OpenGL the
 *   text is rendered once by Tk into a pixmap and turned into four one-bit bitmaps, one per
 *   level of darkness, drawn with rising alpha for four-level anti-aliasing; the bitmaps
 *   are cached until an option changes. In the saveunder modes Tk draws the text into the
 *   widget's pixmap directly.
 */
#include "vxlint.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>

namespace {

struct VxlTextItem {
  VxlItem common;
  VxlColor color;
  Tk_Font font;
  char *text;
  Tk_Anchor anchor;
  double layer;
  int bitmapWidth;
  int bitmapHeight;
  unsigned char *aBitmap[4];
  VxlOverlay overlay;
  VxlVertex position;
};

#define TOFF(f) static_cast<int>(offsetof(VxlTextItem, f))

Tk_OptionSpec text_option_array[] = {
    {TK_OPTION_STRING, "-tags", nullptr, nullptr, "", -1, 0, 0, nullptr, 0},
    {TK_OPTION_BOOLEAN, "-hidden", nullptr, nullptr, "false", -1,
     static_cast<int>(offsetof(VxlItem, hidden)), 0, nullptr, 0},
    {TK_OPTION_COLOR, "-color", nullptr, nullptr, "white", -1, TOFF(color), 0, nullptr, 0},
    {TK_OPTION_FONT, "-font", nullptr, nullptr, "Helvetica", -1, TOFF(font), 0, nullptr, 0},
    {TK_OPTION_STRING, "-text", nullptr, nullptr, "", -1, TOFF(text), 0, nullptr, 0},
    {TK_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", -1, TOFF(anchor), 0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-layer", nullptr, nullptr, "1.0", -1, TOFF(layer), 0, nullptr, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0},
};

#undef TOFF

VxlTableCache textTableCache = {"voxlane text_options", text_option_array, nullptr, nullptr};

Tk_OptionTable textTable(Tcl_Interp *interp) {
  Tk_OptionTable text_options = VxlItemOptionTable(interp, &textTableCache);
  assert(text_options);
  return text_options;
}

/*
 * textCreate --
 *   Makes a text item at one x y point. The anchor point is the item's one vertex, so that
 *   coords reports it and transform moves it.
 */
VxlItem *textCreate(VxlWidget *pCanvas, Tcl_Obj *pCoords) {
  Tcl_Interp *interp = pCanvas->interp;
  int n;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pCoords, &n, &apElem) != TCL_OK) return nullptr;
  if (n != 2) {
    Tcl_ResetResult(interp);
    Tcl_SetResult(interp,
                  const_cast<char *>("Text items require a single two-dimensional coordinate"),
                  TCL_STATIC);
    return nullptr;
  }
  double x, y;
  if (Tcl_GetDoubleFromObj(interp, apElem[0], &x) != TCL_OK ||
      Tcl_GetDoubleFromObj(interp, apElem[1], &y) != TCL_OK) {
    return nullptr;
  }
  VxlTextItem *p = static_cast<VxlTextItem *>(VxlAlloc(sizeof(VxlTextItem)));
  memset(p, 0, sizeof(VxlTextItem));
  p->common.aVertex = &p->position;
  p->common.nVertex = 1;
  p->position.x = static_cast<float>(x);
  p->position.y = static_cast<float>(y);
  return &p->common;
}

void textDelete(VxlItem *pItem) {
  VxlFree(reinterpret_cast<VxlTextItem *>(pItem)->aBitmap[0]);
  VxlFree(pItem);
}

VxlOverlay *textOverlay(VxlItem *pItem) {
  return &reinterpret_cast<VxlTextItem *>(pItem)->overlay;
}

/* The anchor point, x y, as it was given. */
void textCoords(VxlItem *pItem, Tcl_Obj *pList) {
  Tcl_Obj *aXy[2] = {Tcl_NewDoubleObj(pItem->aVertex[0].x), Tcl_NewDoubleObj(pItem->aVertex[0].y)};
  Tcl_ListObjReplace(nullptr, pList, 0, 0, 2, aXy);
}

/* The left and bottom edges of a w x h box whose anchor point lies at (x, y). */
void boxCorner(Tk_Anchor anchor, float x, float y, int w, int h, float *pLeft, float *pBottom) {
  switch (anchor) {
    case TK_ANCHOR_N:
    case TK_ANCHOR_S:
    case TK_ANCHOR_CENTER:
      *pLeft = static_cast<float>(x - w / 2.0);
      break;
    case TK_ANCHOR_NE:
    case TK_ANCHOR_E:
    case TK_ANCHOR_SE:
      *pLeft = x - w;
      break;
    default:
      *pLeft = x;
      break;
  }
  switch (anchor) {
    case TK_ANCHOR_S:
    case TK_ANCHOR_SE:
    case TK_ANCHOR_SW:
      *pBottom = y;
      break;
    case TK_ANCHOR_E:
    case TK_ANCHOR_W:
    case TK_ANCHOR_CENTER:
      *pBottom = static_cast<float>(y + h / 2.0);
      break;
    default:
      *pBottom = y + h;
      break;
  }
}

/* Tk draws the text into the saveunder pixmap, at its baseline. */
void textDrawTk(VxlTextItem *p, VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  XColor *pColor = VxlOverlayColor(pCanvas, p->color);
  int nByte = static_cast<int>(strlen(p->text));
  int w;
  Tk_MeasureChars(p->font, p->text, nByte, -1, 0, &w);
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(p->font, &metrics);
  float left, bottom;
  boxCorner(p->anchor, p->position.x, p->position.y, w, metrics.ascent + metrics.descent, &left,
            &bottom);
  XGCValues values;
  values.foreground = pColor->pixel;
  values.font = Tk_FontId(p->font);
  GC gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
  Tk_DrawChars(Tk_Display(tkwin), pCanvas->pixmap, gc, p->font, p->text, nByte,
               VxlPixel(left, 32767), VxlPixel(bottom - metrics.descent, 32767));
  VxlFreeColor(pColor);
  VxlFreeGC(Tk_Display(tkwin), gc);
}

/*
 * rebuildBitmaps --
 *   Renders the text black on white with Tk into a temporary pixmap, reads it back and
 *   turns it into the four level bitmaps.
 */
void rebuildBitmaps(VxlTextItem *p, VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  Display *display = Tk_Display(tkwin);
  int nByte = static_cast<int>(strlen(p->text));
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(p->font, &metrics);
  int w = Tk_TextWidth(p->font, p->text, nByte);
  int h = metrics.ascent + metrics.descent;
  p->bitmapWidth = w;
  p->bitmapHeight = h;
  if (w > 0 && h > 0) {
    Pixmap pix = VxlGetPixmap(display, Tk_WindowId(tkwin), w, h, Tk_Depth(tkwin));
    assert(pix);
    XGCValues values;
    values.foreground = WhitePixelOfScreen(Tk_Screen(tkwin));
    GC gc = VxlGetGC(tkwin, GCForeground, &values);
    XFillRectangle(display, pix, gc, 0, 0, w, h);
    VxlFreeGC(display, gc);
    values.foreground = BlackPixelOfScreen(Tk_Screen(tkwin));
    values.font = Tk_FontId(p->font);
    gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
    Tk_DrawChars(display, pix, gc, p->font, p->text, nByte, 0, metrics.ascent);
    VxlFreeGC(display, gc);
    XImage *pImage = XGetImage(display, pix, 0, 0, w, h, AllPlanes, ZPixmap);
    assert(pImage);
    VxlTextCreateBitmap(p->aBitmap, pImage, w, h);
    VxlpDestroyImage(pImage);
    VxlFreePixmap(display, pix);
  }
  p->common.flags |= ITEMFLAG_BITMAP_VALID;
}

/* Draws the cached bitmaps with rising alpha, or in a selection render the whole box. */
void textDrawOpenGL(VxlTextItem *p, VxlWidget *pCanvas) {
  if (!(p->common.flags & ITEMFLAG_BITMAP_VALID)) rebuildBitmaps(p, pCanvas);
  int w = p->bitmapWidth, h = p->bitmapHeight;
  if (w <= 0 || h <= 0) return;
  int isAlpha = pCanvas->options.enablealpha;
  if (!isAlpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  VxlLoadOverlayProjection(pCanvas);
  glDisable(GL_LIGHTING);
  float a = isAlpha ? p->color.alpha : 1.0f;
  float x, y;
  boxCorner(p->anchor, p->position.x, p->position.y, w, h, &x, &y);
  if (pCanvas->isPicking) {
    glRecti(VxlPixel(x, 32767), VxlPixel(y - h, 32767), VxlPixel(x + w, 32767), VxlPixel(y, 32767));
  } else {
    /* OpenGL draws no bitmap whose raster position lies outside the window: start inside
     * it and shift the bitmap's origin so that it lands where the box belongs. */
    float xOrigin = 0, yOrigin = 0;
    int hw = pCanvas->options.height;
    if (x < 0) {
      xOrigin = -x;
      x = 0;
    }
    if (y >= hw) {
      yOrigin = y - (hw - 1);
      y = static_cast<float>(hw - 1);
    }
    for (int i = 0; i < 4; i++) {
      glColor4f(p->color.red, p->color.green, p->color.blue, (i + 1) * a * 0.25f);
      glRasterPos2i(VxlPixel(x, 32767), VxlPixel(y, 32767));
      glBitmap(w, h, xOrigin, yOrigin, 0, 0, p->aBitmap[i]);
    }
  }
  VxlUnloadOverlayProjection();
  if (!isAlpha) glDisable(GL_BLEND);
}

void textDrawCallback(VxlItem *pItem, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlTextItem *p = reinterpret_cast<VxlTextItem *>(pItem);
  if (VxlOverlayUsesXlib(pCanvas)) {
    textDrawTk(p, pCanvas);
  } else {
    textDrawOpenGL(p, pCanvas);
  }
}

void textDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlItemDrawCallback(pCanvas, textDrawCallback, pItem, pCanvas,
                      static_cast<float>(reinterpret_cast<VxlTextItem *>(pItem)->layer));
}

/*
 * textPick --
 *   Whether the pick point lies in the text's box (the width of the text by the font's
 *   line height, placed by the anchor as it is drawn), widened by -closeenough. Empty text
 *   shows nothing and is never hit.
 */
int textPick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  VxlTextItem *p = reinterpret_cast<VxlTextItem *>(pItem);
  if (p->font == nullptr || p->text == nullptr) return 0;
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(p->font, &metrics);
  int w = Tk_TextWidth(p->font, p->text, static_cast<int>(strlen(p->text)));
  int h = metrics.ascent + metrics.descent;
  if (w <= 0 || h <= 0) return 0;
  float left, bottom;
  boxCorner(p->anchor, p->position.x, p->position.y, w, h, &left, &bottom);
  double ce = pEnv->closeenough;
  if (!(pEnv->x >= left - ce && pEnv->x <= left + w + ce && pEnv->y >= bottom - h - ce &&
        pEnv->y <= bottom + ce)) {
    return 0;
  }
  pHit->iPart = 0;
  pHit->layer = p->layer;
  return 1;
}

const VxlItemType textType = {
    "2dtext",    /* zName */
    textOverlay, /* xOverlay */
    textCreate,  /* xCreate */
    nullptr,     /* xMultiCreate */
    textDelete,  /* xDelete */
    textDraw,    /* xDraw */
    textTable,   /* xTable */
    nullptr,     /* xStatistics */
    textCoords,  /* xCoords */
    nullptr,     /* xSegment */
    0,           /* variant */
    textPick,    /* xPick */
};

} /* namespace */

const VxlItemType *VxlText() {
  return &textType;
}

/*
 * VxlPixelToBit --
 *   The darkness level of a pixel of the rendered text: 0 for white (background) up to 4
 *   for black, from the sum of its 8-bit red, green and blue.
 */
int VxlPixelToBit(XImage *pImage, int x, int y) {
  unsigned long p = VxlpImagePixel(pImage, x, y);
  int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
  return (196608 - 256 * (r + g + b)) / 49152;
}

/*
 * VxlTextCreateBitmap --
 *   Builds the four level bitmaps of a w x h image into one block (aBitmap[0] addresses it;
 *   an old block is released first). Rows run from the image's bottom row up, eight pixels
 *   a byte with the leftmost in the top bit, each row padded to four bytes.
 */
void VxlTextCreateBitmap(unsigned char *aBitmap[4], XImage *pImage, int w, int h) {
  VxlFree(aBitmap[0]);
  aBitmap[0] = nullptr;
  int r = (w + 7) / 8;
  int nQuarter = h * ((r + 7) / 8 * 8);
  unsigned char *pBlock = static_cast<unsigned char *>(VxlAlloc(4 * nQuarter));
  for (int i = 0; i < 4; i++) aBitmap[i] = pBlock + i * nQuarter;
  int pos = 0;
  for (int y = h - 1; y >= 0; y--) {
    for (int x0 = 0; x0 < w; x0 += 8) {
      unsigned char aByte[4] = {0, 0, 0, 0};
      for (int x = x0; x <= x0 + 7 && x < w; x++) {
        int level = VxlPixelToBit(pImage, x, y);
        if (level >= 1 && level <= 4) aByte[level - 1] |= 0x80 >> (x - x0);
      }
      for (int i = 0; i < 4; i++) aBitmap[i][pos] = aByte[i];
      pos++;
    }
    pos = (pos + 3) / 4 * 4;
  }
}
