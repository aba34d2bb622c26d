/*
 * vxlunixoffscreen.cpp --
 *
 *   Off-screen pictures for the X11/GLX platform layer: a GL framebuffer object of any
 *   size the renderer offers, with colour and depth, that the widget's context draws into
 *   instead of its window. The framebuffer entry points are looked up through GLX, since
 *   the GL library need not export them; the context is made current on the widget's
 *   window even while that window is not mapped, which GLX allows.
 */
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstring>

#include "../generic/vxlint.h"

struct VxlOffscreen {
  GLuint framebuffer;
  GLuint aRenderbuffer[2]; /* colour, depth */
  int width;
  int height;
};

namespace {

/* The framebuffer-object entry points, looked up once per process. */
struct FramebufferProcs {
  int isLoaded; /* 1 when every entry point was found, -1 when one was missing */
  PFNGLGENFRAMEBUFFERSPROC xGenFramebuffers;
  PFNGLDELETEFRAMEBUFFERSPROC xDeleteFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC xBindFramebuffer;
  PFNGLGENRENDERBUFFERSPROC xGenRenderbuffers;
  PFNGLDELETERENDERBUFFERSPROC xDeleteRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC xBindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC xRenderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC xFramebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC xCheckFramebufferStatus;
};

FramebufferProcs procs;

template <typename T>
void lookUp(T *pProc, const char *zName) {
  *pProc = reinterpret_cast<T>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(zName)));
  if (*pProc == nullptr) procs.isLoaded = -1;
}

/*
 * hasFramebuffers --
 *   Whether the current context offers framebuffer objects (OpenGL 3.0, or the extension
 *   before it) and their entry points could be found.
 */
int hasFramebuffers() {
  const char *zVersion = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  const char *zExt = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  int isOffered = (zVersion != nullptr && zVersion[0] >= '3' && zVersion[0] <= '9') ||
                  (zExt != nullptr && strstr(zExt, "GL_ARB_framebuffer_object") != nullptr);
  if (!isOffered) return 0;
  if (procs.isLoaded == 0) {
    procs.isLoaded = 1;
    lookUp(&procs.xGenFramebuffers, "glGenFramebuffers");
    lookUp(&procs.xDeleteFramebuffers, "glDeleteFramebuffers");
    lookUp(&procs.xBindFramebuffer, "glBindFramebuffer");
    lookUp(&procs.xGenRenderbuffers, "glGenRenderbuffers");
    lookUp(&procs.xDeleteRenderbuffers, "glDeleteRenderbuffers");
    lookUp(&procs.xBindRenderbuffer, "glBindRenderbuffer");
    lookUp(&procs.xRenderbufferStorage, "glRenderbufferStorage");
    lookUp(&procs.xFramebufferRenderbuffer, "glFramebufferRenderbuffer");
    lookUp(&procs.xCheckFramebufferStatus, "glCheckFramebufferStatus");
  }
  return procs.isLoaded == 1;
}

/* Gives back the framebuffer and its storage and draws into the window again. */
void releaseFramebuffer(VxlOffscreen *p) {
  procs.xBindFramebuffer(GL_FRAMEBUFFER, 0);
  procs.xBindRenderbuffer(GL_RENDERBUFFER, 0);
  procs.xDeleteRenderbuffers(2, p->aRenderbuffer);
  procs.xDeleteFramebuffers(1, &p->framebuffer);
}

} /* namespace */

/*
 * VxlpOffscreenLimit --
 *   The largest width and height of an off-screen picture that the context's renderer
 *   offers (both 0 when it offers none). Makes the context current.
 */
void VxlpOffscreenLimit(VxlContext *pContext, int *pWidth, int *pHeight) {
  *pWidth = *pHeight = 0;
  if (!VxlpMakeCurrentForRelease(pContext) || !hasFramebuffers()) return;
  GLint nRenderbuffer = 0;
  GLint aViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nRenderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, aViewport);
  *pWidth = nRenderbuffer < aViewport[0] ? nRenderbuffer : aViewport[0];
  *pHeight = nRenderbuffer < aViewport[1] ? nRenderbuffer : aViewport[1];
}

/*
 * VxlpOffscreenCreate --
 *   Makes a width x height picture with RGBA colour and a 24-bit depth buffer and directs
 *   the context's drawing and reading to it (the context is made current). Returns null
 *   with a static message in *pzError when the renderer cannot provide it; the context
 *   then draws into its window as before.
 */
VxlOffscreen *VxlpOffscreenCreate(VxlContext *pContext, int width, int height,
                                  const char **pzError) {
  int wMax, hMax;
  VxlpOffscreenLimit(pContext, &wMax, &hMax);
  if (wMax == 0) {
    *pzError = "the renderer offers no off-screen pictures";
    return nullptr;
  }
  if (width > wMax || height > hMax) {
    *pzError = "the renderer cannot provide a picture of that size";
    return nullptr;
  }
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; i++) {
  }
  VxlOffscreen *p = static_cast<VxlOffscreen *>(VxlAlloc(sizeof(VxlOffscreen)));
  p->width = width;
  p->height = height;
  procs.xGenFramebuffers(1, &p->framebuffer);
  procs.xGenRenderbuffers(2, p->aRenderbuffer);
  procs.xBindFramebuffer(GL_FRAMEBUFFER, p->framebuffer);
  static const GLenum aFormat[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
  static const GLenum aAttachment[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  for (int i = 0; i < 2; i++) {
    procs.xBindRenderbuffer(GL_RENDERBUFFER, p->aRenderbuffer[i]);
    procs.xRenderbufferStorage(GL_RENDERBUFFER, aFormat[i], width, height);
    procs.xFramebufferRenderbuffer(GL_FRAMEBUFFER, aAttachment[i], GL_RENDERBUFFER,
                                   p->aRenderbuffer[i]);
  }
  GLenum eError = glGetError();
  if (eError != GL_NO_ERROR ||
      procs.xCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    releaseFramebuffer(p);
    VxlFree(p);
    *pzError = eError == GL_OUT_OF_MEMORY ? "the renderer has no memory for a picture of that size"
                                          : "the renderer cannot provide a picture of that size";
    return nullptr;
  }
  return p;
}

/*
 * VxlpOffscreenDelete --
 *   Releases the picture and directs the context's drawing and reading back to its window,
 *   whose buffers keep the choice they had. The context must be current.
 */
void VxlpOffscreenDelete(VxlOffscreen *p) {
  if (p == nullptr) return;
  releaseFramebuffer(p);
  VxlFree(p);
}
