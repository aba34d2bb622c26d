/*
 * vxloptions.cpp --
 *
 *   The rewrite that every option table of the package goes through before Tk sees it, the
 *   vxlcolor, vertex and width option types, the item option types (tags, hidden, texture
 *   image, texture coordinates) and the cache of item option tables per interpreter.
 *   Tk_OptionSpec arrays are written with Tk's own row types and a few placeholder rows; the
 *   rewrite turns colour rows into vxlcolor rows and the "-tags", "-hidden", "-teximage" and
 *   "-texcoords" placeholders into rows of the item custom types.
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
#include <cstring>

namespace {

int colorSet(ClientData, Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj **ppValue, char *pRecord,
             int iOffset, char *, int);
void colorRestore(ClientData, Tk_Window tkwin, char *pField, char *);

} /* namespace */

const Tk_ObjCustomOption colorOption = {
    "vxlcolor", colorSet, nullptr, colorRestore, nullptr, nullptr,
};

namespace {

/* ---------------------------------------------------------------------------------------
 * The "vertex" option type: a VxlVertex owned by the option, null when there is none.
 */

int vertexOptionSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
                    int iOffset, char *pSave, int) {
  VxlVertex **ppField = reinterpret_cast<VxlVertex **>(pRecord + iOffset);
  int nElem;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, *ppValue, &nElem, &apElem) != TCL_OK) return TCL_ERROR;
  if (nElem != 3) {
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "Vertex requires 3 coordinates", (char *)nullptr);
    return TCL_ERROR;
  }
  double aXyz[3];
  for (int i = 0; i < 3; i++) {
    if (Tcl_GetDoubleFromObj(interp, apElem[i], &aXyz[i]) != TCL_OK) return TCL_ERROR;
  }
  VxlVertex *pVertex;
  if (pSave != nullptr) {
    *reinterpret_cast<VxlVertex **>(pSave) = *ppField;
    pVertex = static_cast<VxlVertex *>(VxlAlloc(sizeof(VxlVertex)));
  } else {
    pVertex = *ppField;
    if (pVertex == nullptr) pVertex = static_cast<VxlVertex *>(VxlAlloc(sizeof(VxlVertex)));
  }
  pVertex->x = static_cast<float>(aXyz[0]);
  pVertex->y = static_cast<float>(aXyz[1]);
  pVertex->z = static_cast<float>(aXyz[2]);
  *ppField = pVertex;
  return TCL_OK;
}

Tcl_Obj *vertexOptionGet(ClientData, Tk_Window, char *pRecord, int iOffset) {
  VxlVertex *pVertex = *reinterpret_cast<VxlVertex **>(pRecord + iOffset);
  Tcl_Obj *pList = Tcl_NewObj();
  if (pVertex != nullptr) {
    Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->x));
    Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->y));
    Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->z));
  }
  return pList;
}

void vertexOptionRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  assert(pField && pSave);
  VxlVertex **ppField = reinterpret_cast<VxlVertex **>(pField);
  VxlVertex **ppSave = reinterpret_cast<VxlVertex **>(pSave);
  assert(*ppField == nullptr);
  *ppField = *ppSave;
  *ppSave = nullptr;
}

void vertexOptionFree(ClientData, Tk_Window, char *pField) {
  VxlVertex **ppField = reinterpret_cast<VxlVertex **>(pField);
  if (*ppField != nullptr) {
    VxlFree(*ppField);
    *ppField = nullptr;
  }
}

} /* namespace */

const Tk_ObjCustomOption vertexOption = {
    "vertex", vertexOptionSet, vertexOptionGet, vertexOptionRestore, vertexOptionFree, nullptr,
};

namespace {

/* ---------------------------------------------------------------------------------------
 * The "width" option type: a double of pixels that is 0 or more.
 */

/*
 * widthSet --
 *   Reads a number of pixels into the double field. A negative number fails with the
 *   canvas's message for a bad distance, anything else that is no number with Tcl's;
 *   either way the field keeps its value. -0 is kept as 0.
 */
int widthSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
             int iOffset, char *pSave, int) {
  double width;
  if (Tcl_GetDoubleFromObj(interp, *ppValue, &width) != TCL_OK) return TCL_ERROR;
  if (width < 0.0) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad screen distance \"%s\"", Tcl_GetString(*ppValue)));
    return TCL_ERROR;
  }
  double *pField = reinterpret_cast<double *>(pRecord + iOffset);
  if (pSave != nullptr) *reinterpret_cast<double *>(pSave) = *pField;
  *pField = width + 0.0;
  return TCL_OK;
}

Tcl_Obj *widthGet(ClientData, Tk_Window, char *pRecord, int iOffset) {
  return Tcl_NewDoubleObj(*reinterpret_cast<double *>(pRecord + iOffset));
}

void widthRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  *reinterpret_cast<double *>(pField) = *reinterpret_cast<double *>(pSave);
}

} /* namespace */

const Tk_ObjCustomOption widthOption = {
    "width", widthSet, widthGet, widthRestore, nullptr, nullptr,
};

namespace {

int tagsSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
            int iOffset, char *pSave, int);
Tcl_Obj *tagsGet(ClientData, Tk_Window, char *pRecord, int iOffset);
void tagsRestore(ClientData, Tk_Window, char *pField, char *pSave);
void tagsFree(ClientData, Tk_Window, char *pField);
int teximageSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
                int iOffset, char *pSave, int);
int texcoordsSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
                 int iOffset, char *pSave, int);
Tcl_Obj *textureGet(ClientData, Tk_Window, char *pRecord, int iOffset);
void textureRestore(ClientData, Tk_Window, char *pField, char *pSave);
void textureFree(ClientData, Tk_Window, char *pField);
void teximageFree(ClientData, Tk_Window, char *pField);

const Tk_ObjCustomOption tagsType = {"tags", tagsSet, tagsGet, tagsRestore, tagsFree, nullptr};
const Tk_ObjCustomOption teximageType = {"teximage",     teximageSet,  textureGet,
                                         textureRestore, teximageFree, nullptr};
const Tk_ObjCustomOption texcoordsType = {"texcoords",    texcoordsSet, textureGet,
                                          textureRestore, textureFree,  nullptr};

/* ---------------------------------------------------------------------------------------
 * The "hidden" option type: -hidden as a boolean view of the item's -state, in the same
 * field. True makes the item hidden; false makes a hidden item normal and leaves a disabled
 * one disabled; the value is true exactly when the state is hidden.
 */

int hiddenSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
              int iOffset, char *pSave, int) {
  int *pState = reinterpret_cast<int *>(pRecord + iOffset);
  int isHidden;
  if (Tcl_GetBooleanFromObj(interp, *ppValue, &isHidden) != TCL_OK) return TCL_ERROR;
  if (pSave != nullptr) *reinterpret_cast<int *>(pSave) = *pState;
  if (isHidden) {
    *pState = ITEMSTATE_HIDDEN;
  } else if (*pState == ITEMSTATE_HIDDEN) {
    *pState = ITEMSTATE_NORMAL;
  }
  return TCL_OK;
}

Tcl_Obj *hiddenGet(ClientData, Tk_Window, char *pRecord, int iOffset) {
  return Tcl_NewBooleanObj(*reinterpret_cast<int *>(pRecord + iOffset) == ITEMSTATE_HIDDEN);
}

void hiddenRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  *reinterpret_cast<int *>(pField) = *reinterpret_cast<int *>(pSave);
}

const Tk_ObjCustomOption hiddenType = {"hidden",      hiddenSet, hiddenGet,
                                       hiddenRestore, nullptr,   nullptr};

} /* namespace */

const char *const VxlItemStates[] = {"normal", "disabled", "hidden", nullptr};

const Tk_ObjCustomOption *tagsOption = &tagsType;
const Tk_ObjCustomOption *hiddenOption = &hiddenType;
const Tk_ObjCustomOption *teximageOption = &teximageType;
const Tk_ObjCustomOption *texcoordsOption = &texcoordsType;

namespace {

/*
 * The colour a Tk colour name stands for is kept in the value object, as Tk keeps its own
 * colours: the display it was looked up on and the 16-bit components. A name used again
 * (the same object: a literal of a loop, an option's default) is then read without even
 * looking up the word. Where a pointer cannot hold the three components (a 32-bit build)
 * names are not cached in the object.
 */
const Tcl_ObjType colorNameType = {"vxlcolorname", nullptr, nullptr, nullptr, nullptr};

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
  for (int i = 0; i < pValue->length; i++) {
    if (z[i] <= ' ') return 1;
  }
  return 0;
}

/*
 * colorSet --
 *   Reads the value of a vxlcolor field into the four floats behind its value-object word.
 *   The value object itself is stored by Tk. On failure nothing changes and Tk's
 *   unknown-colour message is left in interp.
 */
int colorSet(ClientData, Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj **ppValue, char *pRecord,
             int iOffset, char *, int) {
  VxlColorReader reader;
  VxlColorReaderInit(&reader, tkwin);
  return VxlReadColor(&reader, interp, *ppValue, reinterpret_cast<VxlColor *>(pRecord + iOffset));
}

/*
 * colorRestore --
 *   Tk has already put the old value object back into the field's first word; recompute
 *   the old four floats from it.
 */
void colorRestore(ClientData, Tk_Window tkwin, char *pField, char *) {
  Tcl_Obj **ppValue = reinterpret_cast<Tcl_Obj **>(pField);
  if (*ppValue != nullptr) colorSet(nullptr, nullptr, tkwin, ppValue, pField, 0, nullptr, 0);
}

} /* namespace */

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
  int nElem;
  Tcl_Obj **apElem;
  if (mayBeList(pValue) && Tcl_ListObjGetElements(nullptr, pValue, &nElem, &apElem) == TCL_OK &&
      (nElem == 3 || nElem == 4)) {
    double aRgba[4] = {0.0, 0.0, 0.0, 1.0};
    int i;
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
int setItemTags(VxlItem *pItem, int nName, Tcl_Obj **apName) {
  VxlRemoveTagFromItem(pItem->pCanvas, nullptr, pItem);
  for (int i = 0; i < nName; i++) {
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
            int iOffset, char *pSave, int) {
  VxlItem *pItem = reinterpret_cast<VxlItem *>(pRecord + iOffset);
  VxlWidget *pCanvas = pItem->pCanvas;
  assert(pCanvas);
  int nName;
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
    int nOld;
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

Tcl_Obj *tagsGet(ClientData, Tk_Window, char *pRecord, int iOffset) {
  Tcl_Obj *pList = Tcl_NewObj();
  VxlGetTags(reinterpret_cast<VxlItem *>(pRecord + iOffset), pList);
  return pList;
}

/* Gives the item back the tags of a saved form and releases the form. */
void tagsRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  uintptr_t *pWord = reinterpret_cast<uintptr_t *>(pSave);
  Tcl_Obj *pList = savedTagList(*pWord);
  assert(pList || *pWord == 1);
  int nName = 0;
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
 * coordinates, null when the option is empty. Each set moves the former block to the save
 * area, or on failure leaves it in place.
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

/* Stores pNew in the field and hands the former value to the save area (or frees it). */
void textureReplace(void **ppField, void *pNew, char *pSave,
                    void (*xFree)(ClientData, Tk_Window, char *)) {
  if (pSave != nullptr) {
    *reinterpret_cast<void **>(pSave) = *ppField;
  } else {
    xFree(nullptr, nullptr, reinterpret_cast<char *>(ppField));
  }
  *ppField = pNew;
}

/*
 * teximageSet --
 *   Converts the named photo image into texels: rows from the top down, RGBA bytes, the
 *   longer side squeezed by nearest-pixel sampling. The empty string means no texture.
 */
int teximageSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
                int iOffset, char *pSave, int) {
  void **ppField = reinterpret_cast<void **>(pRecord + iOffset);
  Tcl_Obj *pValue = *ppValue;
  const char *zName = Tcl_GetString(pValue);
  if (zName[0] == '\0') {
    textureReplace(ppField, nullptr, pSave, teximageFree);
    return TCL_OK;
  }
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
  pTex->pValue = pValue;
  VxlIncrRefCount(pValue);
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
  textureReplace(ppField, pTex, pSave, teximageFree);
  return TCL_OK;
}

/*
 * texcoordsSet --
 *   Reads an even-length list of numbers as (s, t) pairs; the empty list means none.
 */
int texcoordsSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
                 int iOffset, char *pSave, int) {
  void **ppField = reinterpret_cast<void **>(pRecord + iOffset);
  Tcl_Obj *pValue = *ppValue;
  int n;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pValue, &n, &apElem) != TCL_OK) return TCL_ERROR;
  if (n == 0) {
    textureReplace(ppField, nullptr, pSave, textureFree);
    return TCL_OK;
  }
  if (n % 2) {
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "Uneven number of values in -texcoords list", (char *)nullptr);
    return TCL_ERROR;
  }
  VxlAllocGuard block(VxlAlloc(static_cast<int>(sizeof(VxlTexCoords)) + 4 * n));
  VxlTexCoords *pCoords = static_cast<VxlTexCoords *>(block.z);
  pCoords->nPair = n / 2;
  pCoords->aCoord = reinterpret_cast<float *>(pCoords + 1);
  for (int i = 0; i < n; i++) {
    double v;
    if (Tcl_GetDoubleFromObj(interp, apElem[i], &v) != TCL_OK) return TCL_ERROR;
    pCoords->aCoord[i] = static_cast<float>(v);
  }
  pCoords->pValue = pValue;
  VxlIncrRefCount(pValue);
  textureReplace(ppField, block.release(), pSave, textureFree);
  return TCL_OK;
}

/* Both texture blocks begin with their value object. */
Tcl_Obj *textureGet(ClientData, Tk_Window, char *pRecord, int iOffset) {
  Tcl_Obj **ppBlock = *reinterpret_cast<Tcl_Obj ***>(pRecord + iOffset);
  return ppBlock != nullptr ? *ppBlock : Tcl_NewObj();
}

void textureRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  void **ppField = reinterpret_cast<void **>(pField);
  void **ppSave = reinterpret_cast<void **>(pSave);
  assert(*ppField == nullptr);
  *ppField = *ppSave;
  *ppSave = nullptr;
}

void textureFree(ClientData, Tk_Window, char *pField) {
  void **ppField = reinterpret_cast<void **>(pField);
  if (*ppField == nullptr) return;
  Tcl_Obj **ppBlock = static_cast<Tcl_Obj **>(*ppField);
  VxlDecrRefCount(*ppBlock);
  VxlFree(*ppField);
  *ppField = nullptr;
}

/* A texture image also gives back the texture object its context holds. */
void teximageFree(ClientData, Tk_Window, char *pField) {
  VxlTexImage *pTex = *reinterpret_cast<VxlTexImage **>(pField);
  if (pTex != nullptr && pTex->glTexture != 0) {
    GLuint name = pTex->glTexture;
    if (VxlpMakeCurrentForRelease(pTex->pContext)) glDeleteTextures(1, &name);
    VxlCountGlObjects(-1);
  }
  textureFree(nullptr, nullptr, pField);
}

} /* namespace */

namespace {

/* Every cache that has remembered a table, so that an interpreter's deletion reaches all. */
VxlTableCache *apTableCache[16];
int nTableCache = 0;

/* The table VxlFreeItemOptions saw last and its rows (null: left to Tk); forgotten with
 * the tables of an interpreter that goes. */
struct DirectRows {
  Tk_OptionTable table;
  int isDirect; /* 0: the table is left to Tk_FreeConfigOptions */
  int nRow;     /* the rows whose values hold something, in table order */
  const Tk_OptionSpec *apRow[32];
};
DirectRows directMemo = {nullptr, 0, 0, {}};

/* Forgets the tables of an interpreter that goes (Tk releases its tables with it). */
void forgetOptionTables(ClientData, Tcl_Interp *interp) {
  directMemo.table = nullptr;
  directMemo.isDirect = 0;
  for (int i = 0; i < nTableCache; i++) {
    if (apTableCache[i]->interp == interp) {
      apTableCache[i]->interp = nullptr;
      apTableCache[i]->table = nullptr;
    }
  }
}

} /* namespace */

/*
 * VxlItemOptionTable --
 *   The option table of an item type in this interpreter, made from the type's array on the
 *   first request and kept with the interpreter: Tk's option tables belong to one
 *   interpreter and are released with it, so one table per process would dangle. The
 *   table last asked for is remembered in the type's cache, which spares the lookup in the
 *   usual case of one interpreter.
 */
Tk_OptionTable VxlItemOptionTable(Tcl_Interp *interp, VxlTableCache *pCache) {
  if (pCache->interp == interp) return pCache->table;
  Tk_OptionTable table =
      static_cast<Tk_OptionTable>(Tcl_GetAssocData(interp, pCache->zKey, nullptr));
  if (table == nullptr) {
    table = VxlCreateOptionTable(interp, pCache->aSpec);
    Tcl_SetAssocData(interp, pCache->zKey, nullptr, const_cast<struct Tk_OptionTable_ *>(table));
    if (Tcl_GetAssocData(interp, "voxlane option tables", nullptr) == nullptr) {
      Tcl_SetAssocData(interp, "voxlane option tables", forgetOptionTables, interp);
    }
  }
  int i;
  for (i = 0; i < nTableCache && apTableCache[i] != pCache; i++) {
  }
  if (i == nTableCache) {
    assert(nTableCache < static_cast<int>(sizeof(apTableCache) / sizeof(apTableCache[0])));
    apTableCache[nTableCache++] = pCache;
  }
  pCache->interp = interp;
  pCache->table = table;
  return table;
}

namespace {

/*
 * directRows --
 *   Finds the option array an item table was made from and keeps in pRows the rows whose
 *   values hold something (a value object, a custom type's release), when every row is of
 *   a kind that holds no resource from Tk; otherwise pRows says the table is Tk's to free.
 */
void directRows(Tk_OptionTable table, DirectRows *pRows) {
  pRows->table = table;
  pRows->isDirect = 0;
  pRows->nRow = 0;
  const Tk_OptionSpec *aSpec = nullptr;
  for (int i = 0; i < nTableCache && aSpec == nullptr; i++) {
    if (apTableCache[i]->table == table) aSpec = apTableCache[i]->aSpec;
  }
  if (aSpec == nullptr) return;
  for (const Tk_OptionSpec *p = aSpec; p->type != TK_OPTION_END; p++) {
    switch (p->type) {
      case TK_OPTION_BOOLEAN:
      case TK_OPTION_INT:
      case TK_OPTION_DOUBLE:
      case TK_OPTION_STRING_TABLE:
      case TK_OPTION_ANCHOR:
        if (p->objOffset < 0) continue;
        break;
      case TK_OPTION_CUSTOM:
        /* The tags row works on the record, where its release finds nothing to give back;
         * a row with no object and no release (-hidden) holds nothing. */
        if (p->clientData == tagsOption && p->internalOffset == 0 && p->objOffset < 0) continue;
        /* Nor do rows without a value object whose type has no release. */
        if (p->objOffset < 0 &&
            static_cast<const Tk_ObjCustomOption *>(p->clientData)->freeProc == nullptr) {
          continue;
        }
        break;
      default:
        return;
    }
    if (pRows->nRow == static_cast<int>(sizeof(pRows->apRow) / sizeof(pRows->apRow[0]))) return;
    pRows->apRow[pRows->nRow++] = p;
  }
  pRows->isDirect = 1;
}

} /* namespace */

/*
 * VxlFreeItemOptions --
 *   Releases what an item's option values hold, as Tk_FreeConfigOptions would, but
 *   straight through the rows of the type's own array: only value objects and the custom
 *   types' release procedures hold anything in the rows of kinds that need no resource
 *   from Tk. A table with other rows (fonts, strings) or one made elsewhere is left to Tk.
 */
void VxlFreeItemOptions(char *pRecord, Tk_OptionTable table, Tk_Window tkwin) {
  if (table != directMemo.table) directRows(table, &directMemo);
  if (!directMemo.isDirect) {
    Tk_FreeConfigOptions(pRecord, table, tkwin);
    return;
  }
  for (int i = 0; i < directMemo.nRow; i++) {
    const Tk_OptionSpec *p = directMemo.apRow[i];
    Tcl_Obj *pValue = nullptr;
    if (p->objOffset >= 0) {
      Tcl_Obj **ppValue = reinterpret_cast<Tcl_Obj **>(pRecord + p->objOffset);
      pValue = *ppValue;
      *ppValue = nullptr;
    }
    if (p->type == TK_OPTION_CUSTOM && p->internalOffset >= 0) {
      const Tk_ObjCustomOption *pCustom = static_cast<const Tk_ObjCustomOption *>(p->clientData);
      if (pCustom->freeProc != nullptr) {
        pCustom->freeProc(pCustom->clientData, tkwin, pRecord + p->internalOffset);
      }
    }
    if (pValue != nullptr) Tcl_DecrRefCount(pValue);
  }
}

/*
 * VxlCreateOptionTable --
 *   Rewrites aSpec in place (colour rows to vxlcolor rows keeping their value object in the
 *   field; the "-tags", "-hidden", "-teximage" and "-texcoords" rows to their custom types,
 *   without an object slot) and returns Tk's option table for it. Rewriting an array twice
 *   changes nothing more, so a table may be prepared again for every widget.
 */
Tk_OptionTable VxlCreateOptionTable(Tcl_Interp *interp, Tk_OptionSpec *aSpec) {
  static const struct {
    const char *zName;
    const Tk_ObjCustomOption *const *ppType;
  } aItemRow[] = {
      {"-tags", &tagsOption},
      {"-hidden", &hiddenOption},
      {"-teximage", &teximageOption},
      {"-texcoords", &texcoordsOption},
  };
  for (Tk_OptionSpec *pSpec = aSpec; pSpec->type != TK_OPTION_END; pSpec++) {
    if (pSpec->type == TK_OPTION_COLOR) {
      pSpec->type = TK_OPTION_CUSTOM;
      pSpec->clientData = const_cast<Tk_ObjCustomOption *>(&colorOption);
      pSpec->objOffset = pSpec->internalOffset;
      continue;
    }
    if (pSpec->optionName == nullptr) continue;
    for (const auto &row : aItemRow) {
      if (strcmp(pSpec->optionName, row.zName) == 0) {
        assert(*row.ppType != nullptr);
        pSpec->type = TK_OPTION_CUSTOM;
        pSpec->clientData = const_cast<Tk_ObjCustomOption *>(*row.ppType);
        pSpec->objOffset = -1;
      }
    }
  }
  return Tk_CreateOptionTable(interp, aSpec);
}
