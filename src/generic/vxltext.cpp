/*
 * vxltext.cpp --
 *
 *   The 2dtext overlay item type ("text" is a second name): text in a Tk font, one line
 *   per newline aligned by -justify, placed in window pixels by an anchor and laid over the
 *   scene by layer; and the text drawing that it shares with the label type. For OpenGL
 *   the text is rendered once by Tk into a pixmap and turned into four one-bit bitmaps, one
 *   per level of darkness, for four-level anti-aliasing; the bitmaps are cached until an
 *   option changes. Their inked part takes a place in the widget's atlas as one alpha
 *   texture (each texel the alpha its level is drawn with), and every run of texts in the
 *   overlay's order is drawn as one batch of textured quads on the pixels where the
 *   bitmaps land. The reference drawing (REFERENCE_DRAW) and selection renders draw the
 *   bitmaps with rising alpha, or the solid box. In the saveunder modes Tk draws the text
 *   into the widget's pixmap directly.
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlexport.h"
#include "vxlitem.h"
#include "vxllimit.h"
#include "vxloptions.h"
#include "vxloverlay.h"
#include "vxlpick.h"
#include "vxlplat.h"
#include "vxlref.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxltext.h"
#include "vxlwidget.h"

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
  VxlTextPicture picture;
  VxlOverlay overlay;
  VxlVertex position;
  Tk_Justify justify;
};

#define TOFF(f) static_cast<Tcl_Size>(offsetof(VxlTextItem, f))

/* The text options, after the common rows. */
constexpr Tk_OptionSpec aTextRow[] = {
    VxlColorRow("-color", "white", TOFF(color)),
    {TK_OPTION_FONT, "-font", nullptr, nullptr, "Helvetica", -1, TOFF(font), 0, nullptr, 0},
    {TK_OPTION_STRING, "-text", nullptr, nullptr, "", -1, TOFF(text), 0, nullptr, 0},
    {TK_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", -1, TOFF(anchor), 0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-layer", nullptr, nullptr, "1.0", -1, TOFF(layer), 0, nullptr, 0},
    {TK_OPTION_JUSTIFY, "-justify", nullptr, nullptr, "left", -1, TOFF(justify), 0, nullptr, 0},
};

#undef TOFF

/*
 * textCreate --
 *   Makes a text item at one x y point. The anchor point is the item's one vertex, so that
 *   coords reports it and transform moves it.
 */
VxlItem *textCreate(VxlWidget *pCanvas, Tcl_Obj *pCoords) {
  Tcl_Interp *interp = pCanvas->interp;
  Tcl_Size n;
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
  VxlTextPictureFree(pItem->pCanvas, &reinterpret_cast<VxlTextItem *>(pItem)->picture);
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

/*
 * The lines of a text, one per newline (a text ending in a newline ends in an empty line),
 * walked in order: nextLine gives each line's bytes and returns 0 after the last.
 */
struct LineWalk {
  const char *z; /* the start of the next line, null after the last */
};

int nextLine(LineWalk *pWalk, const char **pzLine, int *pnLine) {
  if (pWalk->z == nullptr) return 0;
  const char *zEnd = strchr(pWalk->z, '\n');
  *pzLine = pWalk->z;
  *pnLine = static_cast<int>(zEnd == nullptr ? strlen(pWalk->z) : zEnd - pWalk->z);
  pWalk->z = zEnd == nullptr ? nullptr : zEnd + 1;
  return 1;
}

/* The size of the text's box: the widest line's width by the lines' height. */
void measureText(const VxlTextLook &look, int *pWidth, int *pHeight) {
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(look.font, &metrics);
  int w = 0, nLine = 0;
  LineWalk walk = {look.zText};
  const char *zLine;
  int nByte;
  while (nextLine(&walk, &zLine, &nByte)) {
    int wLine = Tk_TextWidth(look.font, zLine, nByte);
    if (wLine > w) w = wLine;
    nLine++;
  }
  *pWidth = w;
  *pHeight = nLine * (metrics.ascent + metrics.descent);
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
 *   The characters of a line whose width is w pixels that can show in its columns x0 to
 *   x1: all of them when those are the whole line, else from the first that does not end
 *   before x0 up to the one that reaches past x1, with a margin of slack for glyphs that
 *   overhang their advance. Sets the run's first byte, its byte count and the column at
 *   which it starts.
 */
void visibleRun(Tk_Font font, const char *zLine, int nByte, int w, int x0, int x1, int *piFirst,
                int *pnRun, int *pxRun) {
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(font, &metrics);
  int slack = metrics.linespace < 1024 ? metrics.linespace : 1024;
  int nSkip = 0, wSkip = 0;
  if (x0 - slack > 0) nSkip = Tk_MeasureChars(font, zLine, nByte, x0 - slack, 0, &wSkip);
  *piFirst = nSkip;
  *pxRun = wSkip;
  if (x1 >= w) {
    *pnRun = nByte - nSkip;
    return;
  }
  int wRun;
  *pnRun =
      Tk_MeasureChars(font, zLine + nSkip, nByte - nSkip, x1 + slack - wSkip, TK_PARTIAL_OK, &wRun);
}

/*
 * drawLines --
 *   Draws with Tk the characters of the text that can show in the columns x0 to x1 and
 *   rows y0 to y1 of its w pixels wide box, the box's top-left corner at (left, top) of the
 *   drawable: each line below the one before, placed in the box by the justification.
 *   Characters too far off for X's coordinates are not drawn.
 */
void drawLines(Display *display, Drawable d, GC gc, const VxlTextLook &look, int w, int x0, int y0,
               int x1, int y1, double left, double top) {
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(look.font, &metrics);
  int hLine = metrics.ascent + metrics.descent;
  LineWalk walk = {look.zText};
  const char *zLine;
  int nByte;
  for (int yLine = 0; nextLine(&walk, &zLine, &nByte); yLine += hLine) {
    if (yLine + hLine <= y0 || yLine >= y1) continue;
    int wLine = Tk_TextWidth(look.font, zLine, nByte);
    int xLine = 0;
    if (look.justify == TK_JUSTIFY_CENTER) xLine = (w - wLine) / 2;
    if (look.justify == TK_JUSTIFY_RIGHT) xLine = w - wLine;
    int iFirst, nRun, xRun;
    visibleRun(look.font, zLine, nByte, wLine, x0 - xLine, x1 - xLine, &iFirst, &nRun, &xRun);
    double x = left + xLine + xRun, y = top + yLine + metrics.ascent;
    if (nRun == 0 || x < -32768 || y < -32768 || y > 32767) continue;
    Tk_DrawChars(display, d, gc, look.font, zLine + iFirst, nRun, VxlPixel(x, 32767),
                 VxlPixel(y, 32767));
  }
}

/* Tk draws the part of the text that the window shows into the saveunder pixmap; a text
 * wholly outside the window is not drawn. */
void textDrawTk(VxlWidget *pCanvas, const VxlTextLook &look, Tk_Anchor anchor, float xAnchor,
                float yAnchor) {
  Tk_Window tkwin = pCanvas->tkwin;
  int w, h;
  measureText(look, &w, &h);
  float left, bottom;
  VxlTextBoxCorner(anchor, xAnchor, yAnchor, w, h, &left, &bottom);
  int x0, y0, x1, y1;
  visiblePart(left, bottom - h, w, h, pCanvas->pixmapwidth, pCanvas->pixmapheight, &x0, &y0, &x1,
              &y1);
  if (x0 >= x1 || y0 >= y1) return;
  XColor *pColor = VxlOverlayColor(pCanvas, *look.pColor);
  XGCValues values;
  values.foreground = pColor->pixel;
  values.font = Tk_FontId(look.font);
  GC gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
  drawLines(Tk_Display(tkwin), pCanvas->pixmap, gc, look, w, x0, y0, x1, y1, std::trunc(left),
            static_cast<double>(bottom) - h);
  VxlFreeColor(pColor);
  VxlFreeGC(Tk_Display(tkwin), gc);
}

/* The part of its box that the text's bitmaps should hold now, for its anchor at (x, y). */
void bitmapPart(VxlWidget *pCanvas, const VxlTextPicture *pPicture, Tk_Anchor anchor, float x,
                float y, int *pX0, int *pY0, int *pX1, int *pY1) {
  int w = pPicture->boxWidth, h = pPicture->boxHeight;
  if (!pPicture->isPartial) {
    *pX0 = *pY0 = 0;
    *pX1 = w;
    *pY1 = h;
    return;
  }
  float left, bottom;
  VxlTextBoxCorner(anchor, x, y, w, h, &left, &bottom);
  visiblePart(left, bottom - h, w, h, pCanvas->options.width, pCanvas->options.height, pX0, pY0,
              pX1, pY1);
}

/* Whether the bitmaps hold the part of the box they should: a partial text's part moves
 * with the text and the window's size. */
int isBitmapCurrent(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextPicture *pPicture,
                    Tk_Anchor anchor, float x, float y) {
  if (!(pItem->flags & ITEMFLAG_BITMAP_VALID)) return 0;
  if (!pPicture->isPartial) return 1;
  int x0, y0, x1, y1;
  bitmapPart(pCanvas, pPicture, anchor, x, y, &x0, &y0, &x1, &y1);
  if (x0 >= x1 || y0 >= y1) return pPicture->bitmapWidth == 0 || pPicture->bitmapHeight == 0;
  return x0 == pPicture->bitmapX && y0 == pPicture->bitmapY && x1 - x0 == pPicture->bitmapWidth &&
         y1 - y0 == pPicture->bitmapHeight;
}

/*
 * renderPart --
 *   Renders the columns x0 to x1 and rows y0 to y1 of the text's box black on white with
 *   Tk into a temporary pixmap and turns them into the four level bitmaps. When X refuses
 *   a request on the way, the text is left without bitmaps.
 */
void renderPart(VxlWidget *pCanvas, const VxlTextLook &look, VxlTextPicture *pPicture, int x0,
                int y0, int x1, int y1) {
  Tk_Window tkwin = pCanvas->tkwin;
  Display *display = Tk_Display(tkwin);
  int w = x1 - x0, h = y1 - y0;
  VxlXTrap trap(display);
  Pixmap pix = VxlGetPixmap(display, Tk_WindowId(tkwin), w, h, Tk_Depth(tkwin));
  XGCValues values;
  values.foreground = WhitePixelOfScreen(Tk_Screen(tkwin));
  GC gc = VxlGetGC(tkwin, GCForeground, &values);
  XFillRectangle(display, pix, gc, 0, 0, w, h);
  VxlFreeGC(display, gc);
  values.foreground = BlackPixelOfScreen(Tk_Screen(tkwin));
  values.font = Tk_FontId(look.font);
  gc = VxlGetGC(tkwin, GCForeground | GCFont, &values);
  drawLines(display, pix, gc, look, pPicture->boxWidth, x0, y0, x1, y1, -x0, -y0);
  VxlFreeGC(display, gc);
  XImage *pImage = XGetImage(display, pix, 0, 0, w, h, AllPlanes, ZPixmap);
  if (pImage != nullptr && !trap.isFailed()) VxlTextCreateBitmap(pPicture->aBitmap, pImage, w, h);
  if (pImage != nullptr) VxlpDestroyImage(pImage);
  VxlFreePixmap(display, pix);
}

/*
 * buildPicture --
 *   Measures the text and makes its four level bitmaps: of the whole box, or, for a box
 *   too large for that, of the part the window shows.
 */
void buildPicture(VxlWidget *pCanvas, const VxlTextLook &look, VxlTextPicture *pPicture,
                  Tk_Anchor anchor, float x, float y) {
  measureText(look, &pPicture->boxWidth, &pPicture->boxHeight);
  pPicture->isPartial = !isWholeBitmap(pPicture->boxWidth, pPicture->boxHeight);
  int x0, y0, x1, y1;
  bitmapPart(pCanvas, pPicture, anchor, x, y, &x0, &y0, &x1, &y1);
  VxlTextPictureFree(pCanvas, pPicture);
  pPicture->bitmapX = x0;
  pPicture->bitmapY = y0;
  pPicture->bitmapWidth = x1 > x0 ? x1 - x0 : 0;
  pPicture->bitmapHeight = y1 > y0 ? y1 - y0 : 0;
  if (pPicture->bitmapWidth > 0 && pPicture->bitmapHeight > 0 &&
      VxlPictureBytes(pPicture->bitmapWidth, pPicture->bitmapHeight, 4) >= 0) {
    renderPart(pCanvas, look, pPicture, x0, y0, x1, y1);
  }
}

/* buildPicture for the item's cached picture, which is then valid. */
void rebuildPicture(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                    VxlTextPicture *pPicture, Tk_Anchor anchor, float x, float y) {
  buildPicture(pCanvas, look, pPicture, anchor, x, y);
  pItem->flags |= ITEMFLAG_BITMAP_VALID;
}

/*
 * bitmapRaster --
 *   Where the reference drawing puts the picture's bitmaps, whose box of w x h pixels has
 *   its bottom-left corner at window point (x, y): the raster position (*pX, *pY) and the
 *   bitmaps' origin. OpenGL draws no bitmap whose raster position lies outside the window,
 *   so the position starts inside it and the origin shifts the bitmap to where the box
 *   belongs. The atlas's quads are placed from the same figures.
 */
void bitmapRaster(const VxlWidget *pCanvas, const VxlTextPicture *pPicture, float x, float y, int h,
                  float *pX, float *pY, float *pXOrigin, float *pYOrigin) {
  /* The bitmaps' bottom-left corner: the box's, moved to the part they hold. */
  x = static_cast<float>(static_cast<double>(x) + pPicture->bitmapX);
  y = static_cast<float>(static_cast<double>(y) -
                         (h - (pPicture->bitmapY + pPicture->bitmapHeight)));
  *pXOrigin = *pYOrigin = 0;
  int hw = pCanvas->options.height;
  if (x < 0) {
    *pXOrigin = -x;
    x = 0;
  }
  if (y >= hw) {
    *pYOrigin = y - (hw - 1);
    y = static_cast<float>(hw - 1);
  }
  *pX = x;
  *pY = y;
}

/* Draws a picture's bitmaps with rising alpha, or in a selection render the whole box. */
void drawBitmaps(VxlWidget *pCanvas, const VxlTextLook &look, const VxlTextPicture *pPicture,
                 Tk_Anchor anchor, float xAnchor, float yAnchor) {
  int w = pPicture->boxWidth, h = pPicture->boxHeight;
  if (w <= 0 || h <= 0) return;
  float x, y;
  VxlTextBoxCorner(anchor, xAnchor, yAnchor, w, h, &x, &y);
  int isPicking = VxlPassPicking(pCanvas->pPass);
  if (!isPicking && pPicture->aBitmap[0] == nullptr) return;
  int isAlpha = pCanvas->options.enablealpha;
  if (!isAlpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  VxlLoadOverlayProjection(pCanvas, 1.0);
  glDisable(GL_LIGHTING);
  const VxlColor &color = *look.pColor;
  float a = isAlpha ? color.alpha : 1.0f;
  if (isPicking) {
    glRecti(VxlPixel(x, 32767), VxlPixel(y - h, 32767), VxlPixel(x + w, 32767), VxlPixel(y, 32767));
  } else {
    float xOrigin, yOrigin;
    bitmapRaster(pCanvas, pPicture, x, y, h, &x, &y, &xOrigin, &yOrigin);
    w = pPicture->bitmapWidth;
    h = pPicture->bitmapHeight;
    for (int i = 0; i < 4; i++) {
      glColor4f(color.red, color.green, color.blue, (i + 1) * a * 0.25f);
      glRasterPos2i(VxlPixel(x, 32767), VxlPixel(y, 32767));
      glBitmap(w, h, xOrigin, yOrigin, 0, 0, pPicture->aBitmap[i]);
    }
  }
  VxlUnloadOverlayProjection();
  if (!isAlpha) glDisable(GL_BLEND);
}

/* Draws the item's cached bitmaps (rebuilt first when stale), or in a selection render
 * the whole box. */
void textDrawOpenGL(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                    VxlTextPicture *pPicture, Tk_Anchor anchor, float xAnchor, float yAnchor) {
  if (!isBitmapCurrent(pCanvas, pItem, pPicture, anchor, xAnchor, yAnchor)) {
    rebuildPicture(pCanvas, pItem, look, pPicture, anchor, xAnchor, yAnchor);
  }
  drawBitmaps(pCanvas, look, pPicture, anchor, xAnchor, yAnchor);
}

/*
 * textDrawScaled --
 *   Draws a text in a figure: in its font at the figure's scale (VxlPassFont), measured
 *   and rendered at that size into a picture of this drawing alone, so that the item's
 *   cached picture and its place in the atlas stay those of the window.
 */
void textDrawScaled(VxlWidget *pCanvas, const VxlTextLook &look, Tk_Anchor anchor, float x,
                    float y) {
  VxlTextLook scaled = look;
  scaled.font = VxlPassFont(pCanvas, look.font);
  VxlTextPicture picture;
  memset(&picture, 0, sizeof(picture));
  buildPicture(pCanvas, scaled, &picture, anchor, x, y);
  VxlLabelFlush(pCanvas);
  drawBitmaps(pCanvas, scaled, &picture, anchor, x, y);
  VxlTextPictureFree(pCanvas, &picture);
}

/* The alpha a level of darkness is drawn with, as the renderer turns the colour's float
 * into eight bits: the product in float, rounded to the nearest, halves to even (an alpha
 * of 0.3 gives 76.5 and so 76, where adding a half would give 77). */
unsigned char levelAlpha(int level, float a) {
  float v = level * a * 0.25f;
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  float fScaled = v * 255.0f;
  return static_cast<unsigned char>(std::nearbyint(fScaled));
}

/* Writes the picture's w x h texels (rows from the bottom up) from its level bitmaps. */
void levelTexels(const VxlTextPicture *pPicture, float a, unsigned char *aTexel) {
  int w = pPicture->bitmapWidth, h = pPicture->bitmapHeight;
  int nStride = ((w + 7) / 8 + 3) / 4 * 4;
  unsigned char aValue[5];
  for (int level = 0; level <= 4; level++) aValue[level] = levelAlpha(level, a);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      int level = 0;
      int iByte = y * nStride + x / 8, bit = 0x80 >> (x % 8);
      for (int i = 0; i < 4; i++) {
        if (pPicture->aBitmap[i][iByte] & bit) level = i + 1;
      }
      *aTexel++ = aValue[level];
    }
  }
}

/*
 * placeInk --
 *   Gives the part of the picture's bitmaps that holds any ink (texels that are not 0) a
 *   place in the atlas and uploads it: the rest draws no pixel. A picture without ink
 *   takes a place of no texels. Returns 0 when the atlas cannot hold it.
 */
int placeInk(VxlWidget *pCanvas, VxlTextPicture *pPicture, float a) {
  int w = pPicture->bitmapWidth, h = pPicture->bitmapHeight;
  VxlAllocGuard texels(VxlAlloc(w * h));
  unsigned char *aTexel = static_cast<unsigned char *>(texels.z);
  levelTexels(pPicture, a, aTexel);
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
  if (!VxlLabelPlace(pCanvas, x1 - x0, y1 - y0, &pPicture->slot)) return 0;
  pPicture->inkX = x0;
  pPicture->inkY = y0;
  pPicture->slotAlpha = a;
  if (x1 > x0) {
    /* The inked rows, each cut to the inked columns, packed. */
    for (int y = y0; y < y1; y++) {
      memmove(aTexel + (y - y0) * (x1 - x0), aTexel + y * w + x0, x1 - x0);
    }
    VxlLabelUpload(pCanvas, &pPicture->slot, aTexel);
  }
  return 1;
}

/*
 * textDrawQuad --
 *   Puts the text's picture into the batch of textured quads, on the pixels where its
 *   bitmaps land (their inked part, which alone changes pixels): the same raster
 *   position, origin and rounding as textDrawOpenGL, and nothing where that raster
 *   position would lie outside the view. A picture that the atlas cannot hold is drawn
 *   with its bitmaps, after the quads before it.
 */
void textDrawQuad(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                  VxlTextPicture *pPicture, Tk_Anchor anchor, float xAnchor, float yAnchor) {
  if (!isBitmapCurrent(pCanvas, pItem, pPicture, anchor, xAnchor, yAnchor)) {
    rebuildPicture(pCanvas, pItem, look, pPicture, anchor, xAnchor, yAnchor);
  }
  int w = pPicture->boxWidth, h = pPicture->boxHeight;
  if (w <= 0 || h <= 0 || pPicture->aBitmap[0] == nullptr) return;
  const VxlColor &color = *look.pColor;
  float a = pCanvas->options.enablealpha ? color.alpha : 1.0f;
  float x, y;
  VxlTextBoxCorner(anchor, xAnchor, yAnchor, w, h, &x, &y);
  float xOrigin, yOrigin;
  bitmapRaster(pCanvas, pPicture, x, y, h, &x, &y, &xOrigin, &yOrigin);
  int hw = pCanvas->options.height;
  int xRaster = VxlPixel(x, 32767), yRaster = VxlPixel(y, 32767);
  if (xRaster > pCanvas->options.width || yRaster < 0) return;
  /* A text shifted by millions of pixels lies wholly outside; VxlPixel keeps it an int. */
  int left = VxlPixel(std::floor(static_cast<float>(xRaster) + 0.0001f - xOrigin));
  /* The overlay's y runs down the window, GL's up from its bottom row. */
  int bottom = VxlPixel(std::floor(static_cast<float>(hw - yRaster) + 0.0001f - yOrigin));
  VxlLabelSlot *pSlot = &pPicture->slot;
  if (pSlot->iGen != 0 && pPicture->slotAlpha != a) VxlLabelRelease(pCanvas, pSlot);
  if (!VxlLabelIsPlaced(pCanvas, pSlot) && !placeInk(pCanvas, pPicture, a)) {
    VxlLabelFlush(pCanvas);
    textDrawOpenGL(pCanvas, pItem, look, pPicture, anchor, xAnchor, yAnchor);
    return;
  }
  if (pSlot->w > 0) {
    VxlLabelQuad(pCanvas, pSlot, left + pPicture->inkX, bottom + pPicture->inkY, &color.red);
  }
}

VxlTextLook textLook(VxlTextItem *p) {
  return VxlTextLook{&p->color, p->font, p->text, p->justify};
}

/* The text's drawing request: at its anchor point, scaled about the top-left corner in a
 * figure. */
void textDrawCallback(VxlItem *pItem, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlTextItem *p = reinterpret_cast<VxlTextItem *>(pItem);
  double scale = VxlPassScale(pCanvas->pPass);
  float x = p->position.x, y = p->position.y;
  if (scale != 1.0) {
    x = static_cast<float>(x * scale);
    y = static_cast<float>(y * scale);
  }
  VxlTextDraw(pCanvas, pItem, textLook(p), &p->picture, p->anchor, x, y);
  VxlTextRunEnd(pCanvas);
}

void textDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlItemDrawCallback(pCanvas, textDrawCallback, pItem, pCanvas,
                      static_cast<float>(reinterpret_cast<VxlTextItem *>(pItem)->layer));
}

/* Reads a new x y anchor point into aNew; 0, leaving no message, for anything else. */
int textSetCoords(VxlItem *, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) {
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (nList != 1 || Tcl_ListObjGetElements(nullptr, apList[0], &n, &apElem) != TCL_OK || n != 2) {
    return 0;
  }
  return VxlReadVertices(2, apElem, 2, aNew);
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
    .zName = "2dtext",
    .xOverlay = textOverlay,
    .xCreate = textCreate,
    .xDelete = textDelete,
    .xDraw = textDraw,
    .aOption = vxlItemOptions<aTextRow>.aSpec,
    .xCoords = textCoords,
    .xPick = textPick,
    .xSetCoords = textSetCoords,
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
 *   Draws a text item's text with its box placed by the anchor at pixel (x, y) of the
 *   picture: with Tk into the saveunder pixmap while the overlay is drawn there, otherwise
 *   from the item's cached picture with OpenGL (rebuilt first when it is stale). Outside
 *   selection renders the picture joins the batch of textured quads from the atlas, which
 *   VxlTextRunEnd draws; with REFERENCE_DRAW its bitmaps are drawn at once instead. In a
 *   selection render the whole box is drawn solid, so a pick anywhere in it hits. A figure
 *   draws the text in its font at the figure's scale (textDrawScaled), where the caller
 *   has scaled the item's pixels to (x, y). A vector export takes the text itself
 *   (VxlVectorText).
 */
void VxlTextDraw(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                 VxlTextPicture *pPicture, Tk_Anchor anchor, float x, float y) {
  if (VxlPassVector(pCanvas->pPass)) {
    VxlVectorText(pCanvas, look, anchor, x, y);
  } else if (VxlOverlayUsesXlib(pCanvas)) {
    textDrawTk(pCanvas, look, anchor, x, y);
  } else if (VxlPassScale(pCanvas->pPass) != 1.0 && !VxlPassPicking(pCanvas->pPass)) {
    textDrawScaled(pCanvas, look, anchor, x, y);
  } else if ((vxlReferencePaths & REFERENCE_DRAW) || VxlPassPicking(pCanvas->pPass)) {
    textDrawOpenGL(pCanvas, pItem, look, pPicture, anchor, x, y);
  } else {
    textDrawQuad(pCanvas, pItem, look, pPicture, anchor, x, y);
  }
}

/*
 * VxlTextRunEnd --
 *   Called by every drawing request of a 2dtext or label item when it is done, drawn or
 *   not: unless the next pending request is one of those too, the quads waiting in the
 *   atlas's batch are drawn now, so that a run of texts in the overlay's order costs one
 *   draw and what comes after them lies above them.
 */
void VxlTextRunEnd(VxlWidget *pCanvas) {
  assert(pCanvas->pPass != nullptr);
  int i = pCanvas->pPass->iCallback;
  if (i < pCanvas->nCallback) {
    const VxlItemType *pType = pCanvas->aCallback[i].pItem->pType;
    if (pType == VxlText() || pType == VxlLabel()) return;
  }
  VxlLabelFlush(pCanvas);
}

/*
 * VxlTextPick --
 *   Whether the pick point lies in the box of a text item's text (all its lines, placed by
 *   the anchor at window pixel (x, y) as it is drawn), widened by -closeenough. Empty text
 *   shows nothing and is never hit. The box's size comes from the cached picture while it
 *   is valid, else from measuring the text.
 */
int VxlTextPick(VxlItem *pItem, const VxlTextLook &look, const VxlTextPicture *pPicture,
                Tk_Anchor anchor, float x, float y, const VxlPickEnv *pEnv) {
  if (look.font == nullptr || look.zText == nullptr) return 0;
  int w = pPicture->boxWidth, h = pPicture->boxHeight;
  if (!(pItem->flags & ITEMFLAG_BITMAP_VALID)) measureText(look, &w, &h);
  if (w <= 0 || h <= 0) return 0;
  float left, bottom;
  VxlTextBoxCorner(anchor, x, y, w, h, &left, &bottom);
  double ce = pEnv->closeenough;
  return pEnv->x >= left - ce && pEnv->x <= left + w + ce && pEnv->y >= bottom - h - ce &&
         pEnv->y <= bottom + ce;
}

/* Releases the cached bitmaps of a text picture and its place in the widget's atlas. */
void VxlTextPictureFree(VxlWidget *pCanvas, VxlTextPicture *pPicture) {
  VxlLabelRelease(pCanvas, &pPicture->slot);
  VxlFree(pPicture->aBitmap[0]);
  for (unsigned char *&aBitmap : pPicture->aBitmap) aBitmap = nullptr;
}

/*
 * VxlTextFontsChanged --
 *   A font has changed under the widget's items (a named font was configured): Tk hands a
 *   font handle the new attributes in place, so every 2dtext and label item gives up its
 *   bitmaps and their place in the atlas and is measured and rendered again at its next
 *   drawing (its pick box, until then, is measured afresh), and the widget is redrawn.
 */
void VxlTextFontsChanged(VxlWidget *pCanvas) {
  for (VxlItem *pItem = pCanvas->pBottom; pItem != nullptr; pItem = pItem->pAbove) {
    VxlTextPicture *pPicture = nullptr;
    if (pItem->pType == VxlText()) {
      pPicture = &reinterpret_cast<VxlTextItem *>(pItem)->picture;
    } else if (pItem->pType == VxlLabel()) {
      pPicture = VxlLabelPicture(pItem);
    }
    if (pPicture == nullptr) continue;
    VxlTextPictureFree(pCanvas, pPicture);
    VxlItemChanged(pItem, ITEMFLAG_BITMAP_VALID);
  }
  VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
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
