/*
 * A full redraw of an empty 800x600 widget against a bare GLX program's clear-and-present
 * of the same size, side by side in one run. Both wait for the X server after presenting,
 * so the cost of getting the picture into the window is counted for both.
 *
 *   cmake --build build --target bench
 */
#include <benchmark/benchmark.h>

#include <GL/glx.h>

#include <cstdio>
#include <map>
#include <string>

#include "vxlint.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

void BM_BareGlxClearAndPresent(benchmark::State &state) {
  Display *display = XOpenDisplay(nullptr);
  int aAttr[] = {GLX_RGBA, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1,
                 GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, None};
  XVisualInfo *pVis =
      display != nullptr ? glXChooseVisual(display, DefaultScreen(display), aAttr) : nullptr;
  if (pVis == nullptr) {
    state.SkipWithError("no display with a double-buffered GLX visual");
    return;
  }
  XSetWindowAttributes atts = {};
  atts.colormap = XCreateColormap(display, DefaultRootWindow(display), pVis->visual, AllocNone);
  Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, WIDTH, HEIGHT, 0,
                                pVis->depth, InputOutput, pVis->visual,
                                CWColormap | CWBorderPixel, &atts);
  XMapWindow(display, window);
  GLXContext glx = glXCreateContext(display, pVis, nullptr, True);
  glXMakeCurrent(display, window, glx);
  XSync(display, False);
  for (auto _ : state) {
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    glXSwapBuffers(display, window);
    XSync(display, False);
  }
  glXMakeCurrent(display, None, nullptr);
  glXDestroyContext(display, glx);
  XDestroyWindow(display, window);
  XFree(pVis);
  XCloseDisplay(display);
}

void BM_WidgetFullRedraw(benchmark::State &state) {
  Tcl_Interp *interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK || Voxlane_Init(interp) != TCL_OK ||
      Tcl_Eval(interp, "wm geometry . +0+0; voxlane .w -width 800 -height 600 "
                       "-background {0.1 0.2 0.3}; pack .w; update") != TCL_OK) {
    state.SkipWithError(Tcl_GetStringResult(interp));
    return;
  }
  Tcl_CmdInfo info;
  Tcl_GetCommandInfo(interp, ".w", &info);
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  Display *display = Tk_Display(pCanvas->tkwin);
  for (auto _ : state) {
    VxlpMakeCurrent(pCanvas->context);
    VxlDrawNow(pCanvas);
    XSync(display, False);
  }
  Tcl_Eval(interp, "destroy .");
  Tcl_DeleteInterp(interp);
}

BENCHMARK(BM_BareGlxClearAndPresent)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_WidgetFullRedraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

/* Prints the usual table, then the ratio of the widget's redraw to the bare program's. */
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> time;
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) time[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
};

} /* namespace */

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double bare = reporter.time["BM_BareGlxClearAndPresent/min_time:2.000"];
  double widget = reporter.time["BM_WidgetFullRedraw/min_time:2.000"];
  if (bare > 0 && widget > 0) {
    printf("widget full redraw / bare clear-and-present: %.3f\n", widget / bare);
  }
  return 0;
}
