/*
 * vxlfontscale.cpp --
 *
 *   The fonts of a figure: while a pass draws a snapshot at a scale (VxlDrawPass.scale),
 *   each text is drawn in its font at that many times its size, a real font that Tk opens
 *   and measures at that size, so that the text is laid out and rasterised there rather
 *   than magnified. The fonts are made as the overlay's texts need them, one per font of
 *   the items, kept in the pass's record and released at the end of its overlay pass.
 */
#include "vxldraw.h"
#include "vxlres.h"
#include "vxltext.h"
#include "vxlwidget.h"

#include <cmath>
#include <cstring>

/* The fonts made in one pass: the items' font handles to the scaled fonts. */
struct VxlPassFonts {
  Tcl_HashTable table; /* Tk_Font of an item -> Tk_Font at the pass's scale */
};

namespace {

/* The largest magnitude of a scaled font size, in points or pixels. */
constexpr int FONT_SIZE_LIMIT = 1 << 20;

/* A reference to a Tcl object held for one call and dropped on every path out. */
struct ObjRef {
  Tcl_Obj *pObj;
  explicit ObjRef(Tcl_Obj *p) : pObj(p) {
    if (pObj != nullptr) VxlIncrRefCount(pObj);
  }
  ~ObjRef() {
    if (pObj != nullptr) VxlDecrRefCount(pObj);
  }
  ObjRef(const ObjRef &) = delete;
  ObjRef &operator=(const ObjRef &) = delete;
};

/*
 * fontCommand --
 *   The result of Tk's "font zSub pName" at the global level (a new object the caller
 *   keeps a reference to), or null when the command fails.
 */
Tcl_Obj *fontCommand(Tcl_Interp *interp, const char *zSub, Tcl_Obj *pName) {
  ObjRef command(Tcl_NewStringObj("::font", -1));
  ObjRef sub(Tcl_NewStringObj(zSub, -1));
  Tcl_Obj *aWord[3] = {command.pObj, sub.pObj, pName};
  if (Tcl_EvalObjv(interp, 3, aWord, TCL_EVAL_GLOBAL) != TCL_OK) return nullptr;
  return Tcl_DuplicateObj(Tcl_GetObjResult(interp));
}

/* The index of the value of the option zOption in a list of option value pairs, or -1. */
int optionIndex(Tcl_Size n, Tcl_Obj *const *apElem, const char *zOption) {
  for (Tcl_Size i = 0; i + 1 < n; i += 2) {
    if (strcmp(Tcl_GetString(apElem[i]), zOption) == 0) return static_cast<int>(i + 1);
  }
  return -1;
}

/*
 * requestedSize --
 *   The size that a font description that is not a named font asks for: the value of
 *   -size in the option form (-family f -size s ...), or the second word of the form
 *   "family size style...". 0 when it gives none (or is an X font name): Tk's default.
 */
double requestedSize(Tcl_Obj *pName) {
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(nullptr, pName, &n, &apElem) != TCL_OK || n < 2) return 0.0;
  int i = Tcl_GetString(apElem[0])[0] == '-' ? optionIndex(n, apElem, "-size") : 1;
  double size = 0.0;
  if (i < 0 || Tcl_GetDoubleFromObj(nullptr, apElem[i], &size) != TCL_OK) return 0.0;
  return size;
}

/* The size of a font (points, or pixels when negative) times the scale, rounded to the
 * whole number that every Tk takes, at least 1 in magnitude. */
int scaledSize(double size, double scale) {
  double m = std::fabs(size) * scale;
  int n = 1;
  if (m > FONT_SIZE_LIMIT) {
    n = FONT_SIZE_LIMIT;
  } else if (m >= 1.0) {
    n = static_cast<int>(std::lround(m));
  }
  return size < 0.0 ? -n : n;
}

/*
 * scaledDescription --
 *   The description of the font at scale times its size: the attributes of the named
 *   font, or those Tk found for the description, with the size replaced. The size scaled
 *   is the one asked for (a size in pixels stays in pixels), or the one Tk chose where
 *   none was. Null when Tk cannot tell the font's attributes.
 */
Tcl_Obj *scaledDescription(Tcl_Interp *interp, Tk_Font font, double scale) {
  ObjRef name(Tcl_NewStringObj(Tk_NameOfFont(font), -1));
  ObjRef named(fontCommand(interp, "configure", name.pObj));
  ObjRef actual(named.pObj == nullptr ? fontCommand(interp, "actual", name.pObj) : nullptr);
  Tcl_Obj *pAttr = named.pObj != nullptr ? named.pObj : actual.pObj;
  if (pAttr == nullptr) return nullptr;
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(nullptr, pAttr, &n, &apElem) != TCL_OK) return nullptr;
  int iSize = optionIndex(n, apElem, "-size");
  if (iSize < 0) return nullptr;
  double size = 0.0;
  if (named.pObj != nullptr) {
    if (Tcl_GetDoubleFromObj(nullptr, apElem[iSize], &size) != TCL_OK) size = 0.0;
  } else {
    size = requestedSize(name.pObj);
  }
  if (size == 0.0) {
    /* Tk's default size: the size of the font it opened, in points. */
    ObjRef chosen(fontCommand(interp, "actual", name.pObj));
    Tcl_Size nChosen;
    Tcl_Obj **apChosen;
    if (chosen.pObj == nullptr ||
        Tcl_ListObjGetElements(nullptr, chosen.pObj, &nChosen, &apChosen) != TCL_OK) {
      return nullptr;
    }
    int i = optionIndex(nChosen, apChosen, "-size");
    if (i < 0 || Tcl_GetDoubleFromObj(nullptr, apChosen[i], &size) != TCL_OK) return nullptr;
  }
  Tcl_Obj *pScaled = Tcl_NewListObj(n, apElem);
  Tcl_Obj *pSize = Tcl_NewIntObj(scaledSize(size, scale));
  Tcl_ListObjReplace(nullptr, pScaled, iSize, 1, 1, &pSize);
  return pScaled;
}

/* The font at the scale, opened through Tk; the font itself (another reference to it)
 * when Tk cannot open one, so that the text is still drawn. */
Tk_Font openScaled(VxlWidget *pCanvas, Tk_Font font, double scale) {
  Tcl_Interp *interp = pCanvas->interp;
  /* The font commands run inside a drawing: the interpreter's result is left as it was. */
  Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
  Tk_Font scaled = nullptr;
  {
    ObjRef description(scaledDescription(interp, font, scale));
    if (description.pObj != nullptr) {
      scaled = Tk_GetFont(interp, pCanvas->tkwin, Tcl_GetString(description.pObj));
    }
  }
  if (scaled == nullptr) scaled = Tk_GetFont(interp, pCanvas->tkwin, Tk_NameOfFont(font));
  Tcl_RestoreInterpState(interp, state);
  return scaled;
}

} /* namespace */

/*
 * VxlPassFont --
 *   The font a text in the given font is drawn with in the open pass: that font, or in a
 *   figure the font at the figure's scale, made at its first use in the pass.
 */
Tk_Font VxlPassFont(VxlWidget *pCanvas, Tk_Font font) {
  VxlDrawPass *pPass = pCanvas->pPass;
  double scale = VxlPassScale(pPass);
  if (scale == 1.0 || font == nullptr) return font;
  if (pPass->pFonts == nullptr) {
    pPass->pFonts = static_cast<VxlPassFonts *>(VxlAlloc(sizeof(VxlPassFonts)));
    Tcl_InitHashTable(&pPass->pFonts->table, TCL_ONE_WORD_KEYS);
  }
  int isNew;
  Tcl_HashEntry *pEntry = Tcl_CreateHashEntry(&pPass->pFonts->table, font, &isNew);
  if (isNew) Tcl_SetHashValue(pEntry, openScaled(pCanvas, font, scale));
  Tk_Font scaled = static_cast<Tk_Font>(Tcl_GetHashValue(pEntry));
  return scaled != nullptr ? scaled : font;
}

/* Releases the fonts the open pass made (at the end of its overlay pass). */
void VxlPassFontsFree(VxlWidget *pCanvas) {
  VxlDrawPass *pPass = pCanvas->pPass;
  assert(pPass != nullptr);
  VxlPassFonts *pFonts = pPass->pFonts;
  if (pFonts == nullptr) return;
  Tcl_HashSearch search;
  for (Tcl_HashEntry *p = Tcl_FirstHashEntry(&pFonts->table, &search); p != nullptr;
       p = Tcl_NextHashEntry(&search)) {
    Tk_Font scaled = static_cast<Tk_Font>(Tcl_GetHashValue(p));
    if (scaled != nullptr) Tk_FreeFont(scaled);
  }
  Tcl_DeleteHashTable(&pFonts->table);
  VxlFree(pFonts);
  pPass->pFonts = nullptr;
}
