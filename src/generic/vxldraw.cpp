/*
 * vxldraw.cpp --
 *
 *   Drawing: the idle redraw that serves a widget's requests, the scene pass (camera,
 *   lights, 3-D items, their deferred requests, then the overlay), reading the frame back,
 *   and the saveunder pixmap that holds the picture in the pixmap modes.
 */
#include "vxlantialias.h"
#include "vxlbase.h"
#include "vxlbind.h"
#include "vxlcull.h"
#include "vxldraw.h"
#include "vxlexport.h"
#include "vxlitem.h"
#include "vxllight.h"
#include "vxllimit.h"
#include "vxlplat.h"
#include "vxlgeom.h"
#include "vxlres.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cstring>

namespace {

/*
 * readFrame --
 *   Reads the GL frame just drawn (the buffer that will be presented, resolved when it is
 *   multisampled) as rows of RGBA bytes from the top row down, opaque. aRgba holds
 *   width * height * 4 bytes.
 */
void readFrame(int width, int height, unsigned char *aRgba) {
  VxlReadPixels(width, height, aRgba);
  int nRow = width * 4;
  VxlAllocGuard row(VxlAlloc(nRow));
  unsigned char *aRow = static_cast<unsigned char *>(row.z);
  for (int y = 0; y < height / 2; y++) {
    unsigned char *pTop = aRgba + y * nRow;
    unsigned char *pBottom = aRgba + (height - 1 - y) * nRow;
    memcpy(aRow, pTop, nRow);
    memcpy(pTop, pBottom, nRow);
    memcpy(pBottom, aRow, nRow);
  }
  for (int i = 3; i < width * height * 4; i += 4) aRgba[i] = 255;
}

/*
 * frameToPixmap --
 *   Copies the rendered 3-D picture into the saveunder pixmap, so that the overlay drawn
 *   there with Xlib lies over the scene and an exposure can be served by a copy.
 */
void frameToPixmap(VxlWidget *pCanvas) {
  int width = pCanvas->pixmapwidth, height = pCanvas->pixmapheight;
  VxlAllocGuard frame(VxlAlloc(VxlPictureBytes(width, height, 4)));
  unsigned char *aRgba = static_cast<unsigned char *>(frame.z);
  readFrame(width, height, aRgba);
  VxlpRgbaToPixmap(pCanvas->tkwin, pCanvas->pixmap, aRgba, width, height);
}

/*
 * ensurePixmap --
 *   Makes the saveunder pixmap of the window's current size, replacing one made for another
 *   size. Returns 0 when there is none: the window has no area, its frame would not fit in
 *   one block, or the server cannot make the pixmap. The redraw then draws without one.
 */
int ensurePixmap(VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  Display *display = Tk_Display(tkwin);
  int width = Tk_Width(tkwin), height = Tk_Height(tkwin);
  if (pCanvas->pixmap != None &&
      (pCanvas->pixmapwidth != width || pCanvas->pixmapheight != height)) {
    VxlFreePixmap(display, pCanvas->pixmap);
    pCanvas->pixmap = None;
  }
  if (pCanvas->pixmap == None && width > 0 && height > 0 &&
      VxlPictureBytes(width, height, 4) >= 0) {
    VxlXTrap trap(display);
    Pixmap pixmap = VxlGetPixmap(display, Tk_WindowId(tkwin), width, height, Tk_Depth(tkwin));
    if (trap.isFailed()) {
      VxlFreePixmap(display, pixmap);
      XSync(display, False);
      pixmap = None;
    }
    pCanvas->pixmap = pixmap;
    pCanvas->pixmapwidth = width;
    pCanvas->pixmapheight = height;
  }
  return pCanvas->pixmap != None;
}

/* The saveunder mode a redraw runs in: a pixmap mode only while its pixmap exists, and
 * never in an off-screen snapshot, which has no pixmap of its size. */
int drawingMode(const VxlWidget *pCanvas) {
  if (pCanvas->pixmap == None || VxlPassOffscreen(pCanvas->pPass)) return SAVEUNDER_NONE;
  return pCanvas->options.saveunder;
}

/*
 * pixmapToWindow --
 *   Shows the drawn picture: a buffer swap, or in the pixmap modes a copy of the pixmap
 *   (which then holds the 3-D picture and the overlay) into the window.
 */
void pixmapToWindow(VxlWidget *pCanvas) {
  if (drawingMode(pCanvas) == SAVEUNDER_NONE) {
    if (!VxlpMakeCurrent(pCanvas->context)) return;
    int width, height;
    VxlpDrawableSize(pCanvas->context, &width, &height);
    glViewport(0, 0, width, height);
    VxlpSwapBuffers(pCanvas->context);
  } else {
    GC gc = VxlGetGC(pCanvas->tkwin, 0, nullptr);
    VxlpCopyArea(pCanvas->tkwin, pCanvas->pixmap, gc, pCanvas->pixmapwidth, pCanvas->pixmapheight);
    VxlFreeGC(Tk_Display(pCanvas->tkwin), gc);
  }
}

/*
 * drawItems3d --
 *   The scene pass: every item that is not hidden, in the cached draw order, which is
 *   rebuilt from the display list after it was invalidated (the spheres that culling keeps
 *   in that order are then stale too). A selection render leaves out what cannot be hit.
 */
void drawItems3d(VxlWidget *pCanvas, VxlDrawPass *pPass) {
  if (!pCanvas->drawListValid) {
    /* The whole list is made before anything draws: a run of the geometry buffers looks
     * ahead along it. */
    VxlItem **ppTail = &pCanvas->pDrawList;
    int nItem = 0;
    for (VxlItem *pItem = pCanvas->pBottom; pItem != nullptr; pItem = pItem->pAbove) {
      if (VxlItemHidden(pItem)) continue;
      *ppTail = pItem;
      ppTail = &pItem->pNextDraw;
      nItem++;
    }
    *ppTail = nullptr;
    pCanvas->drawListValid = 1;
    pCanvas->nDrawList++;
    VxlCullInvalidate(pCanvas, nItem);
  }
  if (pPass->isPicking && VxlCullDrawItems(pCanvas)) return;
  for (VxlItem *p = pCanvas->pDrawList; p != nullptr; p = pPass->pDrawNext) {
    pPass->pDrawNext = p->pNextDraw;
    VxlItemDraw(pCanvas, p);
  }
}

/*
 * drawScene --
 *   VxlDrawScene in the open pass pPass.
 */
void drawScene(VxlWidget *pCanvas, VxlDrawPass *pPass, unsigned char *aReadback) {
  assert(pCanvas->pPass == pPass);
  Tk_Window tkwin = pCanvas->tkwin;
  Tk_MakeWindowExist(tkwin);
  int isOffscreen = pPass->offscreenWidth > 0;
  int width, height;
  VxlPictureSize(pCanvas, &width, &height);
  int isPicking = pPass->isPicking;
  /* A selection render draws no pixel: it answers for an unmapped window too. */
  if (!isOffscreen && !isPicking && !Tk_IsMapped(tkwin)) return;
  int eMode = drawingMode(pCanvas);
  /* A request of the package that the server refuses spoils at most this picture. */
  VxlXTrap trap(Tk_Display(tkwin));
  if (!isPicking) {
    pCanvas->nScenePass++;
    if (!isOffscreen) {
      pCanvas->nFullRedraw++;
      VxlpResizeWindow(tkwin, width, height);
    }
    pCanvas->options.width = width;
    pCanvas->options.height = height;
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    const VxlColor &bg = pCanvas->options.background;
    glClearColor(bg.red, bg.green, bg.blue, bg.alpha);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (pCanvas->options.enablealpha) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  }
  VxlDrawCamera(pCanvas);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  VxlDrawLights(pCanvas);
  drawItems3d(pCanvas, pPass);
  VxlItemDrawDoCallbacks(pCanvas);
  if (VxlPassVector(pPass)) VxlVectorOverlay(pCanvas);
  /* A multisampled off-screen picture is resolved before the overlay, which reads depth. */
  if (isOffscreen && !isPicking) VxlpOffscreenResolve(pPass->pOffscreen);
  if (eMode != SAVEUNDER_NONE) {
    glFlush();
    if (!isPicking) frameToPixmap(pCanvas);
  }
  VxlItemDrawOverlay(pCanvas);
  if (eMode == SAVEUNDER_NONE) glFlush();
  if (isPicking) return;
  if (aReadback != nullptr && eMode == SAVEUNDER_NONE) readFrame(width, height, aReadback);
  if (isOffscreen) return;
  pixmapToWindow(pCanvas);
  VxlBindRedrawn(pCanvas);
}

} /* namespace */

/*
 * VxlDrawCamera --
 *   Makes OpenGL's projection matrix the camera's projection (narrowed to the pick rectangle
 *   during a viewport search). A window of width 0 has no projection; the matrix is then
 *   left as the identity, which draws nothing of the scene into a window that shows nothing.
 */
void VxlDrawCamera(VxlWidget *pCanvas) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  VxlTransform *pProjection = VxlTransformProjection(pCanvas);
  if (pProjection == nullptr) return;
  double aMatrix[16];
  VxlTransformToMatrix(pProjection, aMatrix);
  VxlTransformDelete(pProjection);
  glMultMatrixd(aMatrix);
}

/*
 * VxlPictureSize --
 *   The size of the picture being drawn or asked about, which the projection and every
 *   query follow: an off-screen snapshot's while its pass is open, VxlWindowSize otherwise.
 */
void VxlPictureSize(const VxlWidget *pCanvas, int *pWidth, int *pHeight) {
  const VxlDrawPass *pPass = pCanvas->pPass;
  if (VxlPassOffscreen(pPass)) {
    *pWidth = pPass->offscreenWidth;
    *pHeight = pPass->offscreenHeight;
  } else {
    VxlWindowSize(pCanvas, pWidth, pHeight);
  }
}

/*
 * VxlDrawScene --
 *   The full redraw into the current context, in the pass its caller opened on pPass (a
 *   selection render's or an off-screen snapshot's), or else in a plain on-screen pass of
 *   its own. When aReadback is given (a snapshot), the finished frame is also read into it
 *   as top-down RGBA rows before it is presented. In an off-screen snapshot's pass the
 *   picture has the snapshot's size, also for an unmapped window, the overlay is drawn with
 *   OpenGL, and nothing is presented. X errors of the redraw's requests are caught.
 */
void VxlDrawScene(VxlWidget *pCanvas, unsigned char *aReadback) {
  if (pCanvas->pPass != nullptr) {
    drawScene(pCanvas, pCanvas->pPass, aReadback);
    return;
  }
  VxlDrawPass pass = {};
  VxlCallScope<VxlDrawPass> scope(&pCanvas->pPass, &pass);
  drawScene(pCanvas, &pass, aReadback);
}

namespace {

/* How long after the first frame the warm-up waits: the first picture is on the screen
 * and the application has had the time to finish starting. */
constexpr int WARMUP_DELAY_MS = 100;

/* The warm-up, at the first idle moment after its delay. */
void warmUpIdleProc(ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlLedgerScope scope(pCanvas->pLedger);
  pCanvas->eWarmUp = WARMUP_DONE;
  if (VxlpMakeCurrent(pCanvas->context)) VxlGeomWarmUp(pCanvas);
}

void warmUpTimerProc(ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  pCanvas->warmUpTimer = nullptr;
  Tcl_DoWhenIdle(warmUpIdleProc, pCanvas);
}

/*
 * queueWarmUp --
 *   After the widget's first full redraw, asks for the warm-up (the renderer compiles its
 *   usual drawing paths; nothing is drawn) at an idle moment a little later: the first
 *   picture costs only the compiling of what it shows, and the scenes drawn afterwards find
 *   their paths compiled.
 */
void queueWarmUp(VxlWidget *pCanvas) {
  if (pCanvas->eWarmUp != WARMUP_NONE) return;
  pCanvas->eWarmUp = WARMUP_QUEUED;
  pCanvas->warmUpTimer = Tcl_CreateTimerHandler(WARMUP_DELAY_MS, warmUpTimerProc, pCanvas);
}

} /* namespace */

/* Cancels the widget's pending redraw and warm-up, as its destruction begins. */
void VxlDrawCancel(VxlWidget *pCanvas) {
  if (pCanvas->eState != STATE_NONE) {
    Tcl_CancelIdleCall(VxlDrawIdleProc, pCanvas);
    pCanvas->eState = STATE_NONE;
  }
  if (pCanvas->eWarmUp == WARMUP_QUEUED) {
    if (pCanvas->warmUpTimer != nullptr) Tcl_DeleteTimerHandler(pCanvas->warmUpTimer);
    pCanvas->warmUpTimer = nullptr;
    Tcl_CancelIdleCall(warmUpIdleProc, pCanvas);
    pCanvas->eWarmUp = WARMUP_NONE;
  }
}

/*
 * VxlDrawServe --
 *   Serves the pending request now: in the pixmap modes an exposure is served by a copy
 *   of the pixmap, every other request by a full redraw (which, in those modes, first
 *   makes the pixmap for the window's current size). The state returns to STATE_NONE
 *   whether or not anything could be drawn. X errors of its requests are caught.
 */
void VxlDrawServe(VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  Tk_MakeWindowExist(tkwin);
  VxlXTrap trap(Tk_Display(tkwin));
  int eMode = pCanvas->options.saveunder;
  int isCurrentPixmap = pCanvas->pixmap != None && pCanvas->pixmapwidth == Tk_Width(tkwin) &&
                        pCanvas->pixmapheight == Tk_Height(tkwin);
  if (eMode != SAVEUNDER_NONE && pCanvas->eState == STATE_REDRAW_WINDOW && isCurrentPixmap) {
    if (Tk_IsMapped(tkwin)) pixmapToWindow(pCanvas);
  } else {
    if (eMode != SAVEUNDER_NONE) {
      ensurePixmap(pCanvas);
    } else if (pCanvas->pixmap != None) {
      VxlFreePixmap(Tk_Display(tkwin), pCanvas->pixmap);
      pCanvas->pixmap = None;
    }
    if (VxlpMakeCurrent(pCanvas->context)) {
      VxlDrawNow(pCanvas);
      queueWarmUp(pCanvas);
    }
  }
  pCanvas->eState = STATE_NONE;
}

void VxlDrawIdleProc(ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlLedgerScope scope(pCanvas->pLedger);
  assert(pCanvas->eState != STATE_NONE);
  VxlDrawServe(pCanvas);
}

/*
 * VxlDrawWhenIdle --
 *   Asks for a redraw of the given extent at the next idle moment. Requests merge by their
 *   extent, with at most one idle callback pending per widget; they are dropped while the
 *   widget has no native window or no GL context, since nothing could be drawn.
 */
void VxlDrawWhenIdle(VxlWidget *pCanvas, int eState) {
  assert(eState >= STATE_REDRAW_WINDOW && eState <= STATE_REDRAW_ALL);
  if (Tk_WindowId(pCanvas->tkwin) == None || pCanvas->context == nullptr) return;
  if (pCanvas->eState == STATE_NONE) Tcl_DoWhenIdle(VxlDrawIdleProc, pCanvas);
  if (eState > pCanvas->eState) pCanvas->eState = eState;
}

/*
 * VxlDrawNow --
 *   Draws everything now into the current context: background, camera, the visible 3-D
 *   items with their deferred requests, then the overlay, and presents the frame. In a
 *   viewport search's selection render (its pass open, VxlDrawPass.isPicking) only the
 *   camera and the items are drawn: nothing is cleared, resized or presented.
 */
void VxlDrawNow(VxlWidget *pCanvas) {
  VxlDrawScene(pCanvas, nullptr);
}

/*
 * VxlPicturePlaceOf --
 *   Where a world point lies in the picture: its window pixel (x from the left, y from
 *   the top, by the overlay's -width and -height) and its depth as the depth buffer holds
 *   it (0 near, 1 far). Returns 0 when the point is behind the eye or outside the view
 *   volume, or there is no projection. The projection is the camera's own, also while a
 *   viewport search narrows the one that draws.
 */
int VxlPicturePlaceOf(VxlWidget *pCanvas, const VxlVertex &v, float *pX, float *pY, float *pDepth) {
  VxlDrawPass *pPass = pCanvas->pPass;
  int isPicking = VxlPassPicking(pPass);
  if (isPicking) pPass->isPicking = 0;
  VxlTransform *pProjection = VxlTransformProjection(pCanvas);
  if (isPicking) pPass->isPicking = 1;
  if (pProjection == nullptr) return 0;
  const float *m = pProjection->m;
  float x = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
  float y = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7];
  float z = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11];
  float w = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15];
  VxlTransformDelete(pProjection);
  /* Written so that NaN falls outside too. */
  if (!(w > 0.0f) || !(x >= -w && x <= w && y >= -w && y <= w && z >= -w && z <= w)) return 0;
  *pX = (x / w + 1.0f) * 0.5f * static_cast<float>(pCanvas->options.width);
  *pY = (y / w + 1.0f) * 0.5f * static_cast<float>(pCanvas->options.height);
  *pDepth = (z / w + 1.0f) * 0.5f;
  return 1;
}
