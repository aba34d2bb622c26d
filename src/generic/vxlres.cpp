/*
 * vxlres.cpp --
 *
 *   Guarded memory and the accounting of every resource the package holds. Blocks carry a
 *   head guard, their size and a tail guard, checked when the block is released, so that a
 *   write past the end or the release of a foreign pointer stops the program there. Five
 *   process-wide counters record what is held; the voxlane_alloc command reports them.
 */
#include "vxlint.h"

#include <cstring>

namespace {

const char *const aResNames[] = {
    "memory allocation", "tcl object reference", "GC", "pixmap", "xcolor", nullptr};

/* Counts of the resources currently held, by kind; shared by every interpreter. */
int aResCounts[RES_COUNT];

constexpr unsigned int GUARD_HEAD = 0xFED00FED;
constexpr unsigned int GUARD_TAIL = 0xBAD00BAD;

} /* namespace */

/*
 * VxlAlloc --
 *   Returns n usable bytes (not initialised). The block is laid out as head guard, size,
 *   data, then the tail guard in word 1 + n/4 counted from the returned pointer. Never
 *   returns null: Tcl's allocator ends the process when memory runs out.
 */
void *VxlAlloc(int n) {
  assert(n >= 0);
  unsigned int *z = reinterpret_cast<unsigned int *>(Tcl_Alloc(n + 16));
  z[0] = GUARD_HEAD;
  z[1] = static_cast<unsigned int>(n);
  z += 2;
  z[1 + n / sizeof(int)] = GUARD_TAIL;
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
  assert(z[1 + n / sizeof(int)] == 0xBAD00BAD);
  memset(z, 0x55, n);
  Tcl_Free(reinterpret_cast<char *>(z - 2));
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
