/*
 * vxlbase.h --
 *
 *   The values every part of the package shares: vertices, colours, numbers read from Tcl
 *   objects, and the names of the records that the other headers define.
 */
#ifndef VXLBASE_H
#define VXLBASE_H

#include <tcl.h>
#include <tk.h>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

/* Lengths and indices that Tcl and Tk hand over or take: Tcl_Size in Tcl 9, int in Tcl
 * 8.6, whose headers do not name it. */
#ifndef TCL_SIZE_MAX
typedef int Tcl_Size;
#define TCL_SIZE_MAX INT_MAX
#define TCL_SIZE_MODIFIER ""
#endif
/* The fields of a Tcl_ObjType after its procedures, as Tcl 9 has them (none in 8.6). */
#ifndef TCL_OBJTYPE_V0
#define TCL_OBJTYPE_V0
#endif

/* A point in world coordinates, or in window pixels for the overlay types. */
struct VxlVertex {
  float x, y, z;
};

/*
 * The vxlcolor form of a colour option: Tk keeps the option's value object in the first
 * word (the row's object offset equals its internal offset); the set procedure writes the
 * colour behind it as four floats, so &red can go straight to glColor4fv and friends.
 */
struct VxlColor {
  Tcl_Obj *pValue;
  float red, green, blue, alpha;
};

/*
 * A number of pixels as an int, truncated toward zero like a cast but defined for every
 * input: NaN gives 0 and values beyond the range give its ends (a plain cast of those is
 * undefined). lim is the largest magnitude wanted (32767 for Xlib's short coordinates).
 */
inline int VxlPixel(double v, double lim = 2147483647.0) {
  if (!(v == v)) return 0;
  if (v > lim) return static_cast<int>(lim);
  if (v < -lim) return -static_cast<int>(lim);
  return static_cast<int>(v);
}

/*
 * A colour component (0.0 to 1.0) as a 16-bit X colour value, truncated like a cast.
 * Components beyond either end give that end, as OpenGL clamps them, and NaN gives 0.
 */
inline unsigned short VxlColorValue(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 1.0) return 65535;
  return static_cast<unsigned short>(v * 65535.0);
}

/*
 * The 16-bit red, green and blue of an X colour packed into one word (red highest), for a
 * cache that has a word to spare. A word narrower than 48 bits (a pointer-sized word in a
 * 32-bit build) cannot hold them: VxlPackRgb then stores nothing and returns 0.
 */
template <typename Word>
int VxlPackRgb(unsigned int red, unsigned int green, unsigned int blue, Word *pWord) {
  if (sizeof(Word) * CHAR_BIT < 48) return 0;
  uint64_t v = (static_cast<uint64_t>(red & 0xffff) << 32) |
               (static_cast<uint64_t>(green & 0xffff) << 16) | (blue & 0xffff);
  *pWord = static_cast<Word>(v);
  return 1;
}
template <typename Word>
void VxlUnpackRgb(Word word, unsigned int *pRed, unsigned int *pGreen, unsigned int *pBlue) {
  uint64_t v = static_cast<uint64_t>(word);
  *pRed = static_cast<unsigned int>((v >> 32) & 0xffff);
  *pGreen = static_cast<unsigned int>((v >> 16) & 0xffff);
  *pBlue = static_cast<unsigned int>(v & 0xffff);
}

struct VxlContext; /* platform: a GL rendering context bound to a native window */
struct VxlNative;  /* platform: the native window's visual and colormap */

struct VxlOffscreen; /* platform: an off-screen picture */
struct VxlTransform;
struct VxlItem;
struct VxlWidget;
struct VxlTag;
struct VxlPickEnv;
struct VxlPickHit;
struct VxlBind;

struct VxlItemType;
struct VxlDrawCallback;
struct VxlCullSphere;
struct VxlCullGrid;
struct VxlLabelAtlas;
struct VxlOverlay;
struct VxlCreation;
struct VxlDrawPass;

/*
 * VxlCallScope --
 *   Makes *ppActive, a widget's pointer to the record of a call in progress (a creation, a
 *   draw pass), point at the caller's record for the guard's lifetime, and null again on
 *   every way out. Such calls do not nest: the pointer is null when the guard is made.
 */
template <typename Record>
struct VxlCallScope {
  Record **ppActive;
  VxlCallScope(Record **pp, Record *pRecord) : ppActive(pp) {
    assert(*pp == nullptr);
    *pp = pRecord;
  }
  ~VxlCallScope() {
    *ppActive = nullptr;
  }
  VxlCallScope(const VxlCallScope &) = delete;
  VxlCallScope &operator=(const VxlCallScope &) = delete;
};

/*
 * The number objects of one coordinates result: equal coordinates (the same float, bit for
 * bit) share one object, found among the last few distinct ones made. A repeated number
 * then costs neither making an object nor freeing it with the result.
 */
struct VxlNumberObjs {
  enum { N_RECENT = 8 }; /* a power of two */
  unsigned int aBits[N_RECENT];
  Tcl_Obj *apObj[N_RECENT];
  int n = 0, iNext = 0;
  /* The number object for v: one made earlier for the same float, or a new one. */
  Tcl_Obj *get(float v) {
    unsigned int bits;
    memcpy(&bits, &v, sizeof(bits));
    for (int i = 0; i < n; i++) {
      if (aBits[i] == bits) return apObj[i];
    }
    return make(v, bits);
  }
  Tcl_Obj *make(float v, unsigned int bits);
};

/*
 * The object types whose numbers VxlGetDouble reads straight from the object, looked up
 * when the package is loaded (null before: every number then goes through Tcl).
 */
extern const Tcl_ObjType *vxlDoubleType;
extern const Tcl_ObjType *vxlIntType;

/*
 * VxlGetDouble --
 *   Tcl_GetDoubleFromObj, reading a number whose object already holds a double or an
 *   integer straight from it; anything else (a NaN too, which Tcl refuses with its
 *   message) goes through Tcl, so values and messages are Tcl's.
 */
inline int VxlGetDouble(Tcl_Interp *interp, Tcl_Obj *pObj, double *pValue) {
  const Tcl_ObjType *pType = pObj->typePtr;
  if (pType != nullptr) {
    if (pType == vxlDoubleType && !std::isnan(pObj->internalRep.doubleValue)) {
      *pValue = pObj->internalRep.doubleValue;
      return TCL_OK;
    }
    if (pType == vxlIntType) {
      *pValue = static_cast<double>(pObj->internalRep.longValue);
      return TCL_OK;
    }
  }
  return Tcl_GetDoubleFromObj(interp, pObj, pValue);
}

#endif /* VXLBASE_H */
