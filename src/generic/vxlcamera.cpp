/*
 * vxlcamera.cpp --
 *
 *   The camera of a widget: moving it by a compiled transform, and the bounding spheres
 *   that the look-at moves aim at. The camera is the three option vertices (eye, centre,
 *   up) and the visible angle; nothing else is kept between redraws.
 */
#include "vxlbase.h"
#include "vxlcamera.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlsearch.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <cmath>
#include <cstring>

/*
 * VxlCameraTransform --
 *   Moves the camera by pTransform: eye and centre are transformed in place, and the up
 *   direction becomes the transformed tip of the up vector (placed at the eye) less the
 *   transformed eye, so it turns with the camera (and is stretched by any scaling). Asks for
 *   a full redraw. When any of the new numbers is not finite, or the new eye lies on the new
 *   centre, the camera stays as it was and TCL_ERROR is returned with a message. The eye
 *   lies on the centre when the distance between them, measured in single precision as the
 *   projection measures it, is 0 (a scale by 0, a factor that underflows, or points too close
 *   together for their squared distance): no view has that camera, and no later move about
 *   the centre could take the eye off it again.
 */
int VxlCameraTransform(VxlWidget *pCanvas, const VxlTransform *pTransform) {
  VxlVertex *pEye = pCanvas->options.cameralocation;
  VxlVertex *pCentre = pCanvas->options.cameracenter;
  VxlVertex *pUp = pCanvas->options.cameraup;
  VxlVertex tip = {pEye->x + pUp->x, pEye->y + pUp->y, pEye->z + pUp->z};
  VxlVertex eye = *pEye, centre = *pCentre;
  VxlTransformApply(pTransform, &tip);
  VxlTransformApply(pTransform, &eye);
  VxlTransformApply(pTransform, &centre);
  VxlVertex up = {tip.x - eye.x, tip.y - eye.y, tip.z - eye.z};
  if (!VxlVertexIsFinite(&eye) || !VxlVertexIsFinite(&centre) || !VxlVertexIsFinite(&up)) {
    Tcl_SetObjResult(pCanvas->interp,
                     Tcl_NewStringObj("Transform takes the camera to coordinates that are not "
                                      "finite",
                                      -1));
    return TCL_ERROR;
  }
  if (!(VxlMagnitude(centre.x - eye.x, centre.y - eye.y, centre.z - eye.z) > 0.0f)) {
    Tcl_SetObjResult(pCanvas->interp,
                     Tcl_NewStringObj("Transform takes the camera's eye onto its centre", -1));
    return TCL_ERROR;
  }
  *pEye = eye;
  *pCentre = centre;
  *pUp = up;
  VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
  return TCL_OK;
}

namespace {

/* What the bounding-sphere search has gathered: the box, then the farthest distance. */
struct SphereContext {
  int state; /* 0 nothing seen, 1 collecting the box, 2 measuring the radius */
  float aMin[3], aMax[3];
  float aCentre[3];
  float maxDist2;
};

int boundingsphereSearchCb(ClientData clientData, VxlItem *pItem) {
  SphereContext *p = static_cast<SphereContext *>(clientData);
  const VxlVertex *aV;
  int n = VxlItemBound(pItem, &aV);
  if (pItem->pType->xDraw == nullptr || n < 1) return 0;
  for (int i = 0; i < n; i++) {
    const float v[3] = {aV[i].x, aV[i].y, aV[i].z};
    if (p->state == 0) {
      for (int k = 0; k < 3; k++) p->aMin[k] = p->aMax[k] = v[k];
      p->state = 1;
    } else if (p->state == 1) {
      for (int k = 0; k < 3; k++) {
        if (v[k] < p->aMin[k]) p->aMin[k] = v[k];
        if (v[k] > p->aMax[k]) p->aMax[k] = v[k];
      }
    } else {
      float dx = p->aCentre[0] - v[0], dy = p->aCentre[1] - v[1], dz = p->aCentre[2] - v[2];
      float d2 = dx * dx + dy * dy + dz * dz;
      if (d2 > p->maxDist2) p->maxDist2 = d2;
    }
  }
  return 0;
}

} /* namespace */

/*
 * VxlBoundingSphere --
 *   A sphere around the vertices of the items the search matches (lights have none): centred
 *   on the middle of their axis-aligned box and reaching the farthest of them. *pIsFound is
 *   0 when no vertex matched; the other outputs are then left alone.
 */
int VxlBoundingSphere(VxlWidget *pCanvas, Tcl_Obj *pSearch, int *pIsFound, float *pRadius,
                      float *pX, float *pY, float *pZ) {
  SphereContext sContext;
  memset(&sContext, 0, sizeof(sContext));
  if (VxlSearch(pCanvas, pSearch, 0, boundingsphereSearchCb, &sContext) != TCL_OK) {
    return TCL_ERROR;
  }
  assert(sContext.state == 0 || sContext.state == 1);
  if (sContext.state == 0) {
    *pIsFound = 0;
    return TCL_OK;
  }
  *pIsFound = 1;
  sContext.state = 2;
  for (int k = 0; k < 3; k++) {
    sContext.aCentre[k] = (sContext.aMin[k] + sContext.aMax[k]) * 0.5f;
  }
  int rc = VxlSearch(pCanvas, pSearch, 0, boundingsphereSearchCb, &sContext);
  assert(rc == TCL_OK);
  (void)rc;
  *pRadius = sqrtf(sContext.maxDist2);
  *pX = sContext.aCentre[0];
  *pY = sContext.aCentre[1];
  *pZ = sContext.aCentre[2];
  return TCL_OK;
}
