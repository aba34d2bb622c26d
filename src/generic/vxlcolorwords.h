/*
 * vxlcolorwords.h --
 *
 *   The colours of Tk colour names and #-words (vxlcolorwords.cpp), kept by word for each
 *   colormap in a record of the interpreter that its widgets hold, and #-words read
 *   without the X server where the visual makes the answer certain.
 */
#ifndef VXLCOLORWORDS_H
#define VXLCOLORWORDS_H

#include "vxlbase.h"

struct VxlColorWordMap;

/* The words of one option value read for one window: the map of the window's colormap
 * is looked up at the first word that needs it. */
struct VxlColorReader {
  Tk_Window tkwin;
  VxlColorWordMap *pMap; /* null until looked up, and when there is none */
  int isLookedUp;
};
inline void VxlColorReaderInit(VxlColorReader *pReader, Tk_Window tkwin) {
  pReader->tkwin = tkwin;
  pReader->pMap = nullptr;
  pReader->isLookedUp = 0;
}
int VxlColorWordRgb(VxlColorReader *pReader, Tcl_Interp *interp, Tcl_Obj *pWord,
                    unsigned int aRgb[3]);
void VxlColorWordsHold(Tcl_Interp *interp);
void VxlColorWordsRelease(Tcl_Interp *interp, Tk_Window tkwin);

#endif /* VXLCOLORWORDS_H */
