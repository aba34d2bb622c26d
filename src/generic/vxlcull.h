/*
 * vxlcull.h --
 *
 *   Culling for the selection render of viewport searches.
 */
#ifndef VXLCULL_H
#define VXLCULL_H

#include "vxlbase.h"

int VxlCullDrawItems(VxlWidget *pCanvas);
void VxlCullInvalidate(VxlWidget *pCanvas, int nItem);
void VxlCullFree(VxlWidget *pCanvas);

#endif /* VXLCULL_H */
