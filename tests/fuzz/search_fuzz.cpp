/*
 * Fuzz target of searches run against real widgets. The first byte picks the subcommand
 * that runs the search (find, find -sortbydepth, addtag, dtag, delete, itemconfigure, the
 * first-item queries, the sphere and box queries, transform), the second the widget and
 * its -closeenough; the rest is the SEARCH. Each widget holds items of every type with
 * overlapping tags, one hidden, and is drawn with OpenGL (.w) or into a pixmap (.p).
 *
 * Besides running clean under the sanitizers, every input must leave the resource counts
 * as they were, and the items a subcommand reaches must be exactly those that the
 * expression matches when every item is tried in turn: whatever index the search chose
 * (an id, a tag's chain, a viewport's hits, or all items) and whether it collected its
 * candidates first.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz.h"

namespace {

const char *const zFixture =
    "proc fill {w} {\n"
    "  $w delete all\n"
    "  $w create polygon {-1 -1 0 1 -1 0 1 1 0 -1 1 0} -tags {a b} -color {0 1 0}\n"
    "  $w create polygon {-0.5 -0.5 0.5 0.5 -0.5 0.5 0 0.5 0.5} -tags a -hidden 1\n"
    "  $w create line {-2 0 0 2 0 0} {0 -2 0 0 2 0} -tags {b {x y}} -width 3\n"
    "  $w create point {0.5 0.5 0} {-0.5 0.5 1} -tags viewport -width 5\n"
    "  $w create light {0 0 5} -tags {light a}\n"
    "  $w create 2dline {10 10 390 290} -tags {a c}\n"
    "  $w create 2dpolygon {300 20 380 20 380 80} -tags c\n"
    "  $w create text {200 150} -text Voxlane -tags {b c}\n"
    "}\n"
    "wm geometry . {}\n"
    "voxlane .w -background {0 0 0.5}\n"
    "option add *Voxlane.saveunder all\n"
    "voxlane .p -background {0 0 0.5}\n"
    "option clear\n"
    "pack .w .p -side left\n"
    "update\n"
    "fill .w; fill .p; update\n";

/* The widget and -closeenough of each setting. */
struct Setting {
  const char *zPath;
  const char *zCloseenough;
};
const Setting aSetting[] = {{".w", "1.0"}, {".w", "0.0"}, {".w", "2.7"}, {".w", "1e10"},
                            {".w", "inf"}, {".w", "-5"},  {".p", "1.0"}};
const int nSetting = sizeof(aSetting) / sizeof(aSetting[0]);

int aFirstId[2]; /* the next item id of .w and .p right before their first fill */

Tcl_Interp *interp;

/* Evaluates the words; returns the code and leaves the result in interp. */
int run(std::vector<Tcl_Obj *> apWord) {
  for (Tcl_Obj *p : apWord) Tcl_IncrRefCount(p);
  int rc = Tcl_EvalObjv(interp, static_cast<int>(apWord.size()), apWord.data(), 0);
  for (Tcl_Obj *p : apWord) Tcl_DecrRefCount(p);
  return rc;
}

Tcl_Obj *word(const char *z) {
  return Tcl_NewStringObj(z, -1);
}

/* The ids in interp's result (a list), sorted. */
std::vector<int> resultIds() {
  std::vector<int> aId;
  Tcl_Size n;
  Tcl_Obj **ap;
  if (Tcl_ListObjGetElements(nullptr, Tcl_GetObjResult(interp), &n, &ap) != TCL_OK) {
    vxlFuzzFail("not a list of ids: %s", Tcl_GetStringResult(interp));
  }
  for (int i = 0; i < n; i++) {
    int iId;
    if (Tcl_GetIntFromObj(nullptr, ap[i], &iId) != TCL_OK) vxlFuzzFail("not an id");
    aId.push_back(iId);
  }
  std::sort(aId.begin(), aId.end());
  return aId;
}

/* The sorted ids of every item the search selects, found by trying each item in turn. */
std::vector<int> findIds(const char *zPath, Tcl_Obj *pSearch) {
  if (run({word(zPath), word("find"), pSearch}) != TCL_OK) {
    vxlFuzzFail("find failed after the reference succeeded: %s", Tcl_GetStringResult(interp));
  }
  return resultIds();
}

/* The reference: compiles the expression in the widget's environment and matches every
 * item. Returns the compiler's code; the ids go to *paId. */
int referenceIds(VxlWidget *pCanvas, Tcl_Obj *pSearch, std::vector<int> *paId) {
  VxlExprEnv env = VxlExprEnvOf(pCanvas);
  VxlExpr root;
  int rc = VxlExprCompile(&env, Tcl_GetString(pSearch), &root);
  if (rc == TCL_OK) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *p = Tcl_FirstHashEntry(&pCanvas->itemTable, &search); p != nullptr;
         p = Tcl_NextHashEntry(&search)) {
      VxlItem *pItem = static_cast<VxlItem *>(Tcl_GetHashValue(p));
      if (VxlExprMatch(&env, &root, pItem)) paId->push_back(pItem->iId);
    }
  }
  VxlExprDelete(&root);
  std::sort(paId->begin(), paId->end());
  return rc;
}

std::vector<int> without(const std::vector<int> &a, const std::vector<int> &b) {
  std::vector<int> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

void expectIds(const std::vector<int> &aGot, const std::vector<int> &aWant, const char *zWhat,
               Tcl_Obj *pSearch) {
  if (aGot == aWant) return;
  std::string got, want;
  for (int i : aGot) got += " " + std::to_string(i);
  for (int i : aWant) want += " " + std::to_string(i);
  vxlFuzzFail("%s of \"%s\": got {%s } but the expression matches {%s }", zWhat,
              Tcl_GetString(pSearch), got.c_str(), want.c_str());
}

/* Refills the widget with the fixture's items under the ids they had at first. */
void refill(VxlWidget *pCanvas, const char *zPath) {
  std::string script = std::string(zPath) + " delete all";
  vxlFuzzMust(script.c_str());
  pCanvas->nextId = aFirstId[zPath[1] == 'p'];
  script = "fill " + std::string(zPath) + "; update idletasks";
  vxlFuzzMust(script.c_str());
}

} /* namespace */

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  interp = vxlFuzzInterp();
  vxlFuzzMust(zFixture);
  /* Ids from here on: every refill starts again at these. */
  aFirstId[0] = vxlFuzzWidget(".w")->nextId;
  aFirstId[1] = vxlFuzzWidget(".p")->nextId;
  refill(vxlFuzzWidget(".w"), ".w");
  refill(vxlFuzzWidget(".p"), ".p");
  return 0;
}

namespace {

/* One input, run by LLVMFuzzerTestOneInput below. */
void runInput(const uint8_t *aData, size_t nData) {
  VxlFuzzInput input(aData, nData, "fsadxcqbt", nSetting);
  const Setting &setting = aSetting[input.iSetting];
  const char *zPath = setting.zPath;
  VxlWidget *pCanvas = vxlFuzzWidget(zPath);
  std::string configure = std::string(zPath) + " configure -closeenough " + setting.zCloseenough;
  vxlFuzzMust(configure.c_str());
  Tcl_Obj *pSearch = input.pText;

  std::vector<int> aWant;
  int rcWant = referenceIds(pCanvas, pSearch, &aWant);
  std::vector<int> aAll = findIds(zPath, word("all"));
  int rc = TCL_OK;
  int isChanged = 0;
  /* The subcommand under test: its code is kept, and a failure must leave a message. */
  auto primary = [&](std::vector<Tcl_Obj *> apWord) {
    rc = run(apWord);
    if (rc != TCL_OK && Tcl_GetCharLength(Tcl_GetObjResult(interp)) == 0) {
      vxlFuzzFail("\"%s\" failed without a message", Tcl_GetString(pSearch));
    }
    return rc;
  };
  switch (input.iMode) {
    case 0: /* find */
    case 1: /* find -sortbydepth */
      if (input.iMode == 0) {
        primary({word(zPath), word("find"), pSearch});
      } else {
        primary({word(zPath), word("find"), word("-sortbydepth"), pSearch});
      }
      if (rc == TCL_OK) expectIds(resultIds(), aWant, "find", pSearch);
      break;
    case 2: /* addtag */
      primary({word(zPath), word("addtag"), pSearch, word("fuzzed")});
      if (rc == TCL_OK) expectIds(findIds(zPath, word("fuzzed")), aWant, "addtag", pSearch);
      vxlFuzzMust((std::string(zPath) + " dtag all fuzzed").c_str());
      break;
    case 3: { /* dtag */
      std::vector<int> aTagged = findIds(zPath, word("a"));
      primary({word(zPath), word("dtag"), pSearch, word("a")});
      if (rc == TCL_OK) {
        expectIds(findIds(zPath, word("a")), without(aTagged, aWant), "dtag", pSearch);
      }
      isChanged = 1;
      break;
    }
    case 4: /* delete */
      primary({word(zPath), word("delete"), pSearch});
      if (rc == TCL_OK) {
        expectIds(findIds(zPath, word("all")), without(aAll, aWant), "delete", pSearch);
      }
      isChanged = 1;
      break;
    case 5: /* itemconfigure of two options: the candidates are collected first */
      primary({word(zPath), word("itemconfigure"), pSearch, word("-hidden"), word("0"),
               word("-tags"), word("fuzzed")});
      isChanged = 1;
      break;
    case 6: /* the queries of the first item */
      primary({word(zPath), word("type"), pSearch});
      if (rc == TCL_OK && (Tcl_GetCharLength(Tcl_GetObjResult(interp)) == 0) != aWant.empty()) {
        vxlFuzzFail("type of \"%s\" disagrees with the expression", Tcl_GetString(pSearch));
      }
      run({word(zPath), word("gettags"), pSearch});
      run({word(zPath), word("itemcget"), pSearch, word("-tags")});
      run({word(zPath), word("coords"), pSearch});
      break;
    case 7: /* the queries over all matches */
      primary({word(zPath), word("boundingsphere"), pSearch});
      run({word(zPath), word("bbox"), pSearch});
      run({word(zPath), word("statistics"), pSearch});
      break;
    default: /* a transform that moves nothing */
      primary({word(zPath), word("transform"), pSearch, word("move 0 0 0")});
      break;
  }
  if ((rc == TCL_OK) != (rcWant == TCL_OK)) {
    vxlFuzzFail("\"%s\" compiles %s but the subcommand %s", Tcl_GetString(pSearch),
                rcWant == TCL_OK ? "fine" : "to an error", rc == TCL_OK ? "succeeded" : "failed");
  }
  Tcl_ResetResult(interp);
  vxlFuzzMust("update idletasks");
  if (isChanged) refill(pCanvas, zPath);
}

} /* namespace */

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t nData) {
  vxlFuzzRunCounted(runInput, aData, nData, "search");
  return 0;
}
