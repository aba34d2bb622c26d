/*
 * Vector and matrix arithmetic, the camera and overlay projections, the pick narrowing and
 * camera moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vxltest.h"

namespace {

// Checks the vector and matrix functions against values worked out by hand, then the matrices
// built from a live widget's camera and window size. Points go through a helper that transforms a
// copy, so a matrix is judged by where it sends points as well as by its entries. The builders
// fill a matrix the caller owns, while the projection functions return a block that the test must
// delete.
VxlVertex applied(const VxlTransform &t, VxlVertex v) {
  VxlTransformApply(&t, &v);
  return v;
}

// Evaluates v three times, so a call passed as v is repeated for each coordinate. A tolerance of 0
// asks for exact values.
#define EXPECT_VERTEX_NEAR(v, ex, ey, ez, tol) \
  do {                                         \
    EXPECT_NEAR((v).x, (ex), (tol));           \
    EXPECT_NEAR((v).y, (ey), (tol));           \
    EXPECT_NEAR((v).z, (ez), (tol));           \
  } while (0)

TEST(Vectors, CrossProductFollowsTheRightHandRule) {
  struct {
    float a[3], b[3], want[3];
  } aCase[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{2, 3, 4}, {2, 3, 4}, {0, 0, 0}},
  };
  // Swapping the operands flips the sign: for y cross x the z part is 0 * 0 - 1 * 1 = -1. Parallel
  // vectors give zero.
  for (auto &c : aCase) {
    float x, y, z;
    VxlCross(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2], &x, &y, &z);
    EXPECT_FLOAT_EQ(x, c.want[0]);
    EXPECT_FLOAT_EQ(y, c.want[1]);
    EXPECT_FLOAT_EQ(z, c.want[2]);
  }
  EXPECT_FLOAT_EQ(VxlDot(1, 2, 3, 4, -5, 6), 12.0f);
  EXPECT_FLOAT_EQ(VxlMagnitude(3, 0, 4), 5.0f);
}

TEST(Vectors, NormalizeReportsTheLengthWhenAsked) {
  float x = 3, y = 0, z = 4, length = 0;
  VxlNormalize(&x, &y, &z, &length);
  EXPECT_FLOAT_EQ(x, 0.6f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  EXPECT_FLOAT_EQ(z, 0.8f);
  EXPECT_FLOAT_EQ(length, 5.0f);
  x = 0, y = -2, z = 0;
  VxlNormalize(&x, &y, &z, nullptr);
  EXPECT_FLOAT_EQ(y, -1.0f);
  // A zero vector has no direction: x comes out not finite, and the reported length of 0 is how a
  // caller can tell.
  x = y = z = 0;
  VxlNormalize(&x, &y, &z, &length);
  EXPECT_FALSE(std::isfinite(x));
  EXPECT_FLOAT_EQ(length, 0.0f);
}

TEST(Transforms, BuildersCombineInTheOrderGiven) {
  VxlTransform move, scale, t;
  transformMove(&move, 1, 2, 3);
  EXPECT_VERTEX_NEAR(applied(move, {0, 0, 0}), 1, 2, 3, 0);
  transformScale(&scale, 2, 2, 2);
  EXPECT_VERTEX_NEAR(applied(scale, {1, 1, 1}), 2, 2, 2, 0);

  // The origin shows the order: moved to x = 1 and then doubled it ends at 2, but doubled first it
  // stays at 0 and ends at 1.
  transformMove(&move, 1, 0, 0);
  transformCombine(&move, &scale, &t); /* move first, then scale */
  EXPECT_VERTEX_NEAR(applied(t, {0, 0, 0}), 2, 0, 0, 0);
  transformCombine(&scale, &move, &t); /* scale first, then move */
  EXPECT_VERTEX_NEAR(applied(t, {0, 0, 0}), 1, 0, 0, 0);
}

TEST(Transforms, ApplyDividesByW) {
  VxlTransform t;
  transformScale(&t, 1, 1, 1);
  // The last entry of the bottom row makes w = 2 for every point, so each coordinate is halved.
  t.m[15] = 2.0f;
  EXPECT_VERTEX_NEAR(applied(t, {2, 4, 6}), 1, 2, 3, 0);
}

TEST(Transforms, MatrixForOpenGlIsTransposedWithTheYRowNegated) {
  VxlTransform t;
  for (int i = 0; i < 16; i++) t.m[i] = static_cast<float>(i + 1);
  double a[16];
  VxlTransformToMatrix(&t, a);
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      // The source is stored by rows and the result by columns: m[4], row 1 and column 0, holds 5
      // and arrives in a[1] as -5.
      double want = t.m[4 * r + c] * (r == 1 ? -1.0 : 1.0);
      EXPECT_EQ(a[4 * c + r], want) << r << "," << c;
    }
  }
  transformMove(&t, 0, 0, 0);
  VxlTransformToMatrix(&t, a);
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(a[i], i == 5 ? -1.0 : (i % 5 == 0 ? 1.0 : 0.0)) << i;
  }
}

TEST(Transforms, DeleteIgnoresNullAndReleasesBlocks) {
  int nStart = VxlResCount(RES_MEMORY);
  VxlTransformDelete(nullptr);
  VxlTransform *p = VxlTransformNew();
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 1);
  VxlTransformDelete(p);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart);
}

using TransformsDeathTest = VxlDeathTest;

TEST_F(TransformsDeathTest, CombineRefusesAliasedOutput) {
  VxlTransform a, b;
  transformMove(&a, 1, 0, 0);
  transformMove(&b, 0, 1, 0);
  // The output is also the first input, so writing it would overwrite entries still to be read;
  // the death message must match the asserted condition.
  EXPECT_DEATH(transformCombine(&a, &b, &a), "pM1!=pOut && pM2!=pOut");
}

/* A widget with the default camera in a 400x300 window. */
class CameraTest : public ::testing::Test {
 protected:
  VxlWidget *pCanvas = nullptr;
  void SetUp() override {
    // An empty geometry lets the toplevel take the size the widget asks for, and the update makes
    // that size real before it is checked.
    ASSERT_EQ(vxlEval("wm geometry . {}; voxlane .w; pack .w; update"), TCL_OK);
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    pCanvas = static_cast<VxlWidget *>(info.objClientData);
    ASSERT_EQ(Tk_Width(pCanvas->tkwin), 400);
    ASSERT_EQ(Tk_Height(pCanvas->tkwin), 300);
  }
  void TearDown() override {
    vxlEval("destroy .w; update");
  }
};

TEST_F(CameraTest, DefaultProjectionTakesPointsToDeviceCoordinatesYDown) {
  VxlTransform *p = VxlTransformProjection(pCanvas);
  ASSERT_NE(p, nullptr);
  // 1.732051 is the cotangent of 30 degrees, half the field of view; m[0] is that times 300 / 400,
  // and m[5] is negative because device y runs down. With m[14] = -1, w is the distance in front
  // of the eye, 1 for the origin.
  EXPECT_NEAR(p->m[0], 1.299038, 1e-6);
  EXPECT_NEAR(p->m[5], -1.732051, 1e-6);
  EXPECT_NEAR(p->m[10], -1.002225, 1e-6);
  EXPECT_NEAR(p->m[14], -1.0, 0);
  struct {
    VxlVertex in;
    float want[3];
  } aCase[] = {
      {{0, 0, 0}, {0, 0, 0.93548f}},
      {{0, 0.5f, 0}, {0, -0.86603f, 0.93548f}},
      {{0.5f, 0, 0}, {0.64952f, 0, 0.93548f}},
  };
  for (auto &c : aCase) {
    EXPECT_VERTEX_NEAR(applied(*p, c.in), c.want[0], c.want[1], c.want[2], 1e-5);
  }
  VxlTransformDelete(p);
}

TEST_F(CameraTest, ClippingPlanesFollowTheEyeDistance) {
  ASSERT_EQ(vxlEval(".w configure -cameralocation {0 0 2}"), TCL_OK);
  VxlTransform *p = VxlTransformProjection(pCanvas);
  /* near 2/30 and far 60: P10 = -(far+near)/(far-near), P11 = -2 far near/(far-near) */
  float fNear = 2.0f / 30.0f, fFar = 60.0f;
  // Both planes grow with the eye distance, so their ratio stays 900 and this entry keeps the
  // default camera's value of about -1.002225.
  EXPECT_NEAR(p->m[10], -(fFar + fNear) / (fFar - fNear), 1e-6);
  VxlVertex v = applied(*p, {0, 0, 0});
  EXPECT_NEAR(v.x, 0, 1e-7);
  EXPECT_NEAR(v.y, 0, 1e-7);
  VxlTransformDelete(p);
}

TEST_F(CameraTest, OverlayTransformScalesToTheConfiguredSize) {
  VxlTransform *p = VxlTransformOverview(pCanvas);
  EXPECT_VERTEX_NEAR(applied(*p, {0, 0, 0}), -1, -1, 0, 1e-7);
  // 400 / 200 - 1 = 1 and 300 / 150 - 1 = 1, while z only changes sign.
  EXPECT_VERTEX_NEAR(applied(*p, {400, 300, 2}), 1, 1, -2, 1e-7);
  EXPECT_VERTEX_NEAR(applied(*p, {200, 150, 0}), 0, 0, 0, 1e-7);
  VxlTransformDelete(p);
}

TEST_F(CameraTest, PickRectangleIsStretchedOverTheDeviceSquare) {
  VxlTransform *p = VxlTransformOverview(pCanvas);
  VxlVertex plain = applied(*p, {250, 187.5f, 0});
  EXPECT_VERTEX_NEAR(plain, 0.25, 0.25, 0, 1e-6);
  VxlTransformDelete(p);
  VxlDrawPass pass = {};
  pass.isPicking = 1;
  pass.pickX1 = pass.pickY1 = -0.5f;
  pass.pickX2 = pass.pickY2 = 0.5f;
  {
    // The widget points at this local pass only inside the braces. The pick rectangle spans half
    // the device square each way, so the transform built here doubles 0.25 to 0.5.
    VxlCallScope<VxlDrawPass> scope(&pCanvas->pPass, &pass);
    p = VxlTransformOverview(pCanvas);
  }
  EXPECT_VERTEX_NEAR(applied(*p, {250, 187.5f, 0}), 0.5, 0.5, 0, 1e-6);
  VxlTransformDelete(p);
}

TEST_F(CameraTest, CameraMovesTurnTheUpDirectionWithTheCamera) {
  VxlTransform move;
  transformMove(&move, 1, 0, 0);
  ASSERT_EQ(VxlCameraTransform(pCanvas, &move), TCL_OK);
  std::string r;
  vxlEval("list [.w cget -cameralocation] [.w cget -cameracenter] [.w cget -cameraup]", &r);
  // Eye and centre are points and move by 1; up is a direction, so a pure move must leave it
  // alone.
  EXPECT_EQ(r, "{1.0 0.0 1.0} {1.0 0.0 0.0} {0.0 1.0 0.0}");
  EXPECT_EQ(pCanvas->eState, STATE_REDRAW_ALL);

  /* A half turn about the line of sight (the z axis through x = 1) keeps eye and centre. */
  VxlTransform toAxis, turn, back, s1, s2;
  transformMove(&toAxis, -1, 0, 0);
  // Negating x and y is a half turn about z; the moves before and after it put the axis through x
  // = 1.
  transformScale(&turn, -1, -1, 1);
  transformMove(&back, 1, 0, 0);
  transformCombine(&toAxis, &turn, &s1);
  transformCombine(&s1, &back, &s2);
  VxlCameraTransform(pCanvas, &s2);
  vxlEval("list [.w cget -cameralocation] [.w cget -cameracenter] [.w cget -cameraup]", &r);
  EXPECT_EQ(r, "{1.0 0.0 1.0} {1.0 0.0 0.0} {0.0 -1.0 0.0}");
}

TEST_F(CameraTest, WindowOfWidthZeroHasNoProjection) {
  XWindowChanges *pChanges = Tk_Changes(pCanvas->tkwin);
  int width = pChanges->width;
  // Changes Tk's own record of the size without resizing the real window, so the old width has to
  // be put back at the end.
  pChanges->width = 0;
  int nStart = VxlResCount(RES_MEMORY);
  EXPECT_EQ(VxlTransformProjection(pCanvas), nullptr);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart);
  std::string r;
  EXPECT_EQ(vxlEval(".w projection", &r), TCL_ERROR);
  EXPECT_EQ(r, "zero size canvas");
  EXPECT_EQ(vxlEval(".w projection 0 0 0", &r), TCL_ERROR);
  EXPECT_EQ(r, "zero size canvas");
  EXPECT_EQ(vxlEval(".w projection 10 10", &r), TCL_ERROR);
  EXPECT_EQ(r, "zero size canvas");
  // VxlDrawCamera works on the current GL context, so the widget's own must be current first.
  ASSERT_TRUE(VxlpMakeCurrent(pCanvas->context));
  VxlDrawCamera(pCanvas); /* leaves the identity instead of reading a missing projection */
  pChanges->width = width;
}

} /* namespace */
