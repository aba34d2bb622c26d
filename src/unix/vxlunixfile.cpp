/*
 * vxlunixfile.cpp --
 *
 *   Files that appear whole or not at all: what is written goes to a new file of a unique
 *   name in the target's directory, which takes the target's name by a rename once it is
 *   complete, and is removed otherwise.
 */
#include "../generic/vxlplat.h"
#include "../generic/vxlres.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct VxlTempFile {
  FILE *pFile;
  char *zTemp;   /* the file's own name while it is written (in the same block) */
  char *zTarget; /* the name it takes when complete */
};

/*
 * VxlpTempFileOpen --
 *   Makes the file that will become zTarget: a new file, open for writing, in the same
 *   directory. Returns null with errno set when it cannot be made.
 */
VxlTempFile *VxlpTempFileOpen(const char *zTarget) {
  int nTarget = static_cast<int>(strlen(zTarget));
  const char *zSlash = strrchr(zTarget, '/');
  int nDir = zSlash == nullptr ? 0 : static_cast<int>(zSlash - zTarget) + 1;
  /* dir/.name.XXXXXX: hidden beside the target while it is written. */
  int nTemp = nTarget + 9;
  VxlTempFile *p = static_cast<VxlTempFile *>(
      VxlAlloc(static_cast<int>(sizeof(VxlTempFile)) + nTemp + 1 + nTarget + 1));
  p->zTemp = reinterpret_cast<char *>(p + 1);
  p->zTarget = p->zTemp + nTemp + 1;
  memcpy(p->zTarget, zTarget, nTarget + 1);
  snprintf(p->zTemp, nTemp + 1, "%.*s.%s.XXXXXX", nDir, zTarget, zTarget + nDir);
  int fd = mkstemp(p->zTemp);
  if (fd < 0) {
    int e = errno;
    VxlFree(p);
    errno = e;
    return nullptr;
  }
  /* mkstemp makes the file readable by its owner alone; it gets the mode of a file that
   * is simply created. */
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  p->pFile = fdopen(fd, "wb");
  if (p->pFile == nullptr) {
    int e = errno;
    close(fd);
    unlink(p->zTemp);
    VxlFree(p);
    errno = e;
    return nullptr;
  }
  return p;
}

/* The stream to write to. */
FILE *VxlpTempFileStream(VxlTempFile *p) {
  return p->pFile;
}

/* Empties the file and starts writing again at its beginning; 0 with errno on failure. */
int VxlpTempFileRewind(VxlTempFile *p) {
  if (fflush(p->pFile) != 0) return 0;
  rewind(p->pFile);
  return ftruncate(fileno(p->pFile), 0) == 0;
}

/*
 * VxlpTempFileCommit --
 *   Closes the file and gives it the target's name, replacing what had that name; the
 *   record is released. Returns 0 with errno set when the file could not be completed or
 *   renamed: it is then removed and the target left as it was.
 */
int VxlpTempFileCommit(VxlTempFile *p) {
  int isOk = fflush(p->pFile) == 0 && !ferror(p->pFile);
  int e = errno;
  if (fclose(p->pFile) != 0 && isOk) {
    isOk = 0;
    e = errno;
  }
  if (isOk && rename(p->zTemp, p->zTarget) != 0) {
    isOk = 0;
    e = errno;
  }
  if (!isOk) unlink(p->zTemp);
  VxlFree(p);
  errno = e;
  return isOk;
}

/* Closes and removes the file, leaving the target as it was; the record is released. */
void VxlpTempFileDiscard(VxlTempFile *p) {
  if (p == nullptr) return;
  fclose(p->pFile);
  unlink(p->zTemp);
  VxlFree(p);
}
