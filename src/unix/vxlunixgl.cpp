/*
 * vxlunixgl.cpp --
 *
 *   The X11/GLX platform layer: choosing a GL-capable visual, making the widget's native
 *   child window with it, and the GLX context that renders into that window. Nothing else
 *   in the package includes GLX or creates, resizes or copies into native windows.
 *
 *   On X11 a window's visual is fixed when the window is made, so the visual is chosen in
 *   the class create procedure, handed to Tk with Tk_SetWindowVisual (still allowed there,
 *   since Tk records the window id only when the procedure returns), and the window is then
 *   created with it.
 */
#include "../generic/vxlplat.h"
#include "../generic/vxlres.h"

#include <GL/glx.h>

#include <cstring>

struct VxlNative {
  Display *display;
  Window window;
  XVisualInfo *pVisInfo; /* from glXChooseVisual; released with XFree */
  Colormap colormap;     /* made for pVisInfo's visual; freed with the record */
  int isDouble;
};

struct VxlContext {
  Display *display;
  Window window;
  GLXContext glx;
  int isDouble;
  int isBound; /* 0 while the window is unmapped: the context is then not made current */
};

namespace {

/*
 * Catches X errors raised by the requests between its construction and sync(), so that a
 * GLX failure turns into a failed result instead of reaching Xlib's default handler, which
 * would end the process.
 */
struct XErrorTrap {
  Display *display;
  Tk_ErrorHandler handler;
  int nError = 0;
  explicit XErrorTrap(Display *d) : display(d) {
    handler = Tk_CreateErrorHandler(display, -1, -1, -1, onError, this);
  }
  ~XErrorTrap() {
    Tk_DeleteErrorHandler(handler);
  }
  int sync() {
    XSync(display, False);
    return nError;
  }
  static int onError(ClientData clientData, XErrorEvent *) {
    static_cast<XErrorTrap *>(clientData)->nError++;
    return 0;
  }
  XErrorTrap(const XErrorTrap &) = delete;
  XErrorTrap &operator=(const XErrorTrap &) = delete;
};

/* One of a visual's GLX attributes; 0 when the binding does not answer. */
int visualAttribute(Display *display, XVisualInfo *pVisInfo, int eAttribute) {
  int value = 0;
  if (glXGetConfig(display, pVisInfo, eAttribute, &value) != 0) return 0;
  return value;
}

/* The samples per pixel of a visual: 0 when it has no multisample buffer. */
int sampleCount(Display *display, XVisualInfo *pVisInfo) {
  if (visualAttribute(display, pVisInfo, GLX_SAMPLE_BUFFERS) == 0) return 0;
  return visualAttribute(display, pVisInfo, GLX_SAMPLES);
}

/*
 * nearestSampleCount --
 *   Of the sample counts that the screen's multisampled visuals offer among those the
 *   package can draw with (RGBA in the main plane, a depth buffer of at least 24 bits,
 *   double-buffered or not as isDouble says), the one nearest to nWant, the larger on a
 *   tie; 0 when there is none.
 */
int nearestSampleCount(Display *display, int iScreen, int nWant, int isDouble) {
  XVisualInfo tmpl;
  tmpl.screen = iScreen;
  int nVisual = 0;
  XVisualInfo *aVisual = XGetVisualInfo(display, VisualScreenMask, &tmpl, &nVisual);
  int nBest = 0;
  for (int i = 0; i < nVisual; i++) {
    XVisualInfo *p = &aVisual[i];
    if (!visualAttribute(display, p, GLX_USE_GL) || !visualAttribute(display, p, GLX_RGBA) ||
        visualAttribute(display, p, GLX_LEVEL) != 0 ||
        visualAttribute(display, p, GLX_DEPTH_SIZE) < 24 ||
        (visualAttribute(display, p, GLX_DOUBLEBUFFER) != 0) != (isDouble != 0)) {
      continue;
    }
    int n = sampleCount(display, p);
    if (n <= 0) continue;
    int d = n > nWant ? n - nWant : nWant - n;
    int dBest = nBest > nWant ? nBest - nWant : nWant - nBest;
    if (nBest == 0 || d < dBest || (d == dBest && n > nBest)) nBest = n;
  }
  if (aVisual != nullptr) XFree(aVisual);
  return nBest;
}

/*
 * chooseVisual --
 *   An RGBA visual with a depth buffer of at least 24 bits, double-buffered when the
 *   server has one, single-buffered otherwise; null when the display has no GLX. When
 *   nWant samples per pixel are asked for, a multisampled visual with the nearest count
 *   the display offers comes first (double-buffered when there is one). *pnSample receives
 *   the samples per pixel of the visual chosen.
 */
XVisualInfo *chooseVisual(Display *display, int iScreen, int nWant, int *pIsDouble, int *pnSample) {
  int iErrorBase, iEventBase;
  *pnSample = 0;
  if (!glXQueryExtension(display, &iErrorBase, &iEventBase)) return nullptr;
  XVisualInfo *pVisInfo = nullptr;
  for (int isDouble = 1; nWant > 0 && isDouble >= 0 && pVisInfo == nullptr; isDouble--) {
    int nSample = nearestSampleCount(display, iScreen, nWant, isDouble);
    if (nSample == 0) continue;
    int aMulti[] = {GLX_RGBA, GLX_RED_SIZE,   1,   GLX_GREEN_SIZE,     1, GLX_BLUE_SIZE,
                    1,        GLX_DEPTH_SIZE, 24,  GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES,
                    nSample,  None,           None};
    if (isDouble) aMulti[13] = GLX_DOUBLEBUFFER;
    pVisInfo = glXChooseVisual(display, iScreen, aMulti);
  }
  if (pVisInfo == nullptr) {
    int aDouble[] = {GLX_RGBA, GLX_RED_SIZE,   1,  GLX_GREEN_SIZE,   1,   GLX_BLUE_SIZE,
                     1,        GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, None};
    int aSingle[] = {GLX_RGBA,       GLX_RED_SIZE, 1,   GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1,
                     GLX_DEPTH_SIZE, 24,           None};
    pVisInfo = glXChooseVisual(display, iScreen, aDouble);
    if (pVisInfo == nullptr) pVisInfo = glXChooseVisual(display, iScreen, aSingle);
  }
  *pIsDouble = 0;
  if (pVisInfo != nullptr) {
    *pIsDouble = visualAttribute(display, pVisInfo, GLX_DOUBLEBUFFER) != 0;
    *pnSample = sampleCount(display, pVisInfo);
  }
  return pVisInfo;
}

/* Asks for buffer swaps that wait for the vertical retrace, where the binding offers it. */
void setSwapInterval(Display *display, int iScreen) {
  const char *zExt = glXQueryExtensionsString(display, iScreen);
  if (zExt == nullptr || strstr(zExt, "GLX_MESA_swap_control") == nullptr) return;
  typedef int (*SwapIntervalProc)(unsigned int);
  SwapIntervalProc xSwap = reinterpret_cast<SwapIntervalProc>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXSwapIntervalMESA")));
  if (xSwap != nullptr) xSwap(1);
}

} /* namespace */

Window VxlpMakeWindow(Tk_Window tkwin, Window parent, int *pnSample, VxlNative **ppNative) {
  Display *display = Tk_Display(tkwin);
  int iScreen = Tk_ScreenNumber(tkwin);
  int isDouble = 0;
  XVisualInfo *pVisInfo = chooseVisual(display, iScreen, *pnSample, &isDouble, pnSample);
  VxlNative *pNative = nullptr;
  if (pVisInfo != nullptr) {
    pNative = static_cast<VxlNative *>(VxlAlloc(sizeof(VxlNative)));
    pNative->display = display;
    pNative->pVisInfo = pVisInfo;
    pNative->isDouble = isDouble;
    pNative->colormap =
        XCreateColormap(display, RootWindow(display, iScreen), pVisInfo->visual, AllocNone);
    Tk_SetWindowVisual(tkwin, pVisInfo->visual, pVisInfo->depth, pNative->colormap);
  }

  /* The attributes Tk keeps for the window, with no background so that the window
   * system never paints over the GL picture between frames. */
  XSetWindowAttributes atts = *Tk_Attributes(tkwin);
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWColormap;
  atts.background_pixmap = None;
  atts.border_pixel = 0;
  atts.colormap = Tk_Colormap(tkwin);
  if (atts.cursor != None) mask |= CWCursor;
  Window window = XCreateWindow(display, parent, Tk_X(tkwin), Tk_Y(tkwin), Tk_Width(tkwin),
                                Tk_Height(tkwin), Tk_Changes(tkwin)->border_width, Tk_Depth(tkwin),
                                InputOutput, Tk_Visual(tkwin), mask, &atts);
  if (pNative != nullptr) pNative->window = window;
  *ppNative = pNative;
  return window;
}

void VxlpFreeNative(Tk_Window, VxlNative *pNative) {
  if (pNative == nullptr) return;
  XFreeColormap(pNative->display, pNative->colormap);
  XFree(pNative->pVisInfo);
  VxlFree(pNative);
}

VxlContext *VxlpCreateContext(Tk_Window tkwin, VxlNative *pNative, const char **pzError) {
  if (pNative == nullptr) {
    *pzError = "voxlane: couldn't choose pixel format";
    return nullptr;
  }
  Display *display = pNative->display;
  XErrorTrap trap(display);
  GLXContext glx = glXCreateContext(display, pNative->pVisInfo, nullptr, True);
  if (trap.sync() || glx == nullptr) {
    if (glx != nullptr) glXDestroyContext(display, glx);
    *pzError = "couldn't create context";
    return nullptr;
  }
  Bool isCurrent = glXMakeCurrent(display, pNative->window, glx);
  if (trap.sync() || !isCurrent) {
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, glx);
    *pzError = "couldn't set drawable";
    return nullptr;
  }
  setSwapInterval(display, Tk_ScreenNumber(tkwin));
  /* One empty swap while the window is new: Mesa's software binding drops the first frame
   * it presents when the window's size has changed since the context was bound, which is
   * always the case here (the window is made before its geometry is settled). */
  if (pNative->isDouble) glXSwapBuffers(display, pNative->window);
  trap.sync();

  VxlContext *pContext = static_cast<VxlContext *>(VxlAlloc(sizeof(VxlContext)));
  pContext->display = display;
  pContext->window = pNative->window;
  pContext->glx = glx;
  pContext->isDouble = pNative->isDouble;
  pContext->isBound = 1;
  return pContext;
}

int VxlpIsCurrent(VxlContext *pContext) {
  return pContext != nullptr && glXGetCurrentContext() == pContext->glx &&
         glXGetCurrentDrawable() == pContext->window;
}

int VxlpMakeCurrent(VxlContext *pContext) {
  if (pContext == nullptr || !pContext->isBound) return 0;
  if (VxlpIsCurrent(pContext)) return 1;
  return glXMakeCurrent(pContext->display, pContext->window, pContext->glx) ? 1 : 0;
}

int VxlpMakeCurrentForRelease(VxlContext *pContext) {
  if (pContext == nullptr) return 0;
  if (glXGetCurrentContext() == pContext->glx) return 1;
  return glXMakeCurrent(pContext->display, pContext->window, pContext->glx) ? 1 : 0;
}

void VxlpSetDrawable(VxlContext *pContext, int isBound) {
  if (pContext == nullptr) return;
  if (!isBound && glXGetCurrentContext() == pContext->glx) {
    glXMakeCurrent(pContext->display, None, nullptr);
  }
  pContext->isBound = isBound;
}

void VxlpSwapBuffers(VxlContext *pContext) {
  if (pContext->isDouble) {
    glXSwapBuffers(pContext->display, pContext->window);
  } else {
    glFlush();
  }
}

void VxlpDrawableSize(VxlContext *pContext, int *pWidth, int *pHeight) {
  Window root;
  int x, y;
  unsigned int width = 0, height = 0, border, depth;
  XGetGeometry(pContext->display, pContext->window, &root, &x, &y, &width, &height, &border,
               &depth);
  *pWidth = static_cast<int>(width);
  *pHeight = static_cast<int>(height);
}

void VxlpResizeWindow(Tk_Window tkwin, int width, int height) {
  if (width > 0 && height > 0) XResizeWindow(Tk_Display(tkwin), Tk_WindowId(tkwin), width, height);
}

void VxlpCopyArea(Tk_Window tkwin, Pixmap pixmap, GC gc, int width, int height) {
  XCopyArea(Tk_Display(tkwin), pixmap, Tk_WindowId(tkwin), gc, 0, 0, width, height, 0, 0);
}

void VxlpDestroyContext(VxlContext *pContext) {
  if (pContext == nullptr) return;
  if (glXGetCurrentContext() == pContext->glx) {
    glXMakeCurrent(pContext->display, None, nullptr);
  }
  glXDestroyContext(pContext->display, pContext->glx);
  VxlFree(pContext);
}
