/*
 * vxlcolormap.h --
 *
 *   Colour maps (vxlcolormap.cpp): the package's named maps of 256 entries, maps given as
 *   lists of colours, and the mapping of scalar values to colours that items and the
 *   ::voxlane::colormap command share.
 */
#ifndef VXLCOLORMAP_H
#define VXLCOLORMAP_H

#include "vxlbase.h"

/*
 * A colour map read from an option value: either one of the named maps, whose entries are
 * a constant table, or a list of colours, whose entries are in a block of its own. Entries
 * are 8-bit red, green and blue, three bytes an entry, spaced evenly from the low end of
 * the range (entry 0) to the high end (entry nEntry - 1); a value between the places of
 * two entries takes the colour interpolated linearly between theirs, rounded to the
 * nearest byte.
 */
struct VxlColormap {
  int nEntry;                /* at least 2 */
  const unsigned char *aRgb; /* nEntry * 3 bytes: the named table, or aOwn */
  unsigned char *aOwn;       /* the VxlAlloc'd entries of a list of colours, else null */
};

/* The named maps: how many, and the name of map i in the order `names` lists them. */
int VxlColormapCount();
const char *VxlColormapName(int i);

/*
 * Reads pValue, a map's name or a list of two or more colours (any form a colour option
 * takes, read for tkwin's colormap), into *pMap. On error leaves a message in interp (if
 * not null) and returns TCL_ERROR with *pMap untouched. A map read is released with
 * VxlColormapRelease.
 */
int VxlColormapFromObj(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, VxlColormap *pMap);
void VxlColormapRelease(VxlColormap *pMap);

/*
 * Writes the colours of n values, aValue[0], aValue[nStride], ..., as four bytes each
 * (red, green, blue, and 255 for alpha) to aRgba: a value's place between lo and hi picks
 * its colour; values outside [lo, hi] take the end colours, NaN the low end's, and lo == hi
 * gives every value the middle entry's colour.
 */
void VxlColormapMap(const VxlColormap *pMap, double lo, double hi, const double *aValue, int n,
                    int nStride, unsigned char *aRgba);

/* ::voxlane::colormap names | get map ?count?, registered by Voxlane_Init. */
Tcl_ObjCmdProc VxlColormapCommand;

#endif /* VXLCOLORMAP_H */
