/*
 * vxldraw.h --
 *
 *   The idle redraw, the scene pass and the saveunder pixmap.
 */
#ifndef VXLDRAW_H
#define VXLDRAW_H

#include "vxlbase.h"

void VxlDrawWhenIdle(VxlWidget *pCanvas, int eState);
void VxlDrawIdleProc(ClientData clientData);
void VxlDrawServe(VxlWidget *pCanvas);
void VxlDrawScene(VxlWidget *pCanvas, unsigned char *aReadback);
void VxlDrawNow(VxlWidget *pCanvas);
void VxlDrawCamera(VxlWidget *pCanvas);

#endif /* VXLDRAW_H */
