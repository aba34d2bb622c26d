/*
 * vxlcolorwords.cpp --
 *
 *   Colour words: the 16-bit red, green and blue that a Tk colour name or #-word stands for
 *   in a window's colormap. Tk answers by allocating the colour in the colormap, a round
 *   trip to the X server, and the vxlcolor option gives the colour back at once; a list of
 *   many words would pay the round trip for every word. So the answers are kept by word,
 *   for each colormap, in a record of the interpreter that lives while a widget of the
 *   interpreter does; and on a TrueColor visual of 8 bits a channel #-words are read here,
 *   since such a server answers with the top 8 bits of each component it is asked for,
 *   repeated (one probe colour checks that rule before it is trusted). A word that Tk
 *   refuses is never kept, so it always reaches Tk, which leaves its message.
 */
#include "vxlbase.h"
#include "vxlcolorwords.h"
#include "vxlplat.h"
#include "vxlref.h"
#include "vxlres.h"

#include <cstdint>
#include <cstring>

/* The words one colormap has answered; a slot of the interpreter's record. */
struct VxlColorWordMap {
  Display *display; /* null while the slot is free */
  Colormap colormap;
  int eHex;            /* how #-words are read: HEX_UNTRIED, HEX_HERE or HEX_TK */
  int nWord;           /* entries in words */
  Tcl_HashTable words; /* word -> its red, green and blue, packed with VxlPackRgb */
};

namespace {

/*
 * Words kept for one colormap at most. A colour database has under a thousand names, so
 * only generated words (#-words on a visual whose answers are not computed here) come
 * near it; words beyond it are asked of Tk every time.
 */
constexpr int MAX_WORDS = 4096;

/* Colormaps whose words are kept at once: a widget's own and the screen's default. When
 * more widgets than that read words, a slot is given up and filled again later. */
constexpr int N_MAP = 8;

enum { HEX_UNTRIED = 0, HEX_HERE, HEX_TK };

/*
 * The interpreter's record, kept while nHold widgets hold it. It is one block of fixed
 * size, so the package's memory count moves only when the first widget of the
 * interpreter comes and the last one goes, not with the words read.
 */
struct ColorWordCache {
  int nHold;
  int iEvict; /* the slot given up next when all are taken */
  VxlColorWordMap aMap[N_MAP];
};

const char *const zCacheKey = "voxlane colour words";

void clearMap(VxlColorWordMap *pMap) {
  if (pMap->display == nullptr) return;
  Tcl_DeleteHashTable(&pMap->words);
  pMap->display = nullptr;
}

/* Releases the record: when its last widget goes, or with the interpreter. */
void freeCache(ClientData clientData, Tcl_Interp *) {
  ColorWordCache *pCache = static_cast<ColorWordCache *>(clientData);
  for (VxlColorWordMap &map : pCache->aMap) clearMap(&map);
  VxlFree(pCache);
}

/* The map of the window's colormap, begun empty on first use; null when the window's
 * interpreter holds no record (no widget of it lives, or it is being deleted). */
VxlColorWordMap *findMap(Tk_Window tkwin) {
  ColorWordCache *pCache =
      static_cast<ColorWordCache *>(Tcl_GetAssocData(Tk_Interp(tkwin), zCacheKey, nullptr));
  if (pCache == nullptr) return nullptr;
  Display *display = Tk_Display(tkwin);
  Colormap colormap = Tk_Colormap(tkwin);
  VxlColorWordMap *pFree = nullptr;
  for (VxlColorWordMap &map : pCache->aMap) {
    if (map.display == display && map.colormap == colormap) return &map;
    if (map.display == nullptr && pFree == nullptr) pFree = &map;
  }
  if (pFree == nullptr) {
    pFree = &pCache->aMap[pCache->iEvict];
    pCache->iEvict = (pCache->iEvict + 1) % N_MAP;
    clearMap(pFree);
  }
  pFree->display = display;
  pFree->colormap = colormap;
  pFree->eHex = HEX_UNTRIED;
  pFree->nWord = 0;
  Tcl_InitHashTable(&pFree->words, TCL_STRING_KEYS);
  return pFree;
}

/* Keeps the colour Tk gave for the word zWord, while the map has room (and where a hash
 * value holds the three components: not in a 32-bit build). */
void keepWord(VxlColorWordMap *pMap, const char *zWord, const unsigned int aRgb[3]) {
  uintptr_t rgb;
  if (pMap->nWord >= MAX_WORDS || !VxlPackRgb(aRgb[0], aRgb[1], aRgb[2], &rgb)) return;
  int isNew;
  Tcl_HashEntry *pEntry = Tcl_CreateHashEntry(&pMap->words, zWord, &isNew);
  if (!isNew) return;
  Tcl_SetHashValue(pEntry, reinterpret_cast<ClientData>(rgb));
  pMap->nWord++;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/*
 * hexRequest --
 *   The components Tk asks the server for when given the word z of n bytes: '#' and 3, 6,
 *   9 or 12 hex digits, each component's digits repeated to fill 16 bits. Returns 0 for any
 *   other word (which is then Tk's to read, or to refuse with its message).
 */
int hexRequest(const char *z, int n, unsigned int aRgb[3]) {
  if (n < 4 || n > 13 || z[0] != '#' || (n - 1) % 3 != 0) return 0;
  int nDigit = (n - 1) / 3;
  for (int c = 0; c < 3; c++) {
    unsigned int v = 0;
    for (int k = 0; k < nDigit; k++) {
      int d = hexDigit(z[1 + c * nDigit + k]);
      if (d < 0) return 0;
      v = 16 * v + static_cast<unsigned int>(d);
    }
    switch (nDigit) {
      case 1:
        v *= 0x1111;
        break;
      case 2:
        v *= 0x101;
        break;
      case 3:
        v = (v << 4) | (v >> 8);
        break;
      default:
        break;
    }
    aRgb[c] = v;
  }
  return 1;
}

/*
 * isHexHere --
 *   Whether #-words of the map's colormap are read here: its visual is TrueColor with 8
 *   bits a channel and the server's answer to one probe colour, whose components lie just
 *   below the next 8-bit step, is that of the rule. The probe is made once a map.
 */
int isHexHere(Tk_Window tkwin, VxlColorWordMap *pMap) {
  if (pMap->eHex == HEX_UNTRIED) {
    pMap->eHex = HEX_TK;
    if (VxlpEightBitTrueColor(tkwin)) {
      Tcl_Obj *pProbe = Tcl_NewStringObj("#12ff34ff56ff", -1);
      VxlIncrRefCount(pProbe);
      XColor *pX = VxlAllocColorFromObj(nullptr, tkwin, pProbe);
      if (pX != nullptr) {
        if (pX->red == 0x1212 && pX->green == 0x3434 && pX->blue == 0x5656) pMap->eHex = HEX_HERE;
        VxlFreeColor(pX);
      }
      VxlDecrRefCount(pProbe);
    }
  }
  return pMap->eHex == HEX_HERE;
}

} /* namespace */

/*
 * VxlColorWordRgb --
 *   The 16-bit components of the colour the word stands for in the reader's window, as Tk
 *   gives them: read here, or from the words kept, or else asked of Tk (and then kept). A
 *   word Tk knows not fails with Tk's message in interp (when not null). With
 *   REFERENCE_COLORS in vxlReferencePaths every word is asked of Tk and nothing is kept.
 */
int VxlColorWordRgb(VxlColorReader *pReader, Tcl_Interp *interp, Tcl_Obj *pWord,
                    unsigned int aRgb[3]) {
  if (!pReader->isLookedUp && !(vxlReferencePaths & REFERENCE_COLORS)) {
    pReader->pMap = findMap(pReader->tkwin);
    pReader->isLookedUp = 1;
  }
  VxlColorWordMap *pMap = pReader->pMap;
  Tcl_Size n;
  const char *z = Tcl_GetStringFromObj(pWord, &n);
  if (pMap != nullptr) {
    if (z[0] == '#' && hexRequest(z, n, aRgb) && isHexHere(pReader->tkwin, pMap)) {
      for (int c = 0; c < 3; c++) aRgb[c] = (aRgb[c] >> 8) * 0x101;
      return TCL_OK;
    }
    Tcl_HashEntry *pEntry = Tcl_FindHashEntry(&pMap->words, z);
    if (pEntry != nullptr) {
      VxlUnpackRgb(reinterpret_cast<uintptr_t>(Tcl_GetHashValue(pEntry)), &aRgb[0], &aRgb[1],
                   &aRgb[2]);
      return TCL_OK;
    }
  }
  XColor *pX = VxlAllocColorFromObj(interp, pReader->tkwin, pWord);
  if (pX == nullptr) return TCL_ERROR;
  aRgb[0] = pX->red;
  aRgb[1] = pX->green;
  aRgb[2] = pX->blue;
  VxlFreeColor(pX);
  if (pMap != nullptr) keepWord(pMap, z, aRgb);
  return TCL_OK;
}

/* A widget of the interpreter begins to hold the interpreter's record of colour words. */
void VxlColorWordsHold(Tcl_Interp *interp) {
  ColorWordCache *pCache =
      static_cast<ColorWordCache *>(Tcl_GetAssocData(interp, zCacheKey, nullptr));
  if (pCache == nullptr) {
    pCache = static_cast<ColorWordCache *>(VxlAlloc(sizeof(ColorWordCache)));
    memset(pCache, 0, sizeof(ColorWordCache));
    Tcl_SetAssocData(interp, zCacheKey, freeCache, pCache);
  }
  pCache->nHold++;
}

/*
 * VxlColorWordsRelease --
 *   The widget of window tkwin lets go of its interpreter's record: the words of the
 *   window's colormap, which may go with the widget, are forgotten, and the whole record
 *   with its last widget. Nothing happens when the interpreter has already released it.
 */
void VxlColorWordsRelease(Tcl_Interp *interp, Tk_Window tkwin) {
  ColorWordCache *pCache =
      static_cast<ColorWordCache *>(Tcl_GetAssocData(interp, zCacheKey, nullptr));
  if (pCache == nullptr) return;
  for (VxlColorWordMap &map : pCache->aMap) {
    if (map.display == Tk_Display(tkwin) && map.colormap == Tk_Colormap(tkwin)) clearMap(&map);
  }
  assert(pCache->nHold > 0);
  if (--pCache->nHold == 0) Tcl_DeleteAssocData(interp, zCacheKey);
}
