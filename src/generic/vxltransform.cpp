/*
 * vxltransform.cpp --
 *
 *   Vector arithmetic on loose float triples, the 4x4 transform type with its builders,
 *   composition and application, the conversion into OpenGL's matrix layout, and the two
 *   projections of a widget: world to device coordinates through the camera, and overlay
 *   pixels to device coordinates. Device coordinates run from -1 to +1 left to right and
 *   top to bottom (y grows downwards); the y row is negated only when a matrix is handed
 *   to OpenGL. All arithmetic is single precision unless stated otherwise.
 *
 *   The transform language compiles a script of primitives (move, scale, rotate, lookat
 *   and their shortcuts) into one transform; ::voxlane::transform applies such a script
 *   to coordinate lists outside any widget.
 */
#include "vxlbase.h"
#include "vxlcamera.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlres.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <strings.h>

/* ---------------------------------------------------------------------------------------
 * Vectors.
 */

/* The cross product of (x1, y1, z1) with (x2, y2, z2), written through the pointers. */
void VxlCross(float x1, float y1, float z1, float x2, float y2, float z2, float *pX, float *pY,
              float *pZ) {
  *pX = y1 * z2 - z1 * y2;
  *pY = z1 * x2 - x1 * z2;
  *pZ = x1 * y2 - y1 * x2;
}

float VxlDot(float x1, float y1, float z1, float x2, float y2, float z2) {
  return x1 * x2 + y1 * y2 + z1 * z2;
}

float VxlMagnitude(float x, float y, float z) {
  return sqrtf(x * x + y * y + z * z);
}

/*
 * VxlNormalize --
 *   Scales the vector to length 1 in place and stores its former length through pLength
 *   when that is not null. A zero vector becomes non-finite, with length 0.
 */
void VxlNormalize(float *pX, float *pY, float *pZ, float *pLength) {
  float length = VxlMagnitude(*pX, *pY, *pZ);
  float inverse = 1.0f / length;
  *pX *= inverse;
  *pY *= inverse;
  *pZ *= inverse;
  if (pLength != nullptr) *pLength = length;
}

/* ---------------------------------------------------------------------------------------
 * Transforms.
 */

/* A new transform block, not initialised; released with VxlTransformDelete. */
VxlTransform *VxlTransformNew() {
  return static_cast<VxlTransform *>(VxlAlloc(sizeof(VxlTransform)));
}

void VxlTransformDelete(VxlTransform *pTransform) {
  if (pTransform != nullptr) VxlFree(pTransform);
}

/* Makes pOut a move by (dx, dy, dz). */
void transformMove(VxlTransform *pOut, double dx, double dy, double dz) {
  static const float aIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  memcpy(pOut->m, aIdentity, sizeof(aIdentity));
  pOut->m[3] = static_cast<float>(dx);
  pOut->m[7] = static_cast<float>(dy);
  pOut->m[11] = static_cast<float>(dz);
}

/* Makes pOut a scale by (sx, sy, sz) about the origin. */
void transformScale(VxlTransform *pOut, double sx, double sy, double sz) {
  memset(pOut->m, 0, sizeof(pOut->m));
  pOut->m[0] = static_cast<float>(sx);
  pOut->m[5] = static_cast<float>(sy);
  pOut->m[10] = static_cast<float>(sz);
  pOut->m[15] = 1.0f;
}

/*
 * transformCombine --
 *   pOut = pM2 * pM1: the transform that applies pM1 first and pM2 second. The output must
 *   be distinct storage from both inputs.
 */
void transformCombine(const VxlTransform *pM1, const VxlTransform *pM2, VxlTransform *pOut) {
  /* The assertion keeps its condition as written: the text names the check. */
  // clang-format off
  assert(pM1!=pOut && pM2!=pOut);
  // clang-format on
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      float sum = 0.0f;
      for (int k = 0; k < 4; k++) sum += pM2->m[4 * r + k] * pM1->m[4 * k + c];
      pOut->m[4 * r + c] = sum;
    }
  }
}

/*
 * VxlTransformApply --
 *   Transforms the vertex in place, with the division by w (the perspective division for a
 *   projection; w is 1 for an affine transform).
 */
void VxlTransformApply(const VxlTransform *pTransform, VxlVertex *pVertex) {
  const float *m = pTransform->m;
  float x = pVertex->x, y = pVertex->y, z = pVertex->z;
  float xt = m[0] * x + m[1] * y + m[2] * z + m[3];
  float yt = m[4] * x + m[5] * y + m[6] * z + m[7];
  float zt = m[8] * x + m[9] * y + m[10] * z + m[11];
  float w = m[12] * x + m[13] * y + m[14] * z + m[15];
  pVertex->x = xt / w;
  pVertex->y = yt / w;
  pVertex->z = zt / w;
}

/* Whether all sixteen entries of the transform are finite numbers. */
int VxlTransformIsFinite(const VxlTransform *pTransform) {
  for (float v : pTransform->m) {
    if (!std::isfinite(v)) return 0;
  }
  return 1;
}

/* Whether the three coordinates of the vertex are finite numbers. */
int VxlVertexIsFinite(const VxlVertex *pVertex) {
  return std::isfinite(pVertex->x) && std::isfinite(pVertex->y) && std::isfinite(pVertex->z);
}

/*
 * VxlTransformToMatrix --
 *   Fills aMatrix with the column-major layout that glMultMatrixd takes, with the y row
 *   negated: the package's device y grows downwards, OpenGL's upwards.
 */
void VxlTransformToMatrix(const VxlTransform *pTransform, double aMatrix[16]) {
  for (int c = 0; c < 4; c++) {
    for (int r = 0; r < 4; r++) {
      double v = pTransform->m[4 * r + c];
      aMatrix[4 * c + r] = (r == 1) ? -v : v;
    }
  }
}

/* ---------------------------------------------------------------------------------------
 * Projections.
 */

namespace {

/*
 * transformSelect --
 *   While a viewport search's selection render has its pass open, stretches the pick
 *   rectangle over the whole device square, so that selection mode reports exactly what is
 *   drawn inside it.
 */
void transformSelect(const VxlWidget *pCanvas, VxlTransform *pM) {
  const VxlDrawPass *pPass = pCanvas->pPass;
  if (!VxlPassPicking(pPass)) return;
  float x1 = pPass->pickX1, y1 = pPass->pickY1;
  float x2 = pPass->pickX2, y2 = pPass->pickY2;
  VxlTransform tr, s, scratch;
  transformMove(&tr, -static_cast<double>((x1 + x2) * 0.5f), -static_cast<double>((y1 + y2) * 0.5f),
                0.0);
  transformScale(&s, 1.0 / static_cast<double>((x2 - x1) * 0.5f),
                 1.0 / static_cast<double>((y2 - y1) * 0.5f), 1.0);
  transformCombine(pM, &tr, &scratch);
  transformCombine(&scratch, &s, pM);
}

} /* namespace */

/*
 * VxlTransformProjection --
 *   The camera's world-to-device projection for the window's current size, after the
 *   viewing rotation and the move of the eye to the origin. Its near and far planes lie at
 *   1/30 and 30 times the eye-to-centre distance d. In perspective it is the frustum of the
 *   visible angle; orthographic, the box whose height at every depth is the height the
 *   frustum has at the centre (2 d tan(angle / 2)), so that switching keeps what lies at
 *   the centre the same size. Width follows the window's aspect. Null when the window has
 *   width 0; otherwise the caller releases it with VxlTransformDelete.
 */
VxlTransform *VxlTransformProjection(VxlWidget *pCanvas) {
  VxlTransform *pResult = VxlTransformCameraProjection(pCanvas);
  if (pResult != nullptr) transformSelect(pCanvas, pResult);
  return pResult;
}

/*
 * VxlTransformCameraProjection --
 *   The camera's projection as VxlTransformProjection gives it outside a selection render,
 *   also while one runs (not narrowed to its pick rectangle). Null when the window has
 *   width 0; otherwise the caller releases it with VxlTransformDelete.
 */
VxlTransform *VxlTransformCameraProjection(VxlWidget *pCanvas) {
  /* The window's size, or an off-screen snapshot's while one draws. */
  int width, height;
  VxlPictureSize(pCanvas, &width, &height);
  if (width == 0) return nullptr;
  const VxlWidgetOptions &o = pCanvas->options;
  const VxlVertex &eye = *o.cameralocation;
  const VxlVertex &centre = *o.cameracenter;
  const VxlVertex &up = *o.cameraup;

  float aspect = static_cast<float>(static_cast<double>(width) / static_cast<double>(height));
  float dist = VxlMagnitude(centre.x - eye.x, centre.y - eye.y, centre.z - eye.z);
  float fNear = dist / 30.0f;
  float fFar = dist * 30.0f;
  int isOrtho = o.projection == PROJECTION_ORTHOGRAPHIC;
  float top = static_cast<float>(tan(M_PI * o.visibleangle / 360.0) * (isOrtho ? dist : fNear));
  float bottom = -top;
  float right = aspect * top;
  float left = -top * aspect;

  VxlTransform p;
  memset(p.m, 0, sizeof(p.m));
  /* The divisions are done in double on the single-precision operands. */
  auto divide = [](float num, float den) {
    return static_cast<float>(static_cast<double>(num) / static_cast<double>(den));
  };
  if (isOrtho) {
    p.m[0] = divide(2.0f, right - left);
    p.m[3] = -(right + left) / (right - left);
    p.m[5] = divide(-2.0f, top - bottom);
    p.m[7] = (top + bottom) / (top - bottom);
    p.m[10] = divide(-2.0f, fFar - fNear);
    p.m[11] = divide(-(fFar + fNear), fFar - fNear);
    p.m[15] = 1.0f;
  } else {
    p.m[0] = divide(2.0f * fNear, right - left);
    p.m[2] = (right + left) / (right - left);
    p.m[5] = divide(-2.0f * fNear, top - bottom);
    p.m[6] = (top + bottom) / (top - bottom);
    p.m[10] = divide(-(fFar + fNear), fFar - fNear);
    p.m[11] = divide(-2.0f * fFar * fNear, fFar - fNear);
    p.m[14] = -1.0f;
  }

  float fx = centre.x - eye.x, fy = centre.y - eye.y, fz = centre.z - eye.z;
  VxlNormalize(&fx, &fy, &fz, nullptr);
  float sx, sy, sz;
  VxlCross(fx, fy, fz, up.x, up.y, up.z, &sx, &sy, &sz);
  VxlNormalize(&sx, &sy, &sz, nullptr);
  float ux, uy, uz;
  VxlCross(sx, sy, sz, fx, fy, fz, &ux, &uy, &uz);
  VxlTransform r = {{sx, sy, sz, 0, ux, uy, uz, 0, -fx, -fy, -fz, 0, 0, 0, 0, 1}};

  VxlTransform t, scratch;
  transformMove(&t, -eye.x, -eye.y, -eye.z);
  VxlTransform *pResult = VxlTransformNew();
  transformCombine(&t, &r, &scratch);
  transformCombine(&scratch, &p, pResult);
  return pResult;
}

/*
 * VxlTransformOverview --
 *   Maps overlay coordinates (window pixels from the top-left corner, y downwards) to device
 *   coordinates, scaled to the configured -width and -height. The caller releases it.
 */
VxlTransform *VxlTransformOverview(VxlWidget *pCanvas) {
  float wc = static_cast<float>(pCanvas->options.width);
  float hc = static_cast<float>(pCanvas->options.height);
  VxlTransform *pResult = VxlTransformNew();
  memset(pResult->m, 0, sizeof(pResult->m));
  pResult->m[0] = 2.0f / wc;
  pResult->m[3] = -1.0f;
  pResult->m[5] = 2.0f / hc;
  pResult->m[7] = -1.0f;
  pResult->m[10] = -1.0f;
  pResult->m[15] = 1.0f;
  transformSelect(pCanvas, pResult);
  return pResult;
}

/* ---------------------------------------------------------------------------------------
 * The transform language. A script is a Tcl list of steps, each a transform's name and its
 * arguments, applied in the order written: move, rotate and scale with vertices (three
 * numbers, or with a widget one of the camera's magic words, each with an optional factor),
 * the camera shortcuts, which expand into simpler words, and the look-at moves, computed
 * from the bounding sphere of a search.
 */

namespace {

typedef int TransformProc(const void *clientData, Tcl_Interp *interp, VxlWidget *pCanvas,
                          Tcl_Obj *const *apWord, int nWord, int *piWord, VxlTransform *pStep);

TransformProc transformPrimitive, transformShortcut, transformLookat;

struct TransformRow {
  const char *zName;
  TransformProc *xProc;
  const void *clientData;
};

const int aPrimitive[] = {4, 2, 1};
const int aLookat[] = {3, 2, 1};

const TransformRow transforms[] = {
    {"move", transformPrimitive, &aPrimitive[0]},
    {"rotate", transformPrimitive, &aPrimitive[1]},
    {"scale", transformPrimitive, &aPrimitive[2]},
    {"orbitup", transformShortcut, "move -center rotate %f left  move center"},
    {"orbitdown", transformShortcut, "move -center rotate %f right move center"},
    {"orbitright", transformShortcut, "move -center rotate %f up    move center"},
    {"orbitleft", transformShortcut, "move -center rotate %f down  move center"},
    {"panup", transformShortcut, "move -location rotate %f right move location"},
    {"pandown", transformShortcut, "move -location rotate %f left  move location"},
    {"panright", transformShortcut, "move -location rotate %f down  move location"},
    {"panleft", transformShortcut, "move -location rotate %f up    move location"},
    {"movein", transformShortcut, nullptr},
    {"twistleft", transformShortcut, "move -location rotate %f los move location"},
    {"twistright", transformShortcut, "move -location rotate %f -los move location"},
    {"lookat", transformLookat, &aLookat[0]},
    {"looktoward", transformLookat, &aLookat[1]},
    {"zoomto", transformLookat, &aLookat[2]},
    {nullptr, nullptr, nullptr},
};

const char *const zMagic[] = {"center",   "-center",   "up",          "-up",          "down",
                              "-down",    "left",      "-left",       "right",        "-right",
                              "location", "-location", "lineofsight", "-lineofsight", "los",
                              "-los",     nullptr};

/* The value of magic word i for the widget's camera as it is now. */
void magicVertex(VxlWidget *pCanvas, int i, double *aXyz) {
  const VxlVertex &eye = *pCanvas->options.cameralocation;
  const VxlVertex &centre = *pCanvas->options.cameracenter;
  const VxlVertex &up = *pCanvas->options.cameraup;
  float d[3] = {eye.x - centre.x, eye.y - centre.y, eye.z - centre.z};
  float v[3];
  switch (i / 2) {
    case 0:
      v[0] = centre.x, v[1] = centre.y, v[2] = centre.z;
      break;
    case 5:
      v[0] = eye.x, v[1] = eye.y, v[2] = eye.z;
      break;
    case 6:
    case 7:
      v[0] = d[0], v[1] = d[1], v[2] = d[2];
      break;
    default: {
      float l[3];
      VxlCross(d[0], d[1], d[2], up.x, up.y, up.z, &l[0], &l[1], &l[2]);
      VxlNormalize(&l[0], &l[1], &l[2], nullptr);
      if (i / 2 == 3 || i / 2 == 4) { /* left, right */
        v[0] = l[0], v[1] = l[1], v[2] = l[2];
      } else { /* up, down */
        VxlCross(l[0], l[1], l[2], d[0], d[1], d[2], &v[0], &v[1], &v[2]);
        VxlNormalize(&v[0], &v[1], &v[2], nullptr);
      }
      break;
    }
  }
  /* The negated words: "-center", "-up", "down", "-left", "right", "-location", "-los". */
  static const int aNegated[16] = {0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
  double sign = aNegated[i] ? -1.0 : 1.0;
  for (int k = 0; k < 3; k++) aXyz[k] = sign * v[k];
}

/* The message for a step whose vertex the script's end cut short. */
int vertexMissing(Tcl_Interp *interp, Tcl_Obj *pName) {
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("Transform \"%s\" needs a vertex: three numbers%s",
                                         Tcl_GetString(pName), " or a camera word"));
  return TCL_ERROR;
}

/*
 * readVertex --
 *   Reads a vertex from word *piWord on: a magic word (with a widget) or three numbers,
 *   then an optional factor. Moves *piWord past what it used.
 */
int readVertex(Tcl_Interp *interp, VxlWidget *pCanvas, Tcl_Obj *const *apWord, int nWord,
               int *piWord, double *aXyz) {
  int i = *piWord;
  if (i >= nWord) return TCL_BREAK;
  int iMagic = -1;
  if (pCanvas != nullptr) {
    const char *z = Tcl_GetString(apWord[i]);
    for (int k = 0; zMagic[k] != nullptr; k++) {
      if (strcasecmp(z, zMagic[k]) == 0) iMagic = k;
    }
  }
  if (iMagic >= 0) {
    magicVertex(pCanvas, iMagic, aXyz);
    i++;
  } else {
    if (i + 3 > nWord) return TCL_BREAK;
    for (int k = 0; k < 3; k++) {
      if (Tcl_GetDoubleFromObj(interp, apWord[i + k], &aXyz[k]) != TCL_OK) return TCL_ERROR;
    }
    i += 3;
  }
  double factor;
  if (i < nWord && Tcl_GetDoubleFromObj(nullptr, apWord[i], &factor) == TCL_OK) {
    for (int k = 0; k < 3; k++) aXyz[k] *= factor;
    i++;
  }
  *piWord = i;
  return TCL_OK;
}

int transformPrimitive(const void *clientData, Tcl_Interp *interp, VxlWidget *pCanvas,
                       Tcl_Obj *const *apWord, int nWord, int *piWord, VxlTransform *pStep) {
  int eKind = *static_cast<const int *>(clientData);
  int i = *piWord + 1;
  double angle = 0.0;
  if (eKind == 2) {
    if (i >= nWord) {
      Tcl_SetObjResult(interp, Tcl_NewStringObj("Expected double but got <end of list>", -1));
      return TCL_ERROR;
    }
    if (Tcl_GetDoubleFromObj(interp, apWord[i], &angle) != TCL_OK) return TCL_ERROR;
    i++;
  }
  double v[3];
  int rc = readVertex(interp, pCanvas, apWord, nWord, &i, v);
  if (rc == TCL_BREAK) return vertexMissing(interp, apWord[*piWord]);
  if (rc != TCL_OK) return TCL_ERROR;
  switch (eKind) {
    case 4:
      transformMove(pStep, v[0], v[1], v[2]);
      break;
    case 1:
      transformScale(pStep, v[0], v[1], v[2]);
      break;
    case 2: {
      double length = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      if (!(length > 0.0) || !std::isfinite(length)) {
        /* The squares left the range of doubles: scale the axis by its largest component
         * first. An axis without a direction (all zeros, NaN, infinite) gives NaN, which
         * the compiler refuses. */
        double big = std::max(fabs(v[0]), std::max(fabs(v[1]), fabs(v[2])));
        for (double &c : v) c /= big;
        length = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      }
      double x = v[0] / length, y = v[1] / length, z = v[2] / length;
      double theta = angle / 180.0 * (-M_PI);
      double s = sin(theta), c = cos(theta), h = 1.0 - c;
      float *t = pStep->m;
      memset(t, 0, sizeof(pStep->m));
      t[0] = static_cast<float>(x * x * h + c);
      t[1] = static_cast<float>(y * x * h + s * z);
      t[2] = static_cast<float>(x * h * z - s * y);
      t[4] = static_cast<float>(x * y * h - s * z);
      t[5] = static_cast<float>(y * y * h + c);
      t[6] = static_cast<float>(y * h * z + s * x);
      t[8] = static_cast<float>(s * y + x * z * h);
      t[9] = static_cast<float>(y * z * h - s * x);
      t[10] = static_cast<float>(z * z * h + c);
      t[15] = 1.0f;
      break;
    }
    default:
      assert(!"Can't happen");
  }
  *piWord = i;
  return TCL_OK;
}

VxlTransform *compileScript(Tcl_Interp *interp, VxlWidget *pCanvas, Tcl_Obj *pScript,
                            int isChecked);

/* Compiles an expansion text into the step, holding a reference to it meanwhile. Its
 * steps are not checked for finite results: the step it expands is, under its own name. */
int compileText(Tcl_Interp *interp, VxlWidget *pCanvas, Tcl_Obj *pText, VxlTransform *pStep) {
  VxlIncrRefCount(pText);
  VxlTransform *pCompiled = compileScript(interp, pCanvas, pText, 0);
  VxlDecrRefCount(pText);
  if (pCompiled == nullptr) return TCL_ERROR;
  *pStep = *pCompiled;
  VxlTransformDelete(pCompiled);
  return TCL_OK;
}

int argumentMissing(Tcl_Interp *interp, Tcl_Obj *pName) {
  Tcl_ResetResult(interp);
  Tcl_AppendResult(interp, "Transform \"", Tcl_GetString(pName), "\" requires an argument",
                   (char *)nullptr);
  return TCL_ERROR;
}

/* The camera moves (the shortcuts and the looks) are about a widget's camera; outside a
 * widget they fail under their own name. */
int cameraMissing(Tcl_Interp *interp, Tcl_Obj *pName) {
  Tcl_SetObjResult(interp,
                   Tcl_ObjPrintf("Transform \"%s\" needs a widget's camera", Tcl_GetString(pName)));
  return TCL_ERROR;
}

int transformShortcut(const void *clientData, Tcl_Interp *interp, VxlWidget *pCanvas,
                      Tcl_Obj *const *apWord, int nElem, int *piWord, VxlTransform *pStep) {
  int i = *piWord;
  assert(i < nElem);
  if (i + 1 >= nElem) return argumentMissing(interp, apWord[i]);
  double n;
  if (Tcl_GetDoubleFromObj(interp, apWord[i + 1], &n) != TCL_OK) return TCL_ERROR;
  if (pCanvas == nullptr) return cameraMissing(interp, apWord[i]);
  Tcl_Obj *pText;
  if (clientData != nullptr) {
    /* Grown as needed: a large angle in fixed-point notation has hundreds of digits. */
    pText = Tcl_ObjPrintf(static_cast<const char *>(clientData), n);
  } else {
    Tcl_Obj *pN = Tcl_NewDoubleObj(n);
    const char *zN = Tcl_GetString(pN);
    pText = Tcl_ObjPrintf("move -center scale %s %s %s move center", zN, zN, zN);
    Tcl_DecrRefCount(pN);
  }
  if (compileText(interp, pCanvas, pText, pStep) != TCL_OK) return TCL_ERROR;
  *piWord = i + 2;
  return TCL_OK;
}

int transformLookat(const void *clientData, Tcl_Interp *interp, VxlWidget *pCanvas,
                    Tcl_Obj *const *apWord, int nWord, int *piWord, VxlTransform *pStep) {
  int bits = *static_cast<const int *>(clientData);
  int i = *piWord;
  if (i + 1 >= nWord) return argumentMissing(interp, apWord[i]);
  if (pCanvas == nullptr) return cameraMissing(interp, apWord[i]);
  int isFound = 0;
  float r = 0, sx = 0, sy = 0, sz = 0;
  if (VxlBoundingSphere(pCanvas, apWord[i + 1], &isFound, &r, &sx, &sy, &sz) != TCL_OK) {
    return TCL_ERROR;
  }
  if (!isFound) {
    transformMove(pStep, 0, 0, 0);
    *piWord = i + 2;
    return TCL_OK;
  }
  const VxlWidgetOptions &o = pCanvas->options;
  float a = static_cast<float>(M_PI * o.visibleangle / 180.0);
  if (o.width < o.height) {
    a = static_cast<float>(2.0 * atan(tan(a / 2.0) * o.width / static_cast<double>(o.height)));
  }
  const VxlVertex &eye = *o.cameralocation;
  const VxlVertex &centre = *o.cameracenter;
  float f[3] = {centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
  float g[3] = {sx - eye.x, sy - eye.y, sz - eye.z};
  float dC, dS;
  VxlNormalize(&f[0], &f[1], &f[2], &dC);
  VxlNormalize(&g[0], &g[1], &g[2], &dS);
  float axis[3];
  VxlCross(f[0], f[1], f[2], g[0], g[1], g[2], &axis[0], &axis[1], &axis[2]);
  float fg = VxlDot(f[0], f[1], f[2], g[0], g[1], g[2]);
  float length = VxlMagnitude(axis[0], axis[1], axis[2]);
  double angle;
  if (length >= 0.0001f || std::isnan(length)) {
    angle = acos(fg) * 180.0 / M_PI;
  } else {
    axis[0] = 0, axis[1] = 0, axis[2] = 1;
    angle = fg < 0 ? 180.0 : 0.0;
  }
  Tcl_Obj *pText = Tcl_NewObj();
  if (bits & 2) {
    Tcl_AppendPrintfToObj(pText, "move %f %f %f rotate %f %f %f %f move %f %f %f ", -eye.x, -eye.y,
                          -eye.z, angle, axis[0], axis[1], axis[2], eye.x, eye.y, eye.z);
  }
  if (bits & 1) {
    /* The eye goes to the distance at which the sphere fills the narrower opening: it
     * touches the sides of the frustum in perspective, of the box (half side
     * dist tan(a / 2)) in an orthographic view. For a single point (or points so close
     * together that the eye would land on them in single precision) it keeps its distance
     * to the centre, so the camera stays sound. */
    double fill = o.projection == PROJECTION_ORTHOGRAPHIC ? tan(a / 2.0) : sin(a / 2.0);
    double dView = r / fill;
    double extent =
        std::max(std::max(fabs(sx), fabs(sy)), std::max(fabs(sz), static_cast<double>(dC)));
    double d = dView > 64.0 * FLT_EPSILON * extent ? dView / dC : 1.0;
    double k = dS - dC;
    Tcl_AppendPrintfToObj(pText, "move %f %f %f scale %f %f %f move %f %f %f ", k * g[0] - sx,
                          k * g[1] - sy, k * g[2] - sz, d, d, d, sx, sy, sz);
  }
  if (compileText(interp, pCanvas, pText, pStep) != TCL_OK) {
    /* Only numbers that are not finite (the sphere's centre on the eye, an empty sphere)
     * keep the text from compiling: the camera cannot be aimed. */
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("Transform \"%s\": the camera cannot be aimed at "
                                           "\"%s\"",
                                           Tcl_GetString(apWord[i]), Tcl_GetString(apWord[i + 1])));
    return TCL_ERROR;
  }
  *piWord = i + 2;
  return TCL_OK;
}

/* The failure of a step whose matrix, or the script's product up to it, left the finite
 * numbers: an axis without a direction, a degenerate camera's magic word, an overflow. */
int notFinite(Tcl_Interp *interp, const char *zName) {
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("Transform \"%s\" has no finite result", zName));
  return TCL_ERROR;
}

/*
 * compileScript --
 *   Compiles a transform script into one transform, the steps applied in the order
 *   written. With isChecked, a step whose matrix or whose product with the steps before it
 *   holds a number that is not finite fails, named in the message. Returns null with a
 *   message on failure.
 */
VxlTransform *compileScript(Tcl_Interp *interp, VxlWidget *pCanvas, Tcl_Obj *pScript,
                            int isChecked) {
  Tcl_Size nWord;
  Tcl_Obj **apWord;
  if (Tcl_ListObjGetElements(interp, pScript, &nWord, &apWord) != TCL_OK) return nullptr;
  /* The words are held: an expansion or a search may shimmer the script object. */
  Tcl_Obj *pWords = Tcl_NewListObj(nWord, apWord);
  VxlIncrRefCount(pWords);
  Tcl_ListObjGetElements(nullptr, pWords, &nWord, &apWord);
  VxlTransform *pResult = VxlTransformNew();
  transformMove(pResult, 0, 0, 0);
  int i = 0;
  while (i < nWord) {
    const char *zName = Tcl_GetString(apWord[i]);
    const TransformRow *pRow = transforms;
    while (pRow->zName != nullptr && strcmp(pRow->zName, zName) != 0) pRow++;
    if (pRow->zName == nullptr) {
      Tcl_ResetResult(interp);
      Tcl_AppendResult(interp, "Bad transform \"", zName, "\" : must be ", (char *)nullptr);
      for (const TransformRow *p = transforms; p->zName != nullptr; p++) {
        Tcl_AppendResult(interp, p[1].zName == nullptr ? "or " : "", p->zName,
                         p[1].zName == nullptr ? "" : ", ", (char *)nullptr);
      }
      VxlTransformDelete(pResult);
      pResult = nullptr;
      break;
    }
    VxlTransform step, copy;
    memset(&step, 0, sizeof(step));
    if (pRow->xProc(pRow->clientData, interp, pCanvas, apWord, nWord, &i, &step) != TCL_OK) {
      VxlTransformDelete(pResult);
      pResult = nullptr;
      break;
    }
    copy = *pResult;
    transformCombine(&copy, &step, pResult);
    if (isChecked && (!VxlTransformIsFinite(&step) || !VxlTransformIsFinite(pResult))) {
      notFinite(interp, pRow->zName);
      VxlTransformDelete(pResult);
      pResult = nullptr;
      break;
    }
  }
  VxlDecrRefCount(pWords);
  return pResult;
}

} /* namespace */

/*
 * VxlTransformCompile --
 *   Compiles a transform script into one transform, the steps applied in the order
 *   written. The magic camera words are known only with a widget. A step that gives a
 *   number that is not finite fails. Returns null with a message on failure; the caller
 *   releases the result with VxlTransformDelete.
 */
VxlTransform *VxlTransformCompile(Tcl_Interp *interp, VxlWidget *pCanvas, Tcl_Obj *pScript) {
  return compileScript(interp, pCanvas, pScript, 1);
}

/* ---------------------------------------------------------------------------------------
 * ::voxlane::transform, the transform language outside any widget.
 */

namespace {

/* The failure of the stand-alone transform command for one coordinate argument. */
int malformedCoords(Tcl_Interp *interp, Tcl_Obj *pList) {
  Tcl_ResetResult(interp);
  Tcl_AppendResult(interp, "Malformed coordList: ", Tcl_GetString(pList), (char *)nullptr);
  return TCL_ERROR;
}

} /* namespace */

/*
 * VxlTransformCommand --
 *   ::voxlane::transform coordList ?coordList ...? script
 *   Applies the transform script (without a camera) to the coordinate lists: several flat
 *   lists of x y z numbers, or one list of such lists. The result holds one list of
 *   transformed numbers per coordinate list. A point taken to coordinates that are not
 *   finite fails the command.
 */
int VxlTransformCommand(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlLedgerScope scope(VxlLedgerOf(interp));
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 1, objv, "coordList ?coordList ...? transform");
    return TCL_ERROR;
  }
  int nList;
  Tcl_Obj *const *apList;
  int nTaken = VxlGetCoords(objc - 2, objv + 1, &nList, &apList);
  if (nTaken != objc - 2) return malformedCoords(interp, objv[1 + (nTaken > 0 ? nTaken : 0)]);
  /* The lists may be elements of the first argument: hold them while the script compiles. */
  Tcl_Obj *pLists = Tcl_NewListObj(nList, apList);
  VxlIncrRefCount(pLists);
  VxlTransform *pTransform = VxlTransformCompile(interp, nullptr, objv[objc - 1]);
  if (pTransform == nullptr) {
    VxlDecrRefCount(pLists);
    return TCL_ERROR;
  }
  Tcl_Size nHeld;
  Tcl_ListObjGetElements(nullptr, pLists, &nHeld, const_cast<Tcl_Obj ***>(&apList));
  assert(nHeld == nList);
  Tcl_Obj *pResult = Tcl_NewObj();
  VxlIncrRefCount(pResult);
  int rc = TCL_OK;
  for (int i = 0; i < nList && rc == TCL_OK; i++) {
    Tcl_Size nElem;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(interp, apList[i], &nElem, &apElem) != TCL_OK) {
      rc = TCL_ERROR;
      break;
    }
    if (nElem % 3) {
      rc = malformedCoords(interp, apList[i]);
      break;
    }
    Tcl_Obj *pOut = Tcl_NewObj();
    Tcl_ListObjAppendElement(nullptr, pResult, pOut);
    for (int k = 0; k < nElem; k += 3) {
      double aXyz[3];
      for (int c = 0; c < 3 && rc == TCL_OK; c++) {
        if (Tcl_GetDoubleFromObj(interp, apElem[k + c], &aXyz[c]) != TCL_OK) {
          rc = malformedCoords(interp, apList[i]);
        }
      }
      if (rc != TCL_OK) break;
      VxlVertex v = {static_cast<float>(aXyz[0]), static_cast<float>(aXyz[1]),
                     static_cast<float>(aXyz[2])};
      VxlTransformApply(pTransform, &v);
      if (!VxlVertexIsFinite(&v)) {
        Tcl_SetObjResult(interp,
                         Tcl_ObjPrintf("Transform takes \"%s %s %s\" to coordinates "
                                       "that are not finite",
                                       Tcl_GetString(apElem[k]), Tcl_GetString(apElem[k + 1]),
                                       Tcl_GetString(apElem[k + 2])));
        rc = TCL_ERROR;
        break;
      }
      Tcl_ListObjAppendElement(nullptr, pOut, Tcl_NewDoubleObj(v.x));
      Tcl_ListObjAppendElement(nullptr, pOut, Tcl_NewDoubleObj(v.y));
      Tcl_ListObjAppendElement(nullptr, pOut, Tcl_NewDoubleObj(v.z));
    }
  }
  if (rc == TCL_OK) Tcl_SetObjResult(interp, pResult);
  VxlDecrRefCount(pResult);
  VxlDecrRefCount(pLists);
  VxlTransformDelete(pTransform);
  return rc;
}
