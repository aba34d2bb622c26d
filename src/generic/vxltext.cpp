/*
 * vxltext.cpp --
 *
 *   The 2dtext overlay item type ("text" is a second name): text in a Tk font, one line
 *   per newline aligned by -justify, placed in window pixels by an anchor and laid over the
 *   scene by layer; and the text drawing that it shares with the label type. For OpenGL
 *   the text is rendered once by Tk into a pixmap and turned into four one-bit bitmaps, one
 *   per level of darkness, drawn with rising alpha for four-level anti-aliasing; the
 *   bitmaps are cached until an option changes. In the saveunder modes Tk draws the text
 *   into the widget's pixmap directly.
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
  VxlTextPicture picture;
  VxlOverlay overlay;
  VxlVertex position;
  Tk_Justify justify;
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
    {TK_OPTION_JUSTIFY, "-justify", nullptr, nullptr, "left", -1, TOFF(justify), 0, nullptr, 0},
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
  VxlTextPictureFree(&reinterpret_cast<VxlTextItem *>(pItem)->picture);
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

/*
 * Lays the text out in lines (one per newline), each line aligned within the widest by
 * the justification. *pWidth and *pHeight receive the size of the box over all lines;
 * the caller releases the layout with Tk_FreeTextLayout.
 */
Tk_TextLayout layoutText(const VxlTextLook &look, int *pWidth, int *pHeight) {
  return Tk_ComputeTextLayout(look.font, look.zText, -1, -1, look.justify, 0, pWidth, pHeight);
}

/* Tk draws the text into the saveunder pixmap, its box's bottom-left corner at the point. */
void textDrawTk(VxlWidget *pCanvas, const VxlTextLook &look, Tk_Anchor anchor, float x, float y) {
  Tk_Window tkwin = pCanvas->tkwin;
  XColor *pColor = VxlOverlayColor(pCanvas, *look.pColor);
  int w, h;
  Tk_TextLayout layout = layoutText(look, &w, &h);
  float left, bottom;
  VxlTextBoxCorner(anchor, x, y, w, h, &left, &bottom);
  XGCValues values;
  values.foreground = pColor->pixel;
  values.font = Tk_FontId(look.font);
  GC gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
  Tk_DrawTextLayout(Tk_Display(tkwin), pCanvas->pixmap, gc, layout, VxlPixel(left, 32767),
                    VxlPixel(bottom - h, 32767), 0, -1);
  Tk_FreeTextLayout(layout);
  VxlFreeColor(pColor);
  VxlFreeGC(Tk_Display(tkwin), gc);
}

/*
 * rebuildPicture --
 *   Renders the text black on white with Tk into a temporary pixmap, reads it back and
 *   turns it into the four level bitmaps; then marks the item's picture valid.
 */
void rebuildPicture(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                    VxlTextPicture *pPicture) {
  Tk_Window tkwin = pCanvas->tkwin;
  Display *display = Tk_Display(tkwin);
  int w, h;
  Tk_TextLayout layout = layoutText(look, &w, &h);
  pPicture->width = w;
  pPicture->height = h;
  if (w > 0 && h > 0) {
    Pixmap pix = VxlGetPixmap(display, Tk_WindowId(tkwin), w, h, Tk_Depth(tkwin));
    assert(pix);
    XGCValues values;
    values.foreground = WhitePixelOfScreen(Tk_Screen(tkwin));
    GC gc = VxlGetGC(tkwin, GCForeground, &values);
    XFillRectangle(display, pix, gc, 0, 0, w, h);
    VxlFreeGC(display, gc);
    values.foreground = BlackPixelOfScreen(Tk_Screen(tkwin));
    values.font = Tk_FontId(look.font);
    gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
    Tk_DrawTextLayout(display, pix, gc, layout, 0, 0, 0, -1);
    VxlFreeGC(display, gc);
    XImage *pImage = XGetImage(display, pix, 0, 0, w, h, AllPlanes, ZPixmap);
    assert(pImage);
    VxlTextCreateBitmap(pPicture->aBitmap, pImage, w, h);
    VxlpDestroyImage(pImage);
    VxlFreePixmap(display, pix);
  }
  Tk_FreeTextLayout(layout);
  pItem->flags |= ITEMFLAG_BITMAP_VALID;
}

/* Draws the cached bitmaps with rising alpha, or in a selection render the whole box. */
void textDrawOpenGL(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                    VxlTextPicture *pPicture, Tk_Anchor anchor, float xAnchor, float yAnchor) {
  if (!(pItem->flags & ITEMFLAG_BITMAP_VALID)) rebuildPicture(pCanvas, pItem, look, pPicture);
  int w = pPicture->width, h = pPicture->height;
  if (w <= 0 || h <= 0) return;
  int isAlpha = pCanvas->options.enablealpha;
  if (!isAlpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  VxlLoadOverlayProjection(pCanvas);
  glDisable(GL_LIGHTING);
  const VxlColor &color = *look.pColor;
  float a = isAlpha ? color.alpha : 1.0f;
  float x, y;
  VxlTextBoxCorner(anchor, xAnchor, yAnchor, w, h, &x, &y);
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
      glColor4f(color.red, color.green, color.blue, (i + 1) * a * 0.25f);
      glRasterPos2i(VxlPixel(x, 32767), VxlPixel(y, 32767));
      glBitmap(w, h, xOrigin, yOrigin, 0, 0, pPicture->aBitmap[i]);
    }
  }
  VxlUnloadOverlayProjection();
  if (!isAlpha) glDisable(GL_BLEND);
}

VxlTextLook textLook(VxlTextItem *p) {
  return VxlTextLook{&p->color, p->font, p->text, p->justify};
}

void textDrawCallback(VxlItem *pItem, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlTextItem *p = reinterpret_cast<VxlTextItem *>(pItem);
  VxlTextDraw(pCanvas, pItem, textLook(p), &p->picture, p->anchor, p->position.x, p->position.y);
}

void textDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlItemDrawCallback(pCanvas, textDrawCallback, pItem, pCanvas,
                      static_cast<float>(reinterpret_cast<VxlTextItem *>(pItem)->layer));
}

/* Whether the pick point lies in the text's box as it is drawn (VxlTextPick). */
int textPick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  VxlTextItem *p = reinterpret_cast<VxlTextItem *>(pItem);
  if (!VxlTextPick(pItem, textLook(p), &p->picture, p->anchor, p->position.x, p->position.y,
                   pEnv)) {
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
 * VxlTextBoxCorner --
 *   The left and bottom edges of a w x h box whose anchor point lies at (x, y), in window
 *   pixels with y downwards.
 */
void VxlTextBoxCorner(Tk_Anchor anchor, float x, float y, int w, int h, float *pLeft,
                      float *pBottom) {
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

/*
 * VxlTextDraw --
 *   Draws a text item's text with its box placed by the anchor at window pixel (x, y):
 *   with Tk into the saveunder pixmap while the overlay is drawn there, otherwise from the
 *   item's cached picture with OpenGL (rebuilt first when ITEMFLAG_BITMAP_VALID is clear);
 *   in a selection render the whole box is drawn solid, so a pick anywhere in it hits.
 */
void VxlTextDraw(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                 VxlTextPicture *pPicture, Tk_Anchor anchor, float x, float y) {
  if (VxlOverlayUsesXlib(pCanvas)) {
    textDrawTk(pCanvas, look, anchor, x, y);
  } else {
    textDrawOpenGL(pCanvas, pItem, look, pPicture, anchor, x, y);
  }
}

/*
 * VxlTextPick --
 *   Whether the pick point lies in the box of a text item's text (all its lines, placed by
 *   the anchor at window pixel (x, y) as it is drawn), widened by -closeenough. Empty text
 *   shows nothing and is never hit. The box's size comes from the cached picture while it
 *   is valid, else from laying the text out.
 */
int VxlTextPick(VxlItem *pItem, const VxlTextLook &look, const VxlTextPicture *pPicture,
                Tk_Anchor anchor, float x, float y, const VxlPickEnv *pEnv) {
  if (look.font == nullptr || look.zText == nullptr) return 0;
  int w = pPicture->width, h = pPicture->height;
  if (!(pItem->flags & ITEMFLAG_BITMAP_VALID)) Tk_FreeTextLayout(layoutText(look, &w, &h));
  if (w <= 0 || h <= 0) return 0;
  float left, bottom;
  VxlTextBoxCorner(anchor, x, y, w, h, &left, &bottom);
  double ce = pEnv->closeenough;
  return pEnv->x >= left - ce && pEnv->x <= left + w + ce && pEnv->y >= bottom - h - ce &&
         pEnv->y <= bottom + ce;
}

/* Releases the cached bitmaps of a text picture. */
void VxlTextPictureFree(VxlTextPicture *pPicture) {
  VxlFree(pPicture->aBitmap[0]);
  for (int i = 0; i < 4; i++) pPicture->aBitmap[i] = nullptr;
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
