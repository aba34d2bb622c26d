/*
 * vxloptions.h --
 *
 *   The package's custom option types and the plumbing they share, the helpers that write
 *   their rows, and the item option tables made per interpreter (vxloptions.cpp).
 *   Per-vertex colours (vxlcolors.cpp).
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
  float aMean[4];         /* the texels' mean colour, RGBA from 0 to 1: what a vector
                           * export fills a textured face with */
};

/* Texture coordinates: nPair (s, t) pairs. */
struct VxlTexCoords {
  Tcl_Obj *pValue;
  int nPair;
  float *aCoord; /* inside the same block, behind the record */
};

/* ---------------------------------------------------------------------------------------
 * The plumbing of the custom option types: a type writes how a value is read (and what a
 * read form holds); set, get, restore and free come from one of these templates.
 */

/*
 * VxlFormOption<Kind> --
 *   The field holds the option's whole form, one word at most (Tk saves one word of a
 *   custom option for a rollback): a number, or a pointer to a block that the form owns.
 *   A set reads the value into a new form and hands the former one to the save area, or
 *   releases it when nothing is saved. Kind gives:
 *     using Form = ...;
 *     static int parse(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, Form *pForm);
 *       reads pValue into *pForm, which holds the current form on entry; the current form
 *       must stay valid. On failure leaves the message in interp and has taken nothing.
 *     static Tcl_Obj *value(Form form);      what cget and configure report
 *     static constexpr int hasRelease = ...;  whether forms hold anything, and then
 *     static void release(Form form);        gives back what a form holds
 */
template <class Kind>
struct VxlFormOption {
  using Form = typename Kind::Form;
  static_assert(sizeof(Form) <= sizeof(double), "Tk saves one word of a custom option");

  static int set(ClientData, Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj **ppValue, char *pRecord,
                 Tcl_Size iOffset, char *pSave, int) {
    Form *pField = reinterpret_cast<Form *>(pRecord + iOffset);
    Form form = *pField;
    if (Kind::parse(interp, tkwin, *ppValue, &form) != TCL_OK) return TCL_ERROR;
    if (pSave != nullptr) {
      *reinterpret_cast<Form *>(pSave) = *pField;
    } else if constexpr (Kind::hasRelease) {
      Kind::release(*pField);
    }
    *pField = form;
    return TCL_OK;
  }
  static Tcl_Obj *get(ClientData, Tk_Window, char *pRecord, Tcl_Size iOffset) {
    return Kind::value(*reinterpret_cast<Form *>(pRecord + iOffset));
  }
  /* Tk has released the form that failed to stick before it asks for the saved one. */
  static void restore(ClientData, Tk_Window, char *pField, char *pSave) {
    *reinterpret_cast<Form *>(pField) = *reinterpret_cast<Form *>(pSave);
    *reinterpret_cast<Form *>(pSave) = Form();
  }
  static void freeProc(ClientData, Tk_Window, char *pField) {
    Form *pForm = reinterpret_cast<Form *>(pField);
    if constexpr (Kind::hasRelease) Kind::release(*pForm);
    *pForm = Form();
  }
  static constexpr Tk_ObjCustomOption type(const char *zName) {
    return {zName, set, get, restore, Kind::hasRelease ? freeProc : nullptr, nullptr};
  }
};

/* For VxlValueBlock: gives back a block's reference to its value object and its memory. */
void VxlValueBlockFree(void *pBlock, Tcl_Obj *pValue);
/* For VxlValueBlock: the block keeps a reference to the value it was read from. */
void VxlValueBlockKeep(Tcl_Obj **ppBlockValue, Tcl_Obj *pValue);

/*
 * VxlValueBlock<Block, xRead, xDrop> --
 *   A Kind for VxlFormOption whose form is a block from VxlAlloc that begins with the value
 *   object it was read from (Tcl_Obj *pValue), or null for a value that means none; cget
 *   gives back that value object. xRead reads pValue into a new block (pValue set by the
 *   plumbing) or leaves *ppBlock null; on failure it has taken nothing. xDrop gives back
 *   what a block holds besides its memory and its value object.
 */
template <class Block>
void VxlDropNothing(Block *) {}

template <class Block, int (*xRead)(Tcl_Interp *, Tk_Window, Tcl_Obj *, Block **),
          void (*xDrop)(Block *) = VxlDropNothing<Block>>
struct VxlValueBlock {
  using Form = Block *;
  static int parse(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, Form *pForm) {
    Block *pNew = nullptr;
    if (xRead(interp, tkwin, pValue, &pNew) != TCL_OK) return TCL_ERROR;
    if (pNew != nullptr) VxlValueBlockKeep(&pNew->pValue, pValue);
    *pForm = pNew;
    return TCL_OK;
  }
  static Tcl_Obj *value(Block *pBlock) {
    return pBlock != nullptr ? pBlock->pValue : Tcl_NewObj();
  }
  static constexpr int hasRelease = 1;
  static void release(Block *pBlock) {
    if (pBlock == nullptr) return;
    xDrop(pBlock);
    VxlValueBlockFree(pBlock, pBlock->pValue);
  }
};

/*
 * VxlInlineOption<Kind> --
 *   The field begins with the value object, which Tk keeps there (the row's object offset
 *   is its internal offset), and holds the form read from it behind that word; a rollback
 *   reads the value object that Tk has put back. Kind gives:
 *     using Field = ...;   a record that begins with Tcl_Obj *pValue
 *     static int parse(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, Field *pField);
 *       writes the form behind the value word, or on failure nothing, leaving the message
 *       in interp when interp is not null
 */
template <class Kind>
struct VxlInlineOption {
  using Field = typename Kind::Field;
  static int set(ClientData, Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj **ppValue, char *pRecord,
                 Tcl_Size iOffset, char *, int) {
    return Kind::parse(interp, tkwin, *ppValue, reinterpret_cast<Field *>(pRecord + iOffset));
  }
  static void restore(ClientData, Tk_Window tkwin, char *pField, char *) {
    Field *p = reinterpret_cast<Field *>(pField);
    if (p->pValue != nullptr) Kind::parse(nullptr, tkwin, p->pValue, p);
  }
  static constexpr Tk_ObjCustomOption type(const char *zName) {
    return {zName, set, nullptr, restore, nullptr, nullptr};
  }
};

/* ---------------------------------------------------------------------------------------
 * The custom option types and their rows.
 */

/* The vxlcolor type: a VxlColor field, a list of three or four numbers or a colour word. */
extern const Tk_ObjCustomOption colorOption;
/* The "vertex" option type: a VxlVertex owned by the option, null when there is none. */
extern const Tk_ObjCustomOption vertexOption;
/* The "width" option type of the items' -width rows: a double of pixels, 0 or more. */
extern const Tk_ObjCustomOption widthOption;
/* The texture options: a VxlTexImage from a photo image's name, VxlTexCoords from a list
 * of (s, t) pairs; null for the empty value. */
extern const Tk_ObjCustomOption teximageOption;
extern const Tk_ObjCustomOption texcoordsOption;

/* A row of a VxlInlineOption type: Tk keeps the value object in the field's first word. */
constexpr Tk_OptionSpec VxlInlineRow(const char *zName, const char *zDefault, Tcl_Size iField,
                                     const Tk_ObjCustomOption &type) {
  return {TK_OPTION_CUSTOM, zName, nullptr, nullptr, zDefault, iField, iField, 0, &type, 0};
}

/* A row of the vxlcolor type. */
constexpr Tk_OptionSpec VxlColorRow(const char *zName, const char *zDefault, Tcl_Size iField) {
  return VxlInlineRow(zName, zDefault, iField, colorOption);
}

/* A row of a custom type whose field holds the whole form (Tk keeps no value object). */
constexpr Tk_OptionSpec VxlCustomRow(const char *zName, const char *zDefault, Tcl_Size iField,
                                     const Tk_ObjCustomOption &type) {
  return {TK_OPTION_CUSTOM, zName, nullptr, nullptr, zDefault, -1, iField, 0, &type, 0};
}

/* The end row of a Tk_OptionSpec array. */
constexpr Tk_OptionSpec VxlEndRow() {
  return {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0};
}

/* The option table of an item type in this interpreter (its rows: vxlitem.h). */
Tk_OptionTable VxlItemOptionTable(Tcl_Interp *interp, const VxlItemType *pType);
/* Releases what an item's option values hold, as Tk_FreeConfigOptions would. */
void VxlFreeItemOptions(VxlItem *pItem);

struct VxlColorReader;
/* Reads a colour value as the vxlcolor type does (a list of three or four numbers, or a
 * colour word) into the four floats of *pColor, leaving its value word alone; on failure
 * nothing is written and Tk's message is left in interp (when not null). */
int VxlReadColor(VxlColorReader *pReader, Tcl_Interp *interp, Tcl_Obj *pValue, VxlColor *pColor);

/* A component of a colour (any float) as a byte, rounded to the nearest: clamped to 0..1,
 * NaN as 0. */
inline unsigned char VxlColorByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<unsigned char>(v * 255.0f + 0.5f);
}

/*
 * The width OpenGL draws a line or point of a -width value with: a width of 0 (or one too
 * small for a float) draws the thinnest line, one pixel wide, where OpenGL would refuse it
 * and keep whatever width it drew with before.
 */
inline float VxlDrawnWidth(double width) {
  float fWidth = static_cast<float>(width);
  return fWidth > 0.0f ? fWidth : 1.0f;
}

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
