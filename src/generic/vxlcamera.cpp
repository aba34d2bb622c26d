/*
 * vxlcamera.cpp --
 *
 *   The camera of a widget: loading its projection into OpenGL before a scene is drawn, and
 *   moving it by a compiled transform. The camera is the three option vertices (eye, centre,
 *   up) and the visible angle; nothing else is kept between redraws.
 */
#include "vxlint.h"

#include <GL/gl.h>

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
 * VxlCameraTransform --
 *   Moves the camera by pTransform: eye and centre are transformed in place, and the up
 *   direction becomes the transformed tip of the up vector (placed at the eye) less the
 *   transformed eye, so it turns with the camera (and is stretched by any scaling). Asks for
 *   a full redraw.
 */
int VxlCameraTransform(VxlWidget *pCanvas, const VxlTransform *pTransform) {
  VxlVertex *pEye = pCanvas->options.cameralocation;
  VxlVertex *pCentre = pCanvas->options.cameracenter;
  VxlVertex *pUp = pCanvas->options.cameraup;
  VxlVertex tip = {pEye->x + pUp->x, pEye->y + pUp->y, pEye->z + pUp->z};
  VxlTransformApply(pTransform, &tip);
  VxlTransformApply(pTransform, pEye);
  VxlTransformApply(pTransform, pCentre);
  pUp->x = tip.x - pEye->x;
  pUp->y = tip.y - pEye->y;
  pUp->z = tip.z - pEye->z;
  VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
  return TCL_OK;
}
