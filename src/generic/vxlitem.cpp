/*
 * vxlitem.cpp --
 *
 *   The item side of a redraw: drawing the visible 3-D items, the batch of deferred drawing
 *   requests that translucent geometry and overlay items register (run in ascending key
 *   order, the later registration first on equal keys), the overlay pass, and the depth of
 *   an item under a transform. Every item's id is loaded as the OpenGL selection name
 *   before it draws, so the same drawing serves picking.
 */
#include "vxlint.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

/* The number of requests the deferred-drawing array grows by. */
constexpr int CALLBACK_CHUNK = 1000;

int cmpCallback(const void *pA, const void *pB) {
  const VxlDrawCallback *a = static_cast<const VxlDrawCallback *>(pA);
  const VxlDrawCallback *b = static_cast<const VxlDrawCallback *>(pB);
  float d = a->fDepth - b->fDepth;
  if (d > 0) return 1;
  if (d < 0) return -1;
  return b->iSeq - a->iSeq;
}

int isDrawn3d(const VxlItem *pItem) {
  return pItem->pType->xDraw != nullptr && pItem->pType->xOverlay == nullptr;
}

} /* namespace */

/* Draws one visible 3-D item of the scene pass; overlay items and lights are skipped. */
void VxlItemDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  if (!isDrawn3d(pItem) || pItem->hidden) return;
  glLoadName(pItem->iId);
  pItem->pType->xDraw(pCanvas, pItem);
}

/*
 * VxlItemDrawCallback --
 *   Registers a deferred drawing request with its sort key. During a selection render
 *   order does not matter, so the request is drawn at once instead.
 */
void VxlItemDrawCallback(VxlWidget *pCanvas, void (*xCallback)(VxlItem *, ClientData),
                         VxlItem *pItem, ClientData clientData, float fDepth) {
  if (pCanvas->isPicking) {
    xCallback(pItem, clientData);
    return;
  }
  if (pCanvas->nCallback == pCanvas->nCallbackAlloc) {
    pCanvas->nCallbackAlloc += CALLBACK_CHUNK;
    pCanvas->aCallback = static_cast<VxlDrawCallback *>(VxlRealloc(
        pCanvas->aCallback, pCanvas->nCallbackAlloc * static_cast<int>(sizeof(VxlDrawCallback))));
  }
  VxlDrawCallback *pNew = &pCanvas->aCallback[pCanvas->nCallback];
  pNew->fDepth = fDepth;
  pNew->iSeq = pCanvas->nCallback;
  pNew->xCallback = xCallback;
  pNew->pItem = pItem;
  pNew->clientData = clientData;
  pCanvas->nCallback++;
}

/* Sorts and runs the pending requests and empties the batch (the array is kept). */
void VxlItemDrawDoCallbacks(VxlWidget *pCanvas) {
  if (pCanvas->nCallback > 1) {
    qsort(pCanvas->aCallback, pCanvas->nCallback, sizeof(VxlDrawCallback), cmpCallback);
  }
  for (int i = 0; i < pCanvas->nCallback; i++) {
    VxlDrawCallback *p = &pCanvas->aCallback[i];
    glLoadName(p->pItem->iId);
    p->xCallback(p->pItem, p->clientData);
  }
  pCanvas->nCallback = 0;
}

/*
 * VxlItemDrawOverlay --
 *   The overlay pass: the overlay items, newest first, register their requests by layer,
 *   which then run without depth testing or depth writes.
 */
void VxlItemDrawOverlay(VxlWidget *pCanvas) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  for (VxlOverlay *p = pCanvas->pOverlay; p != nullptr; p = p->pNext) {
    VxlItem *pItem = p->pItem;
    if (pItem->pType->xDraw == nullptr || pItem->hidden) continue;
    glLoadName(pItem->iId);
    pItem->pType->xDraw(pCanvas, pItem);
  }
  VxlItemDrawDoCallbacks(pCanvas);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

/*
 * VxlItemDepth --
 *   The greatest z of the item's vertices under pTransform; -2.0 for overlay items, lights
 *   and items without vertices, which sorts them below every visible item.
 */
float VxlItemDepth(const VxlTransform *pTransform, VxlItem *pItem) {
  float fDepth = -2.0f;
  if (!isDrawn3d(pItem)) return fDepth;
  for (int i = 0; i < pItem->nVertex; i++) {
    VxlVertex v = pItem->aVertex[i];
    VxlTransformApply(pTransform, &v);
    if (v.z > fDepth) fDepth = v.z;
  }
  return fDepth;
}
