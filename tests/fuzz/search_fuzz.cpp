/*
 * Fuzz target of the search-expression compiler and matcher: every input is compiled as a
 * SEARCH argument and, when it compiles, matched against a few fixture items. A run must
 * never crash, and every node it allocates must be released again.
 *
 * Built with libFuzzer (clang, -DVOXLANE_FUZZ=ON), or with the small main below that
 * replays the files given on its command line (the corpus regression test).
 */
#include <tcl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vxlint.h"

int vxlFuzzInitStubs(Tcl_Interp *interp);

namespace {

const VxlItemType fuzzType = {"polygon", nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr,   nullptr, nullptr, nullptr, 0,       nullptr};

struct Fixture {
  Tcl_Interp *interp;
  VxlItem aItem[3];
  VxlTag aTag[4];

  Fixture() {
    interp = Tcl_CreateInterp();
    if (vxlFuzzInitStubs(interp) != 0) abort();
    memset(aItem, 0, sizeof(aItem));
    memset(aTag, 0, sizeof(aTag));
    const char *azTag[4] = {"a", "b", "viewport", "x y"};
    int aOwner[4] = {0, 0, 1, 2};
    for (int i = 0; i < 3; i++) {
      aItem[i].pType = &fuzzType;
      aItem[i].iId = 12 * i;
      aItem[i].hidden = i == 1;
    }
    for (int k = 0; k < 4; k++) {
      aTag[k].pTag = Tcl_NewStringObj(azTag[k], -1);
      Tcl_IncrRefCount(aTag[k].pTag);
      VxlItem *pItem = &aItem[aOwner[k]];
      aTag[k].pItem = pItem;
      aTag[k].pNextTag = pItem->pTagList;
      pItem->pTagList = &aTag[k];
    }
  }
};

} /* namespace */

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t nData) {
  static Fixture fixture;
  std::string text(reinterpret_cast<const char *>(aData), nData);
  int nStart = VxlResCount(RES_MEMORY);
  VxlExprEnv env = {fixture.interp, nullptr, 400, 300, 1.0};
  VxlExpr root;
  if (VxlExprCompile(&env, text.c_str(), &root) == TCL_OK) {
    for (const VxlItem &item : fixture.aItem) VxlExprMatch(&env, &root, &item);
  }
  VxlExprDelete(&root);
  if (VxlResCount(RES_MEMORY) != nStart) abort();
  return 0;
}

#ifndef VXL_LIBFUZZER
/* Replays the given files through the target; prints a closing line of passes. */
int main(int argc, char **argv) {
  int nPass = 0;
  for (int i = 1; i < argc; i++) {
    FILE *pFile = fopen(argv[i], "rb");
    if (pFile == nullptr) {
      fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    std::string data;
    char aBuf[4096];
    size_t n;
    while ((n = fread(aBuf, 1, sizeof(aBuf), pFile)) > 0) data.append(aBuf, n);
    fclose(pFile);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.data()), data.size());
    nPass++;
  }
  printf("%d passed, 0 failed\n", nPass);
  return 0;
}
#endif
