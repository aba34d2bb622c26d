/*
 * vxlcolormaptable.h --
 *
 *   The constant entries of the named colour maps (vxlcolormaptable.cpp, which
 *   scripts/gen-colormaps.py writes), read by vxlcolormap.cpp alone.
 */
#ifndef VXLCOLORMAPTABLE_H
#define VXLCOLORMAPTABLE_H

/* Entries of every named map. */
enum { VXL_NAMED_ENTRIES = 256 };

/* One named map: its name, then red, green and blue bytes of each entry, low end first. */
struct VxlColormapTable {
  const char *zName;
  unsigned char aRgb[VXL_NAMED_ENTRIES * 3];
};

/* The maps in the order of their names, ended by an entry whose name is null (the form
 * Tcl_GetIndexFromObjStruct reads). */
extern const VxlColormapTable vxlColormapTables[];
extern const int vxlColormapTableCount;

#endif /* VXLCOLORMAPTABLE_H */
