/*
 * vxlbind.h --
 *
 *   Item bindings, the current item and <<CameraChanged>>. The widget core calls the hooks at
 *   creation and destruction, after every full redraw, and when an item is deleted, replaced by
 *   coords or configured.
 */
#ifndef VXLBIND_H
#define VXLBIND_H

#include "vxlbase.h"

void VxlBindInit(VxlWidget *pCanvas);
void VxlBindDestroy(VxlWidget *pCanvas);
void VxlBindRedrawn(VxlWidget *pCanvas);
void VxlBindItemDeleted(VxlWidget *pCanvas, VxlItem *pItem);
void VxlBindItemReplaced(VxlWidget *pCanvas, VxlItem *pOld, VxlItem *pNew);
void VxlBindCheckCurrent(VxlWidget *pCanvas);
VxlItem *VxlBindCurrent(VxlWidget *pCanvas);
int VxlBindPickCount(VxlWidget *pCanvas);
Tcl_ObjCmdProc VxlWidgetBind;

#endif /* VXLBIND_H */
