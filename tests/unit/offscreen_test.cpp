/*
 * Off-screen pictures of the platform layer: multisampled ones resolve to blended edges,
 * sizes beyond the renderer's limit are refused, and the context draws into its window
 * again afterwards.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <utility>
#include <vector>

#include "vxltest.h"

#ifndef GL_FRAMEBUFFER_BINDING
#define GL_FRAMEBUFFER_BINDING 0x8CA6
#endif

namespace {

class OffscreenTest : public ::testing::Test {
 protected:
  VxlWidget *pCanvas = nullptr;

  void SetUp() override {
    ASSERT_EQ(vxlEval("voxlane .w; pack .w; update"), TCL_OK);
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    pCanvas = static_cast<VxlWidget *>(info.objClientData);
    ASSERT_NE(pCanvas->context, nullptr);
  }
  void TearDown() override {
    vxlEval("destroy .w; update");
  }
};

/* Draws a white triangle below the diagonal of a black w x w picture. */
void drawTriangle(int w) {
  glViewport(0, 0, w, w);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(1, 1, 1);
  glBegin(GL_TRIANGLES);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glEnd();
}

/* The pixels of the w x w picture read back that are neither black nor white: the edge
 * pixels that the samples blend. */
int countBlended(int w) {
  std::vector<unsigned char> aRgba(w * w * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, w, GL_RGBA, GL_UNSIGNED_BYTE, aRgba.data());
  int n = 0;
  for (int i = 0; i < w * w; i++) {
    if (aRgba[4 * i] != 0 && aRgba[4 * i] != 255) n++;
  }
  return n;
}

TEST_F(OffscreenTest, MultisampledPicturesResolveToBlendedEdges) {
  int nMemory = VxlResCount(RES_MEMORY);
  for (int nSamples : {0, 4}) {
    const char *zError = nullptr;
    VxlOffscreen *p = VxlpOffscreenCreate(pCanvas->context, 64, 64, nSamples, &zError);
    ASSERT_NE(p, nullptr) << zError;
    drawTriangle(64);
    VxlpOffscreenResolve(p);
    int nBlended = countBlended(64);
    /* A second resolve changes nothing: the picture stays readable. */
    VxlpOffscreenResolve(p);
    EXPECT_EQ(countBlended(64), nBlended);
    if (nSamples == 0) {
      EXPECT_EQ(nBlended, 0);
    } else {
      EXPECT_GT(nBlended, 32);
    }
    VxlpOffscreenDelete(p);
    GLint iBound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &iBound);
    EXPECT_EQ(iBound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_EQ(VxlResCount(RES_MEMORY), nMemory);
}

TEST_F(OffscreenTest, SizesBeyondTheLimitAreRefusedAndTheWindowStaysBound) {
  int wMax = 0, hMax = 0;
  VxlpOffscreenLimit(pCanvas->context, &wMax, &hMax);
  ASSERT_GT(wMax, 0);
  ASSERT_GT(hMax, 0);
  int nMemory = VxlResCount(RES_MEMORY);
  for (auto size : {std::pair<int, int>{wMax + 1, 8}, std::pair<int, int>{8, hMax + 1}}) {
    const char *zError = nullptr;
    EXPECT_EQ(VxlpOffscreenCreate(pCanvas->context, size.first, size.second, 0, &zError), nullptr);
    EXPECT_STREQ(zError, "the renderer cannot provide a picture of that size");
    GLint iBound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &iBound);
    EXPECT_EQ(iBound, 0);
  }
  EXPECT_EQ(VxlResCount(RES_MEMORY), nMemory);
}

} /* namespace */
