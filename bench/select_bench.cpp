/*
 * Point picks of one polygon item of 100,352 faces in an 800x600 window, side by side in one
 * run: the widget's viewport search at the window's middle against a bare GLX program that
 * renders the same faces once in OpenGL selection mode (one glBegin(GL_POLYGON)/glEnd a
 * face, the least a pick without culling costs), and against one full redraw of the widget.
 * The widget's pick through the full selection render (the reference switch) is measured too.
 *
 *   cmake --build build --target bench_select
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchgl.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

void BM_BareSelectMesh(benchmark::State &state) {
  benchgl::BareWindow bare;
  if (!bare.open(WIDTH, HEIGHT)) {
    state.SkipWithError("no display with a double-buffered GLX visual");
    return;
  }
  std::vector<VxlVertex> aCorner(3 * benchgl::NTRIANGLE);
  for (int t = 0; t < benchgl::NTRIANGLE; t++) benchgl::meshTriangle(t, &aCorner[3 * t]);
  /* The widget's camera (eye at z 3, 60 degrees, near 0.1, far 90), narrowed to the 2x2
   * pixels around the middle as a point pick with -closeenough 1 narrows it. */
  double top = std::tan(M_PI / 6.0) * 0.1, right = top * WIDTH / HEIGHT;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glScaled(WIDTH / 2.0, HEIGHT / 2.0, 1.0);
  glFrustum(-right, right, -top, top, 0.1, 90.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(0, 0, -3);
  glColor4f(1, 1, 1, 1);
  GLuint aHit[64];
  GLint nHit = 0;
  for (auto _ : state) {
    glSelectBuffer(64, aHit);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glLoadName(1);
    for (int t = 0; t < benchgl::NTRIANGLE; t++) {
      glBegin(GL_POLYGON);
      for (int k = 0; k < 3; k++) {
        const VxlVertex &c = aCorner[3 * t + k];
        glVertex3f(c.x, c.y, c.z);
      }
      glEnd();
    }
    glPopName();
    nHit = glRenderMode(GL_RENDER);
  }
  if (nHit != 1) state.SkipWithError("the bare selection render did not hit the mesh");
  bare.close();
}

/* The mesh's id in the widget. */
std::string zMeshId;

/* The widget with the mesh, made once for all widget benchmarks. */
Tcl_Interp *meshWidget(benchmark::State &state) {
  static Tcl_Interp *interp = nullptr;
  static std::string zError;
  if (interp == nullptr && zError.empty()) {
    interp = Tcl_CreateInterp();
    Tcl_Obj *pCmd = benchgl::meshCreateCommand(".w", "");
    Tcl_IncrRefCount(pCmd);
    if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK || Voxlane_Init(interp) != TCL_OK ||
        Tcl_Eval(interp,
                 "wm geometry . +0+0; voxlane .w -width 800 -height 600 "
                 "-background {0.1 0.2 0.3} -cameralocation {0 0 3}; pack .w; update") != TCL_OK ||
        Tcl_EvalObjEx(interp, pCmd, 0) != TCL_OK) {
      zError = Tcl_GetStringResult(interp);
    } else {
      zMeshId = Tcl_GetStringResult(interp);
      Tcl_Eval(interp, "update");
    }
    Tcl_DecrRefCount(pCmd);
  }
  if (!zError.empty()) {
    state.SkipWithError(zError.c_str());
    return nullptr;
  }
  return interp;
}

VxlWidget *widgetOf(Tcl_Interp *interp) {
  Tcl_CmdInfo info;
  Tcl_GetCommandInfo(interp, ".w", &info);
  return static_cast<VxlWidget *>(info.objClientData);
}

void BM_WidgetMeshRedraw(benchmark::State &state) {
  Tcl_Interp *interp = meshWidget(state);
  if (interp == nullptr) return;
  VxlWidget *pCanvas = widgetOf(interp);
  Display *display = Tk_Display(pCanvas->tkwin);
  for (auto _ : state) {
    VxlpMakeCurrent(pCanvas->context);
    VxlDrawNow(pCanvas);
    XSync(display, False);
  }
}

void widgetPick(benchmark::State &state, int reference) {
  Tcl_Interp *interp = meshWidget(state);
  if (interp == nullptr) return;
  Tcl_Obj *pCmd = Tcl_NewStringObj(".w find viewport(400,300)", -1);
  Tcl_IncrRefCount(pCmd);
  vxlReferencePaths = reference ? REFERENCE_SELECT : 0;
  int rc = TCL_OK;
  for (auto _ : state) rc |= Tcl_EvalObjEx(interp, pCmd, 0);
  vxlReferencePaths = 0;
  if (rc != TCL_OK || zMeshId != Tcl_GetStringResult(interp)) {
    std::string zError =
        std::string("the pick did not find the mesh: ") + Tcl_GetStringResult(interp);
    state.SkipWithError(zError.c_str());
  }
  Tcl_DecrRefCount(pCmd);
}

void BM_WidgetMeshPointPick(benchmark::State &state) {
  widgetPick(state, 0);
}
void BM_WidgetMeshPointPickFullRender(benchmark::State &state) {
  widgetPick(state, 1);
}

BENCHMARK(BM_BareSelectMesh)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WidgetMeshRedraw)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WidgetMeshPointPick)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WidgetMeshPointPickFullRender)->Unit(benchmark::kMillisecond)->MinTime(3.0);

/* Prints the usual table and keeps each benchmark's time (in ms) for the ratios. */
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> time;
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) {
      std::string name = r.benchmark_name();
      time[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
    }
  }
};

} /* namespace */

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  struct {
    const char *zLabel, *zTop, *zBase;
    double target;
  } aRatio[] = {
      {"point pick / bare selection render", "BM_WidgetMeshPointPick", "BM_BareSelectMesh", 0.02},
      {"point pick / redraw", "BM_WidgetMeshPointPick", "BM_WidgetMeshRedraw", 0.1},
      {"full-render pick / bare selection render", "BM_WidgetMeshPointPickFullRender",
       "BM_BareSelectMesh", 0},
  };
  for (const auto &r : aRatio) {
    if (reporter.time.count(r.zTop) && reporter.time.count(r.zBase)) {
      double ratio = reporter.time[r.zTop] / reporter.time[r.zBase];
      if (r.target > 0) {
        printf("%-44s %8.4f (target <= %.2f)\n", r.zLabel, ratio, r.target);
      } else {
        printf("%-44s %8.4f\n", r.zLabel, ratio);
      }
    }
  }
  return 0;
}
