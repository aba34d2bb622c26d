/*
 * vxlsearch.h --
 *
 *   Search expressions and searches.
 */
#ifndef VXLSEARCH_H
#define VXLSEARCH_H

#include "vxlbase.h"

/*
 * One node of a compiled search expression. Tag and type nodes point into the expression's
 * text (z, n); an id node holds the id in n; a viewport node holds its rectangle in device
 * coordinates and, once evaluated, its hits (aHits, n records). The root belongs to the
 * caller; every other node is a block of its own.
 */
struct VxlExpr {
  int eType;
  int n;
  const char *z;
  unsigned int *aHits;
  float x1, y1, x2, y2;
  VxlExpr *pLeft;
  VxlExpr *pRight;
  VxlExpr *pParent;
};

/* What an expression compiles and matches against: the interpreter for messages, the
 * window size and -closeenough for viewports, and the widget that draws them (none for an
 * expression compiled on its own, whose viewports then match nothing). */
struct VxlExprEnv {
  Tcl_Interp *interp;
  VxlWidget *pCanvas;
  int width, height;
  double closeenough;
};

int VxlExprCompile(const VxlExprEnv *pEnv, const char *zText, VxlExpr *pRoot);
int VxlExprMatch(const VxlExprEnv *pEnv, VxlExpr *pRoot, const VxlItem *pItem);
void VxlExprDelete(VxlExpr *pRoot);
VxlExprEnv VxlExprEnvOf(VxlWidget *pCanvas);

/* Searches: the callback returns 0 to go on, non-zero to stop the search
 * with TCL_ERROR. */
enum { SEARCHFLAG_FIRST = 1, SEARCHFLAG_SNAPSHOT = 2 };
typedef int (*VxlSearchCallback)(ClientData clientData, VxlItem *pItem);
int VxlSearch(VxlWidget *pCanvas, Tcl_Obj *pSearch, int flags, VxlSearchCallback xCallback,
              ClientData clientData);

#endif /* VXLSEARCH_H */
