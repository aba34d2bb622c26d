/*
 * Shared by the C++ benchmarks: the mesh, a grid of GRID x GRID quads, each split into two
 * triangles, gently curved, spanning -1..1 in x and y, with the create command that makes it
 * one polygon item; the window and context of a bare GLX program; and the reporter that
 * keeps the times for the ratios.
 */
#ifndef BENCHGL_H
#define BENCHGL_H

#include <GL/glx.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlplat.h"
#include "vxlref.h"
#include "vxltransform.h"
#include "vxlwidget.h"

namespace benchgl {

constexpr int GRID = 224; /* 2 * 224 * 224 = 100,352 triangles */
constexpr int NTRIANGLE = 2 * GRID * GRID;

inline float meshZ(int i, int j) {
  return 0.1f * std::sin(i * 0.05f) * std::cos(j * 0.05f);
}

inline VxlVertex meshPoint(int i, int j) {
  return {-1.0f + 2.0f * i / GRID, -1.0f + 2.0f * j / GRID, meshZ(i, j)};
}

/* The corners of triangle t, three vertices. */
inline void meshTriangle(int t, VxlVertex *aCorner) {
  int q = t / 2, i = q % GRID, j = q / GRID;
  if (t % 2 == 0) {
    aCorner[0] = meshPoint(i, j), aCorner[1] = meshPoint(i + 1, j),
    aCorner[2] = meshPoint(i + 1, j + 1);
  } else {
    aCorner[0] = meshPoint(i, j), aCorner[1] = meshPoint(i + 1, j + 1),
    aCorner[2] = meshPoint(i, j + 1);
  }
}

/* "PATH create polygon FACES OPTIONS": the mesh as one item, a coordinate list a face. */
inline Tcl_Obj *meshCreateCommand(const char *zPath, const char *zOptions) {
  Tcl_Obj *pCmd = Tcl_ObjPrintf("%s create polygon", zPath);
  Tcl_Obj *pFaces = Tcl_NewObj();
  for (int t = 0; t < NTRIANGLE; t++) {
    VxlVertex c[3];
    meshTriangle(t, c);
    Tcl_Obj *pFace = Tcl_NewObj();
    for (auto &v : c) {
      Tcl_ListObjAppendElement(nullptr, pFace, Tcl_NewDoubleObj(v.x));
      Tcl_ListObjAppendElement(nullptr, pFace, Tcl_NewDoubleObj(v.y));
      Tcl_ListObjAppendElement(nullptr, pFace, Tcl_NewDoubleObj(v.z));
    }
    Tcl_ListObjAppendElement(nullptr, pFaces, pFace);
  }
  Tcl_ListObjAppendElement(nullptr, pCmd, pFaces);
  Tcl_AppendToObj(pCmd, " ", 1);
  Tcl_AppendToObj(pCmd, zOptions, -1);
  return pCmd;
}

/* A mapped window of width x height with a double-buffered GLX context made current. */
struct BareWindow {
  Display *display = nullptr;
  XVisualInfo *pVis = nullptr;
  Window window = 0;
  GLXContext glx = nullptr;
  /* Returns 0 when there is no display with such a visual. */
  int open(int width, int height) {
    display = XOpenDisplay(nullptr);
    int aAttr[] = {GLX_RGBA, GLX_RED_SIZE,   1,  GLX_GREEN_SIZE,   1,   GLX_BLUE_SIZE,
                   1,        GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, None};
    pVis = display != nullptr ? glXChooseVisual(display, DefaultScreen(display), aAttr) : nullptr;
    if (pVis == nullptr) return 0;
    XSetWindowAttributes atts = {};
    atts.colormap = XCreateColormap(display, DefaultRootWindow(display), pVis->visual, AllocNone);
    window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, pVis->depth,
                           InputOutput, pVis->visual, CWColormap | CWBorderPixel, &atts);
    XMapWindow(display, window);
    glx = glXCreateContext(display, pVis, nullptr, True);
    glXMakeCurrent(display, window, glx);
    XSync(display, False);
    return 1;
  }
  void close() {
    if (pVis == nullptr) return;
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, glx);
    XDestroyWindow(display, window);
    XFree(pVis);
    XCloseDisplay(display);
    pVis = nullptr;
  }
};

/* Prints the usual table and keeps each benchmark's real time, in microseconds, by name
 * (without its arguments), for the ratios printed after it. */
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> time;
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) {
      std::string name = r.benchmark_name();
      time[name.substr(0, name.find('/'))] =
          r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1000 : 1);
    }
  }
};

} /* namespace benchgl */

#endif
