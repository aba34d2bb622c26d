/*
 * vxlatlas.cpp --
 *
 *   The texts' atlas: one alpha texture per widget that holds the four darkness levels of
 *   every drawn text picture (of 2dtext and label items, all "labels" here), each texel
 *   the alpha its level is drawn with, and the batch of textured quads that draws a run of
 *   labels with one call. Labels take places on shelves of the texture; when it is full
 *   the atlas starts over (larger while the labels in it fill more than half of it), and
 *   every label takes a new place at its next draw.
 */
#include "vxlplat.h"
#include "vxlres.h"
#include "vxltext.h"
#include "vxlwidget.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace {

constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_MIN_HEIGHT = 256;
constexpr int ATLAS_MAX_HEIGHT = 4096;
constexpr int QUAD_FLOATS = 4 * 7; /* four corners of x y, s t, r g b */

} /* namespace */

struct VxlLabelAtlas {
  GLuint texture;
  VxlContext *pContext; /* the context that owns texture */
  int height;
  int iGen;        /* places from another generation are void */
  int shelfX;      /* the next free column on the current shelf */
  int shelfY;      /* the current shelf's bottom row */
  int shelfHeight; /* the tallest label on it */
  long nLiveArea;  /* texels of the labels with a place of this generation */
  int nQuad;       /* quads waiting in aQuad */
  int nQuadAlloc;
  float *aQuad;
};

namespace {

/* The atlas of the widget's current context, made (empty) when there is none. */
VxlLabelAtlas *atlasOf(VxlWidget *pCanvas) {
  VxlLabelAtlas *p = pCanvas->pAtlas;
  if (p != nullptr && p->pContext != pCanvas->context) {
    VxlLabelAtlasFree(pCanvas);
    p = nullptr;
  }
  if (p == nullptr) {
    p = static_cast<VxlLabelAtlas *>(VxlAlloc(sizeof(VxlLabelAtlas)));
    memset(p, 0, sizeof(VxlLabelAtlas));
    p->pContext = pCanvas->context;
    p->iGen = ++pCanvas->iAtlasGen;
    pCanvas->pAtlas = p;
  }
  return p;
}

/* Gives the texture the atlas's size, empty; every place taken so far becomes void. The
 * generations come from the widget, so that no place in an atlas freed before (with the
 * context that owned it, or after a snapshot) is ever taken for one in this atlas. */
void atlasStartOver(VxlWidget *pCanvas, VxlLabelAtlas *p, int height) {
  if (p->texture == 0) {
    glGenTextures(1, &p->texture);
    VxlCountGlObjects(1);
  }
  glBindTexture(GL_TEXTURE_2D, p->texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, ATLAS_WIDTH, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  p->height = height;
  p->iGen = ++pCanvas->iAtlasGen;
  p->shelfX = p->shelfY = p->shelfHeight = 0;
  p->nLiveArea = 0;
}

/* A free w x h place on the shelves, or 0 when the texture is full. */
int atlasFit(VxlLabelAtlas *p, int w, int h, int *pX, int *pY) {
  if (p->shelfX + w > ATLAS_WIDTH) {
    p->shelfY += p->shelfHeight;
    p->shelfX = p->shelfHeight = 0;
  }
  if (p->shelfY + h > p->height) return 0;
  *pX = p->shelfX;
  *pY = p->shelfY;
  p->shelfX += w;
  if (h > p->shelfHeight) p->shelfHeight = h;
  return 1;
}

} /* namespace */

/* Whether the slot holds a place of the atlas's current generation, in the widget's
 * current context. */
int VxlLabelIsPlaced(VxlWidget *pCanvas, const VxlLabelSlot *pSlot) {
  VxlLabelAtlas *p = atlasOf(pCanvas);
  return pSlot->iGen == p->iGen && p->texture != 0;
}

/*
 * VxlLabelPlace --
 *   Takes a place of w x h texels in the atlas for a label (the atlas starting over when
 *   it is full, after the quads waiting have been drawn); the caller then uploads the
 *   texels. Returns 0 when the label does not fit even an empty atlas: it is then drawn
 *   another way.
 */
int VxlLabelPlace(VxlWidget *pCanvas, int w, int h, VxlLabelSlot *pSlot) {
  VxlLabelAtlas *p = atlasOf(pCanvas);
  pSlot->iGen = 0;
  if (w > ATLAS_WIDTH || h > ATLAS_MAX_HEIGHT) return 0;
  if (p->texture == 0) atlasStartOver(pCanvas, p, ATLAS_MIN_HEIGHT);
  int x, y;
  if (!atlasFit(p, w, h, &x, &y)) {
    VxlLabelFlush(pCanvas);
    int height = p->height;
    while (height < ATLAS_MAX_HEIGHT &&
           (2 * (p->nLiveArea + long(w) * h) > long(ATLAS_WIDTH) * height || h > height)) {
      height *= 2;
    }
    atlasStartOver(pCanvas, p, height);
    if (!atlasFit(p, w, h, &x, &y)) return 0;
  }
  pSlot->x = x;
  pSlot->y = y;
  pSlot->w = w;
  pSlot->h = h;
  pSlot->iGen = p->iGen;
  p->nLiveArea += long(w) * h;
  return 1;
}

/* The label's place is given up (the label goes or its texels change). */
void VxlLabelRelease(VxlWidget *pCanvas, VxlLabelSlot *pSlot) {
  VxlLabelAtlas *p = pCanvas->pAtlas;
  if (p != nullptr && pSlot->iGen == p->iGen) p->nLiveArea -= long(pSlot->w) * pSlot->h;
  pSlot->iGen = 0;
}

/* Writes a placed label's texels (its w x h alpha bytes, rows from the bottom up). */
void VxlLabelUpload(VxlWidget *pCanvas, const VxlLabelSlot *pSlot, const unsigned char *aTexel) {
  int w = pSlot->w, h = pSlot->h;
  VxlLabelAtlas *p = pCanvas->pAtlas;
  assert(p && p->texture != 0 && pSlot->iGen == p->iGen);
  glBindTexture(GL_TEXTURE_2D, p->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, pSlot->x, pSlot->y, w, h, GL_ALPHA, GL_UNSIGNED_BYTE, aTexel);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

/*
 * VxlLabelQuad --
 *   Adds the quad of a placed label whose bottom-left texel lands on window pixel (x, y)
 *   (counted from the bottom-left corner) to the batch, in colour aRgb.
 */
void VxlLabelQuad(VxlWidget *pCanvas, const VxlLabelSlot *pSlot, int x, int y, const float *aRgb) {
  int w = pSlot->w, h = pSlot->h;
  VxlLabelAtlas *p = pCanvas->pAtlas;
  assert(p && pSlot->iGen == p->iGen);
  if (p->nQuad == p->nQuadAlloc) {
    p->nQuadAlloc = p->nQuadAlloc * 2 + 64;
    p->aQuad = static_cast<float *>(
        VxlRealloc(p->aQuad, p->nQuadAlloc * QUAD_FLOATS * static_cast<int>(sizeof(float))));
  }
  float *q = p->aQuad + p->nQuad * QUAD_FLOATS;
  float s0 = static_cast<float>(pSlot->x) / ATLAS_WIDTH;
  float s1 = static_cast<float>(pSlot->x + w) / ATLAS_WIDTH;
  float t0 = static_cast<float>(pSlot->y) / p->height;
  float t1 = static_cast<float>(pSlot->y + h) / p->height;
  const float aCorner[4][4] = {{0, 0, s0, t0}, {1, 0, s1, t0}, {1, 1, s1, t1}, {0, 1, s0, t1}};
  for (const float *c : aCorner) {
    *q++ = static_cast<float>(x + c[0] * w);
    *q++ = static_cast<float>(y + c[1] * h);
    *q++ = c[2];
    *q++ = c[3];
    for (int k = 0; k < 3; k++) *q++ = aRgb[k];
  }
  p->nQuad++;
}

/*
 * VxlLabelFlush --
 *   Draws the quads waiting in the batch with one call, in window pixels, blended with
 *   the atlas's alphas, and empties the batch.
 */
void VxlLabelFlush(VxlWidget *pCanvas) {
  VxlLabelAtlas *p = pCanvas->pAtlas;
  if (p == nullptr || p->nQuad == 0) return;
  int isAlpha = pCanvas->options.enablealpha;
  if (!isAlpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glDisable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  /* The picture's size, which an off-screen snapshot sets apart from the window's. */
  glOrtho(0, pCanvas->options.width, 0, pCanvas->options.height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, p->texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  int nStride = 7 * static_cast<int>(sizeof(float));
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, nStride, p->aQuad);
  glTexCoordPointer(2, GL_FLOAT, nStride, p->aQuad + 2);
  glColorPointer(3, GL_FLOAT, nStride, p->aQuad + 4);
  glDrawArrays(GL_QUADS, 0, 4 * p->nQuad);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  if (!isAlpha) glDisable(GL_BLEND);
  p->nQuad = 0;
}

/* Releases the atlas's texture (in its own context) and its blocks. */
void VxlLabelAtlasFree(VxlWidget *pCanvas) {
  VxlLabelAtlas *p = pCanvas->pAtlas;
  if (p == nullptr) return;
  if (p->texture != 0) {
    if (VxlpMakeCurrentForRelease(p->pContext)) glDeleteTextures(1, &p->texture);
    VxlCountGlObjects(-1);
  }
  VxlFree(p->aQuad);
  VxlFree(p);
  pCanvas->pAtlas = nullptr;
}
