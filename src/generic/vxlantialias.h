/*
 * vxlantialias.h --
 *
 *   Round points and reading a multisampled frame.
 */
#ifndef VXLANTIALIAS_H
#define VXLANTIALIAS_H

#include "vxlbase.h"

void VxlRoundPointsBegin(VxlWidget *pCanvas);
void VxlRoundPointsEnd();
void VxlReadPixels(int width, int height, unsigned char *aRgba);

#endif /* VXLANTIALIAS_H */
