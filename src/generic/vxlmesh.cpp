/*
 * vxlmesh.cpp --
 *
 *   The mesh item type: faces given as flat arrays, a list of vertices and a list of
 *   0-based vertex indices (three a triangle or four a quad), or a structured grid of
 *   vertices whose quads are implied. Every array option takes a Tcl list or a byte array
 *   of a declared format (the -...format options), read straight into the item's arrays.
 *   The item keeps its vertices once (the common record's), four bytes an index and four a
 *   colour; normals are computed while the GL buffer is filled and not kept.
 *
 *   A mesh draws from a GL buffer of its own, the vertices in blocks by attribute (positions,
 *   normals, colours) and an index buffer of the faces' triangles and edges. Faces that
 *   shade alike at a shared vertex (unlit, smooth or with given normals) share it; flat lit
 *   faces and faces of colours of their own give every corner a vertex of its own. The
 *   triangles and edges are those that a polygon item of the same faces draws, in the same
 *   order and with the same values, so the pictures are the same. New vertices, normals,
 *   colours or scalars of as many vertices replace the blocks they change alone.
 */
#include "vxlbase.h"
#include "vxlcolormap.h"
#include "vxlcolorwords.h"
#include "vxldraw.h"
#include "vxlexport.h"
#include "vxlfaceindex.h"
#include "vxlgeom.h"
#include "vxlitem.h"
#include "vxllimit.h"
#include "vxloptions.h"
#include "vxlpick.h"
#include "vxlplat.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum { MESH_SOLID = 0, MESH_OUTLINE = 1, MESH_BOTH = 2 };
const char *const MeshStyles[] = {"solid", "outline", "both", nullptr};

/* The formats of the array options: numbers of a list, or the bytes of a byte array. */
enum { REAL_LIST = 0, REAL_FLOAT32 = 1, REAL_FLOAT64 = 2 };
const char *const RealFormats[] = {"list", "float32", "float64", nullptr};
enum { INT_LIST = 0, INT_INT32 = 1 };
const char *const IntFormats[] = {"list", "int32", nullptr};
enum { COLOR_LIST = 0, COLOR_RGBA8 = 1 };
const char *const ColorFormats[] = {"list", "rgba8", nullptr};

/* The array options, in the order of VxlMeshItem.apPending. */
enum MeshData {
  DATA_VERTICES,
  DATA_FACES,
  DATA_QUADS,
  DATA_GRID,
  DATA_NORMALS,
  DATA_COLORS,
  DATA_FACECOLORS,
  DATA_SCALARS,
  N_DATA
};

/* How the faces were given. */
enum MeshTopology { TOPO_NONE, TOPO_FACES, TOPO_QUADS, TOPO_GRID };

/* What changed since the GL buffer was last filled. */
enum {
  DIRTY_POSITIONS = 1, /* the vertices moved (computed normals follow them) */
  DIRTY_NORMALS = 2,
  DIRTY_COLORS = 4,
  DIRTY_LAYOUT = 8 /* the faces, or which arrays there are: the buffer is made again */
};

/* The colours a buffer's vertices carry: none (lit by the materials), -color as four
 * floats (unlit), or four bytes from -colors, -facecolors or -scalars. */
enum { TONE_NONE, TONE_FLAT, TONE_BYTES };

/* The shape of a mesh's GL buffer: what its vertices carry and how many there are. */
struct MeshLayout {
  int isLit;      /* faces are lit: the vertices carry normals */
  int isExpanded; /* every corner has a vertex of its own */
  int eTone;
  int hasFaces; /* the index buffer holds the faces' triangles, */
  int hasEdges; /* and after them their edges */
  int nVertex;
  int nTriangle; /* indices of the triangles, */
  int nEdge;     /* and of the edges */
};

/* The mesh's GL buffer and index buffer, made in pContext, and what they were filled from. */
struct MeshBuffer {
  GLuint glVertex;
  GLuint glIndex;
  VxlContext *pContext;
  MeshLayout layout;
  float aFlat[4]; /* -color, with TONE_FLAT */
  int smooth;     /* -smooth */
};

struct VxlMeshItem {
  VxlItem common;
  /* The new values of the array options that are yet to be read (references), else null. */
  Tcl_Obj *apPending[N_DATA];
  int eVertexFormat;
  int eFaceFormat;
  int eNormalFormat;
  int eColorFormat;
  int eScalarFormat;
  int style;
  int smooth;
  VxlColor color;
  VxlColor ambient;
  VxlColor diffuse;
  VxlColor specular;
  VxlColor edgecolor;
  double shininess;
  Tcl_Obj *pColormap; /* -colormap and -range, as Tk keeps them */
  Tcl_Obj *pRange;
  Tcl_Obj *pMapRead;   /* the values of -colormap and -range last read (references), */
  Tcl_Obj *pRangeRead; /* and what was read from them: */
  VxlColormap map;     /* the map, when pMapRead is not null */
  int isRange;         /* -range gave the range lo to hi; else the scalars' own */
  double lo, hi;
  /* The faces: nFace of nCorner corners each, aIdx[f * nCorner + c]. */
  int eTopology;
  int nCorner;
  int nFace;
  int *aIdx = nullptr;
  int iMaxIdx;           /* the greatest vertex index the faces use */
  int nx, ny;            /* -grid */
  float *aNormal;        /* -normals, three a vertex, or null */
  unsigned char *aColor; /* -colors (a vertex) or -facecolors (a face), four bytes each */
  int isFaceColor;
  int isColorAlpha;     /* some colour of aColor is not opaque */
  double *aScalar;      /* -scalars, one a vertex, or null */
  VxlFaceIndex *pIndex; /* the faces' index for picks, made at the first pick */
  int isIndexStale;     /* the vertices moved since: the next pick refits the index */
  unsigned int dirty;
  MeshBuffer buf;
};

#define MOFF(f) static_cast<Tcl_Size>(offsetof(VxlMeshItem, f))
#define DOFF(i) static_cast<Tcl_Size>(offsetof(VxlMeshItem, apPending) + (i) * sizeof(Tcl_Obj *))

/* ---------------------------------------------------------------------------------------
 * The array options. Tk keeps no value object for them: a set takes a reference to the new
 * value as pending, and the mesh reads it once every option is set (meshApply), under the
 * formats then in force, and lets it go. cget gives the current arrays as flat lists.
 */

Tcl_Obj *dataValue(const VxlMeshItem *p, MeshData eData);

int dataSet(ClientData, Tcl_Interp *, Tk_Window, Tcl_Obj **ppValue, char *pRecord, Tcl_Size iOffset,
            char *pSave, int) {
  Tcl_Obj **ppField = reinterpret_cast<Tcl_Obj **>(pRecord + iOffset);
  VxlIncrRefCount(*ppValue);
  if (pSave != nullptr) {
    *reinterpret_cast<Tcl_Obj **>(pSave) = *ppField;
  } else if (*ppField != nullptr) {
    VxlDecrRefCount(*ppField);
  }
  *ppField = *ppValue;
  return TCL_OK;
}

Tcl_Obj *dataGet(ClientData clientData, Tk_Window, char *pRecord, Tcl_Size) {
  MeshData eData = static_cast<MeshData>(reinterpret_cast<intptr_t>(clientData));
  return dataValue(reinterpret_cast<VxlMeshItem *>(pRecord), eData);
}

void dataRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  *reinterpret_cast<Tcl_Obj **>(pField) = *reinterpret_cast<Tcl_Obj **>(pSave);
  *reinterpret_cast<Tcl_Obj **>(pSave) = nullptr;
}

void dataFree(ClientData, Tk_Window, char *pField) {
  Tcl_Obj **ppField = reinterpret_cast<Tcl_Obj **>(pField);
  if (*ppField != nullptr) VxlDecrRefCount(*ppField);
  *ppField = nullptr;
}

#define DATA_TYPE(e) \
  { "meshdata", dataSet, dataGet, dataRestore, dataFree, reinterpret_cast<ClientData>(e) }
const Tk_ObjCustomOption aDataOption[N_DATA] = {
    DATA_TYPE(DATA_VERTICES),   DATA_TYPE(DATA_FACES),   DATA_TYPE(DATA_QUADS),
    DATA_TYPE(DATA_GRID),       DATA_TYPE(DATA_NORMALS), DATA_TYPE(DATA_COLORS),
    DATA_TYPE(DATA_FACECOLORS), DATA_TYPE(DATA_SCALARS)};
#undef DATA_TYPE

/* A row of an array option: no default is set at creation (an absent option reads as not
 * given). */
constexpr Tk_OptionSpec dataRow(const char *zName, MeshData eData) {
  return {
      TK_OPTION_CUSTOM,    zName, nullptr, nullptr, "", -1, DOFF(eData), TK_OPTION_DONT_SET_DEFAULT,
      &aDataOption[eData], 0};
}

constexpr Tk_OptionSpec tableRow(const char *zName, const char *zDefault, Tcl_Size iField,
                                 const char *const *azTable) {
  return {TK_OPTION_STRING_TABLE, zName, nullptr, nullptr, zDefault, -1, iField, 0, azTable, 0};
}

/* The mesh options, after the common rows; -color comes before the options it abbreviates,
 * which Tk's look-up of an exact name needs. */
constexpr Tk_OptionSpec aMeshRow[] = {
    VxlColorRow("-color", "white", MOFF(color)),
    dataRow("-vertices", DATA_VERTICES),
    dataRow("-faces", DATA_FACES),
    dataRow("-quads", DATA_QUADS),
    dataRow("-grid", DATA_GRID),
    dataRow("-normals", DATA_NORMALS),
    dataRow("-colors", DATA_COLORS),
    dataRow("-facecolors", DATA_FACECOLORS),
    dataRow("-scalars", DATA_SCALARS),
    tableRow("-vertexformat", "list", MOFF(eVertexFormat), RealFormats),
    tableRow("-faceformat", "list", MOFF(eFaceFormat), IntFormats),
    tableRow("-normalformat", "list", MOFF(eNormalFormat), RealFormats),
    tableRow("-colorformat", "list", MOFF(eColorFormat), ColorFormats),
    tableRow("-scalarformat", "list", MOFF(eScalarFormat), RealFormats),
    tableRow("-style", "solid", MOFF(style), MeshStyles),
    {TK_OPTION_DOUBLE, "-shininess", nullptr, nullptr, "0.0", -1, MOFF(shininess), 0, nullptr, 0},
    VxlColorRow("-ambient", "0.2 0.2 0.2 1.0", MOFF(ambient)),
    VxlColorRow("-diffuse", "0.8 0.8 0.8 1.0", MOFF(diffuse)),
    VxlColorRow("-specular", "0.0 0.0 0.0 1.0", MOFF(specular)),
    VxlColorRow("-edgecolor", "black", MOFF(edgecolor)),
    {TK_OPTION_BOOLEAN, "-smooth", nullptr, nullptr, "0", -1, MOFF(smooth), 0, nullptr, 0},
    {TK_OPTION_STRING, "-colormap", nullptr, nullptr, "viridis", MOFF(pColormap), -1, 0, nullptr,
     0},
    {TK_OPTION_STRING, "-range", nullptr, nullptr, "", MOFF(pRange), -1, 0, nullptr, 0},
};

#undef MOFF
#undef DOFF

const VxlItemType *meshType();

/* ---------------------------------------------------------------------------------------
 * Reading the arrays.
 */

/* The name of an array option. */
const char *dataName(MeshData eData) {
  static const char *const az[N_DATA] = {"-vertices", "-faces",  "-quads",      "-grid",
                                         "-normals",  "-colors", "-facecolors", "-scalars"};
  return az[eData];
}

/*
 * What an array holds and what it must hold: nPer values for each of its items (vertices,
 * faces), which the messages name; nItem items exactly, or any number (nItem -1) but at
 * least one.
 */
struct ArrayShape {
  MeshData eData;
  int nPer;
  int nItem;
  const char *zItem; /* "vertex", "face" */
  const char *zUnit; /* what the list holds: "numbers", "colors" */
};

/* The plural of an item's name. */
const char *plural(const char *zItem) {
  return strcmp(zItem, "vertex") == 0 ? "vertices" : "faces";
}

/*
 * countError --
 *   The message of an array of nGot units (list elements, or bytes of nByte each value of
 *   format zFormat when nByte > 0) that does not fit its shape.
 */
int countError(Tcl_Interp *interp, const ArrayShape &shape, long long nGot, int nByte,
               const char *zFormat) {
  long long nPer = static_cast<long long>(shape.nPer) * (nByte > 0 ? nByte : 1);
  const char *zUnit = nByte > 0 ? "bytes" : shape.zUnit;
  Tcl_Obj *pEach =
      nByte > 0 ? Tcl_ObjPrintf("%d %s", shape.nPer, zFormat) : Tcl_ObjPrintf("%d", shape.nPer);
  Tcl_IncrRefCount(pEach);
  Tcl_Obj *pMsg;
  if (shape.nItem < 0) {
    pMsg = Tcl_ObjPrintf(
        "bad %s: %lld %s, expected a multiple of %lld (%s for each %s), at least "
        "one",
        dataName(shape.eData), nGot, zUnit, nPer, Tcl_GetString(pEach), shape.zItem);
  } else {
    pMsg =
        Tcl_ObjPrintf("bad %s: %lld %s, expected %lld (%s for each of %d %s)",
                      dataName(shape.eData), nGot, zUnit, nPer * shape.nItem, Tcl_GetString(pEach),
                      shape.nItem, shape.nItem == 1 ? shape.zItem : plural(shape.zItem));
  }
  Tcl_DecrRefCount(pEach);
  Tcl_SetObjResult(interp, pMsg);
  return TCL_ERROR;
}

/* Prefixes the option's name to the message Tcl left for one of its values. */
int valueError(Tcl_Interp *interp, MeshData eData) {
  Tcl_SetObjResult(interp,
                   Tcl_ObjPrintf("bad %s: %s", dataName(eData), Tcl_GetStringResult(interp)));
  return TCL_ERROR;
}

/* The bytes of a byte array value, or null with a message when it is none. */
const unsigned char *valueBytes(Tcl_Interp *interp, MeshData eData, Tcl_Obj *pValue,
                                Tcl_Size *pnByte) {
  const unsigned char *z = Tcl_GetByteArrayFromObj(pValue, pnByte);
  if (z == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad %s: expected a byte array", dataName(eData)));
  }
  return z;
}

/* Whether a count of values fits the shape; *pnItem receives the items. */
int isCountFit(const ArrayShape &shape, long long nValue, int *pnItem) {
  if (shape.nItem >= 0) {
    *pnItem = shape.nItem;
    return nValue == static_cast<long long>(shape.nItem) * shape.nPer;
  }
  if (nValue <= 0 || nValue % shape.nPer != 0 || nValue / shape.nPer > INT_MAX / 4) return 0;
  *pnItem = static_cast<int>(nValue / shape.nPer);
  return 1;
}

/*
 * readReals --
 *   Reads a value of real numbers in eFormat (REAL_*) that fits shape into a new block of
 *   T (*paOut, from VxlAlloc) and sets *pnItem. On error leaves a message and has taken
 *   nothing. Byte arrays are read in the machine's order, as binary format f and d write.
 */
template <class T>
int readReals(Tcl_Interp *interp, Tcl_Obj *pValue, int eFormat, const ArrayShape &shape, T **paOut,
              int *pnItem) {
  long long nValue;
  const unsigned char *zByte = nullptr;
  Tcl_Obj **apElem = nullptr;
  int nByte = eFormat == REAL_FLOAT32 ? 4 : (eFormat == REAL_FLOAT64 ? 8 : 0);
  if (eFormat == REAL_LIST) {
    Tcl_Size n;
    if (Tcl_ListObjGetElements(interp, pValue, &n, &apElem) != TCL_OK) {
      return valueError(interp, shape.eData);
    }
    nValue = n;
  } else {
    Tcl_Size n;
    zByte = valueBytes(interp, shape.eData, pValue, &n);
    if (zByte == nullptr) return TCL_ERROR;
    if (n % nByte != 0) return countError(interp, shape, n, nByte, RealFormats[eFormat]);
    nValue = n / nByte;
  }
  if (!isCountFit(shape, nValue, pnItem)) {
    return countError(interp, shape, nByte > 0 ? nValue * nByte : nValue, nByte,
                      RealFormats[eFormat]);
  }
  if (VxlItemBytes(interp, nValue * static_cast<long long>(sizeof(T))) < 0) return TCL_ERROR;
  VxlAllocGuard block(VxlAlloc(static_cast<int>(nValue * static_cast<long long>(sizeof(T)))));
  T *aOut = static_cast<T *>(block.z);
  if (eFormat == REAL_LIST) {
    for (long long i = 0; i < nValue; i++) {
      double v;
      if (VxlGetDouble(interp, apElem[i], &v) != TCL_OK) return valueError(interp, shape.eData);
      aOut[i] = static_cast<T>(v);
    }
  } else if (eFormat == REAL_FLOAT32) {
    for (long long i = 0; i < nValue; i++) {
      float v;
      memcpy(&v, zByte + 4 * i, 4);
      aOut[i] = static_cast<T>(v);
    }
  } else {
    for (long long i = 0; i < nValue; i++) {
      double v;
      memcpy(&v, zByte + 8 * i, 8);
      aOut[i] = static_cast<T>(v);
    }
  }
  *paOut = static_cast<T *>(block.release());
  return TCL_OK;
}

/* The message of a vertex index out of range. */
int indexError(Tcl_Interp *interp, MeshData eData, long long iAt, long long iValue, int nVertex) {
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad %s: index %lld at position %lld is out of range: "
                                         "the mesh has %d vertices, 0 to %d",
                                         dataName(eData), iValue, iAt, nVertex, nVertex - 1));
  return TCL_ERROR;
}

/*
 * readIndices --
 *   Reads a value of vertex indices in eFormat (INT_*) that fits shape, each below nVertex,
 *   into a new block (*paOut) and sets *pnItem and *piMax (the greatest index). Byte arrays
 *   hold little-endian 32-bit integers, as binary format i writes them. On error leaves a
 *   message and has taken nothing.
 */
int readIndices(Tcl_Interp *interp, Tcl_Obj *pValue, int eFormat, const ArrayShape &shape,
                int nVertex, int **paOut, int *pnItem, int *piMax) {
  long long nValue;
  const unsigned char *zByte = nullptr;
  Tcl_Obj **apElem = nullptr;
  if (eFormat == INT_LIST) {
    Tcl_Size n;
    if (Tcl_ListObjGetElements(interp, pValue, &n, &apElem) != TCL_OK) {
      return valueError(interp, shape.eData);
    }
    nValue = n;
  } else {
    Tcl_Size n;
    zByte = valueBytes(interp, shape.eData, pValue, &n);
    if (zByte == nullptr) return TCL_ERROR;
    if (n % 4 != 0) return countError(interp, shape, n, 4, IntFormats[eFormat]);
    nValue = n / 4;
  }
  if (!isCountFit(shape, nValue, pnItem)) {
    return countError(interp, shape, zByte != nullptr ? 4 * nValue : nValue,
                      zByte != nullptr ? 4 : 0, IntFormats[eFormat]);
  }
  if (VxlItemBytes(interp, nValue * 4) < 0) return TCL_ERROR;
  VxlAllocGuard block(VxlAlloc(static_cast<int>(nValue * 4)));
  int *aOut = static_cast<int *>(block.z);
  int iMax = 0;
  for (long long i = 0; i < nValue; i++) {
    long long v;
    if (zByte != nullptr) {
      const unsigned char *b = zByte + 4 * i;
      v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                               static_cast<uint32_t>(b[2]) << 16 |
                               static_cast<uint32_t>(b[3]) << 24);
    } else {
      Tcl_WideInt w;
      if (Tcl_GetWideIntFromObj(interp, apElem[i], &w) != TCL_OK) {
        return valueError(interp, shape.eData);
      }
      v = w;
    }
    if (v < 0 || v >= nVertex) return indexError(interp, shape.eData, i, v, nVertex);
    aOut[i] = static_cast<int>(v);
    if (aOut[i] > iMax) iMax = aOut[i];
  }
  *piMax = iMax;
  *paOut = static_cast<int *>(block.release());
  return TCL_OK;
}

/*
 * readColors --
 *   Reads a value of colours that fits shape (nPer 1): a list of colours in any form -color
 *   takes, or with COLOR_RGBA8 a byte array of red, green, blue and alpha bytes a colour,
 *   into a new block of four bytes a colour (*paOut). On error leaves a message and has
 *   taken nothing.
 */
int readColors(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, int eFormat,
               const ArrayShape &shape, unsigned char **paOut) {
  int nItem;
  if (eFormat == COLOR_RGBA8) {
    Tcl_Size n;
    const unsigned char *zByte = valueBytes(interp, shape.eData, pValue, &n);
    if (zByte == nullptr) return TCL_ERROR;
    if (n % 4 != 0 || !isCountFit(shape, n / 4, &nItem)) {
      ArrayShape bytes = shape;
      bytes.nPer = 4;
      return countError(interp, bytes, n, 1, "bytes rgba8");
    }
    unsigned char *aOut = static_cast<unsigned char *>(VxlAlloc(static_cast<int>(n)));
    memcpy(aOut, zByte, n);
    *paOut = aOut;
    return TCL_OK;
  }
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pValue, &n, &apElem) != TCL_OK) {
    return valueError(interp, shape.eData);
  }
  if (!isCountFit(shape, n, &nItem)) return countError(interp, shape, n, 0, "");
  VxlAllocGuard block(VxlAlloc(static_cast<int>(4 * n)));
  unsigned char *aOut = static_cast<unsigned char *>(block.z);
  VxlColorReader reader;
  VxlColorReaderInit(&reader, tkwin);
  for (Tcl_Size i = 0; i < n; i++) {
    VxlColor color;
    color.pValue = nullptr;
    if (VxlReadColor(&reader, interp, apElem[i], &color) != TCL_OK) {
      return valueError(interp, shape.eData);
    }
    const float aRgba[4] = {color.red, color.green, color.blue, color.alpha};
    for (int c = 0; c < 4; c++) aOut[4 * i + c] = VxlColorByte(aRgba[c]);
  }
  *paOut = static_cast<unsigned char *>(block.release());
  return TCL_OK;
}

/* Whether a pending value is empty: a list of no elements, or a byte array of no bytes. */
int isEmptyValue(Tcl_Obj *pValue, int isList) {
  Tcl_Size n;
  if (isList) return Tcl_ListObjLength(nullptr, pValue, &n) == TCL_OK && n == 0;
  return Tcl_GetByteArrayFromObj(pValue, &n) != nullptr && n == 0;
}

/* ---------------------------------------------------------------------------------------
 * Applying the options: meshApply reads the pending arrays into a MeshRead, checks them
 * against each other and the item's arrays, then keeps them or lets them go.
 */

/* The arrays one application read, each in a block of its own until it is kept. */
struct MeshRead {
  int isVertices = 0;
  int nVertex = 0;
  VxlAllocGuard vertices{nullptr};
  int isTopology = 0;
  int eTopology = TOPO_NONE;
  int nCorner = 0, nFace = 0, iMaxIdx = 0, nx = 0, ny = 0;
  VxlAllocGuard indices{nullptr};
  int isNormals = 0;
  VxlAllocGuard normals{nullptr};
  int isColors = 0, isFaceColor = 0;
  VxlAllocGuard colors{nullptr};
  int isScalars = 0;
  VxlAllocGuard scalars{nullptr};
  int isMap = 0; /* -colormap was read into map */
  VxlColormap map = {};
  int isRange = 0, hasRange = 0;
  double lo = 0.0, hi = 0.0;
  ~MeshRead() {
    if (isMap) VxlColormapRelease(&map);
  }
};

/* Reads -range: empty for the scalars' own range, else two numbers. */
int readRange(Tcl_Interp *interp, Tcl_Obj *pValue, MeshRead *r) {
  Tcl_Size n = 0;
  Tcl_Obj **apElem;
  r->isRange = 1;
  if (Tcl_ListObjGetElements(nullptr, pValue, &n, &apElem) == TCL_OK && n == 0) return TCL_OK;
  if (n != 2 || Tcl_GetDoubleFromObj(nullptr, apElem[0], &r->lo) != TCL_OK ||
      Tcl_GetDoubleFromObj(nullptr, apElem[1], &r->hi) != TCL_OK) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad -range \"%s\": expected {min max}, two numbers, "
                                           "or {} for the scalars' own range",
                                           Tcl_GetString(pValue)));
    return TCL_ERROR;
  }
  r->hasRange = 1;
  return TCL_OK;
}

/* Reads -grid {nx ny}: whole numbers of at least 2 whose product is nVertex. */
int readGrid(Tcl_Interp *interp, Tcl_Obj *pValue, int nVertex, int isVertexGiven, MeshRead *r) {
  Tcl_Size n;
  Tcl_Obj **apElem;
  int aSize[2];
  if (Tcl_ListObjGetElements(interp, pValue, &n, &apElem) != TCL_OK) {
    return valueError(interp, DATA_GRID);
  }
  if (n != 2 || Tcl_GetIntFromObj(nullptr, apElem[0], &aSize[0]) != TCL_OK ||
      Tcl_GetIntFromObj(nullptr, apElem[1], &aSize[1]) != TCL_OK || aSize[0] < 2 || aSize[1] < 2) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad -grid \"%s\": expected {nx ny}, two whole numbers "
                                           "of at least 2",
                                           Tcl_GetString(pValue)));
    return TCL_ERROR;
  }
  long long nNeed = static_cast<long long>(aSize[0]) * aSize[1];
  if (nNeed != nVertex) {
    Tcl_SetObjResult(interp,
                     Tcl_ObjPrintf("bad -grid {%d %d}: expected %lld vertices (%d x %d), "
                                   "%s %d",
                                   aSize[0], aSize[1], nNeed, aSize[0], aSize[1],
                                   isVertexGiven ? "-vertices holds" : "the mesh has", nVertex));
    return TCL_ERROR;
  }
  int nx = aSize[0], ny = aSize[1];
  int nFace = (nx - 1) * (ny - 1);
  if (VxlItemBytes(interp, 16LL * nFace) < 0) return TCL_ERROR;
  r->indices.z = VxlAlloc(16 * nFace);
  int *aIdx = static_cast<int *>(r->indices.z);
  /* Row j, column i: vertex j * nx + i; a quad's corners go round as a polygon's do. */
  for (int j = 0; j + 1 < ny; j++) {
    for (int i = 0; i + 1 < nx; i++) {
      int *q = &aIdx[4 * (j * (nx - 1) + i)];
      q[0] = j * nx + i;
      q[1] = j * nx + i + 1;
      q[2] = (j + 1) * nx + i + 1;
      q[3] = (j + 1) * nx + i;
    }
  }
  r->eTopology = TOPO_GRID;
  r->nCorner = 4;
  r->nFace = nFace;
  r->iMaxIdx = nVertex - 1;
  r->nx = nx;
  r->ny = ny;
  return TCL_OK;
}

/* Reads the pending -faces, -quads or -grid (at most one) against nVertex vertices. */
int readTopology(VxlMeshItem *p, Tcl_Interp *interp, MeshRead *r) {
  static const MeshData aTopo[3] = {DATA_FACES, DATA_QUADS, DATA_GRID};
  int nGiven = 0;
  MeshData eGiven = DATA_FACES;
  for (MeshData e : aTopo) {
    if (p->apPending[e] != nullptr) {
      nGiven++;
      eGiven = e;
    }
  }
  if (nGiven > 1) {
    Tcl_SetObjResult(interp,
                     Tcl_NewStringObj("only one of -faces, -quads and -grid may be given", -1));
    return TCL_ERROR;
  }
  if (nGiven == 0) {
    if (p->eTopology == TOPO_NONE) {
      Tcl_SetObjResult(interp, Tcl_NewStringObj("missing -faces, -quads or -grid: a mesh needs "
                                                "its faces",
                                                -1));
      return TCL_ERROR;
    }
    /* The faces stay: they must fit the new number of vertices. */
    if (p->eTopology == TOPO_GRID && p->nx * p->ny != r->nVertex) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad -vertices: %d vertices, expected %d for -grid "
                                             "{%d %d}",
                                             r->nVertex, p->nx * p->ny, p->nx, p->ny));
      return TCL_ERROR;
    }
    if (p->iMaxIdx >= r->nVertex) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad -vertices: %d vertices, but the faces use "
                                             "vertex %d",
                                             r->nVertex, p->iMaxIdx));
      return TCL_ERROR;
    }
    return TCL_OK;
  }
  r->isTopology = 1;
  Tcl_Obj *pValue = p->apPending[eGiven];
  if (eGiven == DATA_GRID) return readGrid(interp, pValue, r->nVertex, r->isVertices, r);
  int nCorner = eGiven == DATA_FACES ? 3 : 4;
  ArrayShape shape = {eGiven, nCorner, -1, "face", "numbers"};
  int *aIdx = nullptr;
  if (readIndices(interp, pValue, p->eFaceFormat, shape, r->nVertex, &aIdx, &r->nFace,
                  &r->iMaxIdx) != TCL_OK) {
    return TCL_ERROR;
  }
  r->indices.z = aIdx;
  r->eTopology = eGiven == DATA_FACES ? TOPO_FACES : TOPO_QUADS;
  r->nCorner = nCorner;
  return TCL_OK;
}

/* The message of an array kept from before that no longer fits the vertices or faces. */
int staleError(Tcl_Interp *interp, MeshData eData, int nHeld, int nNeed, const char *zItem) {
  Tcl_SetObjResult(interp,
                   Tcl_ObjPrintf("bad %s: it holds values for %d %s, expected %d: give "
                                 "%s again or empty",
                                 dataName(eData), nHeld, plural(zItem), nNeed, dataName(eData)));
  return TCL_ERROR;
}

/* Reads the pending -normals, -colors, -facecolors and -scalars against r's vertices and
 * faces, and checks the kept ones against them. */
int readAttributes(VxlMeshItem *p, Tcl_Interp *interp, MeshRead *r) {
  int nVertex = r->nVertex, nFace = r->isTopology ? r->nFace : p->nFace;
  int nOld = p->common.nVertex;
  if (Tcl_Obj *pValue = p->apPending[DATA_NORMALS]) {
    r->isNormals = 1;
    if (!isEmptyValue(pValue, p->eNormalFormat == REAL_LIST)) {
      ArrayShape shape = {DATA_NORMALS, 3, nVertex, "vertex", "numbers"};
      float *a = nullptr;
      int n = 0;
      if (readReals(interp, pValue, p->eNormalFormat, shape, &a, &n) != TCL_OK) return TCL_ERROR;
      r->normals.z = a;
    }
  } else if (p->aNormal != nullptr && nOld != nVertex) {
    return staleError(interp, DATA_NORMALS, nOld, nVertex, "vertex");
  }
  Tcl_Obj *pColors = p->apPending[DATA_COLORS], *pFaceColors = p->apPending[DATA_FACECOLORS];
  int isList = p->eColorFormat == COLOR_LIST;
  int isColorsEmpty = pColors == nullptr || isEmptyValue(pColors, isList);
  int isFaceEmpty = pFaceColors == nullptr || isEmptyValue(pFaceColors, isList);
  if (!isColorsEmpty && !isFaceEmpty) {
    Tcl_SetObjResult(interp,
                     Tcl_NewStringObj("only one of -colors and -facecolors may be given", -1));
    return TCL_ERROR;
  }
  if (pColors != nullptr || pFaceColors != nullptr) {
    /* A new value of either replaces the colours of both; empty ones leave none. */
    r->isColors = 1;
    if (!isColorsEmpty || !isFaceEmpty) {
      r->isFaceColor = isColorsEmpty;
      ArrayShape shape = {isColorsEmpty ? DATA_FACECOLORS : DATA_COLORS, 1,
                          isColorsEmpty ? nFace : nVertex, isColorsEmpty ? "face" : "vertex",
                          "colors"};
      unsigned char *a = nullptr;
      if (readColors(interp, p->common.pCanvas->tkwin, isColorsEmpty ? pFaceColors : pColors,
                     p->eColorFormat, shape, &a) != TCL_OK) {
        return TCL_ERROR;
      }
      r->colors.z = a;
    }
  } else if (p->aColor != nullptr) {
    int nHeld = p->isFaceColor ? p->nFace : nOld;
    int nNeed = p->isFaceColor ? nFace : nVertex;
    if (nHeld != nNeed) {
      return staleError(interp, p->isFaceColor ? DATA_FACECOLORS : DATA_COLORS, nHeld, nNeed,
                        p->isFaceColor ? "face" : "vertex");
    }
  }
  if (Tcl_Obj *pValue = p->apPending[DATA_SCALARS]) {
    r->isScalars = 1;
    if (!isEmptyValue(pValue, p->eScalarFormat == REAL_LIST)) {
      ArrayShape shape = {DATA_SCALARS, 1, nVertex, "vertex", "numbers"};
      double *a = nullptr;
      int n = 0;
      if (readReals(interp, pValue, p->eScalarFormat, shape, &a, &n) != TCL_OK) return TCL_ERROR;
      r->scalars.z = a;
    }
  } else if (p->aScalar != nullptr && nOld != nVertex) {
    return staleError(interp, DATA_SCALARS, nOld, nVertex, "vertex");
  }
  return TCL_OK;
}

/* Reads every pending array into r and checks them together. */
int meshRead(VxlMeshItem *p, Tcl_Interp *interp, MeshRead *r) {
  r->nVertex = p->common.nVertex;
  if (Tcl_Obj *pValue = p->apPending[DATA_VERTICES]) {
    ArrayShape shape = {DATA_VERTICES, 3, -1, "vertex", "numbers"};
    float *a = nullptr;
    int n = 0;
    if (readReals(interp, pValue, p->eVertexFormat, shape, &a, &n) != TCL_OK) return TCL_ERROR;
    r->vertices.z = a;
    r->nVertex = n;
    r->isVertices = 1;
  } else if (r->nVertex == 0) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("missing -vertices: a mesh needs its vertices, "
                                              "x y z for each",
                                              -1));
    return TCL_ERROR;
  }
  if (readTopology(p, interp, r) != TCL_OK) return TCL_ERROR;
  if (readAttributes(p, interp, r) != TCL_OK) return TCL_ERROR;
  if (p->pColormap != p->pMapRead) {
    if (VxlColormapFromObj(interp, p->common.pCanvas->tkwin, p->pColormap, &r->map) != TCL_OK) {
      return TCL_ERROR;
    }
    r->isMap = 1;
  }
  if (p->pRange != p->pRangeRead && readRange(interp, p->pRange, r) != TCL_OK) return TCL_ERROR;
  return TCL_OK;
}

/* Makes *ppHeld a reference to pValue, letting the one it held go. */
void holdValue(Tcl_Obj **ppHeld, Tcl_Obj *pValue) {
  VxlIncrRefCount(pValue);
  if (*ppHeld != nullptr) VxlDecrRefCount(*ppHeld);
  *ppHeld = pValue;
}

/* Replaces *ppOld by the block of guard, or copies it over the old block when they are of a
 * size (nByte each, the old one not null), which keeps the old block. */
template <class T>
void keepBlock(T **ppOld, VxlAllocGuard *pGuard, int isSameSize, int nByte) {
  if (isSameSize && *ppOld != nullptr && pGuard->z != nullptr) {
    memcpy(*ppOld, pGuard->z, nByte);
    return;
  }
  VxlFree(*ppOld);
  *ppOld = static_cast<T *>(pGuard->release());
}

/* Keeps what r read, and notes what the GL buffer must take again. */
void meshKeep(VxlMeshItem *p, MeshRead *r) {
  VxlItem *pItem = &p->common;
  int nOld = pItem->nVertex;
  int isSameCount = r->nVertex == nOld;
  if (r->isVertices) {
    keepBlock(&pItem->aVertex, &r->vertices, isSameCount,
              r->nVertex * static_cast<int>(sizeof(VxlVertex)));
    pItem->nVertex = r->nVertex;
    p->dirty |= isSameCount ? DIRTY_POSITIONS : DIRTY_LAYOUT;
    pItem->pCanvas->isSphereValid = 0;
  }
  if (r->isTopology) {
    VxlFree(p->aIdx);
    p->aIdx = static_cast<int *>(r->indices.release());
    p->eTopology = r->eTopology;
    p->nCorner = r->nCorner;
    p->nFace = r->nFace;
    p->iMaxIdx = r->iMaxIdx;
    p->nx = r->nx;
    p->ny = r->ny;
    p->dirty |= DIRTY_LAYOUT;
  }
  /* New faces need a new index of them; new vertices of the same faces keep the index's
   * tree, whose boxes the next pick refits, so that an animation that does not pick pays
   * nothing for it and one that picks pays a pass over the faces. */
  if (r->isTopology) {
    if (p->pIndex != nullptr) VxlFaceIndexFree(p->pIndex);
    p->pIndex = nullptr;
  } else if (r->isVertices) {
    p->isIndexStale = 1;
  }
  if (r->isNormals) {
    int isSame = (p->aNormal != nullptr) == (r->normals.z != nullptr) && isSameCount;
    keepBlock(&p->aNormal, &r->normals, isSame, 3 * r->nVertex * static_cast<int>(sizeof(float)));
    p->dirty |= isSame ? DIRTY_NORMALS : DIRTY_LAYOUT;
  }
  if (r->isColors) {
    int nColor = r->isFaceColor ? p->nFace : r->nVertex;
    int isSame = (p->aColor != nullptr) == (r->colors.z != nullptr) &&
                 p->isFaceColor == r->isFaceColor && isSameCount && !r->isTopology;
    keepBlock(&p->aColor, &r->colors, isSame, 4 * nColor);
    p->isFaceColor = p->aColor != nullptr && r->isFaceColor;
    p->dirty |= isSame ? DIRTY_COLORS : DIRTY_LAYOUT;
  }
  if (r->isScalars) {
    int isSame = (p->aScalar != nullptr) == (r->scalars.z != nullptr) && isSameCount;
    keepBlock(&p->aScalar, &r->scalars, isSame, r->nVertex * static_cast<int>(sizeof(double)));
    p->dirty |= isSame ? DIRTY_COLORS : DIRTY_LAYOUT;
  }
  if (r->isMap) {
    if (p->pMapRead != nullptr) VxlColormapRelease(&p->map);
    p->map = r->map;
    r->isMap = 0;
    holdValue(&p->pMapRead, p->pColormap);
    p->dirty |= DIRTY_COLORS;
  }
  if (r->isRange) {
    p->isRange = r->hasRange;
    p->lo = r->lo;
    p->hi = r->hi;
    holdValue(&p->pRangeRead, p->pRange);
    p->dirty |= DIRTY_COLORS;
  }
  p->isColorAlpha = 0;
  if (p->aColor != nullptr && p->aScalar == nullptr) {
    int nColor = p->isFaceColor ? p->nFace : pItem->nVertex;
    for (int i = 0; i < nColor && !p->isColorAlpha; i++)
      p->isColorAlpha = p->aColor[4 * i + 3] < 255;
  }
}

/*
 * meshApply --
 *   Reads the pending arrays under the formats now set and checks them against each other
 *   and the arrays the item keeps: all of them fit, or the message says which does not and
 *   nothing changes. Unless isTrial the item keeps them (as many vertices as before: in
 *   place) and the pending values go.
 */
int meshApply(VxlItem *pItem, int isTrial) {
  VxlMeshItem *p = reinterpret_cast<VxlMeshItem *>(pItem);
  Tcl_Interp *interp = pItem->pCanvas->interp;
  MeshRead r;
  int rc = meshRead(p, interp, &r);
  if (isTrial) return rc;
  if (rc == TCL_OK) meshKeep(p, &r);
  for (Tcl_Obj *&pValue : p->apPending) {
    if (pValue != nullptr) VxlDecrRefCount(pValue);
    pValue = nullptr;
  }
  return rc;
}

/* ---------------------------------------------------------------------------------------
 * The arrays as cget gives them: flat lists.
 */

Tcl_Obj *realsObj(const float *a, int n) {
  VxlObjArray objs(n);
  VxlNumberObjs numbers;
  for (int i = 0; i < n; i++) objs.ap[i] = numbers.get(a[i]);
  return Tcl_NewListObj(n, objs.ap);
}

Tcl_Obj *dataValue(const VxlMeshItem *p, MeshData eData) {
  const VxlItem *pItem = &p->common;
  switch (eData) {
    case DATA_VERTICES:
      return realsObj(reinterpret_cast<const float *>(pItem->aVertex), 3 * pItem->nVertex);
    case DATA_FACES:
    case DATA_QUADS: {
      if (p->eTopology != (eData == DATA_FACES ? TOPO_FACES : TOPO_QUADS)) return Tcl_NewObj();
      int n = p->nFace * p->nCorner;
      VxlObjArray objs(n);
      for (int i = 0; i < n; i++) objs.ap[i] = Tcl_NewIntObj(p->aIdx[i]);
      return Tcl_NewListObj(n, objs.ap);
    }
    case DATA_GRID:
      if (p->eTopology != TOPO_GRID) return Tcl_NewObj();
      return Tcl_ObjPrintf("%d %d", p->nx, p->ny);
    case DATA_NORMALS:
      if (p->aNormal == nullptr) return Tcl_NewObj();
      return realsObj(p->aNormal, 3 * pItem->nVertex);
    case DATA_COLORS:
    case DATA_FACECOLORS: {
      if (p->aColor == nullptr || p->isFaceColor != (eData == DATA_FACECOLORS)) {
        return Tcl_NewObj();
      }
      int n = p->isFaceColor ? p->nFace : pItem->nVertex;
      Tcl_Obj *pList = Tcl_NewObj();
      for (int i = 0; i < n; i++) {
        Tcl_Obj *apRgba[4];
        for (int c = 0; c < 4; c++) apRgba[c] = Tcl_NewDoubleObj(p->aColor[4 * i + c] / 255.0);
        Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewListObj(4, apRgba));
      }
      return pList;
    }
    case DATA_SCALARS: {
      if (p->aScalar == nullptr) return Tcl_NewObj();
      VxlObjArray objs(pItem->nVertex);
      for (int i = 0; i < pItem->nVertex; i++) objs.ap[i] = Tcl_NewDoubleObj(p->aScalar[i]);
      return Tcl_NewListObj(pItem->nVertex, objs.ap);
    }
    default:
      return Tcl_NewObj();
  }
}

/* ---------------------------------------------------------------------------------------
 * Normals, as a polygon item of the same faces computes them.
 */

int isFiniteNormal(const float *n) {
  return std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]);
}

/*
 * faceNormals --
 *   The unit normal of every face into aOut (three floats a face): from its first edge that
 *   is not empty and the first corner after it that makes a non-degenerate cross product
 *   with it; (0, 0, 0) for a degenerate face.
 */
void faceNormals(const VxlMeshItem *p, float *aOut) {
  const VxlVertex *aV = p->common.aVertex;
  int nC = p->nCorner;
  for (int f = 0; f < p->nFace; f++) {
    const int *aIdx = &p->aIdx[f * nC];
    const VxlVertex &a = aV[aIdx[0]];
    int iB = 1;
    while (iB + 1 < nC) {
      const VxlVertex &c = aV[aIdx[iB]];
      if (c.x != a.x || c.y != a.y || c.z != a.z) break;
      iB++;
    }
    const VxlVertex &b = aV[aIdx[iB]];
    float *n = &aOut[3 * f];
    n[0] = n[1] = n[2] = 0.0f;
    for (int k = iB + 1; k < nC; k++) {
      const VxlVertex &q = aV[aIdx[k]];
      VxlCross(b.x - a.x, b.y - a.y, b.z - a.z, q.x - b.x, q.y - b.y, q.z - b.z, &n[0], &n[1],
               &n[2]);
      float length;
      VxlNormalize(&n[0], &n[1], &n[2], &length);
      if (length != 0.0f) break;
    }
    if (!isFiniteNormal(n)) n[0] = n[1] = n[2] = 0.0f;
  }
}

/*
 * vertexNormals --
 *   Every vertex's normal into aOut: the normalised sum of the normals of its faces (aFace),
 *   each added with the sign that agrees with the sum so far. Returns whether some face
 *   meets a vertex whose normal points away from its own, which then shades that corner
 *   with the normal turned round.
 */
int vertexNormals(const VxlMeshItem *p, const float *aFace, float *aOut) {
  int nC = p->nCorner;
  memset(aOut, 0, 3 * p->common.nVertex * sizeof(float));
  for (int f = 0; f < p->nFace; f++) {
    const float *fn = &aFace[3 * f];
    for (int c = 0; c < nC; c++) {
      float *s = &aOut[3 * p->aIdx[f * nC + c]];
      float sign = VxlDot(s[0], s[1], s[2], fn[0], fn[1], fn[2]) < 0 ? -1.0f : 1.0f;
      for (int k = 0; k < 3; k++) s[k] += sign * fn[k];
    }
  }
  for (int v = 0; v < p->common.nVertex; v++) {
    float *s = &aOut[3 * v];
    VxlNormalize(&s[0], &s[1], &s[2], nullptr);
    if (!isFiniteNormal(s)) s[0] = s[1] = s[2] = 0.0f;
  }
  for (int f = 0; f < p->nFace; f++) {
    const float *fn = &aFace[3 * f];
    for (int c = 0; c < nC; c++) {
      const float *n = &aOut[3 * p->aIdx[f * nC + c]];
      if (VxlDot(fn[0], fn[1], fn[2], n[0], n[1], n[2]) < 0) return 1;
    }
  }
  return 0;
}

/* The normals a fill computes: of the faces and, smooth, of the vertices. */
struct MeshNormals {
  VxlAllocGuard face{nullptr};
  VxlAllocGuard vertex{nullptr};
  int isFlip = 0;
  const float *aFace() const {
    return static_cast<const float *>(face.z);
  }
  const float *aVertex() const {
    return static_cast<const float *>(vertex.z);
  }
};

void computeNormals(const VxlMeshItem *p, MeshNormals *pN) {
  pN->face.z = VxlAlloc(3 * p->nFace * static_cast<int>(sizeof(float)));
  faceNormals(p, static_cast<float *>(pN->face.z));
  if (p->smooth) {
    pN->vertex.z = VxlAlloc(3 * p->common.nVertex * static_cast<int>(sizeof(float)));
    pN->isFlip = vertexNormals(p, pN->aFace(), static_cast<float *>(pN->vertex.z));
  }
}

/* ---------------------------------------------------------------------------------------
 * The GL buffer.
 */

int hasFaces(const VxlMeshItem *p) {
  return p->style != MESH_OUTLINE;
}

int hasEdges(const VxlMeshItem *p) {
  return p->style != MESH_SOLID;
}

/* Whether the faces are lit: drawn with lights in the widget. */
int isLit(const VxlMeshItem *p) {
  return hasFaces(p) && p->common.pCanvas->nLight > 0;
}

/* Whether the faces' colours come from the item's arrays: -scalars through the colour map,
 * else -colors or -facecolors. */
int hasOwnColors(const VxlMeshItem *p) {
  return p->aColor != nullptr || p->aScalar != nullptr;
}

/* Whether every face has a colour of its own. */
int isFaceColored(const VxlMeshItem *p) {
  return p->aScalar == nullptr && p->aColor != nullptr && p->isFaceColor;
}

/* Whether the lit faces' normals are computed (no -normals). */
int isNormalComputed(const VxlMeshItem *p) {
  return isLit(p) && p->aNormal == nullptr;
}

/* The layout the item's options and arrays ask for; isFlip as vertexNormals says. */
MeshLayout layoutOf(const VxlMeshItem *p, int isFlip) {
  MeshLayout l;
  memset(&l, 0, sizeof(l));
  l.hasFaces = hasFaces(p);
  l.hasEdges = hasEdges(p);
  l.isLit = isLit(p);
  l.eTone = hasOwnColors(p) ? TONE_BYTES : (l.isLit ? TONE_NONE : TONE_FLAT);
  l.isExpanded = isFaceColored(p) || (isNormalComputed(p) && (!p->smooth || isFlip));
  l.nVertex = l.isExpanded ? p->nFace * p->nCorner : p->common.nVertex;
  l.nTriangle = l.hasFaces ? 3 * (p->nCorner - 2) * p->nFace : 0;
  l.nEdge = l.hasEdges ? 2 * p->nCorner * p->nFace : 0;
  return l;
}

/* Byte offsets of the blocks in the vertex buffer. */
long normalOffset(const MeshLayout &l) {
  return 12L * l.nVertex;
}

long colorOffset(const MeshLayout &l) {
  return normalOffset(l) + (l.isLit ? 12L * l.nVertex : 0);
}

long toneBytes(const MeshLayout &l) {
  return l.eTone == TONE_FLAT ? 16 : (l.eTone == TONE_BYTES ? 4 : 0);
}

/* The vertex that buffer vertex k stands for. */
inline int vertexOf(const VxlMeshItem *p, const MeshLayout &l, int k) {
  return l.isExpanded ? p->aIdx[k] : k;
}

/* Hands nByte bytes at aData to the bound buffer at iOffset, counting them. */
void upload(VxlMeshItem *p, GLenum eTarget, long iOffset, long nByte, const void *aData) {
  if (nByte <= 0) return;
  glBufferSubData(eTarget, iOffset, nByte, aData);
  p->common.pCanvas->nMeshBytes += nByte;
}

void fillPositions(VxlMeshItem *p, const MeshLayout &l) {
  if (!l.isExpanded) {
    upload(p, GL_ARRAY_BUFFER, 0, 12L * l.nVertex, p->common.aVertex);
    return;
  }
  VxlAllocGuard block(VxlAlloc(12 * l.nVertex));
  VxlVertex *aOut = static_cast<VxlVertex *>(block.z);
  for (int k = 0; k < l.nVertex; k++) aOut[k] = p->common.aVertex[p->aIdx[k]];
  upload(p, GL_ARRAY_BUFFER, 0, 12L * l.nVertex, aOut);
}

/* The normals of the lit faces: given, smooth, or each face's own, turned round where the
 * face meets a smooth normal that points away from it (as polygon items shade a corner). */
void fillNormals(VxlMeshItem *p, const MeshLayout &l, const MeshNormals &normals) {
  if (!l.isLit) return;
  const float *aVertexNormal = p->aNormal != nullptr ? p->aNormal : normals.aVertex();
  if (!l.isExpanded) {
    upload(p, GL_ARRAY_BUFFER, normalOffset(l), 12L * l.nVertex, aVertexNormal);
    return;
  }
  VxlAllocGuard block(VxlAlloc(12 * l.nVertex));
  float *aOut = static_cast<float *>(block.z);
  for (int k = 0; k < l.nVertex; k++) {
    const float *n;
    float sign = 1.0f;
    if (aVertexNormal != nullptr) {
      n = &aVertexNormal[3 * p->aIdx[k]];
      if (p->aNormal == nullptr) {
        const float *fn = &normals.aFace()[3 * (k / p->nCorner)];
        if (VxlDot(fn[0], fn[1], fn[2], n[0], n[1], n[2]) < 0) sign = -1.0f;
      }
    } else {
      n = &normals.aFace()[3 * (k / p->nCorner)];
    }
    for (int c = 0; c < 3; c++) aOut[3 * k + c] = sign * n[c];
  }
  upload(p, GL_ARRAY_BUFFER, normalOffset(l), 12L * l.nVertex, aOut);
}

/* The colours of the scalars by the colour map, over -range or else the least and the
 * greatest of the scalars (NaN left out), four bytes a vertex. */
void scalarColors(const VxlMeshItem *p, unsigned char *aOut) {
  double lo = p->lo, hi = p->hi;
  if (!p->isRange) {
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    for (int v = 0; v < p->common.nVertex; v++) {
      double x = p->aScalar[v];
      if (x < lo) lo = x;
      if (x > hi) hi = x;
    }
    if (lo > hi) lo = hi = 0.0;
  }
  VxlColormapMap(&p->map, lo, hi, p->aScalar, p->common.nVertex, 1, aOut);
}

void fillColors(VxlMeshItem *p, const MeshLayout &l) {
  long nEach = toneBytes(l);
  if (nEach == 0) return;
  VxlAllocGuard block(VxlAlloc(static_cast<int>(nEach * l.nVertex)));
  if (l.eTone == TONE_FLAT) {
    float *aOut = static_cast<float *>(block.z);
    for (int k = 0; k < l.nVertex; k++) memcpy(&aOut[4 * k], &p->color.red, 4 * sizeof(float));
  } else {
    unsigned char *aOut = static_cast<unsigned char *>(block.z);
    const unsigned char *aColor = p->aColor;
    VxlAllocGuard mapped(nullptr);
    if (p->aScalar != nullptr) {
      mapped.z = VxlAlloc(4 * p->common.nVertex);
      aColor = static_cast<unsigned char *>(mapped.z);
      scalarColors(p, static_cast<unsigned char *>(mapped.z));
    }
    int isFace = isFaceColored(p);
    for (int k = 0; k < l.nVertex; k++) {
      int i = isFace ? k / p->nCorner : vertexOf(p, l, k);
      memcpy(&aOut[4 * k], &aColor[4 * i], 4);
    }
  }
  upload(p, GL_ARRAY_BUFFER, colorOffset(l), nEach * l.nVertex, block.z);
}

/*
 * fillIndices --
 *   The index buffer: each face's triangles as the fan around its first corner that a
 *   polygon's GL_POLYGON splits into, the first corner last, then each face's edges in the
 *   order of its corners, the last back to the first.
 */
void fillIndices(VxlMeshItem *p, const MeshLayout &l) {
  long nIndex = static_cast<long>(l.nTriangle) + l.nEdge;
  VxlAllocGuard block(VxlAlloc(static_cast<int>(4 * nIndex)));
  GLuint *aOut = static_cast<GLuint *>(block.z);
  int nC = p->nCorner;
  for (int f = 0; f < p->nFace && l.hasFaces; f++) {
    for (int c = 2; c < nC; c++) {
      const int aCorner[3] = {c - 1, c, 0};
      for (int r : aCorner) {
        int k = f * nC + r;
        *aOut++ = static_cast<GLuint>(l.isExpanded ? k : p->aIdx[k]);
      }
    }
  }
  for (int f = 0; f < p->nFace && l.hasEdges; f++) {
    for (int c = 0; c < nC; c++) {
      const int aCorner[2] = {c, c + 1 < nC ? c + 1 : 0};
      for (int r : aCorner) {
        int k = f * nC + r;
        *aOut++ = static_cast<GLuint>(l.isExpanded ? k : p->aIdx[k]);
      }
    }
  }
  upload(p, GL_ELEMENT_ARRAY_BUFFER, 0, 4 * nIndex, block.z);
}

/* Releases the GL buffer and index buffer, in their own context. */
void releaseBuffer(MeshBuffer *b) {
  if (b->glVertex == 0) return;
  GLuint aName[2] = {b->glVertex, b->glIndex};
  /* Buffers whose context cannot be made current went with that context. */
  if (VxlpMakeCurrentForRelease(b->pContext)) glDeleteBuffers(2, aName);
  VxlCountGlObjects(-2);
  b->glVertex = b->glIndex = 0;
  b->pContext = nullptr;
}

/*
 * prepareBuffer --
 *   Brings the item's GL buffers up to date for a draw in the widget's context and leaves
 *   them bound: made again when the layout changed, else each block whose data changed
 *   handed over again alone. Returns the layout.
 */
const MeshLayout &prepareBuffer(VxlMeshItem *p) {
  VxlWidget *pCanvas = p->common.pCanvas;
  MeshBuffer *b = &p->buf;
  int isFlat = layoutOf(p, 0).eTone == TONE_FLAT;
  int isFlatSame = !isFlat || memcmp(b->aFlat, &p->color.red, sizeof(b->aFlat)) == 0;
  int isCurrent = b->glVertex != 0 && b->pContext == pCanvas->context;
  if (isCurrent) {
    glBindBuffer(GL_ARRAY_BUFFER, b->glVertex);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->glIndex);
  }
  /* Unchanged since the last fill: the flip of smooth normals is as it was then. */
  MeshLayout quick = layoutOf(p, 0);
  quick.isExpanded = b->layout.isExpanded;
  quick.nVertex = b->layout.nVertex;
  if (isCurrent && p->dirty == 0 && isFlatSame && b->smooth == p->smooth &&
      memcmp(&quick, &b->layout, sizeof(MeshLayout)) == 0) {
    return b->layout;
  }
  MeshNormals normals;
  if (isNormalComputed(p)) computeNormals(p, &normals);
  MeshLayout l = layoutOf(p, normals.isFlip);
  if (!isCurrent || (p->dirty & DIRTY_LAYOUT) || memcmp(&l, &b->layout, sizeof(l)) != 0) {
    releaseBuffer(b);
    glGenBuffers(1, &b->glVertex);
    glGenBuffers(1, &b->glIndex);
    VxlCountGlObjects(2);
    b->pContext = pCanvas->context;
    b->layout = l;
    glBindBuffer(GL_ARRAY_BUFFER, b->glVertex);
    glBufferData(GL_ARRAY_BUFFER, colorOffset(l) + toneBytes(l) * l.nVertex, nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->glIndex);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 4L * (l.nTriangle + l.nEdge), nullptr, GL_STATIC_DRAW);
    fillPositions(p, l);
    fillNormals(p, l, normals);
    fillColors(p, l);
    fillIndices(p, l);
  } else {
    if (p->dirty & DIRTY_POSITIONS) fillPositions(p, l);
    if ((p->dirty & DIRTY_NORMALS) || (l.isLit && p->smooth != b->smooth) ||
        ((p->dirty & DIRTY_POSITIONS) && isNormalComputed(p))) {
      fillNormals(p, l, normals);
    }
    if ((p->dirty & DIRTY_COLORS) || !isFlatSame) fillColors(p, l);
  }
  memcpy(b->aFlat, &p->color.red, sizeof(b->aFlat));
  b->smooth = p->smooth;
  p->dirty = 0;
  return b->layout;
}

/* Points the client arrays at the bound buffer's blocks; isToned: with the colours. */
void arraysBegin(const MeshLayout &l, int isToned) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  if (l.isLit) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void *>(normalOffset(l)));
  }
  if (isToned && l.eTone != TONE_NONE) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, l.eTone == TONE_FLAT ? GL_FLOAT : GL_UNSIGNED_BYTE, 0,
                   reinterpret_cast<const void *>(colorOffset(l)));
  }
}

void arraysEnd() {
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

/* ---------------------------------------------------------------------------------------
 * Drawing.
 */

/* Whether the faces (or the outline, with -style outline) blend with what lies behind. */
int isTranslucent(const VxlMeshItem *p) {
  if (!p->common.pCanvas->options.enablealpha) return 0;
  if (hasOwnColors(p)) return p->isColorAlpha;
  if (isLit(p)) {
    return p->ambient.alpha != 1.0f || p->diffuse.alpha != 1.0f || p->specular.alpha != 1.0f;
  }
  return p->color.alpha != 1.0f;
}

/* The GL state of the faces (or, with -style outline, of the outline), as a polygon item of
 * the same options sets it; with -style both the faces lie back a little. */
void faceState(VxlMeshItem *p, const MeshLayout &l) {
  if (l.isLit) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &p->ambient.red);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &p->diffuse.red);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &p->specular.red);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(p->shininess));
    if (l.eTone == TONE_BYTES) VxlColorMaterialBegin();
  } else if (l.eTone != TONE_BYTES) {
    glColor4fv(&p->color.red);
  }
  if (!l.hasFaces) {
    VxlSetLineWidth(p->common.pCanvas, 1.0f);
    if (p->common.pCanvas->nLight > 0) glDisable(GL_LIGHTING);
  }
  if (l.hasFaces && l.hasEdges) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
  }
  if (isTranslucent(p)) glDepthMask(GL_FALSE);
}

void faceStateEnd(VxlMeshItem *p, const MeshLayout &l) {
  if (l.isLit && l.eTone == TONE_BYTES) VxlColorMaterialEnd();
  if (!l.hasFaces && p->common.pCanvas->nLight > 0) glEnable(GL_LIGHTING);
  if (l.hasFaces && l.hasEdges) glDisable(GL_POLYGON_OFFSET_FILL);
  if (isTranslucent(p)) glDepthMask(GL_TRUE);
}

/* With -style both: the edges in -edgecolor, unlit, one pixel wide, over the faces. */
void drawEdgesOver(VxlMeshItem *p, const MeshLayout &l) {
  VxlSetLineWidth(p->common.pCanvas, 1.0f);
  int nLight = p->common.pCanvas->nLight;
  if (nLight > 0) glDisable(GL_LIGHTING);
  glColor4fv(&p->edgecolor.red);
  MeshLayout plain = l;
  plain.isLit = 0;
  arraysBegin(plain, 0);
  VxlGeomDrawInParts(GL_LINES, 2, l.nEdge / 2, l.nTriangle, 1);
  arraysEnd();
  if (nLight > 0) glEnable(GL_LIGHTING);
}

/* The depth of face f's centre along the line of sight from the camera at e looking at t,
 * as a polygon item measures it. */
float faceDepth(const VxlMeshItem *p, int f, const VxlVertex &e, const VxlVertex &t) {
  float m[3] = {0, 0, 0};
  int nC = p->nCorner;
  for (int c = 0; c < nC; c++) {
    const VxlVertex &q = p->common.aVertex[p->aIdx[f * nC + c]];
    m[0] += q.x;
    m[1] += q.y;
    m[2] += q.z;
  }
  for (float &x : m) x /= static_cast<float>(nC);
  return VxlDot(t.x - e.x, t.y - e.y, t.z - e.z, m[0] - e.x, m[1] - e.y, m[2] - e.z);
}

/* A translucent face and its sort key, the negated depth of its centre. */
struct SortedFace {
  float fKey;
  int iFace;
};

int cmpSortedFace(const void *pA, const void *pB) {
  const SortedFace *a = static_cast<const SortedFace *>(pA);
  const SortedFace *b = static_cast<const SortedFace *>(pB);
  if (a->fKey != b->fKey) return a->fKey < b->fKey ? -1 : 1;
  return a->iFace - b->iFace;
}

void meshDrawFace(VxlItem *pItem, ClientData clientData);

/*
 * meshDrawFace --
 *   A deferred translucent face: it and the faces of the requests that follow it in the
 *   sorted order as long as they are the item's own, drawn from the item's buffer in that
 *   order with one draw (in a selection render, the face alone).
 */
void meshDrawFace(VxlItem *pItem, ClientData clientData) {
  VxlMeshItem *p = reinterpret_cast<VxlMeshItem *>(pItem);
  VxlWidget *pCanvas = pItem->pCanvas;
  VxlDrawPass *pPass = pCanvas->pPass;
  int f = static_cast<int>(reinterpret_cast<intptr_t>(clientData));
  int iStart = 0, iEnd = 0;
  if (!pPass->isPicking) {
    iStart = pPass->iCallback - 1;
    iEnd = pPass->iCallback;
    while (iEnd < pCanvas->nCallback && pCanvas->aCallback[iEnd].pItem == pItem &&
           pCanvas->aCallback[iEnd].xCallback == meshDrawFace) {
      iEnd++;
    }
    pPass->iCallback = iEnd;
  }
  const MeshLayout &l = prepareBuffer(p);
  int nC = p->nCorner;
  int nPer = l.hasFaces ? 3 * (nC - 2) : 2 * nC;
  int nFace = pPass->isPicking ? 1 : iEnd - iStart;
  VxlAllocGuard block(VxlAlloc(4 * nPer * nFace));
  GLuint *aOut = static_cast<GLuint *>(block.z);
  for (int i = 0; i < nFace; i++) {
    int g = i == 0 ? f
                   : static_cast<int>(
                         reinterpret_cast<intptr_t>(pCanvas->aCallback[iStart + i].clientData));
    for (int c = 0; c < nC - (l.hasFaces ? 2 : 0); c++) {
      int aCorner[3] = {c + 1, c + 2, 0};
      if (!l.hasFaces) aCorner[0] = c, aCorner[1] = c + 1 < nC ? c + 1 : 0;
      for (int r = 0; r < (l.hasFaces ? 3 : 2); r++) {
        int k = g * nC + aCorner[r];
        *aOut++ = static_cast<GLuint>(l.isExpanded ? k : p->aIdx[k]);
      }
    }
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  faceState(p, l);
  arraysBegin(l, 1);
  glDrawElements(l.hasFaces ? GL_TRIANGLES : GL_LINES, nPer * nFace, GL_UNSIGNED_INT, block.z);
  arraysEnd();
  faceStateEnd(p, l);
}

/* Defers the translucent faces in front of the camera, in the order of their keys (then of
 * the faces), as a polygon item of the same faces does. */
void deferFaces(VxlMeshItem *p) {
  VxlWidget *pCanvas = p->common.pCanvas;
  const VxlVertex &e = *pCanvas->options.cameralocation;
  const VxlVertex &t = *pCanvas->options.cameracenter;
  VxlAllocGuard block(VxlAlloc(p->nFace * static_cast<int>(sizeof(SortedFace))));
  SortedFace *aSorted = static_cast<SortedFace *>(block.z);
  int n = 0;
  for (int f = 0; f < p->nFace; f++) {
    float d = faceDepth(p, f, e, t);
    if (d > 0) aSorted[n++] = {-d, f};
  }
  qsort(aSorted, n, sizeof(SortedFace), cmpSortedFace);
  for (int i = 0; i < n; i++) {
    VxlItemDrawCallback(pCanvas, meshDrawFace, &p->common,
                        reinterpret_cast<ClientData>(static_cast<intptr_t>(aSorted[i].iFace)),
                        aSorted[i].fKey);
  }
}

/*
 * meshDraw --
 *   Opaque faces (or the outline) draw from the item's buffers at once, and with -style
 *   both the edges over them; translucent ones are deferred face by face by depth
 *   (meshDrawFace), the edges of -style both drawn at once.
 */
void meshDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlMeshItem *p = reinterpret_cast<VxlMeshItem *>(pItem);
  (void)pCanvas;
  if (p->nFace == 0) return;
  if (isTranslucent(p)) {
    if (hasFaces(p) && hasEdges(p)) drawEdgesOver(p, prepareBuffer(p));
    deferFaces(p);
    return;
  }
  const MeshLayout &l = prepareBuffer(p);
  faceState(p, l);
  arraysBegin(l, 1);
  if (l.hasFaces) {
    VxlGeomDrawInParts(GL_TRIANGLES, 3, l.nTriangle / 3, 0, 1);
  } else {
    VxlGeomDrawInParts(GL_LINES, 2, l.nEdge / 2, 0, 1);
  }
  arraysEnd();
  faceStateEnd(p, l);
  if (l.hasFaces && l.hasEdges) {
    prepareBuffer(p);
    drawEdgesOver(p, l);
  }
}

/* ---------------------------------------------------------------------------------------
 * The rest of the type.
 */

/* Makes the record; its arrays come with its options. A coordinate list (a replacement
 * that coords asks for) is refused: coords changes a mesh's vertices in place only. */
VxlItem *meshCreate(VxlWidget *pCanvas, Tcl_Obj *pCoords) {
  if (pCoords != nullptr) {
    const VxlItem *pOld = pCanvas->pCreation->pTemplate;
    int n = pOld != nullptr ? pOld->nVertex : 0;
    Tcl_SetObjResult(pCanvas->interp,
                     Tcl_ObjPrintf("bad coordinates for a mesh: expected %d numbers (x y z for "
                                   "each of its %d vertices); -vertices changes their number",
                                   3 * n, n));
    return nullptr;
  }
  VxlMeshItem *p = static_cast<VxlMeshItem *>(VxlItemAlloc(pCanvas, sizeof(VxlMeshItem)));
  memset(static_cast<void *>(p), 0, sizeof(VxlMeshItem));
  return &p->common;
}

void meshDelete(VxlItem *pItem) {
  VxlMeshItem *p = reinterpret_cast<VxlMeshItem *>(pItem);
  releaseBuffer(&p->buf);
  if (p->pIndex != nullptr) VxlFaceIndexFree(p->pIndex);
  for (Tcl_Obj *pValue : p->apPending) {
    if (pValue != nullptr) VxlDecrRefCount(pValue);
  }
  VxlFree(pItem->aVertex);
  VxlFree(p->aIdx);
  VxlFree(p->aNormal);
  VxlFree(p->aColor);
  VxlFree(p->aScalar);
  if (p->pMapRead != nullptr) {
    VxlColormapRelease(&p->map);
    VxlDecrRefCount(p->pMapRead);
  }
  if (p->pRangeRead != nullptr) VxlDecrRefCount(p->pRangeRead);
  VxlFree(pItem);
}

/* The vertices moved in place: the buffer's positions (and computed normals) and the faces'
 * index stand for where they were. */
void meshMoved(VxlItem *pItem) {
  VxlMeshItem *p = reinterpret_cast<VxlMeshItem *>(pItem);
  p->dirty |= DIRTY_POSITIONS;
  p->isIndexStale = 1;
}

/* New coordinates keep the mesh when they are one flat list of as many vertices. */
int meshSetCoords(VxlItem *pItem, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) {
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (nList != 1 || Tcl_ListObjGetElements(nullptr, apList[0], &n, &apElem) != TCL_OK) return 0;
  if (n != 3 * static_cast<Tcl_Size>(pItem->nVertex)) return 0;
  return VxlReadVertices(static_cast<int>(n), apElem, 3, aNew);
}

void meshStatistics(VxlItem *pItem, int *aCount) {
  aCount[1] += reinterpret_cast<VxlMeshItem *>(pItem)->nFace;
}

/* The face nearest the eye under the pick point: solid faces where the ray meets them or
 * near their edges, an outline near its edges. */
int meshPick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  VxlMeshItem *p = reinterpret_cast<VxlMeshItem *>(pItem);
  if (p->nFace == 0) return 0;
  VxlFaceList list = {pItem->aVertex, pItem->nVertex, p->aIdx, nullptr, p->nFace, p->nCorner};
  if (p->isIndexStale && p->pIndex != nullptr && !VxlFaceIndexRefit(p->pIndex, &list)) {
    VxlFaceIndexFree(p->pIndex);
    p->pIndex = nullptr;
  }
  p->isIndexStale = 0;
  return VxlFacePick(&list, &p->pIndex, hasFaces(p), pEnv, pHit);
}

/* A hit's face also names its vertices, in the mesh's own numbering. */
void meshPickInfo(VxlItem *pItem, const VxlPickHit *pHit, Tcl_Obj *pDict) {
  VxlMeshItem *p = reinterpret_cast<VxlMeshItem *>(pItem);
  Tcl_Obj *apIdx[4];
  for (int c = 0; c < p->nCorner; c++) {
    apIdx[c] = Tcl_NewIntObj(p->aIdx[pHit->iPart * p->nCorner + c]);
  }
  Tcl_DictObjPut(nullptr, pDict, Tcl_NewStringObj("vertices", -1),
                 Tcl_NewListObj(p->nCorner, apIdx));
}

const VxlItemType meshRecord = {
    .zName = "mesh",
    .nMinVertex = 1,
    .nMaxVertex = -1,
    .isOptionData = 1,
    .xCreate = meshCreate,
    .xDelete = meshDelete,
    .xDraw = meshDraw,
    .aOption = vxlItemOptions<aMeshRow>.aSpec,
    .xStatistics = meshStatistics,
    .xPick = meshPick,
    .xSetCoords = meshSetCoords,
    .xMoved = meshMoved,
    .xApply = meshApply,
    .xPickInfo = meshPickInfo,
};

const VxlItemType *meshType() {
  return &meshRecord;
}

} /* namespace */

const VxlItemType *VxlMesh() {
  return meshType();
}
