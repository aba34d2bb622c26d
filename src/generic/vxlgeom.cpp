/*
 * vxlgeom.cpp --
 *
 *   Geometry buffers: the faces of consecutive items of the draw list that share one GL
 *   state (a run) live in one GL buffer object, drawn with one call. A run is built at the
 *   first redraw after any of its items changed, or after the draw list around it changed,
 *   and is reused by every redraw until then. Faces go in as the triangles of a fan around
 *   their first corner, which is how the renderer decomposes a GL_POLYGON, so the pixels
 *   are the same as those of one glBegin(GL_POLYGON)/glEnd per face (outlined faces go in
 *   as the pairs of their edges, which is how it splits a GL_LINE_LOOP); each vertex carries
 *   the normal, texture coordinates and colour that the item gives it there: its own, or
 *   the item's flat colour (lit, the material component that differs between members,
 *   which glColorMaterial takes from the vertices), so that colours do not end runs. Selection
 *   renders draw each item's range of the buffer under its own name, so picks see the
 *   same triangles. Also here: the warm-up draw that has the renderer compile its drawing
 *   paths when a context is made.
 */
#include "vxldraw.h"
#include "vxlgeom.h"
#include "vxlitem.h"
#include "vxloptions.h"
#include "vxlplat.h"
#include "vxlres.h"
#include "vxlwidget.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

/*
 * A run: the buffer of nMember items, which point to it through their links. nLive
 * counts the links that still point here; the run goes when the last one leaves.
 */
struct VxlGeomRun {
  GLuint buffer;
  VxlContext *pContext; /* the context that owns buffer */
  int nVertex;
  int nMember;
  int nLive;
  int isLit;      /* vertices carry normals */
  int isTextured; /* and texture coordinates */
  int isColored;  /* and RGBA colours, last */
  int eTrack;     /* lit: the material components those colours are (a GeomTrack) */
  GLenum ePrimitive;
  int isAlpha;     /* -enablealpha when built (it decides which items are opaque) */
  int iFrame;      /* the scene pass that last drew the run */
  int isStale;     /* a member has gone: never drawn again */
  VxlItem *pFirst; /* its first member, whose state it draws with */
  VxlItem *pAfter; /* the item after its last member in the draw list */
  int nDrawList;   /* the widget's counts of draw lists and item changes when the */
  int nItemChange; /* members were last seen in place and unchanged */
};

namespace {

/* The material components that the colours of a lit run's vertices stand for. */
enum GeomTrack { TRACK_NONE, TRACK_AMBIENT, TRACK_DIFFUSE, TRACK_BOTH };

/*
 * runRetire --
 *   The run is never drawn again: its buffer goes now (in its own context), while its
 *   record stays for the links that still point to it (items hidden or not drawn since).
 */
void runRetire(VxlGeomRun *pRun) {
  pRun->isStale = 1;
  if (pRun->buffer == 0) return;
  /* A buffer whose context cannot be made current went with that context. */
  if (VxlpMakeCurrentForRelease(pRun->pContext)) glDeleteBuffers(1, &pRun->buffer);
  VxlCountGlObjects(-1);
  pRun->buffer = 0;
}

/* Releases the run's buffer and its record. */
void runFree(VxlGeomRun *pRun) {
  runRetire(pRun);
  VxlFree(pRun);
}

/* Takes the item's link off its run, releasing the run when nothing points to it. */
void leaveRun(VxlGeomLink *pLink) {
  VxlGeomRun *pRun = pLink->pRun;
  if (pRun == nullptr) return;
  pLink->pRun = nullptr;
  assert(pRun->nLive > 0);
  if (--pRun->nLive == 0) runFree(pRun);
}

int isLitNow(const VxlWidget *pCanvas, const VxlGeomClass *pClass) {
  return pClass->isLightable && pCanvas->nLight > 0;
}

/* Whether the item can join or stay in a run drawn now. */
int isRunnable(VxlItem *pItem, const VxlGeomClass *pClass) {
  return pItem->pType->xDraw != nullptr && !VxlItemHidden(pItem) && pClass->xBuffered(pItem);
}

/* Floats of one vertex in a run's buffer: position, normal, texture coordinates, colour. */
int runFloats(const VxlGeomRun *pRun) {
  return 3 + (pRun->isLit ? 3 : 0) + (pRun->isTextured ? 2 : 0) + (pRun->isColored ? 4 : 0);
}

/*
 * runIsCurrent --
 *   Whether the run can be drawn as it is, starting at pItem: made in the widget's
 *   context under the same lighting and blending, and its members, unchanged, are pItem
 *   and the items that follow it in the draw list, in order.
 */
int runIsCurrent(VxlGeomRun *pRun, VxlItem *pItem, const VxlGeomClass *pClass) {
  VxlWidget *pCanvas = pItem->pCanvas;
  if (pRun->isStale || pRun->pFirst != pItem || pRun->pContext != pCanvas->context ||
      pRun->isLit != isLitNow(pCanvas, pClass) || pRun->isAlpha != pCanvas->options.enablealpha) {
    return 0;
  }
  /* Neither the draw list nor any item has changed since the members were seen. */
  if (pRun->nDrawList == pCanvas->nDrawList && pRun->nItemChange == pCanvas->nItemChange) {
    return 1;
  }
  VxlItem *q = pItem;
  for (int i = 0; i < pRun->nMember; i++, q = q->pNextDraw) {
    if (q == nullptr || !(q->flags & ITEMFLAG_BUFFER_VALID)) return 0;
    if (q->pType != pItem->pType || !isRunnable(q, pClass)) return 0;
    VxlGeomLink *pLink = pClass->xLink(q);
    if (pLink->pRun != pRun || pLink->iMember != i) return 0;
  }
  pRun->pAfter = q;
  pRun->nDrawList = pCanvas->nDrawList;
  pRun->nItemChange = pCanvas->nItemChange;
  return 1;
}

int isSameColour(const float *a, const float *b) {
  return memcmp(a, b, 4 * sizeof(float)) == 0;
}

/*
 * joinTrack --
 *   What a run whose vertex colours stand for eTrack (a GeomTrack) and whose first member
 *   has the tones apFirst (see xTones) tracks once a member of the tones apTone joins
 *   it, or -1 when that member cannot join: one component may differ between members (the
 *   other must be the first member's), or both when they are equal in every member.
 */
int joinTrack(int eTrack, const float *const *apFirst, const float *const *apTone) {
  int isAmbient = !isSameColour(apFirst[0], apTone[0]);
  int isDiffuse = !isSameColour(apFirst[1], apTone[1]);
  switch (eTrack) {
    case TRACK_NONE:
      if (!isAmbient) return isDiffuse ? TRACK_DIFFUSE : TRACK_NONE;
      if (!isDiffuse) return TRACK_AMBIENT;
      return isSameColour(apTone[0], apTone[1]) && isSameColour(apFirst[0], apFirst[1]) ? TRACK_BOTH
                                                                                        : -1;
    case TRACK_AMBIENT:
      return isDiffuse ? -1 : TRACK_AMBIENT;
    case TRACK_DIFFUSE:
      return isAmbient ? -1 : TRACK_DIFFUSE;
    default:
      return isSameColour(apTone[0], apTone[1]) ? TRACK_BOTH : -1;
  }
}

/* The colour that a vertex of the tones apTone carries in a run that tracks eTrack. */
const float *trackedColour(int eTrack, const float *const *apTone) {
  return eTrack == TRACK_DIFFUSE ? apTone[1] : apTone[0];
}

/*
 * widenVertices --
 *   Gives each of the nVertex vertices of nFloat floats at aData (a block of room for
 *   nAlloc vertices) the four floats of pColor after them: returns the block, reallocated.
 */
float *widenVertices(float *aData, int nAlloc, int nVertex, int nFloat, const float *pColor) {
  int nWide = nFloat + 4;
  if (nAlloc == 0) return aData;
  aData = static_cast<float *>(VxlRealloc(aData, nAlloc * nWide * static_cast<int>(sizeof(float))));
  for (int v = nVertex - 1; v >= 0; v--) {
    memmove(aData + v * nWide, aData + v * nFloat, nFloat * sizeof(float));
    memcpy(aData + v * nWide + nFloat, pColor, 4 * sizeof(float));
  }
  return aData;
}

/* Items lie apart in memory: the next one is fetched while this one is looked at (a
 * small item and its arrays fill a few cache lines). */
inline void prefetchItem(const VxlItem *pItem) {
  if (pItem == nullptr) return;
  const char *z = reinterpret_cast<const char *>(pItem);
  for (int i = 0; i < 6; i++) __builtin_prefetch(z + 64 * i);
}

/*
 * runBuild --
 *   Makes a run of pItem and the items after it in the draw list that draw under the same
 *   state, fills its buffer and links the members to it (each leaves its old run). Flat
 *   colours go with the vertices: unlit always, lit (where they are materials) from the
 *   first member whose material differs from the first one's. With isAlone the run is of
 *   pItem only.
 */
VxlGeomRun *runBuild(VxlItem *pItem, const VxlGeomClass *pClass, int isAlone = 0) {
  VxlWidget *pCanvas = pItem->pCanvas;
  int isLit = isLitNow(pCanvas, pClass);
  VxlGeomRun *pRun = static_cast<VxlGeomRun *>(VxlAlloc(sizeof(VxlGeomRun)));
  memset(pRun, 0, sizeof(VxlGeomRun));
  pRun->pContext = pCanvas->context;
  pRun->isLit = isLit;
  pRun->isTextured = pClass->xTextured != nullptr && pClass->xTextured(pItem);
  int isOwn = pClass->xColored != nullptr && pClass->xColored(pItem);
  pRun->isColored = isOwn;
  pRun->eTrack = isOwn ? TRACK_BOTH : TRACK_NONE;
  int isToned = !isOwn && pClass->xTones != nullptr;
  const float *apFirst[2] = {nullptr, nullptr};
  if (isToned) pClass->xTones(pItem, isLit, apFirst);
  /* Unlit, the colours always go with the vertices, as the straightforward drawing gives
   * them (one glColor a vertex): the renderer may round a colour that comes once for all
   * vertices apart from the same colour given with each. */
  if (isToned && !isLit) {
    pRun->isColored = 1;
    pRun->eTrack = TRACK_BOTH;
  }
  int nFloat = runFloats(pRun);
  pRun->ePrimitive = pClass->ePrimitive;
  pRun->isAlpha = pCanvas->options.enablealpha;
  pRun->iFrame = -1;
  pRun->pFirst = pItem;
  /* One pass over the members: the vertices go into a scratch block that doubles as
   * needed. */
  int nAlloc = 0;
  float *aData = nullptr;
  VxlItem *q = pItem;
  for (; q != nullptr; q = q->pNextDraw) {
    prefetchItem(q->pNextDraw);
    if (q != pItem && (isAlone || q->pType != pItem->pType || !isRunnable(q, pClass) ||
                       (pClass->xColored != nullptr && pClass->xColored(q) != isOwn) ||
                       !pClass->xSameState(pItem, q))) {
      break;
    }
    const float *pColor = nullptr;
    if (isToned) {
      const float *apTone[2];
      pClass->xTones(q, isLit, apTone);
      int eTrack = joinTrack(pRun->eTrack, apFirst, apTone);
      if (eTrack < 0) break;
      if (!pRun->isColored && eTrack != TRACK_NONE) {
        aData = widenVertices(aData, nAlloc, pRun->nVertex, nFloat, trackedColour(eTrack, apFirst));
        pRun->isColored = 1;
        nFloat = runFloats(pRun);
      }
      pRun->eTrack = eTrack;
      if (pRun->isColored) pColor = trackedColour(eTrack, apTone);
    }
    int n = pClass->xCount(q);
    if (pRun->nVertex + n > nAlloc) {
      nAlloc = 2 * (pRun->nVertex + n) + 3 * 256;
      aData = static_cast<float *>(
          VxlRealloc(aData, nAlloc * nFloat * static_cast<int>(sizeof(float))));
    }
    pClass->xEmit(q, isLit, pColor, aData + pRun->nVertex * nFloat);
    VxlGeomLink *pLink = pClass->xLink(q);
    leaveRun(pLink);
    pLink->pRun = pRun;
    pLink->iMember = pRun->nMember++;
    pLink->iFirst = pRun->nVertex;
    pRun->nLive++;
    pRun->nVertex += n;
    q->flags |= ITEMFLAG_BUFFER_VALID;
  }
  VxlAllocGuard data(aData);
  pRun->pAfter = q;
  pRun->nDrawList = pCanvas->nDrawList;
  pRun->nItemChange = pCanvas->nItemChange;
  glGenBuffers(1, &pRun->buffer);
  VxlCountGlObjects(1);
  pCanvas->nRunBuilt++;
  glBindBuffer(GL_ARRAY_BUFFER, pRun->buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pRun->nVertex) * nFloat * sizeof(float),
               aData, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return pRun;
}

/* Draws nVertex vertices of the run's buffer from iFirst on, as the run's primitives; or,
 * when aIndex is not null, the nVertex vertices it names (iFirst is 0 then). */
void runDrawRange(VxlGeomRun *pRun, int iFirst, int nVertex, const GLuint *aIndex = nullptr) {
  if (nVertex <= 0) return;
  int nStride = runFloats(pRun) * static_cast<int>(sizeof(float));
  int iTexCoord = 3 + (pRun->isLit ? 3 : 0);
  int iColor = iTexCoord + (pRun->isTextured ? 2 : 0);
  glBindBuffer(GL_ARRAY_BUFFER, pRun->buffer);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, nStride, nullptr);
  if (pRun->isLit) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, nStride, reinterpret_cast<const void *>(3 * sizeof(float)));
  }
  if (pRun->isTextured) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, nStride,
                      reinterpret_cast<const void *>(iTexCoord * sizeof(float)));
  }
  int isTracked = pRun->isColored && pRun->isLit;
  if (pRun->isColored) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, nStride, reinterpret_cast<const void *>(iColor * sizeof(float)));
  }
  if (isTracked) {
    static const GLenum aMode[] = {GL_AMBIENT_AND_DIFFUSE, GL_AMBIENT, GL_DIFFUSE,
                                   GL_AMBIENT_AND_DIFFUSE};
    glColorMaterial(GL_FRONT_AND_BACK, aMode[pRun->eTrack]);
    glEnable(GL_COLOR_MATERIAL);
  }
  int nPer = pRun->ePrimitive == GL_TRIANGLES ? 3 : pRun->ePrimitive == GL_LINES ? 2 : 1;
  if (aIndex != nullptr) {
    glDrawElements(pRun->ePrimitive, nVertex, GL_UNSIGNED_INT, aIndex);
  } else {
    VxlGeomDrawInParts(pRun->ePrimitive, nPer, nVertex / nPer, iFirst, 0);
  }
  /* The tracked material keeps the last vertex's colour: each item sets its own. */
  if (isTracked) glDisable(GL_COLOR_MATERIAL);
  if (pRun->isColored) glDisableClientState(GL_COLOR_ARRAY);
  if (pRun->isTextured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (pRun->isLit) glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} /* namespace */

/*
 * VxlGeomDraw --
 *   Draws a buffered item of the scene pass. Outside selection renders the item's run is
 *   drawn whole when the item starts it (a run that is not current is retired and a new
 *   one built from the item on), and the scene pass goes on after the run's last member.
 *   A selection render draws the item's own range of its run; the caller has made sure
 *   with VxlGeomPickable that the run is current, and draws other items the
 *   straightforward way.
 */
void VxlGeomDraw(VxlWidget *pCanvas, VxlItem *pItem, const VxlGeomClass *pClass) {
  VxlGeomLink *pLink = pClass->xLink(pItem);
  VxlGeomRun *pRun = pLink->pRun;
  VxlDrawPass *pPass = pCanvas->pPass;
  assert(pPass != nullptr);
  if (pPass->isPicking) {
    /* The caller's reference path covers items without a current buffer; here only items
     * whose run was drawn by the last full redraw, whose draw list is still valid. */
    assert(pRun != nullptr && (pItem->flags & ITEMFLAG_BUFFER_VALID));
    pClass->xState(pItem);
    runDrawRange(pRun, pLink->iFirst, pClass->xCount(pItem));
    pClass->xStateEnd(pItem);
    return;
  }
  if (pRun != nullptr && pRun->iFrame == pCanvas->nScenePass && !pRun->isStale &&
      (pItem->flags & ITEMFLAG_BUFFER_VALID)) {
    return;
  }
  if (pRun == nullptr || !runIsCurrent(pRun, pItem, pClass)) {
    if (pRun != nullptr) runRetire(pRun);
    pRun = runBuild(pItem, pClass);
  }
  pRun->iFrame = pCanvas->nScenePass;
  pClass->xState(pItem);
  runDrawRange(pRun, 0, pRun->nVertex);
  pClass->xStateEnd(pItem);
  pPass->pDrawNext = pRun->pAfter;
}

/*
 * VxlGeomDrawIndexed --
 *   Draws, under the item's state, the nIndex vertices that aIndex names in a buffer of the
 *   item alone (vertices numbered as xEmit writes them), made first when the item has none
 *   that is current: the primitives of the item's faces in an order of the caller's, such
 *   as translucent faces sorted by depth. Not for selection renders.
 */
void VxlGeomDrawIndexed(VxlWidget *pCanvas, VxlItem *pItem, const VxlGeomClass *pClass,
                        const unsigned int *aIndex, int nIndex) {
  assert(pCanvas->pPass != nullptr && !pCanvas->pPass->isPicking);
  VxlGeomLink *pLink = pClass->xLink(pItem);
  VxlGeomRun *pRun = pLink->pRun;
  if (pRun == nullptr || pRun->nMember != 1 || !runIsCurrent(pRun, pItem, pClass)) {
    if (pRun != nullptr) runRetire(pRun);
    pRun = runBuild(pItem, pClass, 1);
  }
  pClass->xState(pItem);
  runDrawRange(pRun, 0, nIndex, aIndex);
  pClass->xStateEnd(pItem);
}

/*
 * VxlGeomPickable --
 *   Whether a selection render can draw the item from its buffer: its run was built for
 *   the widget's context and the item has not changed since.
 */
int VxlGeomPickable(VxlItem *pItem, const VxlGeomClass *pClass) {
  VxlGeomRun *pRun = pClass->xLink(pItem)->pRun;
  return pRun != nullptr && !pRun->isStale && (pItem->flags & ITEMFLAG_BUFFER_VALID) &&
         pRun->pContext == pItem->pCanvas->context &&
         pRun->isLit == isLitNow(pItem->pCanvas, pClass);
}

/*
 * VxlGeomForget --
 *   The item is going: its run is never drawn again (its buffer no longer matches the draw
 *   list) and goes with its last link.
 */
void VxlGeomForget(VxlItem *pItem, const VxlGeomClass *pClass) {
  VxlGeomLink *pLink = pClass->xLink(pItem);
  if (pLink->pRun != nullptr) runRetire(pLink->pRun);
  leaveRun(pLink);
  /* The runs around it look at their members again before they are drawn. */
  pItem->pCanvas->nItemChange++;
}

/* ---------------------------------------------------------------------------------------
 * The warm-up.
 */

namespace {

/* Draws the three vertices of a buffer as the primitive given, with the layout a run of
 * the same kind has: lit with a light of the kind given (positional or at the horizon),
 * textured (with a texture already bound) or neither, with colours (lit, the material
 * components eTrack) or without. */
void warmPrimitive(GLenum ePrimitive, int eLight, int isAlpha, int isTextured = 0,
                   int isColored = 0, GLenum eTrack = GL_AMBIENT_AND_DIFFUSE) {
  if (isAlpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  int nFloat = 3 + (eLight > 0 ? 3 : 0);
  int iColor = nFloat + (isTextured ? 2 : 0);
  int nStride = (iColor + (isColored ? 4 : 0)) * static_cast<int>(sizeof(float));
  if (eLight > 0) {
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glEnable(GL_LIGHT0);
    float aPosition[4] = {0.0f, 0.0f, 1.0f, eLight == 2 ? 0.0f : 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, aPosition);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, nStride, reinterpret_cast<const void *>(3 * sizeof(float)));
  } else {
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (isTextured) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, nStride, reinterpret_cast<const void *>(nFloat * sizeof(float)));
  }
  if (isColored) {
    if (eLight > 0) {
      glColorMaterial(GL_FRONT_AND_BACK, eTrack);
      glEnable(GL_COLOR_MATERIAL);
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, nStride, reinterpret_cast<const void *>(iColor * sizeof(float)));
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, nStride, nullptr);
  glDrawArrays(ePrimitive, 0, 3);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_COLOR_MATERIAL);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
}

/* All of the above that the scene pass uses, from the buffer bound. */
void warmScene() {
  for (int eLight = 0; eLight < 3; eLight++) {
    warmPrimitive(GL_TRIANGLES, eLight, 0);
    warmPrimitive(GL_TRIANGLES, eLight, 0, 1);
    warmPrimitive(GL_TRIANGLES, eLight, 0, 0, 1);
    if (eLight == 0) continue;
    warmPrimitive(GL_TRIANGLES, eLight, 0, 0, 1, GL_DIFFUSE);
    warmPrimitive(GL_TRIANGLES, eLight, 0, 0, 1, GL_AMBIENT);
  }
  warmPrimitive(GL_TRIANGLES, 0, 1);
  for (float fWidth = 1.0f; fWidth < 4.0f; fWidth += 2.0f) {
    glLineWidth(fWidth);
    glPointSize(fWidth);
    warmPrimitive(GL_LINES, 0, 0);
    warmPrimitive(GL_POINTS, 0, 0);
  }
  warmPrimitive(GL_LINES, 0, 0, 0, 1);
  warmPrimitive(GL_POINTS, 0, 0, 0, 1);
}

} /* namespace */

/*
 * VxlGeomWarmUp --
 *   Has the renderer compile the drawing paths that a redraw uses most (faces from
 *   buffers, unlit, lit by either kind of light, blended or not, with per-vertex colours
 *   (lit, as either material or both) or without; lines and points; the overlay's polygons and
 * labels) while the context is new, so that the first redraw does not pay for it. Every primitive
 * lies outside the view: nothing is drawn. The GL state is left as it was.
 *
 *   It never enters selection mode: the renderer keeps half a megabyte for good for every
 *   context that ever ran a selection render, so only a widget that searches its viewport
 *   pays that, and its first viewport search pays the compile of the selection paths.
 */
void VxlGeomWarmUp(VxlWidget *pCanvas) {
  if (!VxlpMakeCurrent(pCanvas->context)) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  /* Every number 2: with any layout (at most 12 floats a vertex), three equal corners
   * beyond the right and top edges of the view. */
  float aData[36];
  for (float &x : aData) x = 2.0f;
  GLuint buffer, texture;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(aData), aData, GL_STATIC_DRAW);
  /* A texture as -teximage makes them, for the textured layouts. */
  const unsigned char aTexel[4] = {255, 255, 255, 255};
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aTexel);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  warmScene();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);

  /* The overlay: without depth testing, filled polygons, blended or not, outside the view;
   * then a blended alpha-textured quad outside the view. */
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  for (int isBlend = 0; isBlend < 2; isBlend++) {
    if (isBlend) glEnable(GL_BLEND);
    glBegin(GL_POLYGON);
    glVertex2f(2.0f, 2.0f);
    glVertex2f(3.0f, 2.0f);
    glVertex2f(3.0f, 3.0f);
    glEnd();
  }
  unsigned char texel = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, 1, 1, 0, GL_ALPHA, GL_UNSIGNED_BYTE, &texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  /* The labels' quads: x y, s t, r g b a corner, as the atlas's batches have them. */
  const float aQuad[28] = {2, 2, 0, 0, 1, 1, 1, 3, 2, 1, 0, 1, 1, 1,
                           3, 3, 1, 1, 1, 1, 1, 2, 3, 0, 1, 1, 1, 1};
  int nStride = 7 * static_cast<int>(sizeof(float));
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, nStride, aQuad);
  glTexCoordPointer(2, GL_FLOAT, nStride, aQuad + 2);
  glColorPointer(3, GL_FLOAT, nStride, aQuad + 4);
  glDrawArrays(GL_QUADS, 0, 4);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
  glFinish();
  glPopClientAttrib();
  glPopAttrib();
}

/*
 * The primitives of one draw call before the renderer is asked to flush: a software
 * renderer keeps what it has binned for the frame until a flush (some 240 bytes a
 * triangle), so a large mesh drawn in one call held four times its data's size; in parts
 * of this many primitives it holds one part's worth, at no measurable cost in time.
 */
constexpr int FLUSH_PRIMITIVES = 16384;

/*
 * VxlGeomDrawInParts --
 *   Draws nPrimitive primitives of eMode, nPer vertices each, from vertex (or, isIndexed,
 *   from the bound index buffer's index) iFirst on, in parts of FLUSH_PRIMITIVES with a
 *   flush between them. The pictures are those of one call: a flush changes no pixel.
 */
void VxlGeomDrawInParts(unsigned int eMode, int nPer, int nPrimitive, long iFirst, int isIndexed) {
  for (int i = 0; i < nPrimitive; i += FLUSH_PRIMITIVES) {
    if (i > 0) glFlush();
    int n = nPrimitive - i < FLUSH_PRIMITIVES ? nPrimitive - i : FLUSH_PRIMITIVES;
    long iStart = iFirst + static_cast<long>(nPer) * i;
    if (isIndexed) {
      glDrawElements(eMode, nPer * n, GL_UNSIGNED_INT, reinterpret_cast<const void *>(4L * iStart));
    } else {
      glDrawArrays(eMode, static_cast<GLint>(iStart), nPer * n);
    }
  }
}
