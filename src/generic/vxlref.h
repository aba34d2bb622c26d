/*
 * vxlref.h --
 *
 *   The switch to the reference paths that the faster ones are tested against (vxlref.cpp):
 *   REFERENCE_SELECT draws the whole scene in a selection render, REFERENCE_COORDS makes coords
 *   build a replacement item, REFERENCE_DRAW draws without geometry buffers and the texts'
 *   atlas, REFERENCE_COLORS asks Tk for every colour word, REFERENCE_GRID has a culled
 *   viewport search test every sphere instead of the grid's candidates, REFERENCE_PICK
 *   tests every face of a polygon in a pick rather than those its faces' index hands over.
 */
#ifndef VXLREF_H
#define VXLREF_H

enum {
  REFERENCE_SELECT = 1,
  REFERENCE_COORDS = 2,
  REFERENCE_DRAW = 4,
  REFERENCE_COLORS = 8,
  REFERENCE_GRID = 16,
  REFERENCE_PICK = 32
};
extern int vxlReferencePaths;

#endif /* VXLREF_H */
