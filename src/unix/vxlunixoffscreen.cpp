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

#include "../generic/vxlplat.h"
#include "../generic/vxlres.h"

struct VxlOffscreen {
  GLuint aFramebuffer[2];  /* drawn into; resolved into (0 when single-sampled) */
  GLuint aRenderbuffer[4]; /* colour and depth of each */
  int width;
  int height;
  int nSamples;   /* samples per pixel of the one drawn into, 0 for one sample */
  int isResolved; /* drawing and reading now go to the resolved one */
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
  PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC xRenderbufferStorageMultisample;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC xFramebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC xCheckFramebufferStatus;
  PFNGLBLITFRAMEBUFFERPROC xBlitFramebuffer;
};

FramebufferProcs procs;

template <typename T>
void lookUp(T *pProc, const char *zName) {
  *pProc = reinterpret_cast<T>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(zName)));
  if (*pProc == nullptr) procs.isLoaded = -1;
}

/*
 * hasFramebuffers --
 *   Whether the current context offers framebuffer objects with multisampled storage and
 *   blits (OpenGL 3.0, or the extension that brought them) and their entry points could
 *   be found.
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
    lookUp(&procs.xRenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    lookUp(&procs.xFramebufferRenderbuffer, "glFramebufferRenderbuffer");
    lookUp(&procs.xCheckFramebufferStatus, "glCheckFramebufferStatus");
    lookUp(&procs.xBlitFramebuffer, "glBlitFramebuffer");
  }
  return procs.isLoaded == 1;
}

/* Gives back the framebuffers and their storage and draws into the window again. */
void releaseFramebuffers(VxlOffscreen *p) {
  procs.xBindFramebuffer(GL_FRAMEBUFFER, 0);
  procs.xBindRenderbuffer(GL_RENDERBUFFER, 0);
  procs.xDeleteRenderbuffers(4, p->aRenderbuffer);
  procs.xDeleteFramebuffers(2, p->aFramebuffer);
}

/*
 * attachStorage --
 *   Gives the framebuffer colour and depth storage of the picture's size with nSamples
 *   samples a pixel (0: one). Returns 0 when it is not complete.
 */
int attachStorage(VxlOffscreen *p, int iBuffer, int nSamples) {
  static const GLenum aFormat[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
  static const GLenum aAttachment[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  procs.xGenFramebuffers(1, &p->aFramebuffer[iBuffer]);
  procs.xGenRenderbuffers(2, &p->aRenderbuffer[2 * iBuffer]);
  procs.xBindFramebuffer(GL_FRAMEBUFFER, p->aFramebuffer[iBuffer]);
  for (int i = 0; i < 2; i++) {
    GLuint renderbuffer = p->aRenderbuffer[2 * iBuffer + i];
    procs.xBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    procs.xRenderbufferStorageMultisample(GL_RENDERBUFFER, nSamples, aFormat[i], p->width,
                                          p->height);
    procs.xFramebufferRenderbuffer(GL_FRAMEBUFFER, aAttachment[i], GL_RENDERBUFFER, renderbuffer);
  }
  return procs.xCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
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
 *   Makes a width x height picture with RGBA colour and a 24-bit depth buffer, with
 *   nSamples samples a pixel (at most what the renderer offers; 0 for one), and directs the
 *   context's drawing and reading to it (the context is made current). Returns null with
 *   a static message in *pzError when the renderer cannot provide it; the context then
 *   draws into its window as before.
 */
VxlOffscreen *VxlpOffscreenCreate(VxlContext *pContext, int width, int height, int nSamples,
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
  GLint nMaxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &nMaxSamples);
  if (nSamples > nMaxSamples) nSamples = nMaxSamples;
  if (nSamples < 2) nSamples = 0;
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; i++) {
  }
  VxlOffscreen *p = static_cast<VxlOffscreen *>(VxlAlloc(sizeof(VxlOffscreen)));
  memset(p, 0, sizeof(VxlOffscreen));
  p->width = width;
  p->height = height;
  p->nSamples = nSamples;
  int isComplete = attachStorage(p, 0, nSamples);
  if (isComplete && nSamples > 0) {
    isComplete = attachStorage(p, 1, 0);
    procs.xBindFramebuffer(GL_FRAMEBUFFER, p->aFramebuffer[0]);
  }
  GLenum eError = glGetError();
  if (eError != GL_NO_ERROR || !isComplete) {
    releaseFramebuffers(p);
    VxlFree(p);
    *pzError = eError == GL_OUT_OF_MEMORY ? "the renderer has no memory for a picture of that size"
                                          : "the renderer cannot provide a picture of that size";
    return nullptr;
  }
  return p;
}

/*
 * VxlpOffscreenResolve --
 *   For a multisampled picture, the first call resolves what has been drawn (colour and
 *   depth) into a picture of one sample a pixel and directs drawing and reading to that
 *   one: what comes after is drawn and read there. Nothing happens otherwise.
 */
void VxlpOffscreenResolve(VxlOffscreen *p) {
  if (p->nSamples == 0 || p->isResolved) return;
  procs.xBindFramebuffer(GL_READ_FRAMEBUFFER, p->aFramebuffer[0]);
  procs.xBindFramebuffer(GL_DRAW_FRAMEBUFFER, p->aFramebuffer[1]);
  procs.xBlitFramebuffer(0, 0, p->width, p->height, 0, 0, p->width, p->height,
                         GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  procs.xBindFramebuffer(GL_FRAMEBUFFER, p->aFramebuffer[1]);
  p->isResolved = 1;
}

/*
 * VxlpOffscreenDelete --
 *   Releases the picture and directs the context's drawing and reading back to its window,
 *   whose buffers keep the choice they had. The context must be current.
 */
void VxlpOffscreenDelete(VxlOffscreen *p) {
  if (p == nullptr) return;
  releaseFramebuffers(p);
  VxlFree(p);
}
