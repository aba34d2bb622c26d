/*
 * vxlantialias.cpp --
 *
 *   Antialiasing: round points and reading a multisampled frame.
 *
 *   Round points are point sprites textured with a disc of alpha: texels outside the disc
 *   are clear and the alpha test drops them, so the square's corners stay untouched. The
 *   disc's edge is smooth where something turns its alpha into coverage: blending (the
 *   item's alpha times the disc's) or, on a multisampled window without blending, alpha to
 *   coverage. Without either the disc is cut at half alpha and has a hard edge. The
 *   texture is made once in the widget's context, on the first round point drawn, and
 *   goes with the context.
 *
 *   A multisampled window's frame is read through a resolving copy into a single-sampled
 *   framebuffer: reading the multisampled buffer directly is not resolved by every driver
 *   (Mesa's software driver returns one sample a pixel).
 */
#include "vxlantialias.h"
#include "vxlwidget.h"

/* The framebuffer calls of OpenGL 3.0 are declared by glext.h and exported by libOpenGL. */
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace {

/* The side of the disc texture in texels, and the mipmap levels used: at the smallest
 * (DISC_SIZE >> DISC_MAX_LEVEL texels) the corner texels are still clear. */
constexpr int DISC_SIZE = 64;
constexpr int DISC_MAX_LEVEL = 3;

/*
 * makeDiscTexture --
 *   The disc texture: alpha 1 inside, falling to 0 across one texel around the circle
 *   whose diameter is the texture's side less one texel (the dot's diameter is then the
 *   point size within a texel's share), 0 outside; mipmapped down to DISC_MAX_LEVEL.
 */
GLuint makeDiscTexture() {
  unsigned char aAlpha[DISC_SIZE * DISC_SIZE];
  const float centre = DISC_SIZE * 0.5f, radius = centre - 0.5f;
  for (int y = 0; y < DISC_SIZE; y++) {
    for (int x = 0; x < DISC_SIZE; x++) {
      float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
      float a = radius - sqrtf(dx * dx + dy * dy) + 0.5f;
      a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
      aAlpha[y * DISC_SIZE + x] = static_cast<unsigned char>(a * 255.0f + 0.5f);
    }
  }
  GLuint name;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, DISC_MAX_LEVEL);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, DISC_SIZE, DISC_SIZE, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               aAlpha);
  return name;
}

} /* namespace */

/*
 * VxlRoundPointsBegin --
 *   Sets up the GL state in which the points drawn next come out as round dots of their
 *   size, coloured by the current colour (per vertex too). Undone by VxlRoundPointsEnd.
 */
void VxlRoundPointsBegin(VxlWidget *pCanvas) {
  if (pCanvas->glDiscTexture == 0) pCanvas->glDiscTexture = makeDiscTexture();
  int isBlend = pCanvas->options.enablealpha;
  int isMulti = pCanvas->options.multisample > 0;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, pCanvas->glDiscTexture);
  glEnable(GL_POINT_SPRITE);
  glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
  /* The colour is the fragment's own; the alpha the disc's, times the fragment's when
   * blending (without blending the item's alpha must not thin the disc). */
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, isBlend ? GL_MODULATE : GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, (isBlend || isMulti) ? 0.0f : 0.5f);
  if (isMulti && !isBlend) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
}

void VxlRoundPointsEnd() {
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glDisable(GL_ALPHA_TEST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
  glDisable(GL_POINT_SPRITE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
}

/*
 * VxlReadPixels --
 *   Reads the width x height frame at the origin of the buffer being drawn as RGBA bytes,
 *   bottom row first, as glReadPixels does; a multisampled frame is resolved first.
 */
void VxlReadPixels(int width, int height, unsigned char *aRgba) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GLint nSampleBuffer = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &nSampleBuffer);
  if (nSampleBuffer == 0) {
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, aRgba);
    return;
  }
  GLuint framebuffer, renderbuffer;
  glGenRenderbuffers(1, &renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            renderbuffer);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, aRgba);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glDeleteRenderbuffers(1, &renderbuffer);
}
