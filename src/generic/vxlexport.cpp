/*
 * vxlexport.cpp --
 *
 *   ::voxlane::export: the view as a vector picture (SVG, PDF, EPS or PostScript) written
 *   by gl2ps, which captures what GL draws through its feedback buffer, sorts the faces
 *   by depth and writes the primitives. The scene is drawn as an off-screen snapshot draws
 *   it, at the picture's size and with the same camera, lights and overlay; that drawing
 *   also settles which labels the scene hides. The capture follows: the 3-D scene in one
 *   viewport of the picture, sorted, then the overlay in a second one, unsorted, so that it
 *   lies on top in the order the widget draws it, with its texts as text. The file is
 *   written under a name of its own beside the target and renamed once it is complete.
 */
#include "vxldraw.h"
#include "vxlexport.h"
#include "vxlitem.h"
#include "vxlplat.h"
#include "vxlres.h"
#include "vxltext.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>
#if VXL_HAVE_GL2PS
#include <gl2ps.h>
#endif

#include <cerrno>
#include <cstring>

int vxlExportBufferFirst = VXL_EXPORT_BUFFER_FIRST;
int vxlExportBufferLimit = VXL_EXPORT_BUFFER_LIMIT;

#if VXL_HAVE_GL2PS

/* The record of one vector export's capture, open on the pass's pVector. */
struct VxlVector {
  GLint eFormat; /* GL2PS_SVG, GL2PS_PDF, GL2PS_EPS or GL2PS_PS */
  GLint options; /* the page's gl2ps options */
  GLint aViewport[4];
  int isAlpha;    /* the widget blends (-enablealpha) */
  int isOverflow; /* the 3-D scene did not fit into the feedback buffer */
};

namespace {

/* A string of Tcl's for one call, released when it goes. */
struct VxlDString {
  Tcl_DString ds;
  VxlDString() {
    Tcl_DStringInit(&ds);
  }
  ~VxlDString() {
    Tcl_DStringFree(&ds);
  }
  VxlDString(const VxlDString &) = delete;
  VxlDString &operator=(const VxlDString &) = delete;
};

/* A reference to a Tcl value for one call, given back when it goes. */
struct VxlObjRef {
  Tcl_Obj *p;
  explicit VxlObjRef(Tcl_Obj *pObj) : p(pObj) {
    Tcl_IncrRefCount(p);
  }
  ~VxlObjRef() {
    Tcl_DecrRefCount(p);
  }
  VxlObjRef(const VxlObjRef &) = delete;
  VxlObjRef &operator=(const VxlObjRef &) = delete;
};

/* The formats by name, in the order of the -format values. */
const char *const azFormat[] = {"svg", "pdf", "eps", "ps", nullptr};
const GLint aFormat[] = {GL2PS_SVG, GL2PS_PDF, GL2PS_EPS, GL2PS_PS};

/* The sort methods, in the order of the -sort values. */
const char *const azSort[] = {"simple", "bsp", "none", nullptr};
const GLint aSort[] = {GL2PS_SIMPLE_SORT, GL2PS_BSP_SORT, GL2PS_NO_SORT};
enum { SORT_SIMPLE, SORT_BSP, SORT_NONE, SORT_DEFAULT };

/* The vertices of the visible 3-D items up to which the faces are sorted by a BSP tree by
 * default; a larger scene is sorted by depth alone, which takes a fraction of the time. */
constexpr int BSP_VERTEX_LIMIT = 20000;

/* What the command was asked for. */
struct ExportRequest {
  int iFormat; /* index into azFormat */
  int eSort;   /* SORT_SIMPLE, SORT_BSP, SORT_NONE or SORT_DEFAULT */
  int width;   /* the picture's size, in pixels and in the picture's units */
  int height;
  double scale; /* the overlay's, line widths' and point sizes' scale (-scale) */
  const char *zTitle;
};

/*
 * formatOfName --
 *   The format that the file name's extension names (svg, pdf, eps or ps, in any case),
 *   or -1.
 */
int formatOfName(const char *zName) {
  const char *zDot = strrchr(zName, '.');
  if (zDot == nullptr || strchr(zDot, '/') != nullptr) return -1;
  for (int i = 0; azFormat[i] != nullptr; i++) {
    if (Tcl_StringCaseMatch(zDot + 1, azFormat[i], TCL_MATCH_NOCASE)) return i;
  }
  return -1;
}

/*
 * parseRequest --
 *   Reads the options after the file name into *pReq, whose size the caller has set to the
 *   default. Returns TCL_ERROR with a message on a bad option or value, or when no format
 *   is given and the name tells none.
 */
int parseRequest(Tcl_Interp *interp, const char *zFile, int objc, Tcl_Obj *const objv[],
                 ExportRequest *pReq) {
  static const char *const azOption[] = {"-format", "-sort",  "-width", "-height",
                                         "-scale",  "-title", nullptr};
  enum { OPT_FORMAT, OPT_SORT, OPT_WIDTH, OPT_HEIGHT, OPT_SCALE, OPT_TITLE };
  pReq->iFormat = -1;
  pReq->scale = 1.0;
  pReq->eSort = SORT_DEFAULT;
  pReq->zTitle = "";
  for (int i = 0; i < objc; i += 2) {
    int iOption;
    if (Tcl_GetIndexFromObj(interp, objv[i], azOption, "option", 0, &iOption) != TCL_OK) {
      return TCL_ERROR;
    }
    if (i + 1 == objc) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("value for \"%s\" missing", azOption[iOption]));
      return TCL_ERROR;
    }
    Tcl_Obj *pValue = objv[i + 1];
    switch (iOption) {
      case OPT_FORMAT:
        if (Tcl_GetIndexFromObj(interp, pValue, azFormat, "format", 0, &pReq->iFormat) != TCL_OK) {
          return TCL_ERROR;
        }
        break;
      case OPT_SORT:
        if (Tcl_GetIndexFromObj(interp, pValue, azSort, "sort method", 0, &pReq->eSort) != TCL_OK) {
          return TCL_ERROR;
        }
        break;
      case OPT_WIDTH:
      case OPT_HEIGHT: {
        int n;
        if (Tcl_GetIntFromObj(interp, pValue, &n) != TCL_OK) return TCL_ERROR;
        if (n <= 0) {
          Tcl_SetObjResult(interp,
                           Tcl_ObjPrintf("bad %s \"%s\": must be a positive number of pixels",
                                         azOption[iOption], Tcl_GetString(pValue)));
          return TCL_ERROR;
        }
        *(iOption == OPT_WIDTH ? &pReq->width : &pReq->height) = n;
        break;
      }
      case OPT_SCALE:
        if (VxlGetFigureScale(interp, pValue, &pReq->scale) != TCL_OK) return TCL_ERROR;
        break;
      default:
        pReq->zTitle = Tcl_GetString(pValue);
        break;
    }
  }
  if (pReq->iFormat < 0) pReq->iFormat = formatOfName(zFile);
  if (pReq->iFormat < 0) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("can't tell the format of \"%s\": its name must end "
                                           "in .svg, .pdf, .eps or .ps, or -format must say it",
                                           zFile));
    return TCL_ERROR;
  }
  return TCL_OK;
}

/* The vertices of the 3-D items that a pass draws (not hidden), which the default sort
 * method follows. */
int sceneVertices(const VxlWidget *pCanvas) {
  long long n = 0;
  for (const VxlItem *p = pCanvas->pBottom; p != nullptr; p = p->pAbove) {
    if (p->pType->xOverlay == nullptr && p->pType->xDraw != nullptr && !VxlItemHidden(p)) {
      n += p->nVertex;
    }
  }
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

/*
 * appendEscaped --
 *   Appends the n bytes of z to pOut as the picture's format writes text that gl2ps puts
 *   into it as it is: SVG's markup characters as entities, and in the PostScript strings
 *   of the other formats the backslash and parentheses behind a backslash.
 */
void appendEscaped(GLint eFormat, const char *z, int n, Tcl_DString *pOut) {
  for (int i = 0; i < n; i++) {
    const char *zWith = nullptr;
    if (eFormat == GL2PS_SVG) {
      switch (z[i]) {
        case '&':
          zWith = "&amp;";
          break;
        case '<':
          zWith = "&lt;";
          break;
        case '>':
          zWith = "&gt;";
          break;
        case '"':
          zWith = "&quot;";
          break;
        default:
          break;
      }
    } else {
      switch (z[i]) {
        case '\\':
          zWith = "\\\\";
          break;
        case '(':
          zWith = "\\(";
          break;
        case ')':
          zWith = "\\)";
          break;
        default:
          break;
      }
    }
    if (zWith != nullptr) {
      Tcl_DStringAppend(pOut, zWith, -1);
    } else {
      Tcl_DStringAppend(pOut, z + i, 1);
    }
  }
}

/*
 * evalWords --
 *   Evaluates the words as a command at the global level and returns its result (with a
 *   reference the caller gives back), or null when it fails; the interpreter's result and
 *   error information stay as they were.
 */
Tcl_Obj *evalWords(Tcl_Interp *interp, int nWord, const char *const *azWord) {
  Tcl_Obj *apWord[4];
  assert(nWord <= 4);
  for (int i = 0; i < nWord; i++) {
    apWord[i] = Tcl_NewStringObj(azWord[i], -1);
    Tcl_IncrRefCount(apWord[i]);
  }
  Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
  Tcl_Obj *pResult = nullptr;
  if (Tcl_EvalObjv(interp, nWord, apWord, TCL_EVAL_GLOBAL) == TCL_OK) {
    pResult = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(pResult);
  }
  Tcl_RestoreInterpState(interp, state);
  for (int i = 0; i < nWord; i++) Tcl_DecrRefCount(apWord[i]);
  return pResult;
}

/*
 * askedSize --
 *   The size the font was asked for, as Tk gives sizes (points, or pixels when negative):
 *   a named font's -size, or else the size in its description (a family and a size, or
 *   options); 0 when neither tells one. Tk reports the size of the font it found in whole
 *   points, which would round a size asked for in pixels.
 */
double askedSize(Tcl_Interp *interp, Tk_Font font) {
  const char *zName = Tk_NameOfFont(font);
  const char *azConfigure[4] = {"::font", "configure", zName, "-size"};
  double size = 0.0;
  if (Tcl_Obj *pSize = evalWords(interp, 4, azConfigure)) {
    if (Tcl_GetDoubleFromObj(nullptr, pSize, &size) != TCL_OK) size = 0.0;
    Tcl_DecrRefCount(pSize);
    return size;
  }
  VxlObjRef description(Tcl_NewStringObj(zName, -1));
  Tcl_Size nElem;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(nullptr, description.p, &nElem, &apElem) != TCL_OK) return 0.0;
  Tcl_Obj *pSize = nullptr;
  if (nElem >= 2 && Tcl_GetString(apElem[0])[0] == '-') {
    for (Tcl_Size i = 0; i + 1 < nElem; i += 2) {
      if (strcmp(Tcl_GetString(apElem[i]), "-size") == 0) pSize = apElem[i + 1];
    }
  } else if (nElem >= 2) {
    pSize = apElem[1];
  }
  if (pSize == nullptr || Tcl_GetDoubleFromObj(nullptr, pSize, &size) != TCL_OK) return 0.0;
  return size;
}

/*
 * fontName --
 *   Appends the name the picture gives the font to pName: its family for SVG, which names
 *   fonts as style sheets do, else its PostScript name. Returns the font's size in pixels,
 *   the picture's units.
 */
int fontName(VxlWidget *pCanvas, Tk_Font font, GLint eFormat, Tcl_DString *pName) {
  VxlDString psName;
  double size = Tk_PostscriptFontName(font, &psName.ds);
  Tcl_Interp *interp = pCanvas->interp;
  double asked = askedSize(interp, font);
  if (asked != 0.0) size = asked;
  int isNamed = 0;
  if (eFormat == GL2PS_SVG) {
    const char *azActual[4] = {"::font", "actual", Tk_NameOfFont(font), "-family"};
    if (Tcl_Obj *pFamily = evalWords(interp, 4, azActual)) {
      Tcl_Size nFamily;
      const char *zFamily = Tcl_GetStringFromObj(pFamily, &nFamily);
      appendEscaped(GL2PS_SVG, zFamily, static_cast<int>(nFamily), pName);
      Tcl_DecrRefCount(pFamily);
      isNamed = 1;
    }
  }
  if (!isNamed) Tcl_DStringAppend(pName, Tcl_DStringValue(&psName.ds), -1);
  double nPixel = -size;
  if (size > 0.0) {
    Screen *pScreen = Tk_Screen(pCanvas->tkwin);
    nPixel = size * 25.4 / 72.0 * WidthOfScreen(pScreen) / WidthMMOfScreen(pScreen);
  }
  return nPixel < 1.0 ? 1 : static_cast<int>(nPixel + 0.5);
}

/*
 * appendTitle --
 *   Appends the title to pOut as the format holds it: escaped as a text of SVG or a string
 *   of PDF, in PostScript's comment with its line breaks as spaces.
 */
void appendTitle(GLint eFormat, const char *zTitle, Tcl_DString *pOut) {
  int n = static_cast<int>(strlen(zTitle));
  if (eFormat == GL2PS_SVG || eFormat == GL2PS_PDF) {
    appendEscaped(eFormat, zTitle, n, pOut);
    return;
  }
  for (int i = 0; i < n; i++) {
    char c = zTitle[i] == '\n' || zTitle[i] == '\r' ? ' ' : zTitle[i];
    Tcl_DStringAppend(pOut, &c, 1);
  }
}

/* Lets the picture record the widget's blending for the primitives that follow. */
void startBlending(const VxlVector *pVector) {
  if (!pVector->isAlpha) return;
  gl2psEnable(GL2PS_BLEND);
  gl2psBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

/*
 * capture --
 *   Writes the picture into pStream once, with a feedback buffer of nBuffer floats: the
 *   page, the scene's viewport, the pass (which opens the overlay's viewport through
 *   VxlVectorOverlay), and the page's end. Returns GL2PS_SUCCESS, GL2PS_OVERFLOW when the
 *   buffer was too small for the scene or the overlay, or another gl2ps status on failure.
 */
GLint capture(VxlWidget *pCanvas, VxlDrawPass *pPass, const char *zTitle, int eSort, int nBuffer,
              FILE *pStream, const char *zFile) {
  VxlVector *pVector = pPass->pVector;
  const VxlColor &bg = pCanvas->options.background;
  /* The page's and the viewport's background are the clear colour when they begin; the
   * blending in force then is the page's. */
  glClearColor(bg.red, bg.green, bg.blue, bg.alpha);
  if (pVector->isAlpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  pVector->isOverflow = 0;
  GLint eState =
      gl2psBeginPage(zTitle, "Voxlane", pVector->aViewport, pVector->eFormat, aSort[eSort],
                     pVector->options, GL_RGBA, 0, nullptr, 0, 0, 0, nBuffer, pStream, zFile);
  if (eState != GL2PS_SUCCESS) return eState;
  gl2psBeginViewport(pVector->aViewport);
  gl2psLineWidth(1.0f);
  gl2psPointSize(1.0f);
  startBlending(pVector);
  {
    VxlCallScope<VxlDrawPass> scope(&pCanvas->pPass, pPass);
    VxlDrawScene(pCanvas, nullptr);
  }
  GLint eOverlay = gl2psEndViewport();
  GLint ePage = gl2psEndPage();
  if (pVector->isOverflow || eOverlay == GL2PS_OVERFLOW || ePage == GL2PS_OVERFLOW) {
    return GL2PS_OVERFLOW;
  }
  /* The viewports have written every primitive: the page's end finds none left, which
   * gl2ps reports as an empty capture. */
  return ePage == GL2PS_NO_FEEDBACK ? GL2PS_SUCCESS : ePage;
}

/*
 * writePicture --
 *   Draws the scene into the off-screen picture (which settles the labels that the scene
 *   hides) and captures it into the file, again with a feedback buffer twice as large
 *   each time the one before was too small, up to vxlExportBufferLimit floats. Returns
 *   TCL_ERROR with a message when the scene needs more or gl2ps fails.
 */
int writePicture(Tcl_Interp *interp, VxlWidget *pCanvas, const char *zPath, const char *zFile,
                 const ExportRequest &req, VxlOffscreen *pOffscreen, VxlTempFile *pTemp) {
  VxlDrawPass pass = {};
  pass.offscreenWidth = req.width;
  pass.offscreenHeight = req.height;
  pass.pOffscreen = pOffscreen;
  if (req.scale != 1.0) pass.scale = req.scale;
  {
    VxlCallScope<VxlDrawPass> scope(&pCanvas->pPass, &pass);
    VxlDrawScene(pCanvas, nullptr);
  }
  int eSort = req.eSort;
  if (eSort == SORT_DEFAULT) {
    eSort = sceneVertices(pCanvas) <= BSP_VERTEX_LIMIT ? SORT_BSP : SORT_SIMPLE;
  }
  VxlVector vector = {};
  vector.eFormat = aFormat[req.iFormat];
  vector.options = GL2PS_DRAW_BACKGROUND | GL2PS_SILENT | GL2PS_NO_PS3_SHADING;
  if (eSort == SORT_BSP) vector.options |= GL2PS_OCCLUSION_CULL | GL2PS_BEST_ROOT;
  if (vector.eFormat == GL2PS_PDF) vector.options |= GL2PS_COMPRESS;
  vector.aViewport[2] = req.width;
  vector.aViewport[3] = req.height;
  vector.isAlpha = pCanvas->options.enablealpha;
  VxlDrawPass capturePass = {};
  capturePass.offscreenWidth = req.width;
  capturePass.offscreenHeight = req.height;
  capturePass.pOffscreen = pOffscreen;
  capturePass.pVector = &vector;
  if (req.scale != 1.0) capturePass.scale = req.scale;
  int nBuffer =
      vxlExportBufferFirst < vxlExportBufferLimit ? vxlExportBufferFirst : vxlExportBufferLimit;
  VxlDString title;
  appendTitle(vector.eFormat, req.zTitle, &title.ds);
  for (;;) {
    if (!VxlpTempFileRewind(pTemp)) {
      Tcl_SetObjResult(interp,
                       Tcl_ObjPrintf("error writing \"%s\": %s", zFile, Tcl_ErrnoMsg(errno)));
      return TCL_ERROR;
    }
    GLint eState = capture(pCanvas, &capturePass, Tcl_DStringValue(&title.ds), eSort, nBuffer,
                           VxlpTempFileStream(pTemp), zFile);
    if (eState == GL2PS_SUCCESS) return TCL_OK;
    if (eState != GL2PS_OVERFLOW) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" could not be exported: the "
                                             "vector writer failed (status %d)",
                                             zPath, static_cast<int>(eState)));
      return TCL_ERROR;
    }
    if (nBuffer >= vxlExportBufferLimit) {
      Tcl_SetObjResult(interp,
                       Tcl_ObjPrintf("voxlane widget \"%s\" is too large to export: its scene "
                                     "needs a feedback buffer of more than %d floats",
                                     zPath, vxlExportBufferLimit));
      return TCL_ERROR;
    }
    nBuffer = nBuffer <= vxlExportBufferLimit / 2 ? 2 * nBuffer : vxlExportBufferLimit;
  }
}

/*
 * exportFile --
 *   Renders the picture of the request off-screen and writes the vector picture to
 *   zFile, through a file beside it that takes its name once complete. The widget's own
 *   picture, its pending redraw and its -width and -height stay as they were. Returns
 *   TCL_ERROR with a message on failure, leaving zFile as it was.
 */
int exportFile(Tcl_Interp *interp, VxlWidget *pCanvas, const char *zPath, const char *zFile,
               const char *zNative, const ExportRequest &req) {
  VxlTempFile *pTemp = VxlpTempFileOpen(zNative);
  if (pTemp == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("couldn't open \"%s\": %s", zFile, Tcl_ErrnoMsg(errno)));
    return TCL_ERROR;
  }
  const char *zError = nullptr;
  VxlOffscreen *pOffscreen =
      VxlpOffscreenCreate(pCanvas->context, req.width, req.height, 0, &zError);
  if (pOffscreen == nullptr) {
    VxlpTempFileDiscard(pTemp);
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" cannot be drawn at %dx%d: %s",
                                           zPath, req.width, req.height, zError));
    return TCL_ERROR;
  }
  int wOption = pCanvas->options.width, hOption = pCanvas->options.height;
  int hadAtlas = pCanvas->pAtlas != nullptr;
  int rc = writePicture(interp, pCanvas, zPath, zFile, req, pOffscreen, pTemp);
  pCanvas->options.width = wOption;
  pCanvas->options.height = hOption;
  VxlpOffscreenDelete(pOffscreen);
  if (!hadAtlas) VxlLabelAtlasFree(pCanvas);
  if (rc != TCL_OK) {
    VxlpTempFileDiscard(pTemp);
    return rc;
  }
  if (!VxlpTempFileCommit(pTemp)) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("error writing \"%s\": %s", zFile, Tcl_ErrnoMsg(errno)));
    return TCL_ERROR;
  }
  return TCL_OK;
}

} /* namespace */

/* In a vector export's pass, the width of the lines that follow goes into the picture. */
void VxlSetLineWidth(VxlWidget *pCanvas, float width) {
  width = VxlPassWidth(pCanvas->pPass, width);
  glLineWidth(width);
  if (VxlPassVector(pCanvas->pPass)) gl2psLineWidth(width);
}

/* In a vector export's pass, the size of the points that follow goes into the picture. */
void VxlSetPointSize(VxlWidget *pCanvas, float size) {
  size = VxlPassWidth(pCanvas->pPass, size);
  glPointSize(size);
  if (VxlPassVector(pCanvas->pPass)) gl2psPointSize(size);
}

/*
 * VxlVectorSquare --
 *   Projects the point with the camera as GL does and, when it lies in the view volume
 *   (GL would clip it otherwise), draws a square of size pixels around its window
 *   position at its window depth, through a projection that takes window pixels and
 *   depth as they are, so that the picture sorts it with the faces around it.
 */
void VxlVectorSquare(VxlWidget *pCanvas, const VxlVertex &v, const float *aRgba, float size) {
  size = VxlPassWidth(pCanvas->pPass, size);
  float xWindow, yDown, zWindow;
  if (!VxlPicturePlaceOf(pCanvas, v, &xWindow, &yDown, &zWindow)) return;
  int width = pCanvas->options.width, height = pCanvas->options.height;
  /* The picture's place runs down from the top, as a label's does; GL's window y runs up
   * from the bottom row. */
  float yWindow = static_cast<float>(height) - yDown;
  float h = size / 2.0f;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  /* Depth from 0 at the near plane to 1 at the far one maps to itself. */
  glOrtho(0, width, 0, height, 0, -1);
  glMatrixMode(GL_MODELVIEW);
  glColor4fv(aRgba);
  glBegin(GL_QUADS);
  glVertex3f(xWindow - h, yWindow - h, zWindow);
  glVertex3f(xWindow + h, yWindow - h, zWindow);
  glVertex3f(xWindow + h, yWindow + h, zWindow);
  glVertex3f(xWindow - h, yWindow + h, zWindow);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

/*
 * VxlVectorOverlay --
 *   Sorts and writes the 3-D scene captured so far, then opens the overlay's viewport,
 *   whose primitives are written in the order they are drawn, over the scene.
 */
void VxlVectorOverlay(VxlWidget *pCanvas) {
  VxlVector *pVector = pCanvas->pPass->pVector;
  if (gl2psEndViewport() == GL2PS_OVERFLOW) pVector->isOverflow = 1;
  gl2psSorting(GL2PS_NO_SORT);
  gl2psSetOptions(pVector->options & ~(GL2PS_DRAW_BACKGROUND | GL2PS_OCCLUSION_CULL));
  gl2psBeginViewport(pVector->aViewport);
  gl2psLineWidth(1.0f);
  gl2psPointSize(1.0f);
  startBlending(pVector);
}

/*
 * VxlVectorText --
 *   Puts the text into the picture, one line at a time: each line's baseline one line
 *   height below the last, the lines placed in the box as -justify says, the box by the
 *   anchor at window pixel (x, y), in the item's colour (with its alpha when the widget
 *   blends) and font. Empty texts put nothing.
 */
void VxlVectorText(VxlWidget *pCanvas, const VxlTextLook &look, Tk_Anchor anchor, float x,
                   float y) {
  VxlVector *pVector = pCanvas->pPass->pVector;
  if (look.font == nullptr || look.zText == nullptr || look.zText[0] == '\0') return;
  /* In a figure the box is measured in the font at the figure's scale, as its picture is. */
  Tk_Font font = VxlPassFont(pCanvas, look.font);
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(font, &metrics);
  /* The box: as wide as the widest line, a line height for each line. */
  int nLine = 1, w = 0;
  for (const char *z = look.zText;; nLine++) {
    const char *zEnd = strchr(z, '\n');
    int n = zEnd == nullptr ? static_cast<int>(strlen(z)) : static_cast<int>(zEnd - z);
    int wLine = Tk_TextWidth(font, z, n);
    if (wLine > w) w = wLine;
    if (zEnd == nullptr) break;
    z = zEnd + 1;
  }
  int h = nLine * metrics.linespace;
  float left, bottom;
  VxlTextBoxCorner(anchor, x, y, w, h, &left, &bottom);
  float top = bottom - static_cast<float>(h);
  GLint align = GL2PS_TEXT_BL;
  float xLine = left;
  if (look.justify == TK_JUSTIFY_CENTER) {
    align = GL2PS_TEXT_B;
    xLine = left + static_cast<float>(w) / 2.0f;
  } else if (look.justify == TK_JUSTIFY_RIGHT) {
    align = GL2PS_TEXT_BR;
    xLine = left + static_cast<float>(w);
  }
  const VxlColor &c = *look.pColor;
  GL2PSrgba rgba = {c.red, c.green, c.blue, pCanvas->options.enablealpha ? c.alpha : 1.0f};
  VxlDString name, line;
  int nPixel = fontName(pCanvas, look.font, pVector->eFormat, &name.ds);
  double scale = VxlPassScale(pCanvas->pPass);
  if (scale != 1.0) nPixel = static_cast<int>(nPixel * scale + 0.5);
  int iLine = 0;
  for (const char *z = look.zText;; iLine++) {
    const char *zEnd = strchr(z, '\n');
    int n = zEnd == nullptr ? static_cast<int>(strlen(z)) : static_cast<int>(zEnd - z);
    if (n > 0) {
      Tcl_DStringSetLength(&line.ds, 0);
      appendEscaped(pVector->eFormat, z, n, &line.ds);
      float yBase = top + static_cast<float>(iLine * metrics.linespace + metrics.ascent);
      /* The picture's y runs up from the bottom row, as GL's does. */
      GL2PSvertex at = {{xLine, static_cast<float>(pCanvas->options.height) - yBase, 0.0f},
                        {rgba[0], rgba[1], rgba[2], rgba[3]}};
      gl2psForceRasterPos(&at);
      gl2psTextOptColor(Tcl_DStringValue(&line.ds), Tcl_DStringValue(&name.ds),
                        static_cast<GLshort>(nPixel > 32767 ? 32767 : nPixel), align, 0.0f, rgba);
    }
    if (zEnd == nullptr) break;
    z = zEnd + 1;
  }
}

#else /* !VXL_HAVE_GL2PS */

void VxlSetLineWidth(VxlWidget *pCanvas, float width) {
  glLineWidth(VxlPassWidth(pCanvas->pPass, width));
}

void VxlSetPointSize(VxlWidget *pCanvas, float size) {
  glPointSize(VxlPassWidth(pCanvas->pPass, size));
}

/* Without gl2ps no pass is a vector export's. */
void VxlVectorSquare(VxlWidget *, const VxlVertex &, const float *, float) {}
void VxlVectorOverlay(VxlWidget *) {}
void VxlVectorText(VxlWidget *, const VxlTextLook &, Tk_Anchor, float, float) {}

#endif /* VXL_HAVE_GL2PS */

/*
 * VxlExportCommand --
 *   ::voxlane::export pathName fileName ?-format svg|pdf|eps|ps? ?-sort simple|bsp|none?
 *   ?-width W? ?-height H? ?-scale S? ?-title text?
 *   Writes the widget's view as a vector picture of W x H (by default the window's size,
 *   or the size it asks for while it is not mapped) in the format given, or else the one
 *   the file name's extension names. Nothing is written under fileName on an error.
 */
int VxlExportCommand(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlLedgerScope scope(VxlLedgerOf(interp));
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 1, objv, "pathName fileName ?-option value ...?");
    return TCL_ERROR;
  }
#if VXL_HAVE_GL2PS
  const char *zPath = Tcl_GetString(objv[1]);
  Tcl_CmdInfo info;
  if (!Tcl_GetCommandInfo(interp, zPath, &info) || info.objProc != VxlWidgetCommand) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("\"%s\" is not a voxlane widget", zPath));
    return TCL_ERROR;
  }
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  const char *zFile = Tcl_GetString(objv[2]);
  ExportRequest req;
  VxlWindowSize(pCanvas, &req.width, &req.height);
  if (parseRequest(interp, zFile, objc - 3, objv + 3, &req) != TCL_OK) return TCL_ERROR;
  if (pCanvas->context == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" has no GL context", zPath));
    return TCL_ERROR;
  }
  const char *zNative = static_cast<const char *>(Tcl_FSGetNativePath(objv[2]));
  if (zNative == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("couldn't open \"%s\": bad file name", zFile));
    return TCL_ERROR;
  }
  /* The window's pending redraw stays pending: the export draws into a picture of its
   * own. */
  return exportFile(interp, pCanvas, zPath, zFile, zNative, req);
#else
  Tcl_SetObjResult(interp, Tcl_NewStringObj("vector export is not available: this voxlane "
                                            "package was built without gl2ps",
                                            -1));
  return TCL_ERROR;
#endif
}
