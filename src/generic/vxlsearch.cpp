/*
 * vxlsearch.cpp --
 *
 *   Search expressions and searches: the compiler of the SEARCH language into a tree, the
 *   matching of items against it (a viewport draws the widget once in OpenGL selection
 *   mode), and VxlSearch, which visits the items that a SEARCH argument names, taking its
 *   candidates from the cheapest index the expression allows.
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlplat.h"
#include "vxlres.h"
#include "vxlsearch.h"
#include "vxltag.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

/* ---------------------------------------------------------------------------------------
 * Search expressions.
 *
 * SEARCH ::= AND ( "||" AND )*     AND ::= XOR ( "&&" XOR )*     XOR ::= UNARY ( "^" UNARY )*
 * UNARY ::= "!"* PRIMARY
 * PRIMARY ::= tag | id | all | viewport(X,Y) | viewport(X1,Y1,X2,Y2) | type(NAME)
 *           | hidden | hidden() | "(" SEARCH ")"
 * Keywords are matched in any letter case; viewport, type and hidden name tags when no "("
 * follows. The codes of the binary operators are their binding strengths (smaller binds
 * more tightly).
 */

namespace {

enum {
  TOKEN_ERROR = 0,
  EXPR_TAG = 1,
  EXPR_ID = 2,
  EXPR_VIEWPORT = 3,
  EXPR_TYPE = 4,
  EXPR_HIDDEN = 5,
  EXPR_ALL = 6,
  EXPR_NOT = 7,
  EXPR_XOR = 8,
  EXPR_AND = 9,
  EXPR_OR = 10,
  TOKEN_LP = 11,
  TOKEN_RP = 12,
  TOKEN_SPACE = 14,
  TOKEN_COMMA = 15,
  EXPR_NOTHING = 16
};

int isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int endsWord(char c) {
  return c == '\0' || isBlank(c) || strchr("()!&|^,", c) != nullptr;
}

int isKeyword(const char *z, int n, const char *zKeyword) {
  return static_cast<int>(strlen(zKeyword)) == n && strncasecmp(z, zKeyword, n) == 0;
}

/*
 * exprGetToken --
 *   The code of the token at *pz, which must not be the end of the text; *pz moves past it
 *   (not past a single "&" or "|", which is an error token).
 */
int exprGetToken(const char **pz) {
  const char *z = *pz;
  assert(*z != '\0');
  if (isBlank(*z)) {
    while (isBlank(*z)) z++;
    *pz = z;
    return TOKEN_SPACE;
  }
  switch (*z) {
    case '!':
      *pz = z + 1;
      return EXPR_NOT;
    case '^':
      *pz = z + 1;
      return EXPR_XOR;
    case '(':
      *pz = z + 1;
      return TOKEN_LP;
    case ')':
      *pz = z + 1;
      return TOKEN_RP;
    case ',':
      *pz = z + 1;
      return TOKEN_COMMA;
    case '&':
    case '|':
      if (z[1] != *z) return TOKEN_ERROR;
      *pz = z + 2;
      return *z == '&' ? EXPR_AND : EXPR_OR;
    default:
      break;
  }
  const char *zEnd = z;
  while (!endsWord(*zEnd)) zEnd++;
  *pz = zEnd;
  int n = static_cast<int>(zEnd - z);
  if (isKeyword(z, n, "all")) return EXPR_ALL;
  if (isKeyword(z, n, "viewport")) return EXPR_VIEWPORT;
  if (isKeyword(z, n, "type")) return EXPR_TYPE;
  if (isKeyword(z, n, "hidden")) return EXPR_HIDDEN;
  if (strspn(z, "0123456789") >= static_cast<size_t>(n)) return EXPR_ID;
  return EXPR_TAG;
}

void skipBlanks(const char **pz) {
  while (isBlank(**pz)) (*pz)++;
}

/*
 * exprGetArgs --
 *   Reads the argument list "(A, B, ...)" of at most nMax one-token arguments after a
 *   keyword. Returns 1 for a malformed list; *pnArg is -1 when no list follows (the
 *   position is then left alone).
 */
int exprGetArgs(const char **pz, const char **azArg, int *anArg, int nMax, int *pnArg) {
  const char *z = *pz;
  skipBlanks(&z);
  if (*z != '(' || z[1] == '\0') {
    *pnArg = -1;
    return 0;
  }
  z++;
  skipBlanks(&z);
  *pnArg = 0;
  if (*z == ')') {
    *pz = z + 1;
    return 0;
  }
  for (;;) {
    if (*z == '\0' || *pnArg >= nMax) return 1;
    const char *zArg = z;
    exprGetToken(&z);
    if (azArg != nullptr) azArg[*pnArg] = zArg;
    if (anArg != nullptr) anArg[*pnArg] = static_cast<int>(z - zArg);
    (*pnArg)++;
    skipBlanks(&z);
    if (*z == ')') {
      *pz = z + 1;
      return 0;
    }
    if (*z != ',' || z[1] == '\0' || *pnArg >= nMax) return 1;
    z++;
    skipBlanks(&z);
  }
}

/* The message of a syntax error found at the token zTok of nTok characters. */
int syntaxError(Tcl_Interp *interp, const char *zTok, int nTok) {
  if (interp != nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("Syntax error in expression near \"%.*s\"", nTok, zTok));
  }
  return TCL_ERROR;
}

/* Reads a viewport coordinate from the start of an argument; text that is no number is 0. */
float argNumber(const char *z, int n) {
  Tcl_DString text;
  Tcl_DStringInit(&text);
  Tcl_DStringAppend(&text, z, n);
  double v = strtod(Tcl_DStringValue(&text), nullptr);
  Tcl_DStringFree(&text);
  return static_cast<float>(v);
}

/* Nesting deeper than this is refused: compiling recurses along parentheses, matching
 * along nested operators. A chain of one operator (a || b || c ...) is one level however
 * long it is: its operands hang from the right, and it is walked in a loop. */
constexpr int EXPR_MAX_DEPTH = 1000;

int tooDeep(Tcl_Interp *interp) {
  if (interp != nullptr) {
    Tcl_SetObjResult(
        interp, Tcl_ObjPrintf("search expression nested more than %d levels deep", EXPR_MAX_DEPTH));
  }
  return TCL_ERROR;
}

/* Whether e's right operand continues a chain of e's own operator. */
int isChained(const VxlExpr *e) {
  return e->pRight != nullptr && e->pRight->eType == e->eType;
}

/*
 * isShallow --
 *   Whether the tree under e is nested at most nLeft levels deep: each operand of an
 *   operator, and the operand of "!", is one level further down, except the right operand
 *   that continues a chain of the same operator. The check stops at the limit.
 */
int isShallow(const VxlExpr *e, int nLeft) {
  for (;;) {
    if (nLeft < 0) return 0;
    if (e->pLeft == nullptr) return 1;
    if (e->pRight == nullptr) {
      e = e->pLeft;
      nLeft--;
      continue;
    }
    if (!isShallow(e->pLeft, nLeft - 1)) return 0;
    if (!isChained(e)) nLeft--;
    e = e->pRight;
  }
}

VxlExpr *newNode(VxlExpr *pParent) {
  VxlExpr *p = static_cast<VxlExpr *>(VxlAlloc(sizeof(VxlExpr)));
  memset(p, 0, sizeof(VxlExpr));
  p->pParent = pParent;
  return p;
}

/*
 * exprCompile --
 *   Compiles the text into the tree under pRoot. With pnRead, the text is the inside of
 *   parentheses: compilation stops after the matching ")" and *pnRead receives the number
 *   of characters read (-1 when the text ended first). Nodes made before an error stay in
 *   the tree; the caller releases it with exprDelete in every case.
 */
int exprCompile(const VxlExprEnv *pEnv, const char *zText, int *pnRead, VxlExpr *pRoot,
                int nDepth = 0) {
  Tcl_Interp *interp = pEnv->interp;
  if (nDepth > EXPR_MAX_DEPTH) return tooDeep(interp);
  VxlExpr *p = pRoot;
  int hasOperand = 0, nToken = 0;
  const char *zLast = zText;
  int nLast = 0;
  const char *z = zText;
  if (pnRead != nullptr) *pnRead = -1;
  while (*z != '\0') {
    const char *zTok = z;
    int eCode = exprGetToken(&z);
    int nTok = static_cast<int>(z - zTok);
    zLast = zTok;
    nLast = nTok;
    if (eCode != TOKEN_SPACE) nToken++;
    switch (eCode) {
      case TOKEN_SPACE:
        break;
      case EXPR_TAG:
      case EXPR_ALL:
        if (hasOperand) return syntaxError(interp, zTok, nTok);
        p->eType = eCode;
        p->z = zTok;
        p->n = nTok;
        hasOperand = 1;
        break;
      case EXPR_VIEWPORT:
      case EXPR_TYPE:
      case EXPR_HIDDEN: {
        if (hasOperand) return syntaxError(interp, zTok, nTok);
        const char *azArg[4];
        int anArg[4], nArg;
        int nMax = eCode == EXPR_VIEWPORT ? 4 : (eCode == EXPR_TYPE ? 1 : 0);
        if (exprGetArgs(&z, azArg, anArg, nMax, &nArg)) return syntaxError(interp, zTok, nTok);
        hasOperand = 1;
        if (nArg < 0) {
          p->eType = EXPR_TAG;
          p->z = zTok;
          p->n = nTok;
          break;
        }
        p->eType = eCode;
        if (eCode == EXPR_VIEWPORT) {
          if (nArg != 2 && nArg != 4) return syntaxError(interp, zTok, nTok);
          float a[4];
          for (int i = 0; i < nArg; i++) a[i] = argNumber(azArg[i], anArg[i]);
          if (nArg == 2) {
            float c = static_cast<float>(VxlPixel(pEnv->closeenough));
            float x = a[0], y = a[1];
            a[0] = x - c, a[1] = y - c, a[2] = x + c, a[3] = y + c;
          }
          float w = static_cast<float>(pEnv->width), h = static_cast<float>(pEnv->height);
          p->x1 = 2.0f * a[0] / w - 1.0f;
          p->y1 = 2.0f * a[1] / h - 1.0f;
          p->x2 = 2.0f * a[2] / w - 1.0f;
          p->y2 = 2.0f * a[3] / h - 1.0f;
        } else if (eCode == EXPR_TYPE) {
          if (nArg != 1) return syntaxError(interp, zTok, nTok);
          p->z = azArg[0];
          p->n = anArg[0];
        }
        break;
      }
      case EXPR_ID: {
        if (hasOperand) return syntaxError(interp, zTok, nTok);
        long long v = 0;
        for (int i = 0; i < nTok && v <= 0x7fffffff; i++) v = v * 10 + (zTok[i] - '0');
        p->eType = EXPR_ID;
        p->n = v > 0x7fffffff ? 0x7fffffff : static_cast<int>(v);
        hasOperand = 1;
        break;
      }
      case EXPR_NOT:
        if (hasOperand) return syntaxError(interp, zTok, nTok);
        p->eType = EXPR_NOT;
        p->pLeft = newNode(p);
        p = p->pLeft;
        break;
      case EXPR_XOR:
      case EXPR_AND:
      case EXPR_OR: {
        if (!hasOperand) return syntaxError(interp, zTok, nTok);
        while (p->pParent != nullptr && p->pParent->eType < eCode) p = p->pParent;
        VxlExpr *pLeft = newNode(p);
        VxlExpr *pSaved = pLeft->pParent;
        *pLeft = *p;
        pLeft->pParent = pSaved;
        if (pLeft->pLeft != nullptr) pLeft->pLeft->pParent = pLeft;
        if (pLeft->pRight != nullptr) pLeft->pRight->pParent = pLeft;
        memset(&p->x1, 0, sizeof(float) * 4);
        p->eType = eCode;
        p->n = 0;
        p->z = nullptr;
        p->aHits = nullptr;
        p->pLeft = pLeft;
        p->pRight = newNode(p);
        p = p->pRight;
        hasOperand = 0;
        break;
      }
      case TOKEN_LP: {
        if (hasOperand) return syntaxError(interp, zTok, nTok);
        VxlExpr *pParent = p->pParent;
        p->pParent = nullptr;
        int nRead;
        int rc = exprCompile(pEnv, z, &nRead, p, nDepth + 1);
        p->pParent = pParent;
        if (rc != TCL_OK) return rc;
        if (nRead < 0) return syntaxError(interp, zTok, nTok);
        z += nRead;
        zLast = z - 1;
        nLast = 1;
        hasOperand = 1;
        break;
      }
      case TOKEN_RP:
        if (!hasOperand || pnRead == nullptr) return syntaxError(interp, zTok, nTok);
        *pnRead = static_cast<int>(z - zText);
        return TCL_OK;
      default: /* TOKEN_ERROR, TOKEN_COMMA */
        return syntaxError(interp, zTok, nTok);
    }
  }
  if (hasOperand) return TCL_OK;
  if (nToken > 0) return syntaxError(interp, zLast, nLast);
  p->eType = EXPR_NOTHING;
  return TCL_OK;
}

/* Whether the item carries a tag of exactly the n characters at z. */
int itemHasTag(const VxlItem *pItem, const char *z, int n) {
  for (VxlTag *p = pItem->pTagList; p != nullptr; p = p->pNextTag) {
    Tcl_Size nName;
    const char *zName = Tcl_GetStringFromObj(p->pTag, &nName);
    if (nName == n && memcmp(zName, z, n) == 0) return 1;
  }
  return 0;
}

/*
 * forEachHit --
 *   Walks the hit records of an evaluated viewport node in drawing order (each record is
 *   a name count, two depths, then the names) and calls xVisit with every name, an item
 *   id, until it returns non-zero. Returns 1 when the walk was stopped, else 0.
 */
template <typename Visit>
int forEachHit(const VxlExpr *e, Visit xVisit) {
  const GLuint *p = e->aHits;
  for (int i = 0; i < e->n; i++) {
    GLuint nName = p[0];
    for (GLuint k = 0; k < nName; k++) {
      if (xVisit(static_cast<int>(p[3 + k]))) return 1;
    }
    p += 3 + nName;
  }
  return 0;
}

/*
 * selectionRender --
 *   Draws the scene once as a selection render narrowed to the node's rectangle, in a pass
 *   of its own. The pass is opened before the projection for culling is made, so that the
 *   projection is the narrowed one, and is closed again on return.
 */
void selectionRender(VxlWidget *pCanvas, const VxlExpr *e) {
  VxlDrawPass pass = {};
  pass.isPicking = 1;
  pass.pickX1 = e->x1;
  pass.pickY1 = e->y1;
  pass.pickX2 = e->x2;
  pass.pickY2 = e->y2;
  VxlCallScope<VxlDrawPass> scope(&pCanvas->pPass, &pass);
  pass.pPickProjection = VxlTransformProjection(pCanvas);
  VxlDrawNow(pCanvas);
  VxlTransformDelete(pass.pPickProjection);
}

/*
 * viewportEval --
 *   Draws the widget once in OpenGL selection mode, narrowed to the node's rectangle, and
 *   keeps the hits in the node (the buffer doubles until they fit; the widget remembers the
 *   size). With an item, returns whether it was hit.
 */
int viewportEval(VxlWidget *pCanvas, VxlExpr *e, const VxlItem *pItem) {
  if (pCanvas == nullptr) return 0;
  if (pCanvas->nHitAlloc == 0) pCanvas->nHitAlloc = 1;
  while (e->aHits == nullptr) {
    int nWord = pCanvas->nHitAlloc;
    GLuint *aHits = static_cast<GLuint *>(VxlAlloc(nWord * static_cast<int>(sizeof(GLuint))));
    memset(aHits, 0, nWord * sizeof(GLuint));
    if (!VxlpMakeCurrent(pCanvas->context)) {
      e->aHits = aHits;
      e->n = 0;
      break;
    }
    glSelectBuffer(nWord, aHits);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    selectionRender(pCanvas, e);
    glPopName();
    int nHit = glRenderMode(GL_RENDER);
    glSelectBuffer(0, nullptr);
    if (nHit < 0) {
      pCanvas->nHitAlloc *= 2;
      VxlFree(aHits);
      continue;
    }
    e->aHits = aHits;
    e->n = nHit;
  }
  if (pItem == nullptr || VxlItemInert(pItem)) return 0;
  return forEachHit(e, [pItem](int iId) { return iId == pItem->iId; });
}

/* Whether the item matches the compiled expression under e. */
int exprMatch(const VxlExprEnv *pEnv, VxlExpr *e, const VxlItem *pItem) {
  assert(e && pItem);
  switch (e->eType) {
    case EXPR_TAG:
      assert(e->z);
      return itemHasTag(pItem, e->z, e->n);
    case EXPR_ID:
      return pItem->iId == e->n;
    case EXPR_VIEWPORT:
      return viewportEval(pEnv->pCanvas, e, pItem);
    case EXPR_TYPE:
      return static_cast<int>(strlen(pItem->pType->zName)) == e->n &&
             memcmp(pItem->pType->zName, e->z, e->n) == 0;
    case EXPR_HIDDEN:
      return VxlItemHidden(pItem);
    case EXPR_ALL:
      return 1;
    case EXPR_NOTHING:
      return 0;
    case EXPR_NOT:
      assert(e->pLeft);
      return !exprMatch(pEnv, e->pLeft, pItem);
    case EXPR_XOR:
    case EXPR_AND:
    case EXPR_OR: {
      /* The operands of a chain from left to right: "&&" stops at the first false one,
       * "||" at the first true one, "^" counts the true ones. */
      int eOp = e->eType;
      int isOdd = 0;
      for (;;) {
        assert(e->pLeft && e->pRight);
        int isTrue = exprMatch(pEnv, e->pLeft, pItem);
        if (eOp == EXPR_AND && !isTrue) return 0;
        if (eOp == EXPR_OR && isTrue) return 1;
        isOdd ^= isTrue;
        if (!isChained(e)) break;
        e = e->pRight;
      }
      int isTrue = exprMatch(pEnv, e->pRight, pItem);
      return eOp == EXPR_XOR ? isOdd != isTrue : isTrue;
    }
    default:
      assert(!"expression node of a known kind");
      return 0;
  }
}

/*
 * exprDelete --
 *   Releases every node below e, the hit arrays, and e itself unless it is the root. It
 *   walks the tree without recursion, so a tree of any depth is released.
 */
void exprDelete(VxlExpr *e) {
  VxlExpr *pTop = e->pParent;
  VxlExpr *p = e;
  while (p != pTop) {
    if (p->pLeft != nullptr) {
      VxlExpr *pChild = p->pLeft;
      p->pLeft = nullptr;
      p = pChild;
    } else if (p->pRight != nullptr) {
      VxlExpr *pChild = p->pRight;
      p->pRight = nullptr;
      p = pChild;
    } else {
      VxlExpr *pParent = p->pParent;
      VxlFree(p->aHits);
      p->aHits = nullptr;
      if (p->pParent != nullptr) VxlFree(p);
      p = pParent;
    }
  }
}

/*
 * exprFindIndex --
 *   The node that supplies the candidates: among the operands joined to the top by "&&",
 *   the leftmost id if there is one, else the rightmost tag or viewport; null when the
 *   whole table must be scanned.
 */
VxlExpr *exprFindIndex(VxlExpr *e) {
  assert(e);
  switch (e->eType) {
    case EXPR_TAG:
    case EXPR_ID:
    case EXPR_VIEWPORT:
      return e;
    case EXPR_AND:
      break;
    default:
      return nullptr;
  }
  /* Along the chain of "&&" operands from left to right. */
  VxlExpr *pId = nullptr, *pLast = nullptr;
  for (;;) {
    VxlExpr *p = exprFindIndex(e->pLeft);
    if (p != nullptr) {
      if (pId == nullptr && p->eType == EXPR_ID) pId = p;
      pLast = p;
    }
    if (!isChained(e)) break;
    e = e->pRight;
  }
  VxlExpr *p = exprFindIndex(e->pRight);
  if (p != nullptr) {
    if (pId == nullptr && p->eType == EXPR_ID) pId = p;
    pLast = p;
  }
  return pId != nullptr ? pId : pLast;
}

} /* namespace */

/* Compiles, matches and releases expressions outside a search (the tests and the fuzzer
 * reach the language through these). */
int VxlExprCompile(const VxlExprEnv *pEnv, const char *zText, VxlExpr *pRoot) {
  memset(pRoot, 0, sizeof(VxlExpr));
  int rc = exprCompile(pEnv, zText, nullptr, pRoot);
  if (rc == TCL_OK && !isShallow(pRoot, EXPR_MAX_DEPTH)) rc = tooDeep(pEnv->interp);
  return rc;
}

int VxlExprMatch(const VxlExprEnv *pEnv, VxlExpr *pRoot, const VxlItem *pItem) {
  return exprMatch(pEnv, pRoot, pItem);
}

void VxlExprDelete(VxlExpr *pRoot) {
  exprDelete(pRoot);
}

/* The environment a widget's searches compile in. */
VxlExprEnv VxlExprEnvOf(VxlWidget *pCanvas) {
  VxlExprEnv env;
  env.interp = pCanvas->interp;
  env.pCanvas = pCanvas;
  VxlPictureSize(pCanvas, &env.width, &env.height);
  env.closeenough = pCanvas->options.closeenough;
  return env;
}

/* ---------------------------------------------------------------------------------------
 * Searches.
 */

namespace {

/* Calls back for one candidate that matches; 1 ends the search (stopped or failed). */
struct SearchRun {
  const VxlExprEnv *pEnv;
  VxlExpr *pRoot;
  VxlExpr *pIndex;
  int flags;
  VxlSearchCallback xCallback;
  ClientData clientData;
  int rc;

  int matches(const VxlItem *pItem) {
    return pIndex == pRoot || exprMatch(pEnv, pRoot, pItem);
  }
  int callBack(VxlItem *pItem) {
    if (xCallback(clientData, pItem)) {
      rc = TCL_ERROR;
      return 1;
    }
    return (flags & SEARCHFLAG_FIRST) != 0;
  }
};

void searchTag(VxlWidget *pCanvas, SearchRun &run) {
  char zLocal[32];
  const char *zName;
  VxlAllocGuard block(nullptr);
  int n = run.pIndex->n;
  if (n < static_cast<int>(sizeof(zLocal))) {
    zName = zLocal;
  } else {
    block.z = VxlAlloc(n + 1);
    zName = static_cast<char *>(block.z);
  }
  memcpy(const_cast<char *>(zName), run.pIndex->z, n);
  const_cast<char *>(zName)[n] = '\0';
  VxlTag *pHead = VxlTagChain(pCanvas, zName);
  VxlFree(block.release());
  if (pHead == nullptr) return;

  int isSnapshot = (run.flags & SEARCHFLAG_SNAPSHOT) && !(run.flags & SEARCHFLAG_FIRST);
  /* A snapshot gathers the matching carriers in one walk, into an array that doubles. */
  VxlItem *aLocal[64];
  VxlItem **apItem = aLocal;
  VxlAllocGuard items(nullptr);
  int nMatch = 0, nAlloc = static_cast<int>(sizeof(aLocal) / sizeof(aLocal[0]));
  for (VxlTag *p = pHead, *pNext; p != nullptr; p = pNext) {
    VxlCheckTag(pCanvas, p);
    pNext = p->pNextItem; /* taken first: the callback may delete the item it is given */
    if (!run.matches(p->pItem)) continue;
    if (!isSnapshot) {
      if (run.callBack(p->pItem)) return;
      continue;
    }
    if (nMatch == nAlloc) {
      nAlloc *= 2;
      void *pNew = VxlAlloc(nAlloc * static_cast<int>(sizeof(VxlItem *)));
      memcpy(pNew, apItem, nMatch * sizeof(VxlItem *));
      VxlFree(items.release());
      items.z = pNew;
      apItem = static_cast<VxlItem **>(pNew);
    }
    apItem[nMatch++] = p->pItem;
  }
  for (int i = 0; i < nMatch; i++) {
    /* The carriers lie apart in memory; the record a few calls ahead is fetched now, so
     * that its cache miss overlaps the calls before it (a prefetch never faults, even for
     * a record a callback has released). */
    if (i + 4 < nMatch) __builtin_prefetch(apItem[i + 4]);
    if (run.callBack(apItem[i])) return;
  }
}

void searchViewport(VxlWidget *pCanvas, SearchRun &run) {
  VxlExpr *e = run.pIndex;
  viewportEval(pCanvas, e, nullptr);
  assert(e->aHits);
  forEachHit(e, [pCanvas, &run](int iId) {
    VxlItem *pItem = VxlItemWithId(pCanvas, iId);
    return pItem != nullptr && !VxlItemInert(pItem) && run.matches(pItem) && run.callBack(pItem);
  });
}

} /* namespace */

/*
 * VxlSearch --
 *   Calls xCallback(clientData, item) for every item the SEARCH expression matches, taking
 *   the candidates from the cheapest index the expression allows: an id, a tag's carriers
 *   (newest first), a viewport's hits (in drawing order; disabled items are never among
 *   them), or every item (along the display list, bottom to top). A non-zero return stops
 *   the search with TCL_ERROR. SEARCHFLAG_FIRST stops after the first item;
 *   SEARCHFLAG_SNAPSHOT collects a tag's matching carriers before the first call, so the
 *   callback may change tags or delete items; without it the callback may still delete
 *   the item it is given and no other. A syntax error leaves its message.
 */
int VxlSearch(VxlWidget *pCanvas, Tcl_Obj *pSearch, int flags, VxlSearchCallback xCallback,
              ClientData clientData) {
  /* A plain id (digits alone, short enough not to need clamping) names at most one item,
   * which is looked up directly, as the compiled id would find it. */
  Tcl_Size nText;
  const char *zText = Tcl_GetStringFromObj(pSearch, &nText);
  int iId = 0, i = 0;
  for (; i < nText && i < 9 && zText[i] >= '0' && zText[i] <= '9'; i++) {
    iId = iId * 10 + (zText[i] - '0');
  }
  if (nText > 0 && i == nText) {
    VxlItem *pItem = VxlItemWithId(pCanvas, iId);
    return pItem != nullptr && xCallback(clientData, pItem) ? TCL_ERROR : TCL_OK;
  }
  VxlExprEnv env = VxlExprEnvOf(pCanvas);
  VxlExpr root;
  int rc = VxlExprCompile(&env, Tcl_GetString(pSearch), &root);
  if (rc == TCL_OK && root.eType != EXPR_NOTHING) {
    SearchRun run = {&env, &root, exprFindIndex(&root), flags, xCallback, clientData, TCL_OK};
    if (run.pIndex == nullptr) {
      /* The next item is taken first: the callback may delete the item it is given. */
      for (VxlItem *pItem = pCanvas->pBottom, *pNext; pItem != nullptr; pItem = pNext) {
        pNext = pItem->pAbove;
        if (run.matches(pItem) && run.callBack(pItem)) break;
      }
    } else if (run.pIndex->eType == EXPR_ID) {
      VxlItem *pItem = VxlItemWithId(pCanvas, run.pIndex->n);
      if (pItem != nullptr && run.matches(pItem)) run.callBack(pItem);
    } else if (run.pIndex->eType == EXPR_TAG) {
      searchTag(pCanvas, run);
    } else {
      assert(run.pIndex->eType == EXPR_VIEWPORT);
      searchViewport(pCanvas, run);
    }
    rc = run.rc;
  }
  VxlExprDelete(&root);
  return rc;
}
