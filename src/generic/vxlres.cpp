/*
 * vxlres.cpp --
 *
 *   Guarded memory and the accounting of every resource the package holds. Blocks carry a
 *   head guard and their size before the data and a tail guard right after it, checked when
 *   the block is released, so that a write past the end or the release of a foreign pointer
 *   stops the program there. What is held is counted by kind in a ledger per interpreter
 *   (each block remembers the ledger it was charged to, so that it is given back there)
 *   and in process-wide totals; the voxlane_alloc command reports its interpreter's. The
 *   ledger charged is the one of the interpreter whose call into the package is running
 *   (VxlLedgerScope), or a ledger of no interpreter outside every such call.
 *
 *   Blocks come from Tcl's allocator; in the sanitizer builds (VXL_SYSTEM_MALLOC) they come
 *   from malloc instead, whose every byte the sanitizers watch, so that they also see reads
 *   past a block's end and uses of a released block.
 */
#include "vxlres.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

const char *const aResNames[] = {
    "memory allocation", "tcl object reference", "GC", "pixmap", "xcolor", "gl object", nullptr};

/* Counts of the resources currently held, by kind, over every interpreter. */
int aResCounts[RES_COUNT];

/* What is taken outside every interpreter's call, and every ledger made, newest first. */
VxlLedger unowned;
VxlLedger *pLedgers = nullptr;

/* The ledger that what is taken now is charged to. */
thread_local VxlLedger *pCurrentLedger = nullptr;

VxlLedger *currentLedger() {
  return pCurrentLedger != nullptr ? pCurrentLedger : &unowned;
}

void count(int eKind, int nDelta) {
  aResCounts[eKind] += nDelta;
  currentLedger()->aCount[eKind] += nDelta;
}

/* The head of a block: the ledger it was charged to, then its guard and its size in the
 * two words right before the data. */
struct BlockHead {
  VxlLedger *pLedger;
  unsigned int guard;
  unsigned int size;
};

constexpr unsigned int GUARD_HEAD = 0xFED00FED;
constexpr unsigned int GUARD_TAIL = 0xBAD00BAD;

/* Bytes in front of the data (the head) and behind it (tail guard). */
constexpr size_t HEAD_BYTES = sizeof(BlockHead);
static_assert(offsetof(BlockHead, size) + sizeof(unsigned int) == HEAD_BYTES,
              "the size is the word right before the data, the guard the one before it");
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
  /* Tcl 8.6 gives char *, Tcl 9 void *. */
  return static_cast<char *>(Tcl_Alloc(static_cast<unsigned int>(nByte)));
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
 *   Returns n usable bytes (not initialised). The block is laid out as its head (guard,
 *   size and the ledger charged), the n data bytes, then the tail guard in the four bytes
 *   right after them. Never returns null: when memory runs out the process ends.
 */
void *VxlAlloc(int n) {
  assert(n >= 0);
  char *zBlock = systemAlloc(HEAD_BYTES + static_cast<size_t>(n) + TAIL_BYTES);
  BlockHead head = {currentLedger(), GUARD_HEAD, static_cast<unsigned int>(n)};
  memcpy(zBlock, &head, sizeof(head));
  char *z = zBlock + HEAD_BYTES;
  memcpy(z + n, &GUARD_TAIL, sizeof(GUARD_TAIL));
  count(RES_MEMORY, 1);
  return z;
}

namespace {

/* The head of the block whose data starts at z. */
BlockHead *headOf(void *z) {
  return reinterpret_cast<BlockHead *>(static_cast<char *>(z) - HEAD_BYTES);
}

} /* namespace */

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
  BlockHead *pHead = headOf(p);
  VxlLedger *pLedger = pHead->pLedger;
  memset(z, 0x55, n);
  systemFree(reinterpret_cast<char *>(pHead));
  aResCounts[RES_MEMORY]--;
  pLedger->aCount[RES_MEMORY]--;
}

/*
 * VxlRealloc --
 *   Returns a fresh block of n bytes holding the first min(n, old size) bytes of z, and
 *   releases z (checking its guards). With z null it is VxlAlloc. The result never equals z.
 */
void *VxlRealloc(void *z, int n) {
  void *pNew = VxlAlloc(n);
  if (z != nullptr) {
    int nOld = static_cast<int>(headOf(z)->size);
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
  count(RES_MEMORY, nDelta);
}

/* The current count of one resource kind (RES_MEMORY ... RES_GLOBJECT) over every
 * interpreter. */
int VxlResCount(int eKind) {
  assert(eKind >= 0 && eKind < RES_COUNT);
  return aResCounts[eKind];
}

namespace {

const char *const LEDGER_KEY = "voxlane resources";

/* The interpreter is deleted: its ledger is free for another once what was charged to it
 * is given back (a block that outlives the interpreter still gives back to it). */
void forgetLedger(ClientData clientData, Tcl_Interp *) {
  static_cast<VxlLedger *>(clientData)->interp = nullptr;
}

int isLedgerEmpty(const VxlLedger *p) {
  for (int i = 0; i < RES_COUNT; i++) {
    if (p->aCount[i] != 0) return 0;
  }
  return 1;
}

} /* namespace */

/*
 * VxlLedgerOf --
 *   The ledger of the interpreter, made at its first use: a free one of an interpreter
 *   deleted before (nothing charged to it is still held), or a new one. Ledgers are never
 *   released, as blocks remember theirs; a program that makes and deletes interpreters
 *   keeps as many as it has at once.
 */
VxlLedger *VxlLedgerOf(Tcl_Interp *interp) {
  VxlLedger *p = static_cast<VxlLedger *>(Tcl_GetAssocData(interp, LEDGER_KEY, nullptr));
  if (p != nullptr) return p;
  for (p = pLedgers; p != nullptr; p = p->pNext) {
    if (p->interp == nullptr && p != pCurrentLedger && isLedgerEmpty(p)) break;
  }
  if (p == nullptr) {
    p = static_cast<VxlLedger *>(calloc(1, sizeof(VxlLedger)));
    if (p == nullptr) Tcl_Panic("unable to alloc %lu bytes", (unsigned long)sizeof(VxlLedger));
    p->pNext = pLedgers;
    pLedgers = p;
  }
  p->interp = interp;
  Tcl_SetAssocData(interp, LEDGER_KEY, forgetLedger, p);
  return p;
}

VxlLedgerScope::VxlLedgerScope(VxlLedger *pLedger) : pSaved(pCurrentLedger) {
  pCurrentLedger = pLedger;
}

VxlLedgerScope::~VxlLedgerScope() {
  pCurrentLedger = pSaved;
}

/* Takes a counted reference to pObj. */
void VxlIncrRefCount(Tcl_Obj *pObj) {
  assert(pObj);
  Tcl_IncrRefCount(pObj);
  count(RES_OBJREF, 1);
}

/* Drops a reference taken with VxlIncrRefCount; the object is freed with its last one. */
void VxlDecrRefCount(Tcl_Obj *pObj) {
  assert(pObj);
  Tcl_DecrRefCount(pObj);
  count(RES_OBJREF, -1);
}

GC VxlGetGC(Tk_Window tkwin, unsigned long valueMask, XGCValues *pValues) {
  GC gc = Tk_GetGC(tkwin, valueMask, pValues);
  count(RES_GC, 1);
  return gc;
}

void VxlFreeGC(Display *display, GC gc) {
  count(RES_GC, -1);
  Tk_FreeGC(display, gc);
}

Pixmap VxlGetPixmap(Display *display, Drawable d, int width, int height, int depth) {
  Pixmap pixmap = Tk_GetPixmap(display, d, width, height, depth);
  count(RES_PIXMAP, 1);
  return pixmap;
}

void VxlFreePixmap(Display *display, Pixmap pixmap) {
  count(RES_PIXMAP, -1);
  Tk_FreePixmap(display, pixmap);
}

XColor *VxlGetColorByValue(Tk_Window tkwin, XColor *pColor) {
  XColor *pResult = Tk_GetColorByValue(tkwin, pColor);
  count(RES_XCOLOR, 1);
  return pResult;
}

/* Null when Tk knows no such colour; Tk has then left its message in interp. */
XColor *VxlAllocColorFromObj(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pObj) {
  XColor *pResult = Tk_AllocColorFromObj(interp, tkwin, pObj);
  if (pResult != nullptr) count(RES_XCOLOR, 1);
  return pResult;
}

void VxlFreeColor(XColor *pColor) {
  count(RES_XCOLOR, -1);
  Tk_FreeColor(pColor);
}

void VxlCountGlObjects(int n) {
  count(RES_GLOBJECT, n);
}

/*
 * VxlAllocCommand --
 *   The voxlane_alloc command: a flat list of each resource kind's name and the count that
 *   the interpreter holds. Arguments are ignored; it never fails.
 */
extern "C" int VxlAllocCommand(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
  const VxlLedger *pLedger = VxlLedgerOf(interp);
  Tcl_Obj *pResult = Tcl_NewObj();
  for (int i = 0; aResNames[i] != nullptr; i++) {
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewStringObj(aResNames[i], -1));
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewIntObj(pLedger->aCount[i]));
  }
  Tcl_SetObjResult(interp, pResult);
  return TCL_OK;
}
