/*
 * vxloptions.cpp --
 *
 *   The custom option types of the package (vxlcolor, vertex, width, and the item types'
 *   tags, hidden, texture image and texture coordinates), the plumbing shared by the
 *   types whose form is a block holding its value object, and the item option tables:
 *   made once per interpreter from each type's rows, and released straight through the
 *   rows when an item goes.
 */
#include "vxlbase.h"
#include "vxlcolorwords.h"
#include "vxlitem.h"
#include "vxllimit.h"
#include "vxloptions.h"
#include "vxlplat.h"
#include "vxlres.h"
#include "vxltag.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

/* ---------------------------------------------------------------------------------------
 * Blocks that hold their value object (VxlValueBlock).
 */

void VxlValueBlockKeep(Tcl_Obj **ppBlockValue, Tcl_Obj *pValue) {
  *ppBlockValue = pValue;
  VxlIncrRefCount(pValue);
}

void VxlValueBlockFree(void *pBlock, Tcl_Obj *pValue) {
  VxlDecrRefCount(pValue);
  VxlFree(pBlock);
}

namespace {

/* ---------------------------------------------------------------------------------------
 * The "vertex" option type: a VxlVertex owned by the option, null when there is none.
 */

struct VertexKind {
  using Form = VxlVertex *;
  static int parse(Tcl_Interp *interp, Tk_Window, Tcl_Obj *pValue, Form *pForm) {
    Tcl_Size nElem;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(interp, pValue, &nElem, &apElem) != TCL_OK) return TCL_ERROR;
    if (nElem != 3) {
      Tcl_ResetResult(interp);
      Tcl_AppendResult(interp, "Vertex requires 3 coordinates", (char *)nullptr);
      return TCL_ERROR;
    }
    double aXyz[3];
    for (int i = 0; i < 3; i++) {
      if (Tcl_GetDoubleFromObj(interp, apElem[i], &aXyz[i]) != TCL_OK) return TCL_ERROR;
    }
    VxlVertex *pVertex = static_cast<VxlVertex *>(VxlAlloc(sizeof(VxlVertex)));
    pVertex->x = static_cast<float>(aXyz[0]);
    pVertex->y = static_cast<float>(aXyz[1]);
    pVertex->z = static_cast<float>(aXyz[2]);
    *pForm = pVertex;
    return TCL_OK;
  }
  static Tcl_Obj *value(VxlVertex *pVertex) {
    Tcl_Obj *pList = Tcl_NewObj();
    if (pVertex != nullptr) {
      Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->x));
      Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->y));
      Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->z));
    }
    return pList;
  }
  static constexpr int hasRelease = 1;
  static void release(VxlVertex *pVertex) {
    if (pVertex != nullptr) VxlFree(pVertex);
  }
};

/* ---------------------------------------------------------------------------------------
 * The "width" option type: a double of pixels that is 0 or more. A negative number fails
 * with the canvas's message for a bad distance, anything else that is no number with
 * Tcl's. -0 is kept as 0.
 */

struct WidthKind {
  using Form = double;
  static int parse(Tcl_Interp *interp, Tk_Window, Tcl_Obj *pValue, double *pWidth) {
    double width;
    if (Tcl_GetDoubleFromObj(interp, pValue, &width) != TCL_OK) return TCL_ERROR;
    if (width < 0.0) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad screen distance \"%s\"", Tcl_GetString(pValue)));
      return TCL_ERROR;
    }
    *pWidth = width + 0.0;
    return TCL_OK;
  }
  static Tcl_Obj *value(double width) {
    return Tcl_NewDoubleObj(width);
  }
  static constexpr int hasRelease = 0;
};

/* ---------------------------------------------------------------------------------------
 * The "hidden" option type: -hidden as a boolean view of the item's -state, in the same
 * field. True makes the item hidden; false makes a hidden item normal and leaves a disabled
 * one disabled; the value is true exactly when the state is hidden.
 */

struct HiddenKind {
  using Form = int;
  static int parse(Tcl_Interp *interp, Tk_Window, Tcl_Obj *pValue, int *pState) {
    int isHidden;
    if (Tcl_GetBooleanFromObj(interp, pValue, &isHidden) != TCL_OK) return TCL_ERROR;
    if (isHidden) {
      *pState = ITEMSTATE_HIDDEN;
    } else if (*pState == ITEMSTATE_HIDDEN) {
      *pState = ITEMSTATE_NORMAL;
    }
    return TCL_OK;
  }
  static Tcl_Obj *value(int eState) {
    return Tcl_NewBooleanObj(eState == ITEMSTATE_HIDDEN);
  }
  static constexpr int hasRelease = 0;
};

/* ---------------------------------------------------------------------------------------
 * The vxlcolor option type.
 */

/*
 * The colour a Tk colour name stands for is kept in the value object, as Tk keeps its own
 * colours: the display it was looked up on and the 16-bit components. A name used again
 * (the same object: a literal of a loop, an option's default) is then read without even
 * looking up the word. Where a pointer cannot hold the three components (a 32-bit build)
 * names are not cached in the object.
 */
const Tcl_ObjType colorNameType = {"vxlcolorname", nullptr, nullptr, nullptr, nullptr,
                                    TCL_OBJTYPE_V0};

void cacheColorName(Tcl_Obj *pValue, Display *display, const unsigned int aRgb[3]) {
  uintptr_t rgb;
  if (!VxlPackRgb(aRgb[0], aRgb[1], aRgb[2], &rgb)) return; /* no room: no cache */
  if (pValue->typePtr != nullptr && pValue->typePtr->freeIntRepProc != nullptr) {
    pValue->typePtr->freeIntRepProc(pValue);
  }
  pValue->typePtr = &colorNameType;
  pValue->internalRep.twoPtrValue.ptr1 = display;
  pValue->internalRep.twoPtrValue.ptr2 = reinterpret_cast<void *>(rgb);
}

void setFromComponents(VxlColor *pColor, unsigned int red, unsigned int green, unsigned int blue) {
  pColor->red = static_cast<float>(red) / 65535.0f;
  pColor->green = static_cast<float>(green) / 65535.0f;
  pColor->blue = static_cast<float>(blue) / 65535.0f;
  pColor->alpha = 1.0f;
}

/*
 * mayBeList --
 *   Whether the value may be a list of more than one element: it is not a plain string, or
 *   its text has a byte that could separate list elements. A plain word (a colour name or
 *   #-word) is then read without first being made a list of one element.
 */
int mayBeList(Tcl_Obj *pValue) {
  if (pValue->typePtr != nullptr || pValue->bytes == nullptr) return 1;
  const unsigned char *z = reinterpret_cast<const unsigned char *>(pValue->bytes);
  for (Tcl_Size i = 0; i < pValue->length; i++) {
    if (z[i] <= ' ') return 1;
  }
  return 0;
}

/*
 * The vxlcolor form: the value's four floats behind its value-object word, which Tk
 * stores. On failure nothing changes and Tk's unknown-colour message is left in interp.
 */
struct ColorKind {
  using Field = VxlColor;
  static int parse(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, VxlColor *pColor) {
    VxlColorReader reader;
    VxlColorReaderInit(&reader, tkwin);
    return VxlReadColor(&reader, interp, pValue, pColor);
  }
};

} /* namespace */

const Tk_ObjCustomOption colorOption = VxlInlineOption<ColorKind>::type("vxlcolor");
const Tk_ObjCustomOption vertexOption = VxlFormOption<VertexKind>::type("vertex");
const Tk_ObjCustomOption widthOption = VxlFormOption<WidthKind>::type("width");
const Tk_ObjCustomOption hiddenOption = VxlFormOption<HiddenKind>::type("hidden");

const char *const VxlItemStates[] = {"normal", "disabled", "hidden", nullptr};

/*
 * VxlReadColor --
 *   Reads a colour as a list of three or four numbers (alpha 1.0 when absent), or else as a
 *   colour word that Tk knows (alpha 1.0), into the four floats of *pColor. On failure
 *   nothing is written and Tk's unknown-colour message is left in interp (when not null).
 */
int VxlReadColor(VxlColorReader *pReader, Tcl_Interp *interp, Tcl_Obj *pValue, VxlColor *pColor) {
  Display *display = Tk_Display(pReader->tkwin);
  if (pValue->typePtr == &colorNameType && pValue->internalRep.twoPtrValue.ptr1 == display) {
    unsigned int red, green, blue;
    VxlUnpackRgb(reinterpret_cast<uintptr_t>(pValue->internalRep.twoPtrValue.ptr2), &red, &green,
                 &blue);
    setFromComponents(pColor, red, green, blue);
    return TCL_OK;
  }
  Tcl_Size nElem;
  Tcl_Obj **apElem;
  if (mayBeList(pValue) && Tcl_ListObjGetElements(nullptr, pValue, &nElem, &apElem) == TCL_OK &&
      (nElem == 3 || nElem == 4)) {
    double aRgba[4] = {0.0, 0.0, 0.0, 1.0};
    Tcl_Size i;
    for (i = 0; i < nElem; i++) {
      if (Tcl_GetDoubleFromObj(nullptr, apElem[i], &aRgba[i]) != TCL_OK) break;
    }
    if (i == nElem) {
      pColor->red = static_cast<float>(aRgba[0]);
      pColor->green = static_cast<float>(aRgba[1]);
      pColor->blue = static_cast<float>(aRgba[2]);
      pColor->alpha = static_cast<float>(aRgba[3]);
      return TCL_OK;
    }
  }
  unsigned int aRgb[3];
  if (VxlColorWordRgb(pReader, interp, pValue, aRgb) != TCL_OK) return TCL_ERROR;
  setFromComponents(pColor, aRgb[0], aRgb[1], aRgb[2]);
  cacheColorName(pValue, display, aRgb);
  return TCL_OK;
}

namespace {

/* ---------------------------------------------------------------------------------------
 * The tags option. Its row has internal offset 0: it works on the whole item record, whose
 * tags live in the tag web, not in the record. Tk's save area for a rollback is one word;
 * it holds the list of the item's former tags with its low bit set, which tells it apart
 * from an item record (whose first word, the owning widget, is an aligned pointer); the
 * low bit alone stands for an item that had no tags.
 */

Tcl_Obj *savedTagList(uintptr_t word) {
  return (word & 1) ? reinterpret_cast<Tcl_Obj *>(word & ~static_cast<uintptr_t>(1)) : nullptr;
}

/* Replaces all of the item's tags by the names in the list, in list order. */
int setItemTags(VxlItem *pItem, Tcl_Size nName, Tcl_Obj **apName) {
  VxlRemoveTagFromItem(pItem->pCanvas, nullptr, pItem);
  for (Tcl_Size i = 0; i < nName; i++) {
    if (VxlAddTagToItem(pItem->pCanvas, apName[i], pItem) != TCL_OK) return TCL_ERROR;
  }
  return TCL_OK;
}

/*
 * tagsSet --
 *   Gives the item exactly the tags of the list. On failure (a malformed list, an illegal
 *   name) the item keeps the tags it had and the save area is left empty: Tk neither
 *   restores nor frees the saved form of the option that failed.
 */
int tagsSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
            Tcl_Size iOffset, char *pSave, int) {
  VxlItem *pItem = reinterpret_cast<VxlItem *>(pRecord + iOffset);
  VxlWidget *pCanvas = pItem->pCanvas;
  assert(pCanvas);
  Tcl_Size nName;
  Tcl_Obj **apName;
  if (Tcl_ListObjGetElements(interp, *ppValue, &nName, &apName) != TCL_OK) return TCL_ERROR;
  if (pItem->pTagList == nullptr) {
    /* No former tags to keep (an item being created): the saved form is the bare mark. */
    if (setItemTags(pItem, nName, apName) != TCL_OK) {
      Tcl_Obj *pMessage = Tcl_GetObjResult(pCanvas->interp);
      Tcl_IncrRefCount(pMessage);
      setItemTags(pItem, 0, nullptr);
      Tcl_SetObjResult(pCanvas->interp, pMessage);
      Tcl_DecrRefCount(pMessage);
      return TCL_ERROR;
    }
    if (pSave != nullptr) *reinterpret_cast<uintptr_t *>(pSave) = 1;
    return TCL_OK;
  }
  Tcl_Obj *pOld = Tcl_NewObj();
  VxlIncrRefCount(pOld);
  VxlGetTags(pItem, pOld);
  if (setItemTags(pItem, nName, apName) != TCL_OK) {
    Tcl_Size nOld;
    Tcl_Obj **apOld;
    Tcl_ListObjGetElements(nullptr, pOld, &nOld, &apOld);
    Tcl_Obj *pMessage = Tcl_GetObjResult(pItem->pCanvas->interp);
    Tcl_IncrRefCount(pMessage);
    setItemTags(pItem, nOld, apOld);
    Tcl_SetObjResult(pItem->pCanvas->interp, pMessage);
    Tcl_DecrRefCount(pMessage);
    VxlDecrRefCount(pOld);
    return TCL_ERROR;
  }
  if (pSave != nullptr) {
    *reinterpret_cast<uintptr_t *>(pSave) = reinterpret_cast<uintptr_t>(pOld) | 1;
  } else {
    VxlDecrRefCount(pOld);
  }
  return TCL_OK;
}

Tcl_Obj *tagsGet(ClientData, Tk_Window, char *pRecord, Tcl_Size iOffset) {
  Tcl_Obj *pList = Tcl_NewObj();
  VxlGetTags(reinterpret_cast<VxlItem *>(pRecord + iOffset), pList);
  return pList;
}

/* Gives the item back the tags of a saved form and releases the form. */
void tagsRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  uintptr_t *pWord = reinterpret_cast<uintptr_t *>(pSave);
  Tcl_Obj *pList = savedTagList(*pWord);
  assert(pList || *pWord == 1);
  Tcl_Size nName = 0;
  Tcl_Obj **apName = nullptr;
  if (pList != nullptr) Tcl_ListObjGetElements(nullptr, pList, &nName, &apName);
  int rc = setItemTags(reinterpret_cast<VxlItem *>(pField), nName, apName);
  assert(rc == TCL_OK);
  (void)rc;
  if (pList != nullptr) VxlDecrRefCount(pList);
  *pWord = 0;
}

/* Releases a saved form; on the item record itself there is nothing to release (the
 * code that deletes an item removes its tags). */
void tagsFree(ClientData, Tk_Window, char *pField) {
  uintptr_t *pWord = reinterpret_cast<uintptr_t *>(pField);
  Tcl_Obj *pList = savedTagList(*pWord);
  if (pList != nullptr) VxlDecrRefCount(pList);
  if (*pWord & 1) *pWord = 0;
}

/* ---------------------------------------------------------------------------------------
 * The texture options: a block holding the value object and the converted texels or
 * coordinates, null when the option is empty.
 */

/* The texture size for a source image: the longer side is cut to the largest whole
 * multiple of the shorter one, so the image is squeezed, never cropped. */
void textureSize(int sw, int sh, int *pTw, int *pTh) {
  *pTw = sw;
  *pTh = sh;
  if (sw <= sh) {
    *pTh = sw * (sh / sw);
  } else {
    *pTw = sh * (sw / sh);
  }
}

/*
 * readTexImage --
 *   Converts the named photo image into texels: rows from the top down, RGBA bytes, the
 *   longer side squeezed by nearest-pixel sampling. The empty string means no texture.
 */
int readTexImage(Tcl_Interp *interp, Tk_Window, Tcl_Obj *pValue, VxlTexImage **ppTex) {
  const char *zName = Tcl_GetString(pValue);
  if (zName[0] == '\0') return TCL_OK;
  Tk_PhotoHandle photo = Tk_FindPhoto(interp, zName);
  if (photo == nullptr) {
    Tcl_SetObjResult(interp,
                     Tcl_ObjPrintf("image \"%s\" doesn't exist or is not a photo image", zName));
    return TCL_ERROR;
  }
  Tk_PhotoImageBlock block;
  Tk_PhotoGetImage(photo, &block);
  if (block.width <= 0 || block.height <= 0) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("texture image \"%s\" has no pixels", zName));
    return TCL_ERROR;
  }
  int sw = block.width, sh = block.height, tw, th;
  textureSize(sw, sh, &tw, &th);
  /* A photo can hold more pixels than one block: such a texture is refused. */
  int nTexel = VxlPictureBytes(tw, th, 4);
  if (nTexel < 0 || nTexel > VXL_MAX_BLOCK - static_cast<int>(sizeof(VxlTexImage))) {
    Tcl_SetObjResult(
        interp, Tcl_ObjPrintf("texture image \"%s\" is too large (%dx%d pixels)", zName, sw, sh));
    return TCL_ERROR;
  }
  VxlTexImage *pTex =
      static_cast<VxlTexImage *>(VxlAlloc(static_cast<int>(sizeof(VxlTexImage)) + nTexel));
  pTex->width = tw;
  pTex->height = th;
  pTex->aPixel = reinterpret_cast<unsigned char *>(pTex + 1);
  pTex->glTexture = 0;
  pTex->pContext = nullptr;
  for (int r = 0; r < th; r++) {
    int sr = (th == sh) ? r : r * sh / th;
    for (int c = 0; c < tw; c++) {
      int sc = (tw == sw) ? c : c * sw / tw;
      const unsigned char *pSrc = block.pixelPtr + sr * block.pitch + sc * block.pixelSize;
      unsigned char *pDst = pTex->aPixel + 4 * (r * tw + c);
      for (int k = 0; k < 4; k++) pDst[k] = pSrc[block.offset[k]];
    }
  }
  double aSum[4] = {0, 0, 0, 0};
  for (int i = 0; i < tw * th; i++) {
    for (int k = 0; k < 4; k++) aSum[k] += pTex->aPixel[4 * i + k];
  }
  for (int k = 0; k < 4; k++) pTex->aMean[k] = static_cast<float>(aSum[k] / (255.0 * tw * th));
  *ppTex = pTex;
  return TCL_OK;
}

/* A texture image also gives back the texture object its context holds. */
void dropTexImage(VxlTexImage *pTex) {
  if (pTex->glTexture != 0) {
    GLuint name = pTex->glTexture;
    if (VxlpMakeCurrentForRelease(pTex->pContext)) glDeleteTextures(1, &name);
    VxlCountGlObjects(-1);
  }
}

/*
 * readTexCoords --
 *   Reads an even-length list of numbers as (s, t) pairs; the empty list means none.
 */
int readTexCoords(Tcl_Interp *interp, Tk_Window, Tcl_Obj *pValue, VxlTexCoords **ppCoords) {
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pValue, &n, &apElem) != TCL_OK) return TCL_ERROR;
  if (n == 0) return TCL_OK;
  if (n % 2) {
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "Uneven number of values in -texcoords list", (char *)nullptr);
    return TCL_ERROR;
  }
  VxlAllocGuard block(VxlAlloc(static_cast<int>(sizeof(VxlTexCoords) + 4 * n)));
  VxlTexCoords *pCoords = static_cast<VxlTexCoords *>(block.z);
  pCoords->nPair = static_cast<int>(n / 2);
  pCoords->aCoord = reinterpret_cast<float *>(pCoords + 1);
  for (Tcl_Size i = 0; i < n; i++) {
    double v;
    if (Tcl_GetDoubleFromObj(interp, apElem[i], &v) != TCL_OK) return TCL_ERROR;
    pCoords->aCoord[i] = static_cast<float>(v);
  }
  *ppCoords = static_cast<VxlTexCoords *>(block.release());
  return TCL_OK;
}

} /* namespace */

const Tk_ObjCustomOption tagsOption = {"tags", tagsSet, tagsGet, tagsRestore, tagsFree, nullptr};
const Tk_ObjCustomOption teximageOption =
    VxlFormOption<VxlValueBlock<VxlTexImage, readTexImage, dropTexImage>>::type("teximage");
const Tk_ObjCustomOption texcoordsOption =
    VxlFormOption<VxlValueBlock<VxlTexCoords, readTexCoords>>::type("texcoords");

namespace {

/* ---------------------------------------------------------------------------------------
 * Item option tables.
 */

/*
 * The tables handed out last, by interpreter and option array, so that the usual request
 * needs no lookup in the interpreter's associated data. A memo, not a limit: when every
 * entry is taken the oldest gives way.
 */
struct TableMemo {
  Tcl_Interp *interp;
  const Tk_OptionSpec *aSpec;
  Tk_OptionTable table;
};
TableMemo aTableMemo[16];
int iNextMemo = 0;

/* Forgets the tables of an interpreter that goes. */
void forgetOptionTables(ClientData, Tcl_Interp *interp) {
  for (TableMemo &memo : aTableMemo) {
    if (memo.interp == interp) memo = TableMemo{nullptr, nullptr, nullptr};
  }
}

/* The table of aSpec kept with the interpreter, made on the first request. */
Tk_OptionTable lookUpTable(Tcl_Interp *interp, const Tk_OptionSpec *aSpec) {
  char zKey[64];
  snprintf(zKey, sizeof(zKey), "voxlane options %p", static_cast<const void *>(aSpec));
  Tk_OptionTable table = static_cast<Tk_OptionTable>(Tcl_GetAssocData(interp, zKey, nullptr));
  if (table == nullptr) {
    table = Tk_CreateOptionTable(interp, aSpec);
    Tcl_SetAssocData(interp, zKey, nullptr, const_cast<struct Tk_OptionTable_ *>(table));
    if (Tcl_GetAssocData(interp, "voxlane option tables", nullptr) == nullptr) {
      Tcl_SetAssocData(interp, "voxlane option tables", forgetOptionTables, interp);
    }
  }
  return table;
}

} /* namespace */

/*
 * VxlItemOptionTable --
 *   The option table of an item type in this interpreter, made from the type's rows on the
 *   first request and kept with the interpreter: Tk's option tables are made for one
 *   interpreter, so one table per process could outlive the interpreter it was made for.
 */
Tk_OptionTable VxlItemOptionTable(Tcl_Interp *interp, const VxlItemType *pType) {
  const Tk_OptionSpec *aSpec = pType->aOption;
  assert(aSpec != nullptr);
  for (const TableMemo &memo : aTableMemo) {
    if (memo.aSpec == aSpec && memo.interp == interp) return memo.table;
  }
  Tk_OptionTable table = lookUpTable(interp, aSpec);
  aTableMemo[iNextMemo] = TableMemo{interp, aSpec, table};
  iNextMemo = (iNextMemo + 1) % static_cast<int>(sizeof(aTableMemo) / sizeof(aTableMemo[0]));
  return table;
}

namespace {

/*
 * rowHolds --
 *   Whether an item's value of the row holds something to give back (a value object, or
 *   what a custom type's release gives back): 1 or 0; -1 for a row of a kind whose values
 *   may hold resources from Tk (fonts, strings), which only Tk_FreeConfigOptions releases.
 *   The tags row works on the record, where its release finds nothing to give back.
 */
int rowHolds(const Tk_OptionSpec *p) {
  switch (p->type) {
    case TK_OPTION_BOOLEAN:
    case TK_OPTION_INT:
    case TK_OPTION_DOUBLE:
    case TK_OPTION_STRING_TABLE:
    case TK_OPTION_ANCHOR:
      return p->objOffset >= 0;
    case TK_OPTION_CUSTOM: {
      if (p->objOffset >= 0) return 1;
      const Tk_ObjCustomOption *pCustom = static_cast<const Tk_ObjCustomOption *>(p->clientData);
      return pCustom != &tagsOption && pCustom->freeProc != nullptr;
    }
    default:
      return -1;
  }
}

/* Whether the rows are all of kinds that VxlFreeItemOptions releases itself. */
int allRowsDirect(const Tk_OptionSpec *aSpec) {
  for (const Tk_OptionSpec *p = aSpec; p->type != TK_OPTION_END; p++) {
    if (rowHolds(p) < 0) return 0;
  }
  return 1;
}

/* The option array VxlFreeItemOptions saw last, and whether it releases its rows itself. */
const Tk_OptionSpec *aDirectSpec = nullptr;
int isDirect = 0;

} /* namespace */

/*
 * VxlFreeItemOptions --
 *   Releases what an item's option values hold, as Tk_FreeConfigOptions would, but
 *   straight through the rows of the type's array: only value objects and the custom
 *   types' release procedures hold anything in the rows of kinds that need no resource
 *   from Tk. A table with other rows (fonts, strings) is left to Tk.
 */
void VxlFreeItemOptions(VxlItem *pItem) {
  VxlWidget *pCanvas = pItem->pCanvas;
  char *pRecord = reinterpret_cast<char *>(pItem);
  const Tk_OptionSpec *aSpec = pItem->pType->aOption;
  if (aSpec != aDirectSpec) {
    aDirectSpec = aSpec;
    isDirect = allRowsDirect(aSpec);
  }
  if (!isDirect) {
    Tk_FreeConfigOptions(pRecord, VxlItemOptionTable(pCanvas->interp, pItem->pType),
                         pCanvas->tkwin);
    return;
  }
  for (const Tk_OptionSpec *p = aSpec; p->type != TK_OPTION_END; p++) {
    if (rowHolds(p) <= 0) continue;
    Tcl_Obj *pValue = nullptr;
    if (p->objOffset >= 0) {
      Tcl_Obj **ppValue = reinterpret_cast<Tcl_Obj **>(pRecord + p->objOffset);
      pValue = *ppValue;
      *ppValue = nullptr;
    }
    if (p->type == TK_OPTION_CUSTOM && p->internalOffset >= 0) {
      const Tk_ObjCustomOption *pCustom = static_cast<const Tk_ObjCustomOption *>(p->clientData);
      if (pCustom->freeProc != nullptr) {
        pCustom->freeProc(pCustom->clientData, pCanvas->tkwin, pRecord + p->internalOffset);
      }
    }
    if (pValue != nullptr) Tcl_DecrRefCount(pValue);
  }
}
