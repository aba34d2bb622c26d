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

#include <cmath>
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
  int boxWidth; /* the whole text's box, as measured for the bitmaps */
  int boxHeight;
  int isPartial; /* the bitmaps hold only the part of the box inside the window */
  int bitmapX;   /* the part of the box the bitmaps hold: its top-left corner and size */
  int bitmapY;
  int bitmapWidth;
  int bitmapHeight;
  unsigned char *aBitmap[4]; /* null when the text has no pixels to draw */
  VxlOverlay overlay;
  VxlVertex position;
  VxlLabelSlot slot; /* the place in the widget's atlas of the bitmaps' inked part */
  int inkX, inkY;    /* that part's bottom-left corner in the bitmaps */
  float slotAlpha;   /* the alpha its texels there were made for */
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
  VxlTextItem *p = static_cast<VxlTextItem *>(VxlItemAlloc(pCanvas, sizeof(VxlTextItem)));
  memset(p, 0, sizeof(VxlTextItem));
  p->common.aVertex = &p->position;
  p->common.nVertex = 1;
  p->position.x = static_cast<float>(x);
  p->position.y = static_cast<float>(y);
  return &p->common;
}

void textDelete(VxlItem *pItem) {
  VxlTextItem *p = reinterpret_cast<VxlTextItem *>(pItem);
  VxlLabelRelease(pItem->pCanvas, &p->slot);
  VxlFree(p->aBitmap[0]);
  VxlFree(pItem);
}

VxlOverlay *textOverlay(VxlItem *pItem) {
  return &reinterpret_cast<VxlTextItem *>(pItem)->overlay;
}

/* The anchor point, x y, as it was given. */
void textCoords(VxlItem *pItem, Tcl_Obj *pResult) {
  Tcl_Obj *aXy[2] = {Tcl_NewDoubleObj(pItem->aVertex[0].x), Tcl_NewDoubleObj(pItem->aVertex[0].y)};
  Tcl_SetListObj(pResult, 2, aXy);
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

/* A box whose bitmaps are made whole, however much of it the window shows: the bitmaps
 * then stay valid wherever the text moves. A larger one gets bitmaps of its visible part
 * only, since X makes no pixmap wider or taller than 32767 and its memory is bounded. */
int isWholeBitmap(int w, int h) {
  return w <= 8192 && h <= 8192 && static_cast<long long>(w) * h <= (1 << 23);
}

/*
 * visiblePart --
 *   The part of a w x h box whose top-left corner lies at window point (left, top) that a
 *   width x height window shows, in box pixels: columns *pX0 to *pX1 and rows *pY0 to
 *   *pY1 (ends excluded). Empty when *pX0 >= *pX1 or *pY0 >= *pY1.
 */
void visiblePart(double left, double top, int w, int h, int width, int height, int *pX0, int *pY0,
                 int *pX1, int *pY1) {
  auto clamp = [](double v, int n) { return v < 0 ? 0 : v > n ? n : static_cast<int>(v); };
  *pX0 = clamp(std::floor(-left), w);
  *pX1 = clamp(std::ceil(width - left), w);
  *pY0 = clamp(std::floor(-top), h);
  *pY1 = clamp(std::ceil(height - top), h);
}

/*
 * visibleRun --
 *   The characters of a text whose box is w pixels wide that can show in the columns x0
 *   to x1 of the box: all of them when those are the whole box, else from the first that
 *   does not end before x0 up to the one that reaches past x1, with a margin of slack for
 *   glyphs that overhang their advance. Sets the run's first byte, its byte count and the
 *   box column at which it starts.
 */
void visibleRun(VxlTextItem *p, int nByte, int w, int x0, int x1, int *piFirst, int *pnRun,
                int *pxRun) {
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(p->font, &metrics);
  int slack = metrics.linespace < 1024 ? metrics.linespace : 1024;
  int nSkip = 0, wSkip = 0;
  if (x0 - slack > 0) nSkip = Tk_MeasureChars(p->font, p->text, nByte, x0 - slack, 0, &wSkip);
  *piFirst = nSkip;
  *pxRun = wSkip;
  if (x1 >= w) {
    *pnRun = nByte - nSkip;
    return;
  }
  int wRun;
  *pnRun = Tk_MeasureChars(p->font, p->text + nSkip, nByte - nSkip, x1 + slack - wSkip,
                           TK_PARTIAL_OK, &wRun);
}

/* Tk draws the part of the text that the window shows into the saveunder pixmap, at its
 * baseline; a text wholly outside the window, or too far off for X's coordinates, is not
 * drawn. */
void textDrawTk(VxlTextItem *p, VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  int nByte = static_cast<int>(strlen(p->text));
  int w;
  Tk_MeasureChars(p->font, p->text, nByte, -1, 0, &w);
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(p->font, &metrics);
  int h = metrics.ascent + metrics.descent;
  float left, bottom;
  boxCorner(p->anchor, p->position.x, p->position.y, w, h, &left, &bottom);
  int x0, y0, x1, y1;
  visiblePart(left, bottom - h, w, h, pCanvas->pixmapwidth, pCanvas->pixmapheight, &x0, &y0, &x1,
              &y1);
  if (x0 >= x1 || y0 >= y1) return;
  int iFirst, nRun, xRun;
  visibleRun(p, nByte, w, x0, x1, &iFirst, &nRun, &xRun);
  double x = std::trunc(left) + xRun, y = static_cast<double>(bottom) - metrics.descent;
  if (nRun == 0 || x < -32768 || y < -32768 || y > 32767) return;
  XColor *pColor = VxlOverlayColor(pCanvas, p->color);
  XGCValues values;
  values.foreground = pColor->pixel;
  values.font = Tk_FontId(p->font);
  GC gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
  Tk_DrawChars(Tk_Display(tkwin), pCanvas->pixmap, gc, p->font, p->text + iFirst, nRun,
               VxlPixel(x, 32767), VxlPixel(y, 32767));
  VxlFreeColor(pColor);
  VxlFreeGC(Tk_Display(tkwin), gc);
}

/* The part of its box that the text's bitmaps should hold now. */
void bitmapPart(VxlTextItem *p, VxlWidget *pCanvas, int *pX0, int *pY0, int *pX1, int *pY1) {
  int w = p->boxWidth, h = p->boxHeight;
  if (!p->isPartial) {
    *pX0 = *pY0 = 0;
    *pX1 = w;
    *pY1 = h;
    return;
  }
  float left, bottom;
  boxCorner(p->anchor, p->position.x, p->position.y, w, h, &left, &bottom);
  visiblePart(left, bottom - h, w, h, pCanvas->options.width, pCanvas->options.height, pX0, pY0,
              pX1, pY1);
}

/* Whether the bitmaps hold the part of the box they should: a partial text's part moves
 * with the text and the window's size. */
int isBitmapCurrent(VxlTextItem *p, VxlWidget *pCanvas) {
  if (!(p->common.flags & ITEMFLAG_BITMAP_VALID)) return 0;
  if (!p->isPartial) return 1;
  int x0, y0, x1, y1;
  bitmapPart(p, pCanvas, &x0, &y0, &x1, &y1);
  if (x0 >= x1 || y0 >= y1) return p->bitmapWidth == 0 || p->bitmapHeight == 0;
  return x0 == p->bitmapX && y0 == p->bitmapY && x1 - x0 == p->bitmapWidth &&
         y1 - y0 == p->bitmapHeight;
}

/*
 * renderPart --
 *   Renders the columns x0 to x1 and rows y0 to y1 of the text's box black on white with
 *   Tk into a temporary pixmap and turns them into the four level bitmaps. When X refuses
 *   a request on the way, the text is left without bitmaps.
 */
void renderPart(VxlTextItem *p, VxlWidget *pCanvas, int x0, int y0, int x1, int y1) {
  Tk_Window tkwin = pCanvas->tkwin;
  Display *display = Tk_Display(tkwin);
  int nByte = static_cast<int>(strlen(p->text));
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(p->font, &metrics);
  int w = x1 - x0, h = y1 - y0;
  int iFirst, nRun, xRun;
  visibleRun(p, nByte, p->boxWidth, x0, x1, &iFirst, &nRun, &xRun);
  int xText = xRun - x0, yText = metrics.ascent - y0;
  VxlXTrap trap(display);
  Pixmap pix = VxlGetPixmap(display, Tk_WindowId(tkwin), w, h, Tk_Depth(tkwin));
  XGCValues values;
  values.foreground = WhitePixelOfScreen(Tk_Screen(tkwin));
  GC gc = VxlGetGC(tkwin, GCForeground, &values);
  XFillRectangle(display, pix, gc, 0, 0, w, h);
  VxlFreeGC(display, gc);
  if (nRun > 0 && xText >= -32768 && yText >= -32768 && yText <= 32767) {
    values.foreground = BlackPixelOfScreen(Tk_Screen(tkwin));
    values.font = Tk_FontId(p->font);
    gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
    Tk_DrawChars(display, pix, gc, p->font, p->text + iFirst, nRun, xText, yText);
    VxlFreeGC(display, gc);
  }
  XImage *pImage = XGetImage(display, pix, 0, 0, w, h, AllPlanes, ZPixmap);
  if (pImage != nullptr && !trap.isFailed()) VxlTextCreateBitmap(p->aBitmap, pImage, w, h);
  if (pImage != nullptr) VxlpDestroyImage(pImage);
  VxlFreePixmap(display, pix);
}

/*
 * rebuildBitmaps --
 *   Measures the text and makes its four level bitmaps: of the whole box, or, for a box
 *   too large for that, of the part the window shows.
 */
void rebuildBitmaps(VxlTextItem *p, VxlWidget *pCanvas) {
  int nByte = static_cast<int>(strlen(p->text));
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(p->font, &metrics);
  p->boxWidth = Tk_TextWidth(p->font, p->text, nByte);
  p->boxHeight = metrics.ascent + metrics.descent;
  p->isPartial = !isWholeBitmap(p->boxWidth, p->boxHeight);
  int x0, y0, x1, y1;
  bitmapPart(p, pCanvas, &x0, &y0, &x1, &y1);
  VxlLabelRelease(pCanvas, &p->slot);
  VxlFree(p->aBitmap[0]);
  for (unsigned char *&aBitmap : p->aBitmap) aBitmap = nullptr;
  p->bitmapX = x0;
  p->bitmapY = y0;
  p->bitmapWidth = x1 > x0 ? x1 - x0 : 0;
  p->bitmapHeight = y1 > y0 ? y1 - y0 : 0;
  if (p->bitmapWidth > 0 && p->bitmapHeight > 0 &&
      VxlPictureBytes(p->bitmapWidth, p->bitmapHeight, 4) >= 0) {
    renderPart(p, pCanvas, x0, y0, x1, y1);
  }
  p->common.flags |= ITEMFLAG_BITMAP_VALID;
}

/* Draws the cached bitmaps with rising alpha, or in a selection render the whole box. */
void textDrawOpenGL(VxlTextItem *p, VxlWidget *pCanvas) {
  if (!isBitmapCurrent(p, pCanvas)) rebuildBitmaps(p, pCanvas);
  int w = p->boxWidth, h = p->boxHeight;
  if (w <= 0 || h <= 0) return;
  float x, y;
  boxCorner(p->anchor, p->position.x, p->position.y, w, h, &x, &y);
  if (!pCanvas->isPicking && p->aBitmap[0] == nullptr) return;
  int isAlpha = pCanvas->options.enablealpha;
  if (!isAlpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  VxlLoadOverlayProjection(pCanvas);
  glDisable(GL_LIGHTING);
  float a = isAlpha ? p->color.alpha : 1.0f;
  if (pCanvas->isPicking) {
    glRecti(VxlPixel(x, 32767), VxlPixel(y - h, 32767), VxlPixel(x + w, 32767), VxlPixel(y, 32767));
  } else {
    /* The bitmaps' bottom-left corner: the box's, moved to the part they hold. */
    x = static_cast<float>(static_cast<double>(x) + p->bitmapX);
    y = static_cast<float>(static_cast<double>(y) - (h - (p->bitmapY + p->bitmapHeight)));
    w = p->bitmapWidth;
    h = p->bitmapHeight;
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

/* The alpha a level of darkness is drawn with, as the frame buffer stores it. */
unsigned char levelAlpha(int level, float a) {
  float v = level * a * 0.25f;
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<unsigned char>(v * 255.0f + 0.5f);
}

/* Writes the label's w x h texels (rows from the bottom up) from its level bitmaps. */
void levelTexels(const VxlTextItem *p, float a, unsigned char *aTexel) {
  int w = p->bitmapWidth, h = p->bitmapHeight;
  int nStride = ((w + 7) / 8 + 3) / 4 * 4;
  unsigned char aValue[5];
  for (int level = 0; level <= 4; level++) aValue[level] = levelAlpha(level, a);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      int level = 0;
      int iByte = y * nStride + x / 8, bit = 0x80 >> (x % 8);
      for (int i = 0; i < 4; i++) {
        if (p->aBitmap[i][iByte] & bit) level = i + 1;
      }
      *aTexel++ = aValue[level];
    }
  }
}

/*
 * placeInk --
 *   Gives the part of the label's bitmaps that holds any ink (texels that are not 0) a
 *   place in the atlas and uploads it: the rest draws no pixel. A label without ink takes
 *   a place of no texels. Returns 0 when the atlas cannot hold it.
 */
int placeInk(VxlTextItem *p, VxlWidget *pCanvas, float a) {
  int w = p->bitmapWidth, h = p->bitmapHeight;
  VxlAllocGuard texels(VxlAlloc(w * h));
  unsigned char *aTexel = static_cast<unsigned char *>(texels.z);
  levelTexels(p, a, aTexel);
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      if (aTexel[y * w + x] == 0) continue;
      if (x < x0) x0 = x;
      if (x >= x1) x1 = x + 1;
      if (y < y0) y0 = y;
      y1 = y + 1;
    }
  }
  if (x1 <= x0) x0 = x1 = y0 = y1 = 0;
  if (!VxlLabelPlace(pCanvas, x1 - x0, y1 - y0, &p->slot)) return 0;
  p->inkX = x0;
  p->inkY = y0;
  p->slotAlpha = a;
  if (x1 > x0) {
    /* The inked rows, each cut to the inked columns, packed. */
    for (int y = y0; y < y1; y++) {
      memmove(aTexel + (y - y0) * (x1 - x0), aTexel + y * w + x0, x1 - x0);
    }
    VxlLabelUpload(pCanvas, &p->slot, aTexel);
  }
  return 1;
}

/*
 * textDrawQuad --
 *   Puts the label into the batch of textured quads, on the pixels where its bitmaps
 *   land (their inked part, which alone changes pixels): the same raster position, origin
 *   and rounding as textDrawOpenGL, and nothing
 *   where that raster position would lie outside the view. A label that the atlas cannot
 *   hold is drawn with its bitmaps, after the quads before it.
 */
void textDrawQuad(VxlTextItem *p, VxlWidget *pCanvas) {
  if (!isBitmapCurrent(p, pCanvas)) rebuildBitmaps(p, pCanvas);
  int w = p->boxWidth, h = p->boxHeight;
  if (w <= 0 || h <= 0 || p->aBitmap[0] == nullptr) return;
  float a = pCanvas->options.enablealpha ? p->color.alpha : 1.0f;
  float x, y;
  boxCorner(p->anchor, p->position.x, p->position.y, w, h, &x, &y);
  x = static_cast<float>(static_cast<double>(x) + p->bitmapX);
  y = static_cast<float>(static_cast<double>(y) - (h - (p->bitmapY + p->bitmapHeight)));
  w = p->bitmapWidth;
  h = p->bitmapHeight;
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
  int xRaster = VxlPixel(x, 32767), yRaster = VxlPixel(y, 32767);
  if (xRaster > pCanvas->options.width || yRaster < 0) return;
  /* A label shifted by millions of pixels lies wholly outside; VxlPixel keeps it an int. */
  int left = VxlPixel(std::floor(static_cast<float>(xRaster) + 0.0001f - xOrigin));
  /* The overlay's y runs down the window, GL's up from its bottom row. */
  int bottom = VxlPixel(std::floor(static_cast<float>(hw - yRaster) + 0.0001f - yOrigin));
  if (p->slot.iGen != 0 && p->slotAlpha != a) VxlLabelRelease(pCanvas, &p->slot);
  if (!VxlLabelIsPlaced(pCanvas, &p->slot) && !placeInk(p, pCanvas, a)) {
    VxlLabelFlush(pCanvas);
    textDrawOpenGL(p, pCanvas);
    return;
  }
  if (p->slot.w > 0)
    VxlLabelQuad(pCanvas, &p->slot, left + p->inkX, bottom + p->inkY, &p->color.red);
}

/*
 * textDrawCallback --
 *   Draws the label, in the pixmap modes with Tk. With OpenGL outside selection renders,
 *   the label and the requests right after it that are labels too are drawn as one batch
 *   of textured quads (the deferred batch moves on past them).
 */
void textDrawCallback(VxlItem *pItem, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlTextItem *p = reinterpret_cast<VxlTextItem *>(pItem);
  if (VxlOverlayUsesXlib(pCanvas)) {
    textDrawTk(p, pCanvas);
    return;
  }
  if ((vxlReferencePaths & REFERENCE_DRAW) || pCanvas->isPicking) {
    textDrawOpenGL(p, pCanvas);
    return;
  }
  for (;;) {
    textDrawQuad(p, pCanvas);
    int i = pCanvas->iCallback;
    if (i >= pCanvas->nCallback || pCanvas->aCallback[i].xCallback != textDrawCallback) break;
    p = reinterpret_cast<VxlTextItem *>(pCanvas->aCallback[i].pItem);
    pCanvas->iCallback++;
  }
  VxlLabelFlush(pCanvas);
}

void textDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlItemDrawCallback(pCanvas, textDrawCallback, pItem, pCanvas,
                      static_cast<float>(reinterpret_cast<VxlTextItem *>(pItem)->layer));
}

/* Reads a new x y anchor point into aNew; 0, leaving no message, for anything else. */
int textSetCoords(VxlItem *, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) {
  int n;
  Tcl_Obj **apElem;
  if (nList != 1 || Tcl_ListObjGetElements(nullptr, apList[0], &n, &apElem) != TCL_OK || n != 2) {
    return 0;
  }
  return VxlReadVertices(2, apElem, 2, aNew);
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
    "2dtext",      /* zName */
    textOverlay,   /* xOverlay */
    textCreate,    /* xCreate */
    nullptr,       /* xMultiCreate */
    textDelete,    /* xDelete */
    textDraw,      /* xDraw */
    textTable,     /* xTable */
    nullptr,       /* xStatistics */
    textCoords,    /* xCoords */
    nullptr,       /* xSegment */
    0,             /* variant */
    textPick,      /* xPick */
    textSetCoords, /* xSetCoords */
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
