/* Shared helpers of the unit tests. Include it after <gtest/gtest.h>: Xlib's macros
 * (None, Bool) would otherwise break GoogleTest's templates. */
#ifndef VXLTEST_H
#define VXLTEST_H

#include <string>

#include "vxlbase.h"
#include "vxlbind.h"
#include "vxlcolorwords.h"
#include "vxlcamera.h"
#include "vxldraw.h"
#include "vxlgeom.h"
#include "vxlitem.h"
#include "vxllimit.h"
#include "vxloptions.h"
#include "vxloverlay.h"
#include "vxlplat.h"
#include "vxlref.h"
#include "vxlres.h"
#include "vxltag.h"
#include "vxltext.h"
#include "vxltransform.h"
#include "vxlwidget.h"

extern Tcl_Interp *vxlTestInterp;

/* Evaluates a script in the shared interpreter; the result text goes to *pResult. */
int vxlEval(const char *zScript, std::string *pResult = nullptr);

/* A fixture for death tests: they run in the "threadsafe" style, whose child starts the
 * program afresh instead of going on in a copy of this process and its X connection; the
 * style in force before is restored afterwards. */
class VxlDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override {
    GTEST_FLAG_SET(death_test_style, zStyle);
  }
  std::string zStyle;
};

#endif
