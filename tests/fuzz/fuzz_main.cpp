/*
 * Replays inputs through a fuzz target without libFuzzer: every file named on the command
 * line, and every file inside a folder named there (in name order), once each, naming each
 * before it runs. A failed check ends the process; otherwise the closing line counts the
 * inputs replayed.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz.h"

namespace {

int replayFile(const std::string &path) {
  FILE *pFile = fopen(path.c_str(), "rb");
  if (pFile == nullptr) {
    fprintf(stderr, "cannot read %s\n", path.c_str());
    return 0;
  }
  printf("%s\n", path.c_str()); /* shown when a check fails */
  fflush(stdout);
  std::string data;
  char aBuf[4096];
  size_t n;
  while ((n = fread(aBuf, 1, sizeof(aBuf), pFile)) > 0) data.append(aBuf, n);
  fclose(pFile);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.data()), data.size());
  return 1;
}

} /* namespace */

int main(int argc, char **argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::string> aPath;
  for (int i = 1; i < argc; i++) {
    struct stat st;
    if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode)) {
      DIR *pDir = opendir(argv[i]);
      std::vector<std::string> aInDir;
      for (dirent *pEntry; pDir != nullptr && (pEntry = readdir(pDir)) != nullptr;) {
        if (pEntry->d_name[0] != '.') aInDir.push_back(std::string(argv[i]) + "/" + pEntry->d_name);
      }
      if (pDir != nullptr) closedir(pDir);
      std::sort(aInDir.begin(), aInDir.end());
      aPath.insert(aPath.end(), aInDir.begin(), aInDir.end());
    } else {
      aPath.push_back(argv[i]);
    }
  }
  int nPass = 0, nFail = 0;
  for (const std::string &path : aPath) {
    if (replayFile(path)) {
      nPass++;
    } else {
      nFail++;
    }
  }
  printf("%d passed, %d failed\n", nPass, nFail);
  return nFail > 0 || nPass == 0 ? 1 : 0;
}
