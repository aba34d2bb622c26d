/*
 * vxlunixpixel.cpp --
 *
 *   The platform's X images: the channel layout of a TrueColor visual, and the conversions
 *   of pictures and single pixels between X images and the RGBA bytes that GL and Tk's
 *   photo images use.
 */
#include "../generic/vxlplat.h"
#include "../generic/vxlres.h"

#include <X11/Xutil.h>

namespace {

/*
 * Channel layout of a TrueColor visual: where each 8-bit colour component goes in a pixel
 * value, so frames can move between GL's RGBA bytes and X images.
 */
struct PixelLayout {
  int aShift[3];
  int aBits[3];
};

PixelLayout pixelLayout(const Visual *pVisual) {
  unsigned long aMask[3] = {pVisual->red_mask, pVisual->green_mask, pVisual->blue_mask};
  PixelLayout layout;
  for (int i = 0; i < 3; i++) {
    unsigned long mask = aMask[i];
    int shift = 0, bits = 0;
    while (mask != 0 && !(mask & 1)) {
      mask >>= 1;
      shift++;
    }
    while (mask & 1) {
      mask >>= 1;
      bits++;
    }
    layout.aShift[i] = shift;
    layout.aBits[i] = bits;
  }
  return layout;
}

unsigned long pixelFromRgb(const PixelLayout &l, const unsigned char *aRgb) {
  unsigned long pixel = 0;
  for (int i = 0; i < 3; i++) {
    unsigned long v = l.aBits[i] >= 8 ? static_cast<unsigned long>(aRgb[i]) << (l.aBits[i] - 8)
                                      : aRgb[i] >> (8 - l.aBits[i]);
    pixel |= v << l.aShift[i];
  }
  return pixel;
}

void rgbFromPixel(const PixelLayout &l, unsigned long pixel, unsigned char *aRgb) {
  for (int i = 0; i < 3; i++) {
    unsigned long v = (pixel >> l.aShift[i]) & ((1ul << l.aBits[i]) - 1);
    aRgb[i] = static_cast<unsigned char>(l.aBits[i] >= 8 ? v >> (l.aBits[i] - 8)
                                                         : v * 255 / ((1ul << l.aBits[i]) - 1));
  }
}

} /* namespace */

/*
 * VxlpRgbaToPixmap --
 *   Writes width x height pixels of top-down RGBA rows (alpha ignored) into the pixmap, in
 *   the pixel layout of the window's visual.
 */
void VxlpRgbaToPixmap(Tk_Window tkwin, Pixmap pixmap, const unsigned char *aRgba, int width,
                      int height) {
  Display *display = Tk_Display(tkwin);
  XImage *pImage = XCreateImage(display, Tk_Visual(tkwin), Tk_Depth(tkwin), ZPixmap, 0, nullptr,
                                width, height, 32, 0);
  if (pImage == nullptr) return;
  VxlAllocGuard data(VxlAlloc(pImage->bytes_per_line * height));
  pImage->data = static_cast<char *>(data.z);
  PixelLayout layout = pixelLayout(Tk_Visual(tkwin));
  int isDirect = pImage->bits_per_pixel == 32 && pImage->byte_order == LSBFirst &&
                 layout.aShift[0] == 16 && layout.aShift[1] == 8 && layout.aShift[2] == 0 &&
                 layout.aBits[0] == 8 && layout.aBits[1] == 8 && layout.aBits[2] == 8;
  for (int y = 0; y < height; y++) {
    const unsigned char *pSrc = aRgba + y * width * 4;
    if (isDirect) {
      /* The usual 24-bit TrueColor layout: write the pixel words straight. */
      unsigned char *pDst =
          reinterpret_cast<unsigned char *>(pImage->data) + y * pImage->bytes_per_line;
      for (int x = 0; x < width; x++, pSrc += 4, pDst += 4) {
        pDst[0] = pSrc[2];
        pDst[1] = pSrc[1];
        pDst[2] = pSrc[0];
        pDst[3] = 0;
      }
      continue;
    }
    for (int x = 0; x < width; x++, pSrc += 4) {
      XPutPixel(pImage, x, y, pixelFromRgb(layout, pSrc));
    }
  }
  GC gc = VxlGetGC(tkwin, 0, nullptr);
  XPutImage(display, pixmap, gc, pImage, 0, 0, 0, 0, width, height);
  VxlFreeGC(display, gc);
  pImage->data = nullptr;
  XDestroyImage(pImage);
}

/*
 * VxlpPixmapToRgba --
 *   Reads the top-left width x height pixels of a pixmap of the window's visual as
 *   top-down RGBA rows, opaque. Returns 0 when the server gives no image.
 */
int VxlpPixmapToRgba(Tk_Window tkwin, Pixmap pixmap, int width, int height, unsigned char *aRgba) {
  XImage *pImage = XGetImage(Tk_Display(tkwin), pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  if (pImage == nullptr) return 0;
  PixelLayout layout = pixelLayout(Tk_Visual(tkwin));
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      unsigned char *p = aRgba + (y * width + x) * 4;
      rgbFromPixel(layout, XGetPixel(pImage, x, y), p);
      p[3] = 255;
    }
  }
  XDestroyImage(pImage);
  return 1;
}

/* The pixel value at (x, y) of an image read from the server. */
unsigned long VxlpImagePixel(XImage *pImage, int x, int y) {
  return XGetPixel(pImage, x, y);
}

/* Releases an image read from the server with XGetImage. */
void VxlpDestroyImage(XImage *pImage) {
  XDestroyImage(pImage);
}

/* Whether the window's visual is TrueColor with 8 bits for each of red, green and blue. */
int VxlpEightBitTrueColor(Tk_Window tkwin) {
  const Visual *pVisual = Tk_Visual(tkwin);
  if (pVisual->c_class != TrueColor || pVisual->bits_per_rgb != 8) return 0;
  PixelLayout layout = pixelLayout(pVisual);
  return layout.aBits[0] == 8 && layout.aBits[1] == 8 && layout.aBits[2] == 8;
}
