/*
 * vxlint.h --
 *
 *   The one internal header of the Voxlane package: the records that every part shares,
 *   then, in one section per source file, the records and prototypes that file offers the
 *   others. The sections of src/unix/ are the thin platform layer that owns every
 *   native-window, X image and GL window-system call.
 *
 *   Generic sources include this header and nothing platform-specific beyond Tcl, Tk (which
 *   brings Xlib's types) and OpenGL.
 */
#ifndef VXLINT_H
#define VXLINT_H

#include <tcl.h>
#include <tk.h>

#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

/* =======================================================================================
 * vxlres.cpp: guarded memory and resource accounting.
 */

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

/* =======================================================================================
 * Records shared by every part of the package.
 */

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

/*
 * A 4x4 transform of sixteen floats stored row by row, acting on column vectors
 * (x, y, z, 1): the translation stands in entries 3, 7 and 11. Transforms handed between
 * modules are blocks from VxlTransformNew, released with VxlTransformDelete.
 */
struct VxlTransform {
  float m[16];
};

struct VxlContext; /* platform: a GL rendering context bound to a native window */
struct VxlNative;  /* platform: the native window's visual and colormap */

/*
 * Redraw extents, ordered: a pending request only ever grows.
 */
enum { STATE_NONE = 0, STATE_REDRAW_WINDOW = 1, STATE_REDRAW_OVERLAY = 2, STATE_REDRAW_ALL = 3 };

/* Drawing modes of the -saveunder option, in the order of SaveunderStrings. */
enum { SAVEUNDER_NONE = 0, SAVEUNDER_3D = 1, SAVEUNDER_ALL = 2 };

/* Camera projections of the -projection option, in the order of ProjectionStrings. */
enum { PROJECTION_PERSPECTIVE = 0, PROJECTION_ORTHOGRAPHIC = 1 };

/* Type-mask bits that Tk_SetOptions reports for the widget's options. */
enum { WIDGETMASK_GEOMETRY = 1, WIDGETMASK_SAVEUNDER = 2 };

struct VxlItem;
struct VxlWidget;
struct VxlTag;
struct VxlPickEnv;
struct VxlPickHit;
struct VxlBind;

/* Bits of VxlItem.flags. */
enum {
  ITEMFLAG_NORMALS_VALID = 1,      /* caches that depend on vertex positions are current */
  ITEMFLAG_SAVEDOPTIONS_VALID = 2, /* savedOptions must be committed or rolled back */
  ITEMFLAG_BITMAP_VALID = 4,       /* caches that depend on option values are current */
  ITEMFLAG_BUFFER_VALID = 8        /* the item's part of its geometry buffer is current */
};

/*
 * The record every item type's record begins with (as its member "common"), so the generic
 * layer handles items as VxlItem pointers and reaches a type's own fields only through the
 * type's operations and option table.
 */
struct VxlItem {
  VxlWidget *pCanvas;
  const struct VxlItemType *pType;
  int iId;
  int nVertex;
  VxlVertex *aVertex;
  VxlTag *pTagList;
  Tk_SavedOptions *pSavedOptions; /* the previous option values while a configuration is
                                   * pending (ITEMFLAG_SAVEDOPTIONS_VALID), else null */
  unsigned int flags;
  int hidden;
  VxlItem *pNextDraw;
};

/* The node by which an overlay item sits on its widget's overlay list. */
struct VxlOverlay {
  VxlOverlay *pNext;
  VxlOverlay *pPrev;
  VxlItem *pItem;
};

/*
 * An item type: one constant record of operation slots per type. A type with xOverlay is
 * an overlay type, drawn after the scene without depth testing. Exactly one of xCreate and
 * xMultiCreate is present.
 */
struct VxlItemType {
  const char *zName; /* the type's name, as type and type() know it */
  /* The node that keeps the item on the overlay list; null for 3-D types. */
  VxlOverlay *(*xOverlay)(VxlItem *pItem);
  /* Makes the record from one coordinate list, or leaves a message and returns null. */
  VxlItem *(*xCreate)(VxlWidget *pCanvas, Tcl_Obj *pCoords);
  /* Makes the record from nList coordinate lists, or leaves a message and returns null. */
  VxlItem *(*xMultiCreate)(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList);
  /* Releases the record and what it owns; null when VxlFree of the record is enough. */
  void (*xDelete)(VxlItem *pItem);
  /* Draws the item, or registers a deferred request; null for types that draw nothing. */
  void (*xDraw)(VxlWidget *pCanvas, VxlItem *pItem);
  /* The type's option table in the interpreter. */
  Tk_OptionTable (*xTable)(Tcl_Interp *interp);
  /* Adds the item's vertex and face counts to aCount[0] and aCount[1]; may be null. */
  void (*xStatistics)(VxlItem *pItem, int *aCount);
  /* Makes the unshared pResult the list of the coordinates; null for a flat x y z list. */
  void (*xCoords)(VxlItem *pItem, Tcl_Obj *pResult);
  /* Where window point (x, y) lies along the item; null for types that do not answer. */
  double (*xSegment)(VxlItem *pItem, int x, int y);
  int variant; /* tells apart the types that share one record and its code */
  /* Whether the item shows under the pick's window point: fills the hit's part, depth,
   * world point (3-D types) and layer (overlay types) for the part nearest the eye; null
   * for types that are never hit. */
  int (*xPick)(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit);
  /* Reads new coordinate lists into aNew (nVertex entries) when they keep the item's
   * structure, else returns 0 with no message: coords then makes a replacement. */
  int (*xSetCoords)(VxlItem *pItem, int nList, Tcl_Obj *const *apList, VxlVertex *aNew);
};

/* One deferred drawing request: drawn after the pass's immediate geometry, by key. */
struct VxlDrawCallback {
  float fDepth;
  int iSeq;
  void (*xCallback)(VxlItem *pItem, ClientData clientData);
  VxlItem *pItem;
  ClientData clientData;
};
struct VxlCullSphere; /* one 3-D item of the draw list and its bounding sphere */

/*
 * The record that Tk's option calls read and write; one field per widget option.
 */
struct VxlWidgetOptions {
  double closeenough;
  int width;
  int height;
  int enablealpha;
  VxlColor background;
  double visibleangle;
  VxlVertex *cameralocation;
  VxlVertex *cameracenter;
  VxlVertex *cameraup;
  Tk_Cursor cursor;
  int saveunder;
  int projection;  /* PROJECTION_PERSPECTIVE or PROJECTION_ORTHOGRAPHIC */
  int multisample; /* samples per pixel asked for; once the native window exists, the
                    * count its visual has (0 without multisampling) */
};

/*
 * The widget record: one per voxlane widget, zero-filled at creation and released when its
 * window is destroyed.
 */
struct VxlOffscreen; /* platform: an off-screen picture */

struct VxlWidget {
  Tk_OptionTable optionTable;
  VxlWidgetOptions options;
  Tk_ClassProcs *classProcs;
  Tcl_Interp *interp;
  Tk_Window tkwin;
  Tcl_Command widgetCmd; /* the widget command; null once Tcl has deleted it */
  VxlNative *pNative;    /* visual and colormap of the native window, once it exists */
  VxlContext *context;   /* the widget's GL context; null until it could be made */
  Pixmap pixmap;
  int pixmapwidth;
  int pixmapheight;
  int eState;
  int isPicking;
  float pickX1, pickY1, pickX2, pickY2;
  int nHitAlloc;
  VxlItem *pDrawList;
  int drawListValid;
  int nLight;
  VxlItem *aLight[8];
  int nextId;
  Tcl_HashTable itemTable;
  Tcl_HashTable tagTable;
  int nCallbackAlloc;
  int nCallback;
  VxlDrawCallback *aCallback;
  VxlOverlay *pOverlay;
  int nFullRedraw;              /* full redraws drawn so far (outside picking); read by the tests */
  int nScenePass;               /* scene passes drawn so far outside picking, off-screen ones too:
                                 * what a geometry run's frame stamp counts */
  int iCallback;                /* while deferred requests run: the next one to run (a request may
                                 * draw the ones after it as well and move this on) */
  struct VxlLabelAtlas *pAtlas; /* the texts' texture, once a text was drawn with it */
  int iAtlasGen;                /* the last generation of atlas places given out, by any atlas
                                 * the widget had */
  int nDrawList;                /* times the draw list was made */
  int nItemChange;              /* item changes that made some cache of an item stale */
  int nRunBuilt;                /* geometry buffers built so far; read by the tests */
  VxlItem *pDrawNext;           /* while the scene pass runs: the next item it draws (an item may
                                 * draw the ones after it as well and move this on) */

  VxlTransform *pPickProjection; /* while picking: the projection narrowed to the pick
                                  * rectangle, for skipping items wholly outside it */
  unsigned int glDiscTexture;    /* the round points' texture in the context, 0 until used */
  VxlItem *pTemplate;            /* while coords makes an item's replacement: the item replaced */
  VxlBind *pBind;                /* item bindings and the current item (vxlbind.cpp) */
  VxlCullSphere *aSphere;        /* the draw list's 3-D items with their spheres, in order */
  int nSphere;
  int nSphereAlloc;
  int isSphereValid;  /* 0 once the draw list was rebuilt or a vertex moved */
  int nTagReserve;    /* links the next item record is to hold room for (VxlItemAlloc) */
  VxlItem *pSlotItem; /* the item being created, whose block holds nTagSlot free links */
  VxlTag *pTagSlot;   /* at pTagSlot */
  int nTagSlot;
  const unsigned char *aCullCode; /* in a culled selection render, the outcodes of the
                                   * drawing item's vertices; null: draw every primitive */
  int offscreenWidth;             /* while a snapshot draws off-screen: the size of its */
  int offscreenHeight;            /* picture, 0 otherwise, */
  VxlOffscreen *pOffscreen;       /* and the picture, null otherwise */
  float *aSceneDepth; /* during an overlay pass: the depth buffer as occluding labels read it
                       * (rows from the bottom up), null until one does */
};

/*
 * VxlPictureSize --
 *   The size of the picture being drawn, which the projection follows: an off-screen
 *   snapshot's while one draws, the window's otherwise.
 */
inline void VxlPictureSize(const VxlWidget *pCanvas, int *pWidth, int *pHeight) {
  if (pCanvas->offscreenWidth > 0) {
    *pWidth = pCanvas->offscreenWidth;
    *pHeight = pCanvas->offscreenHeight;
  } else {
    *pWidth = Tk_Width(pCanvas->tkwin);
    *pHeight = Tk_Height(pCanvas->tkwin);
  }
}

/* =======================================================================================
 * vxllimit.cpp: checked picture sizes and trapped X errors.
 */

/* The largest block the guarded allocator hands out: an int count, with room left for the
 * guards around it. */
enum { VXL_MAX_BLOCK = 2147483647 - 64 };

/* Room an item's block keeps below VXL_MAX_BLOCK for the tag links made with it. */
enum { VXL_BLOCK_SLACK = 1 << 20 };

int VxlPictureBytes(int width, int height, int nPixelBytes);
int VxlItemBytes(Tcl_Interp *interp, long long nByte);

/*
 * While a VxlXTrap lives, X errors of the requests made on its display are caught rather
 * than ending the process (Tk's default for an error nobody handles). isFailed() syncs with
 * the server and tells whether any request since the trap was made has failed.
 */
struct VxlXTrap {
  Display *display;
  Tk_ErrorHandler handler;
  unsigned long nStart;
  explicit VxlXTrap(Display *pDisplay);
  ~VxlXTrap();
  int isFailed();
  VxlXTrap(const VxlXTrap &) = delete;
  VxlXTrap &operator=(const VxlXTrap &) = delete;
};

/* =======================================================================================
 * vxltransform.cpp: vectors, transforms, projections, the transform language and
 * ::voxlane::transform.
 */

void VxlCross(float x1, float y1, float z1, float x2, float y2, float z2, float *pX, float *pY,
              float *pZ);
float VxlDot(float x1, float y1, float z1, float x2, float y2, float z2);
float VxlMagnitude(float x, float y, float z);
void VxlNormalize(float *pX, float *pY, float *pZ, float *pLength);
VxlTransform *VxlTransformNew();
void VxlTransformDelete(VxlTransform *pTransform);
void VxlTransformApply(const VxlTransform *pTransform, VxlVertex *pVertex);
void VxlTransformToMatrix(const VxlTransform *pTransform, double aMatrix[16]);
int VxlTransformIsFinite(const VxlTransform *pTransform);
int VxlVertexIsFinite(const VxlVertex *pVertex);

/* Matrix builders of the transform compiler and the projections: each overwrites all
 * sixteen entries of pOut; transformCombine's output must not alias an input. */
void transformMove(VxlTransform *pOut, double dx, double dy, double dz);
void transformScale(VxlTransform *pOut, double sx, double sy, double sz);
void transformCombine(const VxlTransform *pM1, const VxlTransform *pM2, VxlTransform *pOut);

VxlTransform *VxlTransformProjection(VxlWidget *pCanvas);
VxlTransform *VxlTransformOverview(VxlWidget *pCanvas);

/*
 * VxlProjectToWindow --
 *   The window position (fractional pixels from the top-left) of the world point (x, y, z)
 *   under a projection from VxlTransformProjection, for a window of width x height pixels.
 *   The type of the coordinates sets the precision: the items' float vertices project in
 *   float, as the drawing does; the double numbers that a script gives project in double.
 */
template <typename Real>
inline void VxlProjectToWindow(const VxlTransform *pProjection, Real x, Real y, Real z,
                               double width, double height, double *pX, double *pY) {
  const float *m = pProjection->m;
  Real w = m[12] * x + m[13] * y + m[14] * z + m[15];
  Real xd = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
  Real yd = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
  *pX = (xd + 1.0) * 0.5 * width;
  *pY = (yd + 1.0) * 0.5 * height;
}

VxlTransform *VxlTransformCompile(Tcl_Interp *interp, VxlWidget *pCanvas, Tcl_Obj *pScript);
Tcl_ObjCmdProc VxlTransformCommand;

/* =======================================================================================
 * vxloptions.cpp: the option-table rewrite, item option tables and the custom option types.
 */

/* A texture converted from a Tk photo image: rows from the top down, RGBA bytes. */
struct VxlTexImage {
  Tcl_Obj *pValue;
  int width;
  int height;
  unsigned char *aPixel;  /* inside the same block, behind the record */
  unsigned int glTexture; /* the texture object made from the texels, 0 until drawn */
  VxlContext *pContext;   /* the context that owns glTexture */
};

/* Texture coordinates: nPair (s, t) pairs. */
struct VxlTexCoords {
  Tcl_Obj *pValue;
  int nPair;
  float *aCoord; /* inside the same block, behind the record */
};

Tk_OptionTable VxlCreateOptionTable(Tcl_Interp *interp, Tk_OptionSpec *aSpec);
/* One per item type: its Tk_OptionSpec array, the key its table is kept under in each
 * interpreter, and the table last handed out. */
struct VxlTableCache {
  const char *zKey;
  Tk_OptionSpec *aSpec;
  Tcl_Interp *interp;
  Tk_OptionTable table;
};
Tk_OptionTable VxlItemOptionTable(Tcl_Interp *interp, VxlTableCache *pCache);
void VxlFreeItemOptions(char *pRecord, Tk_OptionTable table, Tk_Window tkwin);
extern const Tk_ObjCustomOption colorOption;
struct VxlColorReader;
/* Reads a colour value as the vxlcolor type does (a list of three or four numbers, or a
 * colour word) into the four floats of *pColor, leaving its value word alone; on failure
 * nothing is written and Tk's message is left in interp (when not null). */
int VxlReadColor(VxlColorReader *pReader, Tcl_Interp *interp, Tcl_Obj *pValue, VxlColor *pColor);
/* The "vertex" option type: a VxlVertex owned by the option, null when there is none. */
extern const Tk_ObjCustomOption vertexOption;

/*
 * The item custom option types that the rewrite gives to rows named "-tags", "-teximage"
 * and "-texcoords".
 */
extern const Tk_ObjCustomOption *tagsOption;
extern const Tk_ObjCustomOption *teximageOption;
extern const Tk_ObjCustomOption *texcoordsOption;

/* =======================================================================================
 * vxlcolorwords.cpp: the colours of Tk colour names and #-words, kept by word for each
 * colormap in a record of the interpreter that its widgets hold, and #-words read without
 * the X server where the visual makes the answer certain.
 */

struct VxlColorWordMap;

/* The words of one option value read for one window: the map of the window's colormap
 * is looked up at the first word that needs it. */
struct VxlColorReader {
  Tk_Window tkwin;
  VxlColorWordMap *pMap; /* null until looked up, and when there is none */
  int isLookedUp;
};
inline void VxlColorReaderInit(VxlColorReader *pReader, Tk_Window tkwin) {
  pReader->tkwin = tkwin;
  pReader->pMap = nullptr;
  pReader->isLookedUp = 0;
}
int VxlColorWordRgb(VxlColorReader *pReader, Tcl_Interp *interp, Tcl_Obj *pWord,
                    unsigned int aRgb[3]);
void VxlColorWordsHold(Tcl_Interp *interp);
void VxlColorWordsRelease(Tcl_Interp *interp, Tk_Window tkwin);

/* =======================================================================================
 * vxlcolors.cpp: per-vertex colours.
 */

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

/* =======================================================================================
 * vxltag.cpp: the tag web.
 */

/*
 * The link of one item and one tag. A tag's links form a chain through pNextItem (older
 * carriers) and pPrevItem; an item's links form a list through pNextTag (tags it got
 * earlier) and pPrevTag. All links of one tag share the name object pTag.
 */
struct VxlTag {
  Tcl_Obj *pTag;
  VxlItem *pItem;
  VxlTag *pNextItem;
  VxlTag *pPrevItem;
  VxlTag *pNextTag;
  VxlTag *pPrevTag;
  Tcl_HashEntry *pEntry; /* the tag's entry in the widget's tag table, shared by its links:
                          * removing a link needs no lookup by name */
  int isInItemBlock;     /* made at the item's creation inside the item's own block */
};

int VxlIsLegalTagName(const char *zName);
int VxlAddTagToItem(VxlWidget *pCanvas, Tcl_Obj *pName, VxlItem *pItem);
int VxlRemoveTagFromItem(VxlWidget *pCanvas, Tcl_Obj *pName, VxlItem *pItem);
int VxlGetTags(VxlItem *pItem, Tcl_Obj *pList);
VxlTag *VxlTagChain(VxlWidget *pCanvas, const char *zName);
void VxlTagsToFront(VxlWidget *pCanvas, VxlItem *pItem);
void VxlCheckTag(VxlWidget *pCanvas, VxlTag *pTag);

/* =======================================================================================
 * vxlsearch.cpp: search expressions and searches.
 */

/*
 * One node of a compiled search expression. Tag and type nodes point into the expression's
 * text (z, n); an id node holds the id in n; a viewport node holds its rectangle in device
 * coordinates and, once evaluated, its hits (aHits, n records). The root belongs to the
 * caller; every other node is a block of its own.
 */
struct VxlExpr {
  int eType;
  int n;
  const char *z;
  unsigned int *aHits;
  float x1, y1, x2, y2;
  VxlExpr *pLeft;
  VxlExpr *pRight;
  VxlExpr *pParent;
};

/* What an expression compiles and matches against: the interpreter for messages, the
 * window size and -closeenough for viewports, and the widget that draws them (none for an
 * expression compiled on its own, whose viewports then match nothing). */
struct VxlExprEnv {
  Tcl_Interp *interp;
  VxlWidget *pCanvas;
  int width, height;
  double closeenough;
};

int VxlExprCompile(const VxlExprEnv *pEnv, const char *zText, VxlExpr *pRoot);
int VxlExprMatch(const VxlExprEnv *pEnv, VxlExpr *pRoot, const VxlItem *pItem);
void VxlExprDelete(VxlExpr *pRoot);
VxlExprEnv VxlExprEnvOf(VxlWidget *pCanvas);

/* Searches: the callback returns 0 to go on, non-zero to stop the search
 * with TCL_ERROR. */
enum { SEARCHFLAG_FIRST = 1, SEARCHFLAG_SNAPSHOT = 2 };
typedef int (*VxlSearchCallback)(ClientData clientData, VxlItem *pItem);
int VxlSearch(VxlWidget *pCanvas, Tcl_Obj *pSearch, int flags, VxlSearchCallback xCallback,
              ClientData clientData);

/* =======================================================================================
 * vxlitem.cpp: items, coordinates, the item lifecycle, the item table and item drawing.
 */

int VxlGetCoords(int objc, Tcl_Obj *const objv[], int *pnList, Tcl_Obj *const **papList);
int VxlItemCoordWords(const VxlItemType *pType, int objc, Tcl_Obj *const objv[], int *pnList,
                      Tcl_Obj *const **papList);
int VxlCheckCoords(Tcl_Interp *interp, Tcl_Obj *pList, int nMin, int nMax, int *pnVertex);
int VxlSetCoords(Tcl_Interp *interp, Tcl_Obj *pList, int iFirst, VxlItem *pItem);
int VxlReadVertices(int n, Tcl_Obj *const *apElem, int nPer, VxlVertex *aOut);
int VxlItemSetCoords(VxlItem *pItem, int nList, Tcl_Obj *const *apList);
void *VxlItemAlloc(VxlWidget *pCanvas, int nByte);
void VxlItemGetType(VxlItem *pItem, Tcl_Obj *pObj);
void VxlItemCoords(VxlItem *pItem, Tcl_Obj *pResult);
void VxlItemStatistics(VxlItem *pItem, int *aCount);
VxlItem *VxlItemCreate(VxlWidget *pCanvas, int nObj, Tcl_Obj *const apObj[], VxlItem *pTemplate);
int VxlItemConfigure(VxlWidget *pCanvas, VxlItem *pItem, int objc, Tcl_Obj *const objv[]);
int VxlItemConfigureNow(VxlWidget *pCanvas, VxlItem *pItem, int objc, Tcl_Obj *const objv[]);
void VxlItemConfigureCommit(VxlItem *pItem);
void VxlItemConfigureRollback(VxlItem *pItem);
int VxlItemConfigureInfo(VxlWidget *pCanvas, VxlItem *pItem, Tcl_Obj *pName);
int VxlItemCget(VxlWidget *pCanvas, VxlItem *pItem, Tcl_Obj *pName);
void VxlItemDelete(VxlItem *pItem);
int VxlItemIsOverlay(const VxlItem *pItem);
void VxlItemChanged(VxlItem *pItem, unsigned int flags);
Tcl_HashEntry *VxlItemEntry(VxlWidget *pCanvas, int iId);
VxlItem *VxlItemWithId(VxlWidget *pCanvas, int iId);

/* Item drawing. */
void VxlItemDraw(VxlWidget *pCanvas, VxlItem *pItem);
void VxlItemDrawCallback(VxlWidget *pCanvas, void (*xCallback)(VxlItem *, ClientData),
                         VxlItem *pItem, ClientData clientData, float fDepth);
void VxlItemDrawDoCallbacks(VxlWidget *pCanvas);
void VxlItemDrawOverlay(VxlWidget *pCanvas);
float VxlItemDepth(const VxlTransform *pTransform, VxlItem *pItem);

/* =======================================================================================
 * vxlcull.cpp: culling for the selection render of viewport searches. vxlReferencePaths
 * is the switch to the reference paths that the faster ones are tested against:
 * REFERENCE_SELECT draws the whole scene in a selection render, REFERENCE_COORDS makes
 * coords build a replacement item, REFERENCE_DRAW draws without geometry buffers and the
 * texts' atlas, REFERENCE_COLORS asks Tk for every colour word.
 */
enum { REFERENCE_SELECT = 1, REFERENCE_COORDS = 2, REFERENCE_DRAW = 4, REFERENCE_COLORS = 8 };
extern int vxlReferencePaths;
int VxlCullDrawItems(VxlWidget *pCanvas);
void VxlCullInvalidate(VxlWidget *pCanvas, int nItem);
void VxlCullFree(VxlWidget *pCanvas);

/* =======================================================================================
 * vxlgeom.cpp: geometry buffers and the warm-up of a new context.
 *
 * Opaque solid faces (and opaque lines and points) of consecutive items of the draw list
 * that share one GL state are drawn from one GL buffer object with one draw call; the
 * buffer is built at the first draw after one of its items changed and reused by every
 * redraw until then. An item type that buffers its faces keeps a VxlGeomLink and
 * describes itself with a VxlGeomClass. With REFERENCE_DRAW in vxlReferencePaths (below)
 * every item and text (2dtext or label) draws the straightforward way instead (one
 * glBegin/glEnd a face, four bitmaps a text), which these faster paths must match pixel
 * for pixel.
 */
struct VxlGeomRun;
struct VxlGeomLink {
  VxlGeomRun *pRun; /* the run the item last joined, or null */
  int iMember;      /* the item's place in the run */
  int iFirst;       /* its first vertex in the run's buffer */
};
struct VxlGeomClass {
  unsigned int ePrimitive; /* GL_TRIANGLES, GL_LINES or GL_POINTS */
  int isLightable;         /* lit when the widget has lights: vertices carry normals */
  VxlGeomLink *(*xLink)(VxlItem *pItem);
  /* Whether two items draw under the same GL state (colour or material). */
  int (*xSameState)(VxlItem *pA, VxlItem *pB);
  int (*xBuffered)(VxlItem *pItem); /* the item draws from a buffer now */
  int (*xCount)(VxlItem *pItem);    /* vertices of its primitives */
  int (*xTextured)(VxlItem *pItem); /* its vertices carry texture coordinates (may be null) */
  int (*xColored)(VxlItem *pItem);  /* its vertices carry RGBA colours (may be null) */
  /* Writes the primitives' positions, each followed by its normal when isLit, its
   * texture coordinates when textured and its four colour floats when coloured. */
  void (*xEmit)(VxlItem *pItem, int isLit, float *aOut);
  void (*xState)(VxlItem *pItem);
  void (*xStateEnd)(VxlItem *pItem);
};
void VxlGeomDraw(VxlWidget *pCanvas, VxlItem *pItem, const VxlGeomClass *pClass);
int VxlGeomPickable(VxlItem *pItem, const VxlGeomClass *pClass);
void VxlGeomForget(VxlItem *pItem, const VxlGeomClass *pClass);
void VxlGeomWarmUp(VxlWidget *pCanvas);

/* =======================================================================================
 * vxlatlas.cpp: the texts' atlas, one alpha texture per widget, and the batch of textured
 * quads that draws runs of texts (the pictures of 2dtext and label items; "label" in the
 * names below means any such text).
 */

/* A text's place in the atlas, w x h texels at (x, y); void unless iGen is the atlas's
 * current generation. */
struct VxlLabelSlot {
  int x, y;
  int w, h;
  int iGen;
};
int VxlLabelIsPlaced(VxlWidget *pCanvas, const VxlLabelSlot *pSlot);
int VxlLabelPlace(VxlWidget *pCanvas, int w, int h, VxlLabelSlot *pSlot);
void VxlLabelRelease(VxlWidget *pCanvas, VxlLabelSlot *pSlot);
void VxlLabelUpload(VxlWidget *pCanvas, const VxlLabelSlot *pSlot, const unsigned char *aTexel);
void VxlLabelQuad(VxlWidget *pCanvas, const VxlLabelSlot *pSlot, int x, int y, const float *aRgb);
void VxlLabelFlush(VxlWidget *pCanvas);
void VxlLabelAtlasFree(VxlWidget *pCanvas);

/* =======================================================================================
 * vxlcamera.cpp: the camera and bounding spheres.
 */

void VxlDrawCamera(VxlWidget *pCanvas);
int VxlBoundingSphere(VxlWidget *pCanvas, Tcl_Obj *pSearch, int *pIsFound, float *pRadius,
                      float *pX, float *pY, float *pZ);
int VxlCameraTransform(VxlWidget *pCanvas, const VxlTransform *pTransform);

/* =======================================================================================
 * The item types: each type's file exports its accessor.
 */

/* vxlpolygon.cpp */
const VxlItemType *VxlPolygon();

/* vxlline.cpp */
const VxlItemType *VxlLine();
const VxlItemType *VxlPoint();

/* vxllight.cpp; VxlDrawLights sets up the enabled lights for a scene pass. */
const VxlItemType *VxlLight();
int VxlDrawLights(VxlWidget *pCanvas);

/* vxloverlay.cpp: the 2dline and 2dpolygon types, and what every overlay type draws with. */
const VxlItemType *Vxl2dLine();
const VxlItemType *Vxl2dPolygon();
int VxlOverlayUsesXlib(const VxlWidget *pCanvas);
XColor *VxlOverlayColor(VxlWidget *pCanvas, const VxlColor &color);
void VxlLoadOverlayProjection(VxlWidget *pCanvas);
void VxlUnloadOverlayProjection();
/* The one-pixel lines of a wide 2dline's segment that can reach a width x height picture;
 * vxlOverlayDrawsWholeBand set draws them all instead, the reference for the tests. */
void VxlOverlayVisibleBand(const VxlVertex &a, const VxlVertex &b, int isAlongX, int width,
                           int height, int *pLo, int *pHi);
extern int vxlOverlayDrawsWholeBand;

/*
 * vxltext.cpp: the 2dtext type, its bitmaps, and the text drawing it shares with the label
 * type. A look is what the item's options say the text is; the picture is what is cached
 * from it for OpenGL (the size of the box over all lines, the four level bitmaps and
 * their inked part's place in the atlas), valid while the item's ITEMFLAG_BITMAP_VALID is
 * set. The item's drawing request ends with VxlTextRunEnd, drawn or not.
 */
const VxlItemType *VxlText();
struct VxlTextLook {
  const VxlColor *pColor;
  Tk_Font font;
  const char *zText;
  Tk_Justify justify;
};
struct VxlTextPicture {
  int boxWidth; /* the whole text's box, as measured for the bitmaps */
  int boxHeight;
  int isPartial; /* the bitmaps hold only the part of the box inside the window */
  int bitmapX;   /* the part of the box the bitmaps hold: its top-left corner and size */
  int bitmapY;
  int bitmapWidth;
  int bitmapHeight;
  unsigned char *aBitmap[4]; /* one block from VxlAlloc addressed by aBitmap[0]; null when
                              * the text has no pixels to draw */
  VxlLabelSlot slot;         /* the place in the widget's atlas of the bitmaps' inked part */
  int inkX, inkY;            /* that part's bottom-left corner in the bitmaps */
  float slotAlpha;           /* the alpha its texels there were made for */
};
void VxlTextBoxCorner(Tk_Anchor anchor, float x, float y, int w, int h, float *pLeft,
                      float *pBottom);
void VxlTextDraw(VxlWidget *pCanvas, VxlItem *pItem, const VxlTextLook &look,
                 VxlTextPicture *pPicture, Tk_Anchor anchor, float x, float y);
int VxlTextPick(VxlItem *pItem, const VxlTextLook &look, const VxlTextPicture *pPicture,
                Tk_Anchor anchor, float x, float y, const VxlPickEnv *pEnv);
void VxlTextRunEnd(VxlWidget *pCanvas);
void VxlTextPictureFree(VxlWidget *pCanvas, VxlTextPicture *pPicture);
int VxlPixelToBit(XImage *pImage, int x, int y);
void VxlTextCreateBitmap(unsigned char *aBitmap[4], XImage *pImage, int w, int h);

/* vxllabel.cpp: the label type, text at a 3-D point. */
const VxlItemType *VxlLabel();
void VxlLabelPassDone(VxlWidget *pCanvas);

/* =======================================================================================
 * vxlantialias.cpp: round points and reading a multisampled frame.
 */

void VxlRoundPointsBegin(VxlWidget *pCanvas);
void VxlRoundPointsEnd();
void VxlReadPixels(int width, int height, unsigned char *aRgba);

/* =======================================================================================
 * vxlmain.cpp: entry points, widget creation and destruction, configure and cget.
 */

extern "C" int Voxlane_Init(Tcl_Interp *interp);
extern "C" int Voxlane_SafeInit(Tcl_Interp *interp);
Tcl_ObjCmdProc VxlWidgetConfigure;
Tcl_ObjCmdProc VxlWidgetCget;

/* =======================================================================================
 * vxldraw.cpp: the idle redraw, the scene pass and the saveunder pixmap.
 */

void VxlDrawWhenIdle(VxlWidget *pCanvas, int eState);
void VxlDrawIdleProc(ClientData clientData);
void VxlDrawServe(VxlWidget *pCanvas);
void VxlDrawScene(VxlWidget *pCanvas, unsigned char *aReadback);
void VxlDrawNow(VxlWidget *pCanvas);

/* =======================================================================================
 * vxlcmd.cpp: the widget command, its subcommand table and the item subcommands.
 */

Tcl_ObjCmdProc VxlWidgetCommand;

/* =======================================================================================
 * vxlquery.cpp: find, bbox, boundingsphere, statistics, segment and projection.
 */

Tcl_ObjCmdProc VxlWidgetFind;
Tcl_ObjCmdProc VxlWidgetBbox;
Tcl_ObjCmdProc VxlWidgetBoundingsphere;
Tcl_ObjCmdProc VxlWidgetStatistics;
Tcl_ObjCmdProc VxlWidgetSegment;
Tcl_ObjCmdProc VxlWidgetProjection;

/* =======================================================================================
 * vxlsnapshot.cpp: ::voxlane::snapshot.
 */

Tcl_ObjCmdProc VxlSnapshotCommand;

/* =======================================================================================
 * vxlpick.cpp: picking by geometry and the pick subcommand. The types' xPick operations
 * test their items against the window point, its tolerance and the pick ray, and report
 * the hit.
 */

struct VxlPickEnv {
  VxlWidget *pCanvas;
  double x, y;              /* the window point, pixels from the top-left corner */
  double closeenough;       /* -closeenough in pixels, never negative */
  double width, height;     /* the window's size */
  int hasProjection;        /* 0 when the camera gives no projection: no 3-D item is hit */
  double m[16];             /* world to device coordinates, row by row */
  double aNear[3], aFar[3]; /* the world points under (x, y) on the near and far planes */
};

struct VxlPickHit {
  VxlItem *pItem;
  int iPart;        /* face, segment, point or list index; 0 for text */
  double depth;     /* window depth of the hit, 0 (near plane) to 1; 0 for overlay items */
  double aPoint[3]; /* world point of the hit on a 3-D item */
  double layer;     /* an overlay item's -layer */
  int isOverlay;
  int iOrder; /* an overlay item's place in the overlay list, 0 for the newest */
};

/* The clip coordinates (x, y, z, w) of a world point: device coordinates times w. */
inline void VxlPickClip(const VxlPickEnv *pEnv, const VxlVertex &v, double aClip[4]) {
  const double *m = pEnv->m;
  for (int r = 0; r < 4; r++) {
    aClip[r] = m[4 * r] * v.x + m[4 * r + 1] * v.y + m[4 * r + 2] * v.z + m[4 * r + 3];
  }
}

/* The window position (pixels from the top-left) of clip coordinates with w > 0. */
inline void VxlPickWindow(const VxlPickEnv *pEnv, const double aClip[4], double *pX, double *pY) {
  double f = 0.5 / aClip[3];
  *pX = (aClip[0] * f + 0.5) * pEnv->width;
  *pY = (aClip[1] * f + 0.5) * pEnv->height;
}

int VxlPickInDepth(const double aClip[4]);
double VxlPickClipDepth(const double aClip[4]);
double VxlPickDistance2d(double x, double y, double ax, double ay, double bx, double by,
                         double *pT);
int VxlPickSegment(const VxlPickEnv *pEnv, const double aA[4], const double aB[4], double fReach,
                   double *pS, double *pDepth);
int VxlPickFace(const VxlPickEnv *pEnv, const VxlVertex *aVertex, const int *aIdx, int n,
                double aPoint[3], double *pDepth);
int VxlPickInside2d(double x, double y, const VxlVertex *aV, int n);
int VxlPickNearest(VxlWidget *pCanvas, double x, double y, VxlPickHit *pHit);
int VxlPickAll(VxlWidget *pCanvas, double x, double y, VxlPickHit **paHit);
Tcl_ObjCmdProc VxlWidgetPick;

/* =======================================================================================
 * vxlbind.cpp: item bindings, the current item and <<CameraChanged>>. The widget core calls
 * the hooks at creation and destruction, after every full redraw, and when an item is
 * deleted, replaced by coords or configured.
 */

void VxlBindInit(VxlWidget *pCanvas);
void VxlBindDestroy(VxlWidget *pCanvas);
void VxlBindRedrawn(VxlWidget *pCanvas);
void VxlBindItemDeleted(VxlWidget *pCanvas, VxlItem *pItem);
void VxlBindItemReplaced(VxlWidget *pCanvas, VxlItem *pOld, VxlItem *pNew);
void VxlBindCheckCurrent(VxlWidget *pCanvas);
VxlItem *VxlBindCurrent(VxlWidget *pCanvas);
int VxlBindPickCount(VxlWidget *pCanvas);
Tcl_ObjCmdProc VxlWidgetBind;

/* =======================================================================================
 * src/unix/vxlunixgl.cpp: native windows and GL contexts.
 */

/*
 * These are the only functions that choose GL visuals, create native windows, or talk to
 * the GL window-system binding.
 *
 * VxlpMakeWindow     Creates and maps the native child window of tkwin under parent. When a
 *                    GL-capable visual exists it is chosen first and given to Tk, so the
 *                    window is made with it; *ppNative receives the record of that visual
 *                    (null when none was found). *pnSample is the number of samples per
 *                    pixel asked for (0: no multisampling); a multisampled visual with
 *                    that count, or else the nearest count the display offers, is chosen,
 *                    and *pnSample receives the count obtained (0 when there is none).
 *                    Returns the window; it is never None unless Xlib itself fails.
 * VxlpFreeNative     Releases what VxlpMakeWindow kept (the colormap, the visual record).
 * VxlpCreateContext  Makes a context for the native window's visual and binds it to the
 *                    window. Returns null with a static message in *pzError on failure.
 * VxlpMakeCurrent    Directs later GL calls to the context and its window; returns 0 when the
 *                    context is detached (window unmapped) or cannot be made current.
 * VxlpSetDrawable    Binds the context to its window (isBound 1) or detaches it (0).
 * VxlpSwapBuffers    Shows the drawn frame (a buffer swap, or a flush when single-buffered).
 * VxlpDrawableSize   The current size of the native window's drawable.
 * VxlpResizeWindow   Gives the native window the size.
 * VxlpCopyArea       Copies the top-left width x height of a pixmap into the native window.
 * VxlpDestroyContext Detaches and destroys the context.
 * VxlpIsCurrent      Non-zero when the context is the one that receives GL calls now.
 * VxlpMakeCurrentForRelease
 *                    Makes the context current so that objects it owns can be deleted,
 *                    also while its window is unmapped; returns 0 when that fails.
 */
Window VxlpMakeWindow(Tk_Window tkwin, Window parent, int *pnSample, VxlNative **ppNative);
void VxlpFreeNative(Tk_Window tkwin, VxlNative *pNative);
VxlContext *VxlpCreateContext(Tk_Window tkwin, VxlNative *pNative, const char **pzError);
int VxlpMakeCurrent(VxlContext *pContext);
void VxlpSetDrawable(VxlContext *pContext, int isBound);
void VxlpSwapBuffers(VxlContext *pContext);
void VxlpDrawableSize(VxlContext *pContext, int *pWidth, int *pHeight);
void VxlpResizeWindow(Tk_Window tkwin, int width, int height);
void VxlpCopyArea(Tk_Window tkwin, Pixmap pixmap, GC gc, int width, int height);
void VxlpDestroyContext(VxlContext *pContext);
int VxlpIsCurrent(VxlContext *pContext);
int VxlpMakeCurrentForRelease(VxlContext *pContext);

/* =======================================================================================
 * src/unix/vxlunixoffscreen.cpp: off-screen pictures.
 */

/*
 * VxlpOffscreenLimit   The largest picture the context's renderer offers (0 x 0: none).
 * VxlpOffscreenCreate  Makes a width x height picture (RGBA and depth, nSamples samples a
 *                      pixel, 0 for one) and directs the context's drawing and reading to
 *                      it, also for an unmapped window; null with a static message in
 *                      *pzError when it cannot be had.
 * VxlpOffscreenResolve Resolves a multisampled picture into one of one sample a pixel,
 *                      which then receives the drawing and reading; once.
 * VxlpOffscreenDelete  Releases it; the context draws into its window again.
 */
struct VxlOffscreen;
void VxlpOffscreenLimit(VxlContext *pContext, int *pWidth, int *pHeight);
VxlOffscreen *VxlpOffscreenCreate(VxlContext *pContext, int width, int height, int nSamples,
                                  const char **pzError);
void VxlpOffscreenResolve(VxlOffscreen *pOffscreen);
void VxlpOffscreenDelete(VxlOffscreen *pOffscreen);

/* =======================================================================================
 * src/unix/vxlunixpixel.cpp: X images and their pixel conversions.
 */

/*
 * VxlpRgbaToPixmap   Writes top-down RGBA rows into a pixmap of the window's visual.
 * VxlpPixmapToRgba   Reads a pixmap of the window's visual as top-down RGBA rows, opaque;
 *                    returns 0 when the server gives no image.
 * VxlpImagePixel     The pixel value at (x, y) of an image read with XGetImage.
 * VxlpDestroyImage   Releases an image read with XGetImage.
 * VxlpEightBitTrueColor
 *                    Non-zero when the window's visual is TrueColor with 8 bits for each
 *                    of red, green and blue.
 */
void VxlpRgbaToPixmap(Tk_Window tkwin, Pixmap pixmap, const unsigned char *aRgba, int width,
                      int height);
int VxlpPixmapToRgba(Tk_Window tkwin, Pixmap pixmap, int width, int height, unsigned char *aRgba);
unsigned long VxlpImagePixel(XImage *pImage, int x, int y);
void VxlpDestroyImage(XImage *pImage);
int VxlpEightBitTrueColor(Tk_Window tkwin);

#endif /* VXLINT_H */
