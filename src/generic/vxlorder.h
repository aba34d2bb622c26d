/*
 * vxlorder.h --
 *
 *   The display list: every item of a widget in one order, bottom to top, which drawing,
 *   searches over all items and pick ties follow; its upkeep at creation, replacement and
 *   deletion, and the raise and lower subcommands that change it (vxlorder.cpp).
 */
#ifndef VXLORDER_H
#define VXLORDER_H

#include "vxlbase.h"

void VxlOrderInsert(VxlWidget *pCanvas, VxlItem *pItem, VxlItem *pUnder);
void VxlOrderUnlink(VxlWidget *pCanvas, VxlItem *pItem);
int VxlOrderHas(const VxlWidget *pCanvas, const VxlItem *pItem);
Tcl_ObjCmdProc VxlWidgetRaise;
Tcl_ObjCmdProc VxlWidgetLower;

#endif /* VXLORDER_H */
