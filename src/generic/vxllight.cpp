/*
 * vxllight.cpp --
 *
 *   The light item type and the set-up of a widget's lights for a drawing. A light is an
 *   item with an id and tags that is never drawn: one or two vertices place it (position,
 *   and the point its spot cone aims at), its options give OpenGL's light colours,
 *   attenuation and cone. A widget holds at most eight, one per OpenGL light unit, in
 *   creation order.
 */
#include "vxlbase.h"
#include "vxlitem.h"
#include "vxllight.h"
#include "vxloptions.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>

namespace {

const GLenum OglLightEnum[8] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,
                                GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};

struct VxlLightItem {
  VxlItem common;
  VxlVertex aLightVertex[2];
  int horizon;
  VxlColor ambient;
  VxlColor diffuse;
  VxlColor specular;
  double constantattenuation;
  double linearattenuation;
  double quadraticattenuation;
  double spotexponent;
  double spotcutoff;
  VxlLightItem *pPartner; /* while coords replaces a light: the other light of the pair,
                           * the replacement holding the unit of the light it replaces */
};

#define LOFF(f) static_cast<Tcl_Size>(offsetof(VxlLightItem, f))

/* The light options, after the common rows. */
constexpr Tk_OptionSpec aLightRow[] = {
    {TK_OPTION_BOOLEAN, "-horizon", nullptr, nullptr, "false", -1, LOFF(horizon), 0, nullptr, 0},
    VxlColorRow("-ambient", "#000000", LOFF(ambient)),
    VxlColorRow("-diffuse", "#FFFFFF", LOFF(diffuse)),
    VxlColorRow("-specular", "#FFFFFF", LOFF(specular)),
    {TK_OPTION_DOUBLE, "-constantattenuation", nullptr, nullptr, "1.0", -1,
     LOFF(constantattenuation), 0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-linearattenuation", nullptr, nullptr, "0.0", -1, LOFF(linearattenuation),
     0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-quadraticattenuation", nullptr, nullptr, "0.0", -1,
     LOFF(quadraticattenuation), 0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-spotexponent", nullptr, nullptr, "0.0", -1, LOFF(spotexponent), 0, nullptr,
     0},
    {TK_OPTION_DOUBLE, "-spotcutoff", nullptr, nullptr, "180.0", -1, LOFF(spotcutoff), 0, nullptr,
     0},
};

#undef LOFF

/* The position of the light among the widget's lights, -1 when it holds none. */
int lightUnit(const VxlWidget *pCanvas, const VxlItem *pItem) {
  for (int i = 0; i < pCanvas->nLight; i++) {
    if (pCanvas->aLight[i] == pItem) return i;
  }
  return -1;
}

/*
 * lightCreate --
 *   Makes a light from one vertex (its position; the spot then aims along -z) or two
 *   (position and the point aimed at), and enters it in the widget's lights at once: at the
 *   end, or, when it replaces a light (coords), in that light's unit, which the replaced
 *   light gets back if the replacement is deleted before it.
 */
VxlItem *lightCreate(VxlWidget *pCanvas, Tcl_Obj *pCoords) {
  Tcl_Interp *interp = pCanvas->interp;
  assert(pCanvas->pCreation != nullptr);
  VxlItem *pOld = pCanvas->pCreation->pTemplate;
  int iUnit = pOld != nullptr && pOld->pType == VxlLight() ? lightUnit(pCanvas, pOld) : -1;
  if (iUnit < 0 && pCanvas->nLight >= 8) {
    Tcl_ResetResult(interp);
    Tcl_SetResult(interp, const_cast<char *>("Maximum light source count exceeded"), TCL_STATIC);
    return nullptr;
  }
  const VxlItemType *pType = VxlLight();
  if (VxlCheckCoords(interp, pCoords, pType->nMinVertex, pType->nMaxVertex, nullptr) != TCL_OK) {
    return nullptr;
  }
  VxlLightItem *p = static_cast<VxlLightItem *>(VxlItemAlloc(pCanvas, sizeof(VxlLightItem)));
  memset(p, 0, sizeof(VxlLightItem));
  p->common.aVertex = p->aLightVertex;
  if (VxlSetCoords(interp, pCoords, 0, &p->common) != TCL_OK) {
    VxlFree(p);
    return nullptr;
  }
  if (p->common.nVertex == 1) {
    p->aLightVertex[1] = p->aLightVertex[0];
    p->aLightVertex[1].z -= 1.0f;
  }
  if (iUnit >= 0) {
    VxlLightItem *pReplaced = reinterpret_cast<VxlLightItem *>(pOld);
    assert(pReplaced->pPartner == nullptr);
    pCanvas->aLight[iUnit] = &p->common;
    p->pPartner = pReplaced;
    pReplaced->pPartner = p;
    return &p->common;
  }
  assert(pCanvas->nLight < 8);
  pCanvas->aLight[pCanvas->nLight++] = &p->common;
  return &p->common;
}

/*
 * lightDelete --
 *   Takes the light out of the widget's lights (later ones move down a unit) and frees it.
 *   Of a pair in replacement, the light deleted first leaves the unit to the other.
 */
void lightDelete(VxlItem *pItem) {
  VxlWidget *pCanvas = pItem->pCanvas;
  VxlLightItem *p = reinterpret_cast<VxlLightItem *>(pItem);
  int iUnit = lightUnit(pCanvas, pItem);
  if (p->pPartner != nullptr) {
    assert(p->pPartner->pPartner == p);
    if (iUnit >= 0) pCanvas->aLight[iUnit] = &p->pPartner->common;
    p->pPartner->pPartner = nullptr;
    VxlFree(pItem);
    return;
  }
  assert(pCanvas->nLight > 0);
  int seen = iUnit >= 0;
  assert(seen);
  (void)seen;
  for (int i = iUnit + 1; i < pCanvas->nLight; i++) pCanvas->aLight[i - 1] = pCanvas->aLight[i];
  pCanvas->nLight--;
  VxlFree(pItem);
}

const VxlItemType lightType = {
    .zName = "light",
    .nMinVertex = 1,
    .nMaxVertex = 2,
    .xCreate = lightCreate,
    .xDelete = lightDelete,
    .aOption = vxlItemOptions<aLightRow>.aSpec,
};

} /* namespace */

const VxlItemType *VxlLight() {
  return &lightType;
}

/*
 * VxlDrawLights --
 *   Puts the widget's lights into OpenGL, in world coordinates (the modelview matrix is the
 *   identity). Hidden lights switch their unit off but still count: with lights, solid
 *   polygons are drawn lit, if only by the global ambient light.
 */
int VxlDrawLights(VxlWidget *pCanvas) {
  if (pCanvas->nLight <= 0) {
    glDisable(GL_LIGHTING);
    return 0;
  }
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  for (int i = 0; i < 8; i++) {
    GLenum u = OglLightEnum[i];
    if (i >= pCanvas->nLight || VxlItemHidden(pCanvas->aLight[i])) {
      glDisable(u);
      continue;
    }
    VxlLightItem *p = reinterpret_cast<VxlLightItem *>(pCanvas->aLight[i]);
    const VxlVertex &pos = p->aLightVertex[0];
    const VxlVertex &aim = p->aLightVertex[1];
    glEnable(u);
    float aPosition[4] = {pos.x, pos.y, pos.z, p->horizon ? 0.0f : 1.0f};
    glLightfv(u, GL_POSITION, aPosition);
    glLightfv(u, GL_AMBIENT, &p->ambient.red);
    glLightfv(u, GL_DIFFUSE, &p->diffuse.red);
    glLightfv(u, GL_SPECULAR, &p->specular.red);
    glLightf(u, GL_CONSTANT_ATTENUATION, static_cast<float>(p->constantattenuation));
    glLightf(u, GL_LINEAR_ATTENUATION, static_cast<float>(p->linearattenuation));
    glLightf(u, GL_QUADRATIC_ATTENUATION, static_cast<float>(p->quadraticattenuation));
    glLightf(u, GL_SPOT_EXPONENT, static_cast<float>(p->spotexponent));
    glLightf(u, GL_SPOT_CUTOFF, static_cast<float>(p->spotcutoff));
    float aDirection[3] = {aim.x - pos.x, aim.y - pos.y, aim.z - pos.z};
    glLightfv(u, GL_SPOT_DIRECTION, aDirection);
  }
  return 0;
}
