/*
 * vxlref.cpp --
 *
 *   The switch between the package's faster paths and the straightforward ones they are
 *   tested against. Nothing but the tests sets it.
 */
#include "vxlref.h"

int vxlReferencePaths = 0;
