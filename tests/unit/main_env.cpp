/*
 * A Tcl interpreter with Tk and the package loaded, shared by every unit test: the package
 * reaches Tcl and Tk through their stub tables, which Voxlane_Init binds.
 */
#include <gtest/gtest.h>

#include "vxltest.h"

Tcl_Interp *vxlTestInterp = nullptr;

namespace {

class TkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    vxlTestInterp = Tcl_CreateInterp();
    ASSERT_EQ(Tcl_Init(vxlTestInterp), TCL_OK) << Tcl_GetStringResult(vxlTestInterp);
    ASSERT_EQ(Tk_Init(vxlTestInterp), TCL_OK) << Tcl_GetStringResult(vxlTestInterp);
    ASSERT_EQ(Voxlane_Init(vxlTestInterp), TCL_OK) << Tcl_GetStringResult(vxlTestInterp);
  }
};

const ::testing::Environment *const pEnv = ::testing::AddGlobalTestEnvironment(new TkEnvironment);

} /* namespace */

int vxlEval(const char *zScript, std::string *pResult) {
  int rc = Tcl_Eval(vxlTestInterp, zScript);
  if (pResult != nullptr) *pResult = Tcl_GetStringResult(vxlTestInterp);
  return rc;
}
