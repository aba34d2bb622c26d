/*
 * vxllight.h --
 *
 *   The lights of a scene pass (vxllight.cpp).
 */
#ifndef VXLLIGHT_H
#define VXLLIGHT_H

#include "vxlbase.h"

/* Sets up the enabled lights for a scene pass. */
int VxlDrawLights(VxlWidget *pCanvas);

#endif /* VXLLIGHT_H */
