/*
 * Full redraws of a widget against a bare GLX program of our own doing the same GL work,
 * side by side in one run: an empty 800x600 view (clear and present), and a polygon item of
 * 100,000 triangles unlit, lit with smooth normals, and textured, against the bare program
 * drawing the same faces one glBegin(GL_POLYGON)/glEnd each and (unlit and lit) from one
 * vertex buffer object with one glDrawArrays. The bare program also draws 1,000 text-sized bitmaps
 * in three orders against rectangles of the same boxes, which shows what the GL's bitmap path costs
 * apart from the widget. Both sides wait for the X server after presenting, so getting the picture
 * into the window is counted for both.
 *
 *   cmake --build build --target bench
 */
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glx.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchgl.h"
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlplat.h"
#include "vxltransform.h"
#include "vxlwidget.h"

namespace {

// The widget's script, the 400 and 300 in itemTriangle and the frustum in bareProgram have this
// size written in as numbers, so a change here must be made there too.
constexpr int WIDTH = 800, HEIGHT = 600;

using benchgl::GRID;
using benchgl::meshPoint;
using benchgl::meshTriangle;
using benchgl::NTRIANGLE;

enum {
  MESH_NONE,
  MESH_UNLIT,
  MESH_LIT,
  MESH_TEXTURED,
  MESH_VBO_UNLIT,
  MESH_VBO_LIT,
  MESH_ITEMS,
  MESH_ITEMS_COLOURED, /* the 20k triangles with a colour for each vertex */
  MESH_ITEMS_FIRST,    /* the same, their buffer made, filled and dropped every frame */
  MESH_VBO_OUTLINE,    /* every face's three edges as GL_LINES, in loop order */
  MESH_VBO_EDGES_ONCE  /* every edge of the mesh once, as GL_LINES */
};

/* 20,000 small triangles in 200 columns and 100 rows, 4 pixels apart across and 6 down,
 * with legs of 3 pixels at the camera's distance of 3 (173.2 pixels a unit): one polygon
 * item each in the widget, one vertex buffer object in the bare program. */
constexpr int NITEM = 20000;
// Works back from pixels to the plane z = 0. Half the height, 300 pixels, covers 3 * tan 30 =
// 1.73205 units, hence 173.205 pixels a unit. Item 201 is in column 1 and row 1, so px = 6 and py
// = 8, and its first corner is (-394k, 292k), about (-2.275, 1.686).
void itemTriangle(int i, VxlVertex *aCorner) {
  const float k = 1.0f / 173.205f;
  float px = 2.0f + (i % 200) * 4.0f, py = 2.0f + (i / 200) * 6.0f;
  aCorner[0] = {(px - 400) * k, (300 - py) * k, 0};
  aCorner[1] = {(px + 3 - 400) * k, (300 - py) * k, 0};
  aCorner[2] = {(px - 400) * k, (300 - py - 3) * k, 0};
}

/* 1,000 labels of 20 x 14 pixels in 32 columns, each as four one-bit level bitmaps, drawn
 * in window pixels with blending: in the widget's order (per label the four levels with
 * rising alpha, each a colour change), with one colour for all 4,000 bitmaps, level by
 * level across all labels, and as 1,000 filled rectangles of the same boxes. */
enum { LABELS_PER_TEXT = 10, LABELS_ONE_COLOUR, LABELS_BY_LEVEL, LABELS_RECTANGLES };
// 1,000 labels in 32 columns make 32 rows, the last one holding 8 labels.
constexpr int NLABEL = 1000, LABEL_W = 20, LABEL_H = 14;

// setUp must run before draw, because bits points into the array that setUp sizes.
struct BareLabels {
  std::vector<unsigned char> aBits; /* NLABEL x 4 bitmaps of LABEL_H rows of 4 bytes */
  void setUp() {
    // A row of 20 pixels needs 3 bytes, but GL's default unpack alignment of 4 pads it to 4. A
    // bitmap is thus 56 bytes and the whole array 224,000.
    aBits.resize(NLABEL * 4 * LABEL_H * 4);
    // A fixed seed gives the same bitmaps on each run, so the times stay comparable. The unsigned
    // arithmetic may wrap without harm.
    unsigned int seed = 1;
    for (auto &b : aBits) {
      seed = seed * 1103515245 + 12345;
      // Combining two bytes of the seed with AND leaves roughly a quarter of the bits set, a
      // sparse pattern rather than solid blocks.
      b = static_cast<unsigned char>((seed >> 16) & (seed >> 8));
    }
  }
  // The four levels of a label lie next to each other: label 2, level 3 is bitmap 11 and starts at
  // byte 616.
  const unsigned char *bits(int i, int level) const {
    return &aBits[(i * 4 + level) * LABEL_H * 4];
  }
  // Gives the lower left corner, with y counted upwards. Label 33 is in column 1 and row 1, at x =
  // 33 and y = 554. The last row is at y = 74, so the labels stay inside the window; GL drops a
  // bitmap whose raster position is clipped.
  static void corner(int i, int *pX, int *pY) {
    *pX = 10 + (i % 32) * (LABEL_W + 3);
    *pY = HEIGHT - 30 - (i / 32) * (LABEL_H + 2);
  }
  // Draws one frame of labels and leaves GL_MODELVIEW as the matrix mode, with both matrices as
  // they were, so the camera set before the loop survives.
  void draw(int eKind) const {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit becomes one pixel with the origin at the bottom left, so the integer corners can be
    // used directly.
    glOrtho(0, WIDTH, 0, HEIGHT, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The labels lie at one depth and are meant to blend over each other, so the depth test must
    // not reject the later levels. The frame loop turns it on again.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    int x, y;
    if (eKind == LABELS_BY_LEVEL) {
      for (int l = 0; l < 4; l++) {
        // The colour is set four times a frame here, against 4,000 times in the per-label order.
        // It must come before glRasterPos2i, which captures the current colour for the bitmaps
        // that follow.
        glColor4f(1, 1, 0.5f, (l + 1) * 0.25f);
        for (int i = 0; i < NLABEL; i++) {
          corner(i, &x, &y);
          glRasterPos2i(x, y);
          glBitmap(LABEL_W, LABEL_H, 0, 0, 0, 0, bits(i, l));
        }
      }
    } else {
      for (int i = 0; i < NLABEL; i++) {
        corner(i, &x, &y);
        // The rectangle stands in for the four bitmaps of a label, so this scene makes 1,000 draws
        // a frame instead of 4,000.
        if (eKind == LABELS_RECTANGLES) {
          glColor4f(1, 1, 0.5f, 1);
          glRecti(x, y, x + LABEL_W, y + LABEL_H);
          continue;
        }
        for (int l = 0; l < 4; l++) {
          // With one colour the call is still made for each bitmap, but its value stays the same.
          // Otherwise the alpha climbs through 0.25, 0.5, 0.75 and 1.
          glColor4f(1, 1, 0.5f, eKind == LABELS_ONE_COLOUR ? 1.0f : (l + 1) * 0.25f);
          glRasterPos2i(x, y);
          glBitmap(LABEL_W, LABEL_H, 0, 0, 0, 0, bits(i, l));
        }
      }
    }
    glDisable(GL_BLEND);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }
};

/* The same faces drawn the way the widget draws them, with normals the bare program
 * computes once, before the loop, as the widget caches its own. */
struct BareMesh {
  std::vector<float> aNormal;
  std::vector<VxlVertex> aCorner;      /* three a triangle */
  std::vector<const float *> apNormal; /* the normal of each corner */
  GLuint texture = 0;
  void setUp(int eMesh) {
    aNormal.assign(3 * (GRID + 1) * (GRID + 1), 0.0f);
    for (int t = 0; t < NTRIANGLE; t++) {
      VxlVertex c[3];
      meshTriangle(t, c);
      float nx, ny, nz;
      VxlCross(c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z, c[2].x - c[1].x, c[2].y - c[1].y,
               c[2].z - c[1].z, &nx, &ny, &nz);
      VxlNormalize(&nx, &ny, &nz, nullptr);
      for (int k = 0; k < 3; k++) {
        int i = static_cast<int>(std::lround((c[k].x + 1.0f) * GRID / 2));
        int j = static_cast<int>(std::lround((c[k].y + 1.0f) * GRID / 2));
        float *s = &aNormal[3 * (j * (GRID + 1) + i)];
        s[0] += nx, s[1] += ny, s[2] += nz;
      }
    }
    for (size_t k = 0; k < aNormal.size(); k += 3) {
      VxlNormalize(&aNormal[k], &aNormal[k + 1], &aNormal[k + 2], nullptr);
    }
    aCorner.resize(3 * NTRIANGLE);
    apNormal.resize(3 * NTRIANGLE);
    for (int t = 0; t < NTRIANGLE; t++) {
      meshTriangle(t, &aCorner[3 * t]);
      for (int k = 0; k < 3; k++) {
        const VxlVertex &c = aCorner[3 * t + k];
        int i = static_cast<int>(std::lround((c.x + 1.0f) * GRID / 2));
        int j = static_cast<int>(std::lround((c.y + 1.0f) * GRID / 2));
        apNormal[3 * t + k] = &aNormal[3 * (j * (GRID + 1) + i)];
      }
    }
    if (eMesh == MESH_TEXTURED) {
      std::vector<unsigned char> aTexel(64 * 64 * 4, 200);
      glGenTextures(1, &texture);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexImage2D(GL_TEXTURE_2D, 0, 4, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, aTexel.data());
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
  }
  /* The faces in one vertex buffer object, positions (and normals when lit) interleaved,
   * drawn with one glDrawArrays: the renderer's fastest path for this mesh. */
  GLuint vbo = 0;
  std::vector<float> aItemData; /* positions, and a packed RGBA after each when coloured */
  void setUpItems(int isColoured) {
    aCorner.resize(3 * NITEM);
    for (int i = 0; i < NITEM; i++) itemTriangle(i, &aCorner[3 * i]);
    for (int r = 0; r < 3 * NITEM; r++) {
      const VxlVertex &c = aCorner[r];
      aItemData.insert(aItemData.end(), {c.x, c.y, c.z});
      if (isColoured) {
        int i = r / 3;
        unsigned char aRgba[4] = {static_cast<unsigned char>((i * 37) % 256),
                                  static_cast<unsigned char>((i / 256 * 53) % 256),
                                  static_cast<unsigned char>(i % 251), 255};
        float f;
        memcpy(&f, aRgba, 4);
        aItemData.push_back(f);
      }
    }
    uploadItems();
  }
  void uploadItems() {
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, aItemData.size() * sizeof(float), aItemData.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  void drawItems(int isColoured) {
    int nStride = (isColoured ? 4 : 3) * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, nStride, nullptr);
    if (isColoured) {
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(4, GL_UNSIGNED_BYTE, nStride, reinterpret_cast<const void *>(12));
    }
    glDrawArrays(GL_TRIANGLES, 0, 3 * NITEM);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  /* The mesh's edges as line pairs: each face's three in loop order (as the widget's
   * outline draws them), or each edge of the grid once (the least any outline draws). */
  int nLineVertex = 0;
  void setUpEdges(int isOnce) {
    std::vector<float> aData;
    auto put = [&aData](const VxlVertex &a, const VxlVertex &b) {
      aData.insert(aData.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
    };
    if (!isOnce) {
      for (int t = 0; t < NTRIANGLE; t++) {
        VxlVertex c[3];
        meshTriangle(t, c);
        put(c[0], c[1]), put(c[1], c[2]), put(c[2], c[0]);
      }
    } else {
      for (int j = 0; j <= GRID; j++) {
        for (int i = 0; i <= GRID; i++) {
          if (i < GRID) put(meshPoint(i, j), meshPoint(i + 1, j));
          if (j < GRID) put(meshPoint(i, j), meshPoint(i, j + 1));
          if (i < GRID && j < GRID) put(meshPoint(i, j), meshPoint(i + 1, j + 1));
        }
      }
    }
    nLineVertex = static_cast<int>(aData.size() / 3);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, aData.size() * sizeof(float), aData.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  void setUpBuffer(int isLit) {
    std::vector<float> aData;
    for (int r = 0; r < 3 * NTRIANGLE; r++) {
      aData.push_back(aCorner[r].x);
      aData.push_back(aCorner[r].y);
      aData.push_back(aCorner[r].z);
      if (isLit) aData.insert(aData.end(), apNormal[r], apNormal[r] + 3);
    }
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, aData.size() * sizeof(float), aData.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  void drawBuffer(int isLit) {
    int nStride = (isLit ? 6 : 3) * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, nStride, nullptr);
    if (isLit) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, nStride, reinterpret_cast<const void *>(3 * sizeof(float)));
    }
    glDrawArrays(GL_TRIANGLES, 0, 3 * NTRIANGLE);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  void draw(int eMesh) {
    static const float aCoord[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    int isLit = eMesh == MESH_LIT || eMesh == MESH_VBO_LIT;
    if (isLit) {
      glEnable(GL_LIGHTING);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
      glEnable(GL_LIGHT0);
      float aPos[4] = {0, 0, 5, 1};
      glLightfv(GL_LIGHT0, GL_POSITION, aPos);
    } else {
      glDisable(GL_LIGHTING);
      glColor4f(1, 1, 1, 1);
    }
    if (eMesh == MESH_TEXTURED) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    if (eMesh == MESH_VBO_UNLIT || eMesh == MESH_VBO_LIT) {
      drawBuffer(isLit);
      return;
    }
    if (eMesh == MESH_ITEMS || eMesh == MESH_ITEMS_COLOURED || eMesh == MESH_ITEMS_FIRST) {
      glColor4f(1, 0, 0, 1);
      if (eMesh == MESH_ITEMS_FIRST) uploadItems();
      drawItems(eMesh != MESH_ITEMS);
      if (eMesh == MESH_ITEMS_FIRST) glDeleteBuffers(1, &vbo);
      return;
    }
    if (eMesh == MESH_VBO_OUTLINE || eMesh == MESH_VBO_EDGES_ONCE) {
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      glEnableClientState(GL_VERTEX_ARRAY);
      glVertexPointer(3, GL_FLOAT, 0, nullptr);
      glDrawArrays(GL_LINES, 0, nLineVertex);
      glDisableClientState(GL_VERTEX_ARRAY);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      return;
    }
    int r = 0;
    for (int t = 0; t < NTRIANGLE; t++) {
      glBegin(GL_POLYGON);
      for (int k = 0; k < 3; k++, r++) {
        if (isLit) {
          const float *n = apNormal[r];
          glNormal3f(n[0], n[1], n[2]);
        }
        if (eMesh == MESH_TEXTURED) glTexCoord2f(aCoord[2 * (r % 4)], aCoord[2 * (r % 4) + 1]);
        const VxlVertex &c = aCorner[r];
        glVertex3f(c.x, c.y, c.z);
      }
      glEnd();
    }
    if (eMesh == MESH_TEXTURED) glDisable(GL_TEXTURE_2D);
  }
};

void bareProgram(benchmark::State &state, int eMesh) {
  benchgl::BareWindow bare;
  if (!bare.open(WIDTH, HEIGHT)) {
    state.SkipWithError("no display with a double-buffered GLX visual");
    return;
  }
  Display *display = bare.display;
  Window window = bare.window;
  BareMesh mesh;
  BareLabels labels;
  if (eMesh >= LABELS_PER_TEXT) {
    labels.setUp();
  } else if (eMesh == MESH_ITEMS || eMesh == MESH_ITEMS_COLOURED || eMesh == MESH_ITEMS_FIRST) {
    mesh.setUpItems(eMesh != MESH_ITEMS);
    if (eMesh == MESH_ITEMS_FIRST) glDeleteBuffers(1, &mesh.vbo);
  } else if (eMesh == MESH_VBO_OUTLINE || eMesh == MESH_VBO_EDGES_ONCE) {
    mesh.setUpEdges(eMesh == MESH_VBO_EDGES_ONCE);
  } else if (eMesh != MESH_NONE) {
    mesh.setUp(eMesh);
    if (eMesh == MESH_VBO_UNLIT || eMesh == MESH_VBO_LIT) mesh.setUpBuffer(eMesh == MESH_VBO_LIT);
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  /* The widget's camera: 60 degrees across the height at a distance of 3. */
  glFrustum(-0.0769800, 0.0769800, -0.0577350, 0.0577350, 0.1, 90.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -3);
  for (auto _ : state) {
    glViewport(0, 0, WIDTH, HEIGHT);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (eMesh >= LABELS_PER_TEXT) {
      labels.draw(eMesh);
    } else if (eMesh != MESH_NONE) {
      mesh.draw(eMesh);
    }
    glFlush();
    glXSwapBuffers(display, window);
    XSync(display, False);
  }
  bare.close();
}

/* The mesh as one create polygon command, with the options of its kind. */
Tcl_Obj *meshCreateCommand(int eMesh) {
  const char *zOptions = eMesh == MESH_LIT        ? "-smooth 1"
                         : eMesh == MESH_TEXTURED ? "-teximage tex"
                                                  : "";
  return benchgl::meshCreateCommand(".w", zOptions);
}

// Builds a fresh interpreter with its own main window for each call, makes the scene through Tcl
// commands, and then times direct redraws.
void widgetProgram(benchmark::State &state, int eMesh) {
  Tcl_Interp *interp = Tcl_CreateInterp();
  // The order counts, as Tk needs an initialised Tcl and the script needs both Tk and the voxlane
  // command. The first failure stops the chain, and its message is left in the interpreter.
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK || Voxlane_Init(interp) != TCL_OK ||
      Tcl_Eval(interp,
               "wm geometry . +0+0; voxlane .w -width 800 -height 600 "
               "-background {0.1 0.2 0.3} -cameralocation {0 0 3}; pack .w; update;"
               "image create photo tex -width 64 -height 64;"
               "tex put #c8c8c8 -to 0 0 64 64") != TCL_OK) {
    state.SkipWithError(Tcl_GetStringResult(interp));
    return;
  }
  if (eMesh == MESH_ITEMS) {
    // One command an item, so the widget holds 20,000 separate items where the bare program has a
    // single buffer.
    for (int i = 0; i < NITEM; i++) {
      VxlVertex c[3];
      itemTriangle(i, c);
      char zCmd[200];
      snprintf(zCmd, sizeof(zCmd), ".w create polygon {%g %g %g %g %g %g %g %g %g} -color red",
               c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z);
      Tcl_Eval(interp, zCmd);
    }
    Tcl_Eval(interp, "update");
  } else if (eMesh != MESH_NONE) {
    Tcl_Obj *pCmd = meshCreateCommand(eMesh);
    // Holds the command while it is evaluated; without a reference of our own, the evaluation
    // could free it before the release below.
    Tcl_IncrRefCount(pCmd);
    int rc = Tcl_EvalObjEx(interp, pCmd, 0);
    Tcl_DecrRefCount(pCmd);
    // Only the lit scene gets a light, at the position the bare program uses.
    if (rc == TCL_OK && eMesh == MESH_LIT) rc = Tcl_Eval(interp, ".w create light {0 0 5}");
    if (rc != TCL_OK) {
      state.SkipWithError(Tcl_GetStringResult(interp));
      return;
    }
    // Works off the pending events and idle redraws now, so that they do not fall into the timed
    // loop.
    Tcl_Eval(interp, "update");
  }
  Tcl_CmdInfo info;
  Tcl_GetCommandInfo(interp, ".w", &info);
  // The widget's record is the client data of its Tcl command, which gives the loop access to it
  // without going through a script.
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  Display *display = Tk_Display(pCanvas->tkwin);
  for (auto _ : state) {
    VxlpMakeCurrent(pCanvas->context);
    // Called directly, so neither command parsing nor the event loop is part of the measured time.
    VxlDrawNow(pCanvas);
    XSync(display, False);
  }
  // Takes the windows down while the interpreter that owns their commands still exists.
  Tcl_Eval(interp, "destroy .");
  Tcl_DeleteInterp(interp);
}

/*
 * canvasProgram --
 *   Tk's canvas with the same 20,000 triangles on the same pixels (the widget's camera
 *   shows them at the pixels itemTriangle started from), one polygon item each; a redraw
 *   is a change of the background and the idle redraw, waiting for the X server, which
 *   draws the canvas's picture.
 */
void canvasProgram(benchmark::State &state, int isColoured) {
  Tcl_Interp *interp = Tcl_CreateInterp();
  Tcl_SetVar(interp, "own", isColoured ? "1" : "0", 0);
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK ||
      Tcl_Eval(interp,
               "wm geometry . +0+0; canvas .c -width 800 -height 600 -highlightthickness 0 "
               "-background black; pack .c; update;"
               "for {set i 0} {$i < 20000} {incr i} {"
               "  set px [expr {2 + ($i % 200) * 4}]; set py [expr {2 + ($i / 200) * 6}];"
               "  set fill [expr {$own ? [format #%02x%02x%02x [expr {($i * 37) % 256}]"
               "      [expr {($i / 256 * 53) % 256}] [expr {$i % 251}]] : {red}}];"
               "  .c create polygon $px $py [expr {$px + 3}] $py $px [expr {$py + 3}] -fill $fill"
               "}; update") != TCL_OK) {
    state.SkipWithError(Tcl_GetStringResult(interp));
    return;
  }
  for (auto _ : state) {
    Tcl_Eval(interp, ".c configure -background black; update idletasks; winfo pointerxy .");
  }
  Tcl_Eval(interp, "destroy .");
  Tcl_DeleteInterp(interp);
}

void BM_CanvasItems(benchmark::State &state) {
  canvasProgram(state, 0);
}
void BM_CanvasItemsColoured(benchmark::State &state) {
  canvasProgram(state, 1);
}
void BM_BareVboItemsColoured(benchmark::State &state) {
  bareProgram(state, MESH_ITEMS_COLOURED);
}
void BM_BareVboItemsFirstDraw(benchmark::State &state) {
  bareProgram(state, MESH_ITEMS_FIRST);
}
void BM_BareVboMeshOutline(benchmark::State &state) {
  bareProgram(state, MESH_VBO_OUTLINE);
}
void BM_BareVboMeshEdgesOnce(benchmark::State &state) {
  bareProgram(state, MESH_VBO_EDGES_ONCE);
}

// The wrappers from here on each tie one program to one scene. Their names are also the keys main
// looks up, so a renamed wrapper must be renamed in aRatio as well.
void BM_BareGlxClearAndPresent(benchmark::State &state) {
  bareProgram(state, MESH_NONE);
}
void BM_WidgetFullRedraw(benchmark::State &state) {
  widgetProgram(state, MESH_NONE);
}
void BM_BareMeshUnlit(benchmark::State &state) {
  bareProgram(state, MESH_UNLIT);
}
void BM_WidgetMeshUnlit(benchmark::State &state) {
  widgetProgram(state, MESH_UNLIT);
}
void BM_BareVboItems(benchmark::State &state) {
  bareProgram(state, MESH_ITEMS);
}
void BM_WidgetItems(benchmark::State &state) {
  widgetProgram(state, MESH_ITEMS);
}
void BM_BareVboMeshUnlit(benchmark::State &state) {
  bareProgram(state, MESH_VBO_UNLIT);
}
void BM_BareVboMeshLitSmooth(benchmark::State &state) {
  bareProgram(state, MESH_VBO_LIT);
}
void BM_BareMeshLitSmooth(benchmark::State &state) {
  bareProgram(state, MESH_LIT);
}
void BM_WidgetMeshLitSmooth(benchmark::State &state) {
  widgetProgram(state, MESH_LIT);
}
void BM_BareMeshTextured(benchmark::State &state) {
  bareProgram(state, MESH_TEXTURED);
}
void BM_WidgetMeshTextured(benchmark::State &state) {
  widgetProgram(state, MESH_TEXTURED);
}
void BM_BareLabelsFourAlphasPerText(benchmark::State &state) {
  bareProgram(state, LABELS_PER_TEXT);
}
void BM_BareLabelsOneColour(benchmark::State &state) {
  bareProgram(state, LABELS_ONE_COLOUR);
}
void BM_BareLabelsLevelByLevel(benchmark::State &state) {
  bareProgram(state, LABELS_BY_LEVEL);
}
void BM_BareLabelRectangles(benchmark::State &state) {
  bareProgram(state, LABELS_RECTANGLES);
}

BENCHMARK(BM_BareGlxClearAndPresent)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_WidgetFullRedraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareMeshUnlit)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WidgetMeshUnlit)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareVboMeshUnlit)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareVboItems)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WidgetItems)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CanvasItems)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareVboItemsColoured)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CanvasItemsColoured)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareVboItemsFirstDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareVboMeshOutline)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareVboMeshEdgesOnce)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareMeshLitSmooth)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareVboMeshLitSmooth)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WidgetMeshLitSmooth)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareMeshTextured)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WidgetMeshTextured)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareLabelsFourAlphasPerText)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareLabelsOneColour)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareLabelsLevelByLevel)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareLabelRectangles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} /* namespace */

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchgl::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  struct {
    const char *zLabel, *zWidget, *zBase;
  } aRatio[] = {
      {"empty view, widget / bare", "BM_WidgetFullRedraw", "BM_BareGlxClearAndPresent"},
      {"mesh unlit, widget / bare", "BM_WidgetMeshUnlit", "BM_BareMeshUnlit"},
      {"mesh lit smooth, widget / bare", "BM_WidgetMeshLitSmooth", "BM_BareMeshLitSmooth"},
      {"mesh unlit, widget / bare VBO", "BM_WidgetMeshUnlit", "BM_BareVboMeshUnlit"},
      {"mesh lit smooth, widget / bare VBO", "BM_WidgetMeshLitSmooth", "BM_BareVboMeshLitSmooth"},
      {"mesh textured, widget / bare", "BM_WidgetMeshTextured", "BM_BareMeshTextured"},
      {"20k items, widget / bare VBO", "BM_WidgetItems", "BM_BareVboItems"},
      {"20k items, widget / Tk canvas", "BM_WidgetItems", "BM_CanvasItems"},
      {"20k items, bare VBO / Tk canvas", "BM_BareVboItems", "BM_CanvasItems"},
      {"20k own colours, bare VBO / Tk canvas", "BM_BareVboItemsColoured",
       "BM_CanvasItemsColoured"},
      {"20k items, bare first draw / redraw", "BM_BareVboItemsFirstDraw", "BM_BareVboItems"},
      {"20k items, bare first draw / Tk canvas", "BM_BareVboItemsFirstDraw", "BM_CanvasItems"},
      {"mesh outline / solid, bare VBO", "BM_BareVboMeshOutline", "BM_BareVboMeshUnlit"},
      {"mesh edges once / solid, bare VBO", "BM_BareVboMeshEdgesOnce", "BM_BareVboMeshUnlit"},
      {"mesh textured / untextured, widget", "BM_WidgetMeshTextured", "BM_WidgetMeshUnlit"},
      {"mesh textured / untextured, bare", "BM_BareMeshTextured", "BM_BareMeshUnlit"},
      {"labels, 4 alphas per text / rectangles", "BM_BareLabelsFourAlphasPerText",
       "BM_BareLabelRectangles"},
      {"labels, one colour / rectangles", "BM_BareLabelsOneColour", "BM_BareLabelRectangles"},
      {"labels, level by level / rectangles", "BM_BareLabelsLevelByLevel",
       "BM_BareLabelRectangles"},
  };
  for (auto &r : aRatio) {
    double a = reporter.time[r.zWidget], b = reporter.time[r.zBase];
    if (a > 0 && b > 0) printf("%-42s %.3f\n", r.zLabel, a / b);
  }
  return 0;
}
