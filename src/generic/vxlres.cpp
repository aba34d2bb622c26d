/*
 * vxlres.cpp --
 *
 *   Guarded memory and the accounting of every resource the package holds. Blocks carry a
 *   head guard and their size before the data and a tail guard right after it, checked when
 *   the block is released, so that a write past the end or the release of a foreign pointer
 *   stops the program there. Six process-wide counters record what is held; the
 *   voxlane_alloc command reports them.
 *
 *   Blocks come from Tcl's allocator; in the sanitizer builds (VXL_SYSTEM_MALLOC) they come
 *   from malloc instead, whose every byte the sanitizers watch, so that they also see reads
 *   past a block's end and uses of a released block.
 */
#include "vxlres.h"

#include <cstdlib>
#include <cstring>

namespace {

const char *const aResNames[] = {
    "memory allocation", "tcl object reference", "GC", "pixmap", "xcolor", "gl object", nullptr};

/* Counts of the resources currently held, by kind; shared by every interpreter. */
int aResCounts[RES_COUNT];

constexpr unsigned int GUARD_HEAD = 0xFED00FED;
constexpr unsigned int GUARD_TAIL = 0xBAD00BAD;

/* Bytes in front of the data (head guard and size) and behind it (tail guard). */
constexpr size_t HEAD_BYTES = 2 * sizeof(unsigned int);
constexpr size_t TAIL_BYTES = sizeof(unsigned int);

/* The tail guard of the block whose data of n bytes starts at z; it need not be aligned. */
unsigned int tailGuard(const void *z, int n) {
  unsigned int guard;
  memcpy(&guard, static_cast<const char *>(z) + n, sizeof(guard));
  return guard;
}

char *systemAlloc(size_t nByte) {
#ifdef VXL_SYSTEM_MALLOC
  void *p = malloc(nByte);
  if (p == nullptr) Tcl_Panic("unable to alloc %lu bytes", static_cast<unsigned long>(nByte));
  return static_cast<char *>(p);
#else
  return Tcl_Alloc(static_cast<unsigned int>(nByte));
#endif
}

void systemFree(char *p) {
#ifdef VXL_SYSTEM_MALLOC
  free(p);
#else
  Tcl_Free(p);
#endif
}

} /* namespace */

/*
 * VxlAlloc --
 *   Returns n usable bytes (not initialised). The block is laid out as head guard, size,
 *   the n data bytes, then the tail guard in the four bytes right after them. Never returns
 *   null: when memory runs out the process ends.
 */
void *VxlAlloc(int n) {
  assert(n >= 0);
  char *zBlock = systemAlloc(HEAD_BYTES + static_cast<size_t>(n) + TAIL_BYTES);
  unsigned int aHead[2] = {GUARD_HEAD, static_cast<unsigned int>(n)};
  memcpy(zBlock, aHead, sizeof(aHead));
  char *z = zBlock + HEAD_BYTES;
  memcpy(z + n, &GUARD_TAIL, sizeof(GUARD_TAIL));
  aResCounts[RES_MEMORY]++;
  return z;
}

/*
 * VxlFree --
 *   Checks both guards of a block from VxlAlloc, overwrites its data with 0x55 and gives
 *   it back. A null pointer is ignored.
 */
void VxlFree(void *p) {
  if (p == nullptr) return;
  unsigned int *z = static_cast<unsigned int *>(p);
  int n = static_cast<int>(z[-1]);
  assert(z[-2] == 0xFED00FED);
  assert(tailGuard(z, n) == 0xBAD00BAD);
  memset(z, 0x55, n);
  systemFree(reinterpret_cast<char *>(z) - HEAD_BYTES);
  aResCounts[RES_MEMORY]--;
}

/*
 * VxlRealloc --
 *   Returns a fresh block of n bytes holding the first min(n, old size) bytes of z, and
 *   releases z (checking its guards). With z null it is VxlAlloc. The result never equals z.
 */
void *VxlRealloc(void *z, int n) {
  void *pNew = VxlAlloc(n);
  if (z != nullptr) {
    int nOld = static_cast<int>(static_cast<unsigned int *>(z)[-1]);
    memcpy(pNew, z, n < nOld ? n : nOld);
    VxlFree(z);
  }
  return pNew;
}

/*
 * VxlCountInnerBlocks --
 *   Counts records that live inside another block (an item's tag links made with it) as
 *   memory blocks of their own, nDelta more or fewer, so that the memory count reads as if
 *   each had come from VxlAlloc.
 */
void VxlCountInnerBlocks(int nDelta) {
  aResCounts[RES_MEMORY] += nDelta;
}

/* The current count of one resource kind (RES_MEMORY ... RES_XCOLOR). */
int VxlResCount(int eKind) {
  assert(eKind >= 0 && eKind < RES_COUNT);
  return aResCounts[eKind];
}

/* Takes a counted reference to pObj. */
void VxlIncrRefCount(Tcl_Obj *pObj) {
  assert(pObj);
  Tcl_IncrRefCount(pObj);
  aResCounts[RES_OBJREF]++;
}

/* Drops a reference taken with VxlIncrRefCount; the object is freed with its last one. */
void VxlDecrRefCount(Tcl_Obj *pObj) {
  assert(pObj);
  Tcl_DecrRefCount(pObj);
  aResCounts[RES_OBJREF]--;
}

GC VxlGetGC(Tk_Window tkwin, unsigned long valueMask, XGCValues *pValues) {
  GC gc = Tk_GetGC(tkwin, valueMask, pValues);
  aResCounts[RES_GC]++;
  return gc;
}

void VxlFreeGC(Display *display, GC gc) {
  aResCounts[RES_GC]--;
  Tk_FreeGC(display, gc);
}

Pixmap VxlGetPixmap(Display *display, Drawable d, int width, int height, int depth) {
  Pixmap pixmap = Tk_GetPixmap(display, d, width, height, depth);
  aResCounts[RES_PIXMAP]++;
  return pixmap;
}

void VxlFreePixmap(Display *display, Pixmap pixmap) {
  aResCounts[RES_PIXMAP]--;
  Tk_FreePixmap(display, pixmap);
}

XColor *VxlGetColorByValue(Tk_Window tkwin, XColor *pColor) {
  XColor *pResult = Tk_GetColorByValue(tkwin, pColor);
  aResCounts[RES_XCOLOR]++;
  return pResult;
}

/* Null when Tk knows no such colour; Tk has then left its message in interp. */
XColor *VxlAllocColorFromObj(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pObj) {
  XColor *pResult = Tk_AllocColorFromObj(interp, tkwin, pObj);
  if (pResult != nullptr) aResCounts[RES_XCOLOR]++;
  return pResult;
}

void VxlFreeColor(XColor *pColor) {
  aResCounts[RES_XCOLOR]--;
  Tk_FreeColor(pColor);
}

void VxlCountGlObjects(int n) {
  aResCounts[RES_GLOBJECT] += n;
}

/*
 * VxlAllocCommand --
 *   The voxlane_alloc command: a flat list of each resource kind's name and current count.
 *   Arguments are ignored; it never fails.
 */
extern "C" int VxlAllocCommand(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
  Tcl_Obj *pResult = Tcl_NewObj();
  for (int i = 0; aResNames[i] != nullptr; i++) {
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewStringObj(aResNames[i], -1));
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewIntObj(aResCounts[i]));
  }
  Tcl_SetObjResult(interp, pResult);
  return TCL_OK;
}
