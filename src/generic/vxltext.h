/*
 * vxltext.h --
 *
 *   Texts: the texts' atlas, one alpha texture per widget, and the batch of textured quads that
 *   draws runs of texts (the pictures of 2dtext and label items; "label" in the names below
 *   means any such text). Then the text drawing of vxltext.cpp and the label pass of
 *   vxllabel.cpp.
 */
#ifndef VXLTEXT_H
#define VXLTEXT_H

#include "vxlbase.h"

/* A text's place in the atlas, w x h texels at (x, y); void unless iGen is the atlas's
 * current generation. */
struct VxlLabelSlot {
  int x, y;
  int w, h;
  int iGen;
};
int VxlLabelIsPlaced(VxlWidget *pCanvas, const VxlLabelSlot *pSlot);
int VxlLabelPlace(VxlWidget *pCanvas, int w, int h, VxlLabelSlot *pSlot);
void VxlLabelRelease(VxlWidget *pCanvas, VxlLabelSlot *pSlot);
void VxlLabelUpload(VxlWidget *pCanvas, const VxlLabelSlot *pSlot, const unsigned char *aTexel);
void VxlLabelQuad(VxlWidget *pCanvas, const VxlLabelSlot *pSlot, int x, int y, const float *aRgb);
void VxlLabelFlush(VxlWidget *pCanvas);
void VxlLabelAtlasFree(VxlWidget *pCanvas);

/*
 * vxltext.cpp: the 2dtext type, its bitmaps, and the text drawing it shares with the label
 * type. A look is what the item's options say the text is; the picture is what is cached
 * from it for OpenGL (the size of the box over all lines, the four level bitmaps and
 * their inked part's place in the atlas), valid while the item's ITEMFLAG_BITMAP_VALID is
 * set. The item's drawing request ends with VxlTextRunEnd, drawn or not.
 */
struct VxlTextLook {
  const VxlColor *pColor;
  Tk_Font font;
  const char *zText;
  Tk_Justify justify;
};
struct VxlTextPicture {
  int boxWidth; /* the whole text's box, as measured for the bitmaps */
  int boxHeight;
  int isPartial; /* the bitmaps hold only the part of the box inside the window */
  int bitmapX;   /* the part of the box the bitmaps hold: its top-left corner and size */
  int bitmapY;
  int bitmapWidth;
  int bitmapHeight;
  unsigned char *aBitmap[4]; /* one block from VxlAlloc addressed by aBitmap[0]; null when
                              * the text has no pixels to draw */
  VxlLabelSlot slot;         /* the place in the widget's atlas of the bitmaps' inked part */
  int inkX, inkY;            /* that part's bottom-left corner in the bitmaps */
  float slotAlpha;           /* the alpha its texels there were made for */
};
void VxlTextBoxCorner(Tk_Anchor anchor, float x, float y, int w, int h, float *pLeft,
                      float *pBottom);
void VxlTextDraw(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                 VxlTextPicture *pPicture, Tk_Anchor anchor, float x, float y);
int VxlTextPick(VxlItem *pItem, const VxlTextLook &look, const VxlTextPicture *pPicture,
                Tk_Anchor anchor, float x, float y, const VxlPickEnv *pEnv);
void VxlTextRunEnd(VxlWidget *pCanvas);
void VxlTextPictureFree(VxlWidget *pCanvas, VxlTextPicture *pPicture);
void VxlTextFontsChanged(VxlWidget *pCanvas);
int VxlPixelToBit(XImage *pImage, int x, int y);
void VxlTextCreateBitmap(unsigned char *aBitmap[4], XImage *pImage, int w, int h);

/* vxlfontscale.cpp: the fonts of a figure. */
Tk_Font VxlPassFont(VxlWidget *pCanvas, Tk_Font font);
void VxlPassFontsFree(VxlWidget *pCanvas);

/* vxllabel.cpp: the label type, text at a 3-D point. */
void VxlLabelPassDone(VxlWidget *pCanvas);
VxlTextPicture *VxlLabelPicture(VxlItem *pItem);

#endif /* VXLTEXT_H */
