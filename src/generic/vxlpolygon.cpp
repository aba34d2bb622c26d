/*
 * vxlpolygon.cpp --
 *
 *   The polygon item type: flat faces in space, one per coordinate list, filled or outlined,
 *   coloured or lit with material colours, smooth-shaded across shared vertices, and
 *   textured from a Tk photo image. Equal vertices of one item are stored once, so smooth
 *   normals average the faces that meet at a vertex. Translucent faces are depth-sorted with
 *   the scene's other translucent geometry. Opaque faces draw from the geometry buffers, and
 *   translucent solid faces from a buffer of their item's, in the sorted order.
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlexport.h"
#include "vxlfaceindex.h"
#include "vxlgeom.h"
#include "vxlitem.h"
#include "vxllimit.h"
#include "vxloptions.h"
#include "vxlpick.h"
#include "vxlref.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

enum { POLYGON_SOLID = 0, POLYGON_OUTLINE = 1 };
const char *const PolygonStyles[] = {"solid", "outline", nullptr};

/* A translucent face and its sort key, the negated depth of its centre. */
struct VxlSortedFace {
  float fKey;
  int iFace;
};

/* The fields a redraw and a buffer build read come first, next to the common record. */
struct VxlPolygonItem {
  VxlItem common;
  VxlGeomLink link;
  int style;
  int smooth;
  int nFace;
  int nIdx;
  float *aFaceNormal;
  int *aFinalVertex;
  float *aVertexNormal;
  int *aIdx;
  VxlTexImage *teximage;
  VxlTexCoords *texcoords;
  VxlColor color;
  VxlColor ambient;
  VxlColor diffuse;
  VxlColor specular;
  double shininess;
  VxlColors *colors;      /* per-corner colours, or null for -color and the materials */
  VxlFaceIndex *pIndex;   /* the faces' index for picks, made at the first pick after a move */
  VxlSortedFace *aSorted; /* translucent faces in front of the camera by their keys, or null */
  int nSorted;
  int nSortChange;      /* the widget's count of item changes when aSorted was made */
  VxlVertex sortEye;    /* and the camera's location */
  VxlVertex sortCentre; /* and centre */
};

const float aDefCoord[8] = {0, 0, 1, 0, 1, 1, 0, 1};
const VxlTexCoords defCoords = {nullptr, 4, const_cast<float *>(aDefCoord)};

#define POFF(f) static_cast<Tcl_Size>(offsetof(VxlPolygonItem, f))

/* The polygon options, after the common rows. */
constexpr Tk_OptionSpec aPolygonRow[] = {
    {TK_OPTION_STRING_TABLE, "-style", nullptr, nullptr, "solid", -1, POFF(style), 0, PolygonStyles,
     0},
    {TK_OPTION_DOUBLE, "-shininess", nullptr, nullptr, "0.0", -1, POFF(shininess), 0, nullptr, 0},
    VxlColorRow("-ambient", "0.2 0.2 0.2 1.0", POFF(ambient)),
    VxlColorRow("-diffuse", "0.8 0.8 0.8 1.0", POFF(diffuse)),
    VxlColorRow("-specular", "0.0 0.0 0.0 1.0", POFF(specular)),
    VxlColorRow("-color", "white", POFF(color)),
    {TK_OPTION_BOOLEAN, "-smooth", nullptr, nullptr, "0", -1, POFF(smooth), 0, nullptr, 0},
    VxlCustomRow("-teximage", "", POFF(teximage), teximageOption),
    VxlCustomRow("-texcoords", "", POFF(texcoords), texcoordsOption),
    VxlCustomRow("-colors", "", POFF(colors), colorsOption),
};

#undef POFF

/*
 * The well-mixed hash of a vertex's three floats by their bits (so -0.0 and 0.0 differ):
 * each word is folded in with a multiply, then the sum is finished with the usual 64-bit
 * avalanche, so that grids of equal or regularly spaced coordinates spread evenly.
 */
uint64_t vertexHash(const VxlVertex &v) {
  uint32_t aWord[3];
  memcpy(aWord, &v, sizeof(aWord));
  uint64_t h = 0x9e3779b97f4a7c15ull;
  for (uint32_t w : aWord) h = (h ^ w) * 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

/* Reads corner k of a checked list as a float triple. */
int readCorner(Tcl_Interp *interp, Tcl_Obj *const *apElem, int k, VxlVertex *pV) {
  double aXyz[3];
  for (int i = 0; i < 3; i++) {
    if (Tcl_GetDoubleFromObj(interp, apElem[3 * k + i], &aXyz[i]) != TCL_OK) return TCL_ERROR;
  }
  memset(pV, 0, sizeof(VxlVertex));
  pV->x = static_cast<float>(aXyz[0]);
  pV->y = static_cast<float>(aXyz[1]);
  pV->z = static_cast<float>(aXyz[2]);
  return TCL_OK;
}

/* The slot of vertex v in a table of nSlot (a power of two): where it is, or the empty slot
 * where it belongs. */
unsigned int findSlot(const int *aSlot, unsigned int nSlot, const VxlVertex *aVertex,
                      const VxlVertex &v) {
  unsigned int i = static_cast<unsigned int>(vertexHash(v)) & (nSlot - 1);
  while (aSlot[i] >= 0 && memcmp(&aVertex[aSlot[i]], &v, sizeof(VxlVertex)) != 0) {
    i = (i + 1) & (nSlot - 1);
  }
  return i;
}

/*
 * shareVertices --
 *   Numbers the nCorner corners of aCorner by their distinct vertices, bit for bit, in
 *   order of first appearance: aIdx[r] receives corner r's vertex, and the distinct
 *   vertices are moved to the front of aCorner. Returns their number. An open-addressing
 *   table kept at most half full (it doubles as the vertices come) keeps every lookup
 *   short and the table no larger than the distinct vertices need.
 */
int shareVertices(VxlVertex *aCorner, int nCorner, int *aIdx) {
  unsigned int nSlot = 64;
  int *aSlot = static_cast<int *>(VxlAlloc(static_cast<int>(nSlot * sizeof(int))));
  memset(aSlot, 0xff, nSlot * sizeof(int));
  int nVertex = 0;
  for (int r = 0; r < nCorner; r++) {
    const VxlVertex c = aCorner[r];
    unsigned int i = findSlot(aSlot, nSlot, aCorner, c);
    if (aSlot[i] < 0) {
      if (2 * static_cast<unsigned int>(nVertex + 1) > nSlot) {
        nSlot *= 2;
        VxlFree(aSlot);
        aSlot = static_cast<int *>(VxlAlloc(static_cast<int>(nSlot * sizeof(int))));
        memset(aSlot, 0xff, nSlot * sizeof(int));
        for (int k = 0; k < nVertex; k++) aSlot[findSlot(aSlot, nSlot, aCorner, aCorner[k])] = k;
        i = findSlot(aSlot, nSlot, aCorner, c);
      }
      aCorner[nVertex] = c;
      aSlot[i] = nVertex++;
    }
    aIdx[r] = aSlot[i];
  }
  VxlFree(aSlot);
  return nVertex;
}

/*
 * polygonMultiCreate --
 *   Makes a polygon item with one face per coordinate list (at least 3 corners each). Equal
 *   vertices across the faces are stored once, in order of first appearance; aIdx maps each
 *   corner to its vertex. One zeroed block holds the record and every array.
 */
VxlItem *polygonMultiCreate(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList) {
  Tcl_Interp *interp = pCanvas->interp;
  const VxlItemType *pType = VxlPolygon();
  long long nAll = 0;
  for (int i = 0; i < nList; i++) {
    int nCorner;
    if (VxlCheckCoords(interp, apList[i], pType->nMinVertex, pType->nMaxVertex, &nCorner) !=
        TCL_OK) {
      return nullptr;
    }
    nAll += nCorner;
  }
  /* Every corner is read once into a scratch array that also receives the corner indices;
   * the item's block, which holds the corner indices and at most as many vertices with
   * their normals, is larger still. */
  long long nMost = static_cast<long long>(sizeof(VxlPolygonItem)) +
                    nAll * static_cast<long long>(6 * sizeof(float) + sizeof(int)) +
                    nList * static_cast<long long>(3 * sizeof(float) + sizeof(int));
  if (VxlItemBytes(interp, nMost) < 0) return nullptr;
  int nIdx = static_cast<int>(nAll);
  VxlAllocGuard scratch(VxlAlloc(nIdx * static_cast<int>(sizeof(VxlVertex) + sizeof(int))));
  VxlVertex *aCorner = static_cast<VxlVertex *>(scratch.z);
  int *aCornerIdx = reinterpret_cast<int *>(aCorner + nIdx);
  int r = 0;
  for (int i = 0; i < nList; i++) {
    Tcl_Size nObj;
    Tcl_Obj **apElem;
    Tcl_ListObjGetElements(nullptr, apList[i], &nObj, &apElem);
    assert(nObj > 0 && 0 == (nObj % 3));
    for (int k = 0; k < nObj / 3; k++) {
      if (readCorner(interp, apElem, k, &aCorner[r++]) != TCL_OK) return nullptr;
    }
  }
  int nVertex = shareVertices(aCorner, nIdx, aCornerIdx);
  int nByte = static_cast<int>(sizeof(VxlPolygonItem) + 6 * nVertex * sizeof(float) +
                               3 * nList * sizeof(float) + (nList + nIdx) * sizeof(int));
  VxlPolygonItem *p = static_cast<VxlPolygonItem *>(VxlItemAlloc(pCanvas, nByte));
  memset(p, 0, nByte);
  p->common.nVertex = nVertex;
  p->common.aVertex = reinterpret_cast<VxlVertex *>(p + 1);
  p->aVertexNormal = reinterpret_cast<float *>(p->common.aVertex + nVertex);
  p->aFaceNormal = p->aVertexNormal + 3 * nVertex;
  p->aFinalVertex = reinterpret_cast<int *>(p->aFaceNormal + 3 * nList);
  p->aIdx = p->aFinalVertex + nList;
  p->nFace = nList;
  p->nIdx = nIdx;
  memcpy(p->common.aVertex, aCorner, nVertex * sizeof(VxlVertex));
  memcpy(p->aIdx, aCornerIdx, nIdx * sizeof(int));
  r = 0;
  for (int i = 0; i < nList; i++) {
    Tcl_Size nObj;
    Tcl_ListObjLength(nullptr, apList[i], &nObj);
    r += nObj / 3;
    p->aFinalVertex[i] = r;
  }
  return &p->common;
}

int isFiniteNormal(const float *n) {
  return std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]);
}

/*
 * calculateNormals --
 *   The unit normal of every face, from its first edge that is not empty (the first corner
 *   and the first later one at another place) and the first corner after that edge that
 *   makes a non-degenerate cross product with it: a face that starts with a repeated
 *   corner, as the poles of a surface of revolution do, is lit as it would be without the
 *   repetition. With -smooth, every vertex's normal, the normalised sum of its faces'
 *   normals, each added with the sign that agrees with the sum so far. A degenerate face
 *   (all corners on a line) has no direction: its normal is (0, 0, 0), which lights it by
 *   the ambient terms alone and adds nothing to its neighbours' smooth normals.
 */
void calculateNormals(VxlPolygonItem *p) {
  const VxlPolygonItem *pItem = p;
  const VxlVertex *aV = p->common.aVertex;
  int v = 0;
  for (int i = 0; i < p->nFace; i++) {
    assert(pItem->aFinalVertex[i] - v >= 3);
    const VxlVertex &a = aV[p->aIdx[v]];
    int iB = v + 1;
    while (iB + 1 < p->aFinalVertex[i]) {
      const VxlVertex &c = aV[p->aIdx[iB]];
      if (c.x != a.x || c.y != a.y || c.z != a.z) break;
      iB++;
    }
    const VxlVertex &b = aV[p->aIdx[iB]];
    float *n = &p->aFaceNormal[3 * i];
    n[0] = n[1] = n[2] = 0.0f;
    for (int k = iB + 1; k < p->aFinalVertex[i]; k++) {
      const VxlVertex &q = aV[p->aIdx[k]];
      VxlCross(b.x - a.x, b.y - a.y, b.z - a.z, q.x - b.x, q.y - b.y, q.z - b.z, &n[0], &n[1],
               &n[2]);
      float length;
      VxlNormalize(&n[0], &n[1], &n[2], &length);
      if (length != 0.0f) break;
    }
    if (!isFiniteNormal(n)) n[0] = n[1] = n[2] = 0.0f;
    v = p->aFinalVertex[i];
    /* The assertion keeps its condition as written: the text names the check. */
    // clang-format off
    assert(v+2 < pItem->nIdx || i+1 == pItem->nFace);
    // clang-format on
  }
  if (p->smooth) {
    memset(p->aVertexNormal, 0, 3 * p->common.nVertex * sizeof(float));
    int r = 0;
    for (int i = 0; i < p->nFace; i++) {
      const float *f = &p->aFaceNormal[3 * i];
      for (; r < p->aFinalVertex[i]; r++) {
        float *s = &p->aVertexNormal[3 * p->aIdx[r]];
        float sign = VxlDot(s[0], s[1], s[2], f[0], f[1], f[2]) < 0 ? -1.0f : 1.0f;
        for (int c = 0; c < 3; c++) s[c] += sign * f[c];
      }
    }
    for (int k = 0; k < p->common.nVertex; k++) {
      float *s = &p->aVertexNormal[3 * k];
      VxlNormalize(&s[0], &s[1], &s[2], nullptr);
      if (!isFiniteNormal(s)) s[0] = s[1] = s[2] = 0.0f;
    }
  }
  p->common.flags |= ITEMFLAG_NORMALS_VALID;
}

/* Whether the polygon is drawn with the material colours (solid, with lights). */
int isLit(const VxlPolygonItem *p) {
  return p->style == POLYGON_SOLID && p->common.pCanvas->nLight > 0;
}

int isTranslucent(const VxlPolygonItem *p) {
  if (!p->common.pCanvas->options.enablealpha) return 0;
  if (p->colors != nullptr) return p->colors->isTranslucent;
  if (isLit(p)) {
    return p->ambient.alpha != 1.0f || p->diffuse.alpha != 1.0f || p->specular.alpha != 1.0f;
  }
  return p->color.alpha != 1.0f;
}

/* Whether the faces are textured in a vector export's pass, which captures no texels: they
 * are drawn face by face in their colours times the texels' mean colour instead. */
int isMeanTextured(const VxlPolygonItem *p) {
  return p->teximage != nullptr && VxlPassVector(p->common.pCanvas->pPass);
}

/* The colour c, times the texels' mean colour when the faces are drawn in it, into aOut. */
const float *faceColour(const VxlPolygonItem *p, const float *c, float *aOut) {
  if (!isMeanTextured(p)) return c;
  for (int k = 0; k < 4; k++) aOut[k] = c[k] * p->teximage->aMean[k];
  return aOut;
}

/*
 * bindTexture --
 *   Makes the item's texture current, handing the texels to OpenGL only the first time in
 *   the widget's context: the texture object lives with the -teximage value and is released
 *   with it.
 */
void bindTexture(VxlPolygonItem *p) {
  VxlTexImage *pTex = p->teximage;
  if (pTex->glTexture != 0 && pTex->pContext == p->common.pCanvas->context) {
    glBindTexture(GL_TEXTURE_2D, pTex->glTexture);
    return;
  }
  GLuint name;
  glGenTextures(1, &name);
  if (pTex->glTexture == 0) VxlCountGlObjects(1);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, pTex->width, pTex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pTex->aPixel);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  pTex->glTexture = name;
  pTex->pContext = p->common.pCanvas->context;
}

/*
 * drawState / drawStateEnd --
 *   The GL state of the item's faces: the material or colour (per-corner colours, when
 *   given, are the ambient and diffuse material lit and the colour unlit), lighting off
 *   and a line width of one pixel around an outline, depth writes off for translucent
 *   faces, and the texture.
 */
void drawState(VxlPolygonItem *p) {
  const VxlPolygonItem *pOptions = p;
  /* The assertion keeps its condition as written: the text names the check. */
  // clang-format off
  assert(pOptions->style==POLYGON_SOLID || pOptions->style==POLYGON_OUTLINE);
  // clang-format on
  int nLight = p->common.pCanvas->nLight;
  float aTinted[4];
  if (isLit(p)) {
    if (!(p->common.flags & ITEMFLAG_NORMALS_VALID)) calculateNormals(p);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, faceColour(p, &p->ambient.red, aTinted));
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, faceColour(p, &p->diffuse.red, aTinted));
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &p->specular.red);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(p->shininess));
    if (p->colors != nullptr) VxlColorMaterialBegin();
  } else if (p->colors == nullptr) {
    glColor4fv(faceColour(p, &p->color.red, aTinted));
  }
  if (p->style == POLYGON_OUTLINE) {
    /* An outline is one pixel wide (of the window, in a figure), whatever width the line
     * drawn before it set. */
    VxlSetLineWidth(p->common.pCanvas, 1.0f);
    if (nLight > 0) glDisable(GL_LIGHTING);
  }
  if (isTranslucent(p)) glDepthMask(GL_FALSE);
  if (p->teximage != nullptr && !isMeanTextured(p)) {
    glEnable(GL_TEXTURE_2D);
    bindTexture(p);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
}

void drawStateEnd(VxlPolygonItem *p) {
  if (p->colors != nullptr && isLit(p)) VxlColorMaterialEnd();
  if (p->style == POLYGON_OUTLINE && p->common.pCanvas->nLight > 0) {
    assert(p->common.pCanvas->nLight > 0);
    glEnable(GL_LIGHTING);
  }
  if (isTranslucent(p)) glDepthMask(GL_TRUE);
  if (p->teximage != nullptr && !isMeanTextured(p)) glDisable(GL_TEXTURE_2D);
}

/* The primitive of one face, with its normals, texture coordinates and colours. Unlit, the
 * colour goes with every corner: a colour set once before glBegin reaches the pixels
 * rounded either as one value or as one a vertex, depending on what the renderer drew just
 * before; with each corner it is always the latter, which is what the buffers give. */
void drawPrimitive(VxlPolygonItem *p, int f) {
  const VxlTexCoords *pCoords = p->texcoords != nullptr ? p->texcoords : &defCoords;
  int hasNormals = (p->common.flags & ITEMFLAG_NORMALS_VALID) != 0;
  const float *fn = &p->aFaceNormal[3 * f];
  int isFlatColour = !isLit(p) && p->colors == nullptr;
  glBegin(p->style == POLYGON_SOLID ? GL_POLYGON : GL_LINE_LOOP);
  for (int r = f > 0 ? p->aFinalVertex[f - 1] : 0; r < p->aFinalVertex[f]; r++) {
    int v = p->aIdx[r];
    if (hasNormals) {
      if (p->smooth) {
        const float *n = &p->aVertexNormal[3 * v];
        if (VxlDot(fn[0], fn[1], fn[2], n[0], n[1], n[2]) < 0) {
          glNormal3f(-n[0], -n[1], -n[2]);
        } else {
          glNormal3f(n[0], n[1], n[2]);
        }
      } else {
        glNormal3f(fn[0], fn[1], fn[2]);
      }
    }
    if (p->teximage != nullptr) {
      const float *st = &pCoords->aCoord[2 * (r % pCoords->nPair)];
      glTexCoord2f(st[0], st[1]);
    }
    float aTinted[4];
    if (p->colors != nullptr) {
      glColor4fv(faceColour(p, VxlColorsAt(p->colors, r), aTinted));
    } else if (isFlatColour) {
      glColor4fv(faceColour(p, &p->color.red, aTinted));
    }
    const VxlVertex &q = p->common.aVertex[v];
    glVertex3f(q.x, q.y, q.z);
  }
  glEnd();
}

void drawSortedFaces(VxlItem *pItem, int f);

/* Draws one face with its whole state: a deferred translucent face. Solid faces outside
 * selection renders go from the item's buffer, with the faces of the requests after it. */
void polygonDrawFace(VxlItem *pItem, ClientData clientData) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  int f = static_cast<int>(reinterpret_cast<intptr_t>(clientData));
  if (!(vxlReferencePaths & REFERENCE_DRAW) && p->style == POLYGON_SOLID &&
      !VxlPassPicking(pItem->pCanvas->pPass) && !isMeanTextured(p)) {
    drawSortedFaces(pItem, f);
    return;
  }
  drawState(p);
  drawPrimitive(p, f);
  drawStateEnd(p);
}

/* Whether, in a culled selection render, every corner of face f lies beyond one and the
 * same plane of the pick volume (aCode holds the vertices' outcodes, or is null). */
int isFaceCulled(const VxlPolygonItem *p, int f, const unsigned char *aCode) {
  if (aCode == nullptr) return 0;
  unsigned int common = 0x3f;
  for (int r = f > 0 ? p->aFinalVertex[f - 1] : 0; r < p->aFinalVertex[f] && common; r++) {
    common &= aCode[p->aIdx[r]];
  }
  return common != 0;
}

/* ---------------------------------------------------------------------------------------
 * The polygon's side of the geometry buffers: opaque faces, with per-corner colours or
 * without; solid ones as triangles (polygonGeom), outlined ones as lines (outlineGeom).
 */

VxlGeomLink *polygonLink(VxlItem *pItem) {
  return &reinterpret_cast<VxlPolygonItem *>(pItem)->link;
}

int isBuffered(VxlItem *pItem) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  return p->style == POLYGON_SOLID && !isTranslucent(p);
}

int isOutlineBuffered(VxlItem *pItem) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  return p->style == POLYGON_OUTLINE && !isTranslucent(p);
}

int polygonTextured(VxlItem *pItem) {
  return reinterpret_cast<VxlPolygonItem *>(pItem)->teximage != nullptr;
}

int polygonColored(VxlItem *pItem) {
  return reinterpret_cast<VxlPolygonItem *>(pItem)->colors != nullptr;
}

/* The same texture object, or none; lit, the same specular material and shininess (a
 * face's normals, and its colour or its ambient and diffuse material, travel in the
 * buffer). */
int isSameState(VxlItem *pA, VxlItem *pB) {
  VxlPolygonItem *a = reinterpret_cast<VxlPolygonItem *>(pA);
  VxlPolygonItem *b = reinterpret_cast<VxlPolygonItem *>(pB);
  if (a->teximage != b->teximage) return 0;
  if (!isLit(a)) return 1;
  return memcmp(&a->specular.red, &b->specular.red, 4 * sizeof(float)) == 0 &&
         a->shininess == b->shininess;
}

/* Unlit -color, lit -ambient and -diffuse. */
void polygonTones(VxlItem *pItem, int isLitNow, const float **apTone) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  apTone[0] = isLitNow ? &p->ambient.red : &p->color.red;
  apTone[1] = isLitNow ? &p->diffuse.red : &p->color.red;
}

/* Three vertices for every corner past the second of each face. */
int polygonCount(VxlItem *pItem) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  return 3 * (p->nIdx - 2 * p->nFace);
}

/*
 * polygonEmit --
 *   Each face as the fan of triangles around its first corner, with the normals (when lit),
 *   texture coordinates (when textured) and colours (with -colors) that drawPrimitive gives
 *   the same corners, or else pColor (when not null) after every corner. Each triangle
 *   lists its corners as the renderer does when it splits a GL_POLYGON, the first corner
 *   last: interpolation follows that order to the last bit.
 */
void polygonEmit(VxlItem *pItem, int isLitNow, const float *pColor, float *aOut) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  if (isLitNow && !(p->common.flags & ITEMFLAG_NORMALS_VALID)) calculateNormals(p);
  const VxlTexCoords *pCoords = nullptr;
  if (p->teximage != nullptr) pCoords = p->texcoords != nullptr ? p->texcoords : &defCoords;
  int r = 0;
  for (int f = 0; f < p->nFace; f++) {
    const float *fn = &p->aFaceNormal[3 * f];
    int iStart = r;
    for (; r < p->aFinalVertex[f]; r++) {
      if (r - iStart < 2) continue;
      int aCorner[3] = {r - 1, r, iStart};
      for (int c : aCorner) {
        int v = p->aIdx[c];
        const VxlVertex &q = p->common.aVertex[v];
        *aOut++ = q.x;
        *aOut++ = q.y;
        *aOut++ = q.z;
        if (isLitNow) {
          float aN[3] = {fn[0], fn[1], fn[2]};
          if (p->smooth) {
            const float *n = &p->aVertexNormal[3 * v];
            float sign = VxlDot(fn[0], fn[1], fn[2], n[0], n[1], n[2]) < 0 ? -1.0f : 1.0f;
            for (int k = 0; k < 3; k++) aN[k] = sign * n[k];
          }
          for (float x : aN) *aOut++ = x;
        }
        if (pCoords != nullptr) {
          const float *st = &pCoords->aCoord[2 * (c % pCoords->nPair)];
          *aOut++ = st[0];
          *aOut++ = st[1];
        }
        const float *pRgba = p->colors != nullptr ? VxlColorsAt(p->colors, c) : pColor;
        if (pRgba != nullptr) {
          memcpy(aOut, pRgba, 4 * sizeof(float));
          aOut += 4;
        }
      }
    }
  }
}

/* Two vertices for every edge: a face has as many edges as corners. */
int outlineCount(VxlItem *pItem) {
  return 2 * reinterpret_cast<VxlPolygonItem *>(pItem)->nIdx;
}

/*
 * outlineEmit --
 *   Each face's closed outline as the pairs of its edges in the order of its corners, the
 *   last edge back to the first corner, which is how the renderer splits a GL_LINE_LOOP:
 *   every corner with the texture coordinates (when textured) and colour (with -colors)
 *   that drawPrimitive gives it, or else pColor (when not null). Outlines are never lit.
 */
void outlineEmit(VxlItem *pItem, int isLitNow, const float *pColor, float *aOut) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  assert(!isLitNow);
  (void)isLitNow;
  const VxlTexCoords *pCoords = nullptr;
  if (p->teximage != nullptr) pCoords = p->texcoords != nullptr ? p->texcoords : &defCoords;
  int r = 0;
  for (int f = 0; f < p->nFace; f++) {
    int iStart = r;
    for (; r < p->aFinalVertex[f]; r++) {
      int aCorner[2] = {r, r + 1 < p->aFinalVertex[f] ? r + 1 : iStart};
      for (int c : aCorner) {
        const VxlVertex &q = p->common.aVertex[p->aIdx[c]];
        *aOut++ = q.x;
        *aOut++ = q.y;
        *aOut++ = q.z;
        if (pCoords != nullptr) {
          const float *st = &pCoords->aCoord[2 * (c % pCoords->nPair)];
          *aOut++ = st[0];
          *aOut++ = st[1];
        }
        const float *pRgba = p->colors != nullptr ? VxlColorsAt(p->colors, c) : pColor;
        if (pRgba != nullptr) {
          memcpy(aOut, pRgba, 4 * sizeof(float));
          aOut += 4;
        }
      }
    }
  }
}

void polygonState(VxlItem *pItem) {
  drawState(reinterpret_cast<VxlPolygonItem *>(pItem));
}

void polygonStateEnd(VxlItem *pItem) {
  drawStateEnd(reinterpret_cast<VxlPolygonItem *>(pItem));
}

constexpr VxlGeomClass polygonGeom = {
    .ePrimitive = GL_TRIANGLES,
    .isLightable = 1,
    .xLink = polygonLink,
    .xSameState = isSameState,
    .xBuffered = isBuffered,
    .xCount = polygonCount,
    .xTextured = polygonTextured,
    .xColored = polygonColored,
    .xTones = polygonTones,
    .xEmit = polygonEmit,
    .xState = polygonState,
    .xStateEnd = polygonStateEnd,
};

/* Outlined faces: unlit (the lights are off around an outline), so only the texture is
 * state that splits a run. */
const VxlGeomClass outlineGeom = {
    .ePrimitive = GL_LINES,
    .isLightable = 0,
    .xLink = polygonLink,
    .xSameState = isSameState,
    .xBuffered = isOutlineBuffered,
    .xCount = outlineCount,
    .xTextured = polygonTextured,
    .xColored = polygonColored,
    .xTones = polygonTones,
    .xEmit = outlineEmit,
    .xState = polygonState,
    .xStateEnd = polygonStateEnd,
};

int isTranslucentBuffered(VxlItem *pItem) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  return p->style == POLYGON_SOLID && isTranslucent(p);
}

/* The class of solid faces, drawn from buffers only when xBuffered says. */
constexpr VxlGeomClass solidFacesWhen(int (*xBuffered)(VxlItem *)) {
  VxlGeomClass c = polygonGeom;
  c.xBuffered = xBuffered;
  return c;
}

/* Translucent solid faces: a buffer of the item alone, drawn face by face in the order of
 * their depths (drawSortedFaces). */
constexpr VxlGeomClass translucentGeom = solidFacesWhen(isTranslucentBuffered);

/*
 * drawSortedFaces --
 *   Draws the translucent face f, whose request is running, and the faces of the requests
 *   that follow it in the sorted order as long as they are the item's own, with one draw of
 *   their triangles from the item's buffer, in that order; the pass goes on after them.
 */
void drawSortedFaces(VxlItem *pItem, int f) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  VxlWidget *pCanvas = pItem->pCanvas;
  VxlDrawPass *pPass = pCanvas->pPass;
  const VxlDrawCallback *aCallback = pCanvas->aCallback;
  int iStart = pPass->iCallback - 1, iEnd = pPass->iCallback;
  assert(iStart >= 0 && aCallback[iStart].pItem == pItem);
  while (iEnd < pCanvas->nCallback && aCallback[iEnd].pItem == pItem &&
         aCallback[iEnd].xCallback == polygonDrawFace) {
    iEnd++;
  }
  /* The faces' triangles, three vertices each, lie in the buffer in the faces' order:
   * face g's from three times its corners before it less two a face on. */
  int nIndex = 0;
  for (int i = iStart; i < iEnd; i++) {
    int g = i == iStart ? f : static_cast<int>(reinterpret_cast<intptr_t>(aCallback[i].clientData));
    nIndex += 3 * (p->aFinalVertex[g] - (g > 0 ? p->aFinalVertex[g - 1] : 0) - 2);
  }
  VxlAllocGuard indices(VxlAlloc(nIndex * static_cast<int>(sizeof(unsigned int))));
  unsigned int *aIndex = static_cast<unsigned int *>(indices.z);
  unsigned int *pOut = aIndex;
  for (int i = iStart; i < iEnd; i++) {
    int g = i == iStart ? f : static_cast<int>(reinterpret_cast<intptr_t>(aCallback[i].clientData));
    int r = g > 0 ? p->aFinalVertex[g - 1] : 0;
    unsigned int iFirst = static_cast<unsigned int>(3 * (r - 2 * g));
    unsigned int iPast = iFirst + static_cast<unsigned int>(3 * (p->aFinalVertex[g] - r - 2));
    for (unsigned int k = iFirst; k < iPast; k++) *pOut++ = k;
  }
  pPass->iCallback = iEnd;
  VxlGeomDrawIndexed(pCanvas, pItem, &translucentGeom, aIndex, nIndex);
}

/* The depth of face f's centre (its corners from r on) along the line of sight from the
 * camera at e looking at t. */
float faceDepth(const VxlPolygonItem *p, int f, int r, const VxlVertex &e, const VxlVertex &t) {
  float m[3] = {0, 0, 0};
  int n = p->aFinalVertex[f] - r;
  for (; r < p->aFinalVertex[f]; r++) {
    const VxlVertex &q = p->common.aVertex[p->aIdx[r]];
    m[0] += q.x;
    m[1] += q.y;
    m[2] += q.z;
  }
  for (float &c : m) c /= static_cast<float>(n);
  return VxlDot(t.x - e.x, t.y - e.y, t.z - e.z, m[0] - e.x, m[1] - e.y, m[2] - e.z);
}

/* Orders sorted faces by key, then by face. */
int cmpSortedFace(const void *pA, const void *pB) {
  const VxlSortedFace *a = static_cast<const VxlSortedFace *>(pA);
  const VxlSortedFace *b = static_cast<const VxlSortedFace *>(pB);
  if (a->fKey != b->fKey) return a->fKey < b->fKey ? -1 : 1;
  return a->iFace - b->iFace;
}

/*
 * deferSortedFaces --
 *   Defers the translucent faces in front of the camera with their keys, as polygonDraw's
 *   loop does, but in the order of their keys (then of the faces), kept from the redraw
 *   before while neither the camera nor any item has changed: the deferred requests then
 *   mostly come already sorted.
 */
void deferSortedFaces(VxlPolygonItem *p) {
  VxlWidget *pCanvas = p->common.pCanvas;
  const VxlVertex &e = *pCanvas->options.cameralocation;
  const VxlVertex &t = *pCanvas->options.cameracenter;
  if (p->aSorted == nullptr || p->nSortChange != pCanvas->nItemChange ||
      memcmp(&p->sortEye, &e, sizeof(VxlVertex)) != 0 ||
      memcmp(&p->sortCentre, &t, sizeof(VxlVertex)) != 0) {
    if (p->aSorted == nullptr) {
      p->aSorted = static_cast<VxlSortedFace *>(
          VxlAlloc(p->nFace * static_cast<int>(sizeof(VxlSortedFace))));
    }
    int n = 0, r = 0;
    for (int f = 0; f < p->nFace; r = p->aFinalVertex[f], f++) {
      float d = faceDepth(p, f, r, e, t);
      if (d > 0) p->aSorted[n++] = {-d, f};
    }
    qsort(p->aSorted, n, sizeof(VxlSortedFace), cmpSortedFace);
    p->nSorted = n;
    p->nSortChange = pCanvas->nItemChange;
    p->sortEye = e;
    p->sortCentre = t;
  }
  for (int i = 0; i < p->nSorted; i++) {
    const VxlSortedFace &s = p->aSorted[i];
    VxlItemDrawCallback(pCanvas, polygonDrawFace, &p->common,
                        reinterpret_cast<ClientData>(static_cast<intptr_t>(s.iFace)), s.fKey);
  }
}

/*
 * polygonDraw --
 *   Opaque faces, solid or outlined, are drawn from the geometry buffers (the item's own
 *   part of them in a selection render that is not culled, once they are current).
 *   Otherwise opaque faces are drawn at once, under one setting of the item's state; each
 *   translucent face whose centre lies in front of the camera is deferred with the negated
 *   depth of its centre along the line of sight as its key (solid ones then draw from a
 *   buffer of the item's, those of consecutive requests together: drawSortedFaces). A
 *   culled selection render leaves out the faces wholly outside the pick volume. Textured
 *   faces in a vector export draw face by face (isMeanTextured).
 */
void polygonDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  const VxlDrawPass *pPass = pCanvas->pPass;
  assert(pPass != nullptr);
  const unsigned char *aCode = pPass->aCullCode;
  /* A culled selection render draws only the faces that reach the pick volume, one by
   * one; other renders draw from the buffers. */
  const VxlGeomClass *pClass = p->style == POLYGON_SOLID ? &polygonGeom : &outlineGeom;
  if (!(vxlReferencePaths & REFERENCE_DRAW) && pClass->xBuffered(pItem) && !isMeanTextured(p) &&
      (!pPass->isPicking || (aCode == nullptr && VxlGeomPickable(pItem, pClass)))) {
    VxlGeomDraw(pCanvas, pItem, pClass);
    return;
  }
  if (!isTranslucent(p)) {
    drawState(p);
    for (int f = 0; f < p->nFace; f++) {
      if (!isFaceCulled(p, f, aCode)) drawPrimitive(p, f);
    }
    drawStateEnd(p);
    return;
  }
  if (!(vxlReferencePaths & REFERENCE_DRAW) && !pPass->isPicking && p->style == POLYGON_SOLID) {
    deferSortedFaces(p);
    return;
  }
  const VxlVertex &e = *pCanvas->options.cameralocation;
  const VxlVertex &t = *pCanvas->options.cameracenter;
  int r = 0;
  for (int f = 0; f < p->nFace; r = p->aFinalVertex[f], f++) {
    float d = faceDepth(p, f, r, e, t);
    if (d > 0 && !isFaceCulled(p, f, aCode)) {
      VxlItemDrawCallback(pCanvas, polygonDrawFace, pItem,
                          reinterpret_cast<ClientData>(static_cast<intptr_t>(f)), -d);
    }
  }
}

/* The coordinates as one list of corners per face, shared vertices repeated. */
void polygonCoords(VxlItem *pItem, Tcl_Obj *pResult) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  VxlObjArray objs(p->nFace + 3 * p->nIdx);
  Tcl_Obj **apFace = objs.ap;
  Tcl_Obj **apCoord = apFace + p->nFace;
  int r = 0;
  VxlNumberObjs numbers;
  for (int f = 0; f < p->nFace; f++) {
    int iFirst = r;
    for (; r < p->aFinalVertex[f]; r++) {
      const VxlVertex &q = pItem->aVertex[p->aIdx[r]];
      apCoord[3 * r] = numbers.get(q.x);
      apCoord[3 * r + 1] = numbers.get(q.y);
      apCoord[3 * r + 2] = numbers.get(q.z);
    }
    apFace[f] = Tcl_NewListObj(3 * (r - iFirst), apCoord + 3 * iFirst);
  }
  Tcl_SetListObj(pResult, p->nFace, apFace);
}

/* Whether the n vertices all differ bit for bit, as distinct vertices of a face list do. */
int areDistinct(const VxlVertex *aV, int n) {
  if (n <= 16) {
    for (int i = 1; i < n; i++) {
      for (int k = 0; k < i; k++) {
        if (memcmp(&aV[i], &aV[k], sizeof(VxlVertex)) == 0) return 0;
      }
    }
    return 1;
  }
  /* The vertex table of creation, of twice the vertices' number. */
  unsigned int nSlot = 64;
  while (nSlot < 2 * static_cast<unsigned int>(n)) nSlot *= 2;
  VxlAllocGuard slots(VxlAlloc(static_cast<int>(nSlot * sizeof(int))));
  int *aSlot = static_cast<int *>(slots.z);
  memset(aSlot, 0xff, nSlot * sizeof(int));
  for (int i = 0; i < n; i++) {
    unsigned int iSlot = findSlot(aSlot, nSlot, aV, aV[i]);
    if (aSlot[iSlot] >= 0) return 0;
    aSlot[iSlot] = i;
  }
  return 1;
}

/*
 * polygonSetCoords --
 *   Reads new face lists into aNew (nVertex entries) when they keep the item's faces and
 *   vertex sharing: as many faces, as many corners each, equal corners exactly where the
 *   item shares a vertex and nowhere else, so that creation would find the same vertices in
 *   the same order. A textured item is always replaced (its texture is read again then).
 *   Returns 0, leaving no message, when the lists do not fit or a number fails.
 */
int polygonSetCoords(VxlItem *pItem, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  if (p->teximage != nullptr || nList != p->nFace) return 0;
  int nSeen = 0, r = 0;
  for (int f = 0; f < nList; f++) {
    Tcl_Size nObj;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(nullptr, apList[f], &nObj, &apElem) != TCL_OK) return 0;
    if (nObj != 3 * (p->aFinalVertex[f] - r)) return 0;
    for (int k = 0; k < nObj / 3; k++, r++) {
      VxlVertex v;
      if (readCorner(nullptr, apElem, k, &v) != TCL_OK) return 0;
      int iVertex = p->aIdx[r];
      assert(iVertex <= nSeen);
      if (iVertex == nSeen) {
        aNew[nSeen++] = v;
      } else if (memcmp(&aNew[iVertex], &v, sizeof(VxlVertex)) != 0) {
        return 0;
      }
    }
  }
  assert(nSeen == pItem->nVertex);
  return areDistinct(aNew, nSeen);
}

/* Corners count as vertices in the statistics (the generic step has added nVertex). */
void polygonStatistics(VxlItem *pItem, int *aCount) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  aCount[0] += p->nIdx - pItem->nVertex;
  aCount[1] += p->nFace;
}

void polygonDelete(VxlItem *pItem) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  VxlGeomForget(pItem, &polygonGeom);
  if (p->pIndex != nullptr) VxlFaceIndexFree(p->pIndex);
  if (p->aSorted != nullptr) VxlFree(p->aSorted);
  VxlFree(pItem);
}

/* The vertices moved: the faces' index stands for where they were. */
void polygonMoved(VxlItem *pItem) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  if (p->pIndex != nullptr) VxlFaceIndexFree(p->pIndex);
  p->pIndex = nullptr;
}

/*
 * polygonPick --
 *   The face nearest the eye under the pick point (VxlFacePick), through the faces' index
 *   on an item of many faces.
 */
int polygonPick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  VxlPolygonItem *p = reinterpret_cast<VxlPolygonItem *>(pItem);
  VxlFaceList list = {p->common.aVertex, p->common.nVertex, p->aIdx, p->aFinalVertex, p->nFace};
  return VxlFacePick(&list, &p->pIndex, p->style == POLYGON_SOLID, pEnv, pHit);
}

const VxlItemType polygonType = {
    .zName = "polygon",
    .nMinVertex = 3,
    .nMaxVertex = -1,
    .xMultiCreate = polygonMultiCreate,
    .xDelete = polygonDelete,
    .xDraw = polygonDraw,
    .aOption = vxlItemOptions<aPolygonRow>.aSpec,
    .xStatistics = polygonStatistics,
    .xCoords = polygonCoords,
    .xPick = polygonPick,
    .xSetCoords = polygonSetCoords,
    .xMoved = polygonMoved,
};

} /* namespace */

const VxlItemType *VxlPolygon() {
  return &polygonType;
}
