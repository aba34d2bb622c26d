/*
 * vxlres.h --
 *
 *   Guarded memory and resource accounting.
 */
#ifndef VXLRES_H
#define VXLRES_H

#include <tcl.h>
#include <tk.h>
#include <cassert>

/*
 * Every memory block of the package comes from VxlAlloc and goes back through VxlFree,
 * every kept Tcl object reference goes through VxlIncrRefCount/VxlDecrRefCount, and every
 * GC, pixmap and colour taken from Tk directly goes through the wrappers below, so that
 * the counts that voxlane_alloc reports are exact.
 */
enum {
  RES_MEMORY = 0,
  RES_OBJREF = 1,
  RES_GC = 2,
  RES_PIXMAP = 3,
  RES_XCOLOR = 4,
  RES_GLOBJECT = 5,
  RES_COUNT = 6
};

/*
 * What one interpreter's part of the package holds, by kind. While a VxlLedgerScope
 * lives, what the package takes is charged to its ledger, and given back to the ledger it
 * was charged to (memory blocks) or to the one in scope (the other kinds, which are
 * taken and given back in calls of the same interpreter).
 */
struct VxlLedger {
  int aCount[RES_COUNT];
  Tcl_Interp *interp; /* null once the interpreter is deleted */
  VxlLedger *pNext;
};
VxlLedger *VxlLedgerOf(Tcl_Interp *interp);
struct VxlLedgerScope {
  VxlLedger *pSaved;
  explicit VxlLedgerScope(VxlLedger *pLedger);
  ~VxlLedgerScope();
  VxlLedgerScope(const VxlLedgerScope &) = delete;
  VxlLedgerScope &operator=(const VxlLedgerScope &) = delete;
};

void *VxlAlloc(int n);
void *VxlRealloc(void *z, int n);
void VxlFree(void *z);
int VxlResCount(int eKind);
void VxlCountInnerBlocks(int nDelta);

void VxlIncrRefCount(Tcl_Obj *pObj);
void VxlDecrRefCount(Tcl_Obj *pObj);

GC VxlGetGC(Tk_Window tkwin, unsigned long valueMask, XGCValues *pValues);
void VxlFreeGC(Display *display, GC gc);
Pixmap VxlGetPixmap(Display *display, Drawable d, int width, int height, int depth);
void VxlFreePixmap(Display *display, Pixmap pixmap);
XColor *VxlGetColorByValue(Tk_Window tkwin, XColor *pColor);
XColor *VxlAllocColorFromObj(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pObj);
void VxlFreeColor(XColor *pColor);
/* GL buffer and texture objects: counted as they are made and deleted (n names at once). */
void VxlCountGlObjects(int n);

extern "C" int VxlAllocCommand(ClientData clientData, Tcl_Interp *interp, int objc,
                               Tcl_Obj *const objv[]);

/*
 * RAII guard for a block from VxlAlloc that must be released on every path out of a
 * function. release() hands the block over to the caller instead.
 */
struct VxlAllocGuard {
  void *z;
  explicit VxlAllocGuard(void *p) : z(p) {}
  ~VxlAllocGuard() {
    VxlFree(z);
  }
  void *release() {
    void *p = z;
    z = nullptr;
    return p;
  }
  VxlAllocGuard(const VxlAllocGuard &) = delete;
  VxlAllocGuard &operator=(const VxlAllocGuard &) = delete;
};

/*
 * An array of n object pointers for building a result list: on the stack when it is
 * small, else a block from VxlAlloc released with the array.
 */
struct VxlObjArray {
  Tcl_Obj *aLocal[32];
  VxlAllocGuard block;
  Tcl_Obj **ap;
  explicit VxlObjArray(int n) : block(nullptr), ap(aLocal) {
    if (n > static_cast<int>(sizeof(aLocal) / sizeof(aLocal[0]))) {
      block.z = VxlAlloc(n * static_cast<int>(sizeof(Tcl_Obj *)));
      ap = static_cast<Tcl_Obj **>(block.z);
    }
  }
};

#endif /* VXLRES_H */
