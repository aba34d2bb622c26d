/*
 * vxloptions.h --
 *
 *   The option-table rewrite, item option tables and the custom option types. Per-vertex colours
 *   (vxlcolors.cpp).
 */
#ifndef VXLOPTIONS_H
#define VXLOPTIONS_H

#include "vxlbase.h"

/* A texture converted from a Tk photo image: rows from the top down, RGBA bytes. */
struct VxlTexImage {
  Tcl_Obj *pValue;
  int width;
  int height;
  unsigned char *aPixel;  /* inside the same block, behind the record */
  unsigned int glTexture; /* the texture object made from the texels, 0 until drawn */
  VxlContext *pContext;   /* the context that owns glTexture */
};

/* Texture coordinates: nPair (s, t) pairs. */
struct VxlTexCoords {
  Tcl_Obj *pValue;
  int nPair;
  float *aCoord; /* inside the same block, behind the record */
};

Tk_OptionTable VxlCreateOptionTable(Tcl_Interp *interp, Tk_OptionSpec *aSpec);
/* One per item type: its Tk_OptionSpec array, the key its table is kept under in each
 * interpreter, and the table last handed out. */
struct VxlTableCache {
  const char *zKey;
  Tk_OptionSpec *aSpec;
  Tcl_Interp *interp;
  Tk_OptionTable table;
};
Tk_OptionTable VxlItemOptionTable(Tcl_Interp *interp, VxlTableCache *pCache);
void VxlFreeItemOptions(char *pRecord, Tk_OptionTable table, Tk_Window tkwin);
extern const Tk_ObjCustomOption colorOption;
struct VxlColorReader;
/* Reads a colour value as the vxlcolor type does (a list of three or four numbers, or a
 * colour word) into the four floats of *pColor, leaving its value word alone; on failure
 * nothing is written and Tk's message is left in interp (when not null). */
int VxlReadColor(VxlColorReader *pReader, Tcl_Interp *interp, Tcl_Obj *pValue, VxlColor *pColor);
/* The "vertex" option type: a VxlVertex owned by the option, null when there is none. */
extern const Tk_ObjCustomOption vertexOption;
/* The "width" option type of the items' -width rows: a double of pixels, 0 or more. */
extern const Tk_ObjCustomOption widthOption;

/*
 * The width OpenGL draws a line or point of a -width value with: a width of 0 (or one too
 * small for a float) draws the thinnest line, one pixel wide, where OpenGL would refuse it
 * and keep whatever width it drew with before.
 */
inline float VxlDrawnWidth(double width) {
  float fWidth = static_cast<float>(width);
  return fWidth > 0.0f ? fWidth : 1.0f;
}

/*
 * The item custom option types that the rewrite gives to rows named "-tags", "-hidden",
 * "-teximage" and "-texcoords".
 */
extern const Tk_ObjCustomOption *tagsOption;
extern const Tk_ObjCustomOption *hiddenOption;
extern const Tk_ObjCustomOption *teximageOption;
extern const Tk_ObjCustomOption *texcoordsOption;

/* vxlcolors.cpp */
/* The value of a -colors option: nColor colours of four floats, null when it is empty. */
struct VxlColors {
  Tcl_Obj *pValue;
  int nColor;
  int isTranslucent; /* some colour's alpha is below 1 */
  float *aRgba;      /* inside the same block, behind the record */
};

/* The "colors" option type of the rows named "-colors". */
extern const Tk_ObjCustomOption colorsOption;

/* The colour of corner (or vertex) i of an item: the colours are used in turn, again and
 * again, as the texture coordinates are. */
inline const float *VxlColorsAt(const VxlColors *pColors, int i) {
  return &pColors->aRgba[4 * (i % pColors->nColor)];
}

void VxlColorMaterialBegin();
void VxlColorMaterialEnd();

#endif /* VXLOPTIONS_H */
