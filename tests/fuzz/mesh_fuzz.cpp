/*
 * Fuzz target of the mesh item's array options and colour maps. The input is read as a
 * program of byte codes: the first byte picks the widget (.w drawn with OpenGL, .p into a
 * pixmap), and each command after it one of: create a mesh, itemconfigure one, give it
 * coordinates, pick, bbox, itemcget, delete, draw (update), clone a mesh from what itemcget
 * gives, switch lights and -enablealpha, or sample a colour map. The option values of a
 * command are made from the bytes that follow: raw byte arrays of any length, text, lists
 * of numbers or colours, float32, float64 and int32 byte arrays of chosen numbers, words
 * of the options' tables, pairs for -grid, surfaces of a grid's vertices, or a value made
 * before (the same object read again, perhaps in another format). Up to four meshes live
 * at a time; everything is deleted at the end.
 *
 * Besides running clean under the sanitizers, a failed command must leave a message and
 * change nothing (the item's options, coordinates and counts, or the widget's items); a
 * mesh's counts must agree with its coordinates; a pick that finds a mesh must name one of
 * its faces and that face's vertices; a mesh made again from the arrays itemcget gives
 * must hold the same arrays; and every input must leave the resource counts as they were.
 * With VXL_FUZZ_TRACE set in the environment each command and its result are printed.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz.h"

namespace {

const char *const zFixture =
    "wm geometry . {}\n"
    "voxlane .w -cameralocation {0 0 6}\n"
    "option add *Voxlane.saveunder all\n"
    "voxlane .p -cameralocation {0 0 6}\n"
    "option clear\n"
    "pack .w .p -side left\n"
    "update\n";

Tcl_Interp *interp;
int isTrace; /* VXL_FUZZ_TRACE is set: every command and its result go to stderr */

/* The bytes of the input, taken from the front; past the end every byte reads as 0. */
struct Reader {
  const uint8_t *a;
  size_t n;
  size_t i = 0;
  int isMore() const {
    return i < n;
  }
  int byte() {
    return i < n ? a[i++] : 0;
  }
  /* Up to nWant bytes from here; returns how many there were. */
  size_t take(size_t nWant, const uint8_t **pz) {
    size_t k = nWant < n - i ? nWant : n - i;
    *pz = a + i;
    i += k;
    return k;
  }
  /* A count: one byte, or with 255 a longer count from the next byte. */
  int count() {
    int c = byte();
    return c < 255 ? c : 255 + 8 * byte();
  }
};

const char *const azOption[] = {
    "-vertices",     "-faces",    "-quads",        "-grid",       "-normals",      "-colors",
    "-facecolors",   "-scalars",  "-vertexformat", "-faceformat", "-normalformat", "-colorformat",
    "-scalarformat", "-colormap", "-range",        "-style",      "-smooth",       "-color",
    "-edgecolor",    "-ambient",  "-diffuse",      "-specular",   "-shininess",    "-tags",
    "-hidden",       "-vert",     "-bogus"};
const int nOption = sizeof(azOption) / sizeof(azOption[0]);

/* The array options that the clone gives again, as itemcget reports them. */
const char *const azArray[] = {"-vertices", "-faces",  "-quads",      "-grid",
                               "-normals",  "-colors", "-facecolors", "-scalars",
                               "-colormap", "-range",  "-style",      "-smooth"};

/* Words of the options' tables and values at their edges. */
const char *const azWord[] = {"list",
                              "float32",
                              "float64",
                              "int32",
                              "rgba8",
                              "solid",
                              "outline",
                              "both",
                              "viridis",
                              "plasma",
                              "greys",
                              "coolwarm",
                              "turbo",
                              "Viridis",
                              "",
                              "0 1",
                              "1 0",
                              "5 5",
                              "-inf inf",
                              "nan 1",
                              "2 2",
                              "3 2",
                              "1e308 -1e308",
                              "0",
                              "1",
                              "red",
                              "1 0 0 0.5",
                              "red blue",
                              "{0 0 1} {1 1 0} green",
                              "#ff000080",
                              "yes",
                              "x",
                              "{",
                              "1 2 3",
                              "-1",
                              "inf",
                              "1e39",
                              "0x10"};
const int nWord = sizeof(azWord) / sizeof(azWord[0]);

const char *const azColor[] = {"red",     "green",     "#00ff00", "#0000ff80", "1 0 0 0.25",
                               "0 0 1",   "white",     "bogus",   "2 -1 0.5",  "nan 0 0",
                               "0 0 0 0", "#ffffffff", "1 1",     "black"};
const int nColor = sizeof(azColor) / sizeof(azColor[0]);

/* A number of a byte: small whole numbers (indices, grid sizes), numbers from -3.75 to
 * 3.6875 in sixteenths, or the edges. */
double numberOf(int b) {
  static const double aEdge[] = {NAN, HUGE_VAL, -HUGE_VAL, 1e30, -1e30, 1e-40, 3.4e38, -0.0};
  if (b < 0x80) return b % 32;
  if (b >= 0xf8) return aEdge[b - 0xf8];
  return ((b & 0x7f) - 60) / 16.0;
}

/* An index of a byte: small ones, and the edges of int32. */
int32_t indexOf(int b) {
  static const int32_t aEdge[] = {-1, INT32_MAX, INT32_MIN, 1 << 30, 65536, 255, -65536, 1000};
  if (b >= 0xf8) return aEdge[b - 0xf8];
  return b % 40;
}

enum {
  V_BYTES,   /* a byte array of the next bytes */
  V_TEXT,    /* a string of them */
  V_NUMBERS, /* a list of numbers */
  V_FLOAT32, /* binary format f* of numbers */
  V_FLOAT64, /* binary format d* */
  V_INT32,   /* binary format i* of indices */
  V_WORD,    /* a word of azWord */
  V_COLORS,  /* a list of colours */
  V_PAIR,    /* two whole numbers */
  V_SURFACE, /* the vertices of a grid, a list or float32 bytes */
  V_AGAIN,   /* a value made before: the next byte counts back from the last */
  N_KIND
};

/* The values made for this input, each held until the input ends. */
std::vector<Tcl_Obj *> apHeld;

/* Makes a value of the next bytes (held in apHeld). */
Tcl_Obj *makeValue(Reader *r) {
  int eKind = r->byte() % N_KIND;
  Tcl_Obj *pValue = nullptr;
  switch (eKind) {
    case V_BYTES:
    case V_TEXT: {
      const uint8_t *z;
      size_t k = r->take(static_cast<size_t>(r->count()), &z);
      pValue = eKind == V_BYTES
                   ? Tcl_NewByteArrayObj(z, static_cast<int>(k))
                   : Tcl_NewStringObj(reinterpret_cast<const char *>(z), static_cast<int>(k));
      break;
    }
    case V_NUMBERS: {
      pValue = Tcl_NewListObj(0, nullptr);
      for (int i = 0, n = r->count(); i < n && r->isMore(); i++) {
        int b = r->byte();
        Tcl_Obj *p =
            b < 0x80 ? Tcl_NewIntObj(static_cast<int>(numberOf(b))) : Tcl_NewDoubleObj(numberOf(b));
        Tcl_ListObjAppendElement(nullptr, pValue, p);
      }
      break;
    }
    case V_FLOAT32:
    case V_FLOAT64:
    case V_INT32: {
      std::string bytes;
      for (int i = 0, n = r->count(); i < n && r->isMore(); i++) {
        int b = r->byte();
        if (eKind == V_FLOAT32) {
          float v = static_cast<float>(numberOf(b));
          bytes.append(reinterpret_cast<const char *>(&v), 4);
        } else if (eKind == V_FLOAT64) {
          double v = numberOf(b);
          bytes.append(reinterpret_cast<const char *>(&v), 8);
        } else {
          uint32_t v = static_cast<uint32_t>(indexOf(b));
          for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<char>((v >> s) & 0xff));
        }
      }
      pValue = Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char *>(bytes.data()),
                                   static_cast<int>(bytes.size()));
      break;
    }
    case V_WORD:
      pValue = Tcl_NewStringObj(azWord[r->byte() % nWord], -1);
      break;
    case V_COLORS: {
      pValue = Tcl_NewListObj(0, nullptr);
      for (int i = 0, n = r->count(); i < n && r->isMore(); i++) {
        Tcl_ListObjAppendElement(nullptr, pValue,
                                 Tcl_NewStringObj(azColor[r->byte() % nColor], -1));
      }
      break;
    }
    case V_PAIR: {
      int nx = r->byte() % 20 - 2, ny = r->byte() % 20 - 2;
      pValue = Tcl_ObjPrintf("%d %d", nx, ny);
      break;
    }
    case V_SURFACE: {
      int b = r->byte(), c = r->byte();
      /* A last byte of 255 makes a grid of more faces than one draw takes at a time. */
      int nx = c == 255 ? 130 : 2 + b % 16, ny = c == 255 ? 130 : 2 + c % 16;
      std::vector<float> a;
      for (int j = 0; j < ny; j++) {
        for (int i = 0; i < nx; i++) {
          float x = -2.0f + 4.0f * i / (nx - 1), y = -1.5f + 3.0f * j / (ny - 1);
          a.push_back(x);
          a.push_back(y);
          a.push_back(0.5f * std::sin(x * 1.3f) * std::cos(y * 0.7f));
        }
      }
      if (b & 0x80) {
        pValue = Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char *>(a.data()),
                                     static_cast<int>(4 * a.size()));
      } else {
        pValue = Tcl_NewListObj(0, nullptr);
        for (float v : a) Tcl_ListObjAppendElement(nullptr, pValue, Tcl_NewDoubleObj(v));
      }
      break;
    }
    default: /* V_AGAIN */
      if (apHeld.empty()) {
        pValue = Tcl_NewObj();
      } else {
        size_t iBack = static_cast<size_t>(r->byte()) % apHeld.size();
        pValue = apHeld[apHeld.size() - 1 - iBack];
      }
      break;
  }
  Tcl_IncrRefCount(pValue);
  apHeld.push_back(pValue);
  return pValue;
}

/* Evaluates the words; returns the code and leaves the result in interp. A failure must
 * leave a message. */
int run(const std::vector<Tcl_Obj *> &apWord) {
  for (Tcl_Obj *p : apWord) Tcl_IncrRefCount(p);
  int rc = Tcl_EvalObjv(interp, static_cast<int>(apWord.size()), apWord.data(), 0);
  if (isTrace) {
    Tcl_Obj *pList = Tcl_NewListObj(static_cast<int>(apWord.size()), apWord.data());
    Tcl_IncrRefCount(pList);
    fprintf(stderr, "%s\n  -> %d %.300s\n", Tcl_GetString(pList), rc, Tcl_GetStringResult(interp));
    Tcl_DecrRefCount(pList);
  }
  if (rc != TCL_OK && Tcl_GetCharLength(Tcl_GetObjResult(interp)) == 0) {
    std::string words;
    for (Tcl_Obj *p : apWord) words += std::string(" ") + Tcl_GetString(p);
    vxlFuzzFail("\"%s\" failed without a message", words.c_str() + 1);
  }
  for (Tcl_Obj *p : apWord) Tcl_DecrRefCount(p);
  return rc;
}

/* Lets go of words that are not run (those held elsewhere stay). */
void freeWords(const std::vector<Tcl_Obj *> &apWord) {
  for (Tcl_Obj *p : apWord) {
    Tcl_IncrRefCount(p);
    Tcl_DecrRefCount(p);
  }
}

Tcl_Obj *word(const char *z) {
  return Tcl_NewStringObj(z, -1);
}

Tcl_Obj *word(const std::string &s) {
  return Tcl_NewStringObj(s.c_str(), static_cast<int>(s.size()));
}

/* The result of words that must succeed. */
std::string must(const std::vector<Tcl_Obj *> &apWord) {
  if (run(apWord) != TCL_OK) vxlFuzzFail("query failed: %s", Tcl_GetStringResult(interp));
  return Tcl_GetStringResult(interp);
}

std::string path;     /* the widget of this input */
std::string aSlot[4]; /* the ids of the live meshes, empty where none */

/* Everything a mesh shows: its options, coordinates and counts. */
std::string stateOf(const std::string &id) {
  std::string state = must({word(path), word("itemconfigure"), word(id)});
  state += "\n" + must({word(path), word("coords"), word(id)});
  state += "\n" + must({word(path), word("statistics"), word(id)});
  return state;
}

/* The value of key zKey in pDict, or null. */
Tcl_Obj *dictGet(Tcl_Obj *pDict, const char *zKey) {
  Tcl_Obj *pKey = Tcl_NewStringObj(zKey, -1), *pValue = nullptr;
  Tcl_IncrRefCount(pKey);
  if (Tcl_DictObjGet(nullptr, pDict, pKey, &pValue) != TCL_OK) pValue = nullptr;
  Tcl_DecrRefCount(pKey);
  return pValue;
}

/* The counts of a mesh from statistics. */
void countsOf(const std::string &id, int *pnVertex, int *pnFace) {
  must({word(path), word("statistics"), word(id)});
  Tcl_Obj *pDict = Tcl_GetObjResult(interp);
  Tcl_Obj *pV = dictGet(pDict, "nVertex"), *pF = dictGet(pDict, "nFace");
  if (pV == nullptr || pF == nullptr || Tcl_GetIntFromObj(nullptr, pV, pnVertex) != TCL_OK ||
      Tcl_GetIntFromObj(nullptr, pF, pnFace) != TCL_OK) {
    vxlFuzzFail("statistics of mesh %s: %s", id.c_str(), Tcl_GetStringResult(interp));
  }
}

/* A live mesh's counts agree with its coordinates and its faces. */
void checkMesh(const std::string &id) {
  int nVertex, nFace;
  countsOf(id, &nVertex, &nFace);
  must({word(path), word("coords"), word(id)});
  Tcl_Size nCoord;
  if (Tcl_ListObjLength(nullptr, Tcl_GetObjResult(interp), &nCoord) != TCL_OK ||
      nCoord != 3 * static_cast<Tcl_Size>(nVertex) || nVertex < 1 || nFace < 1) {
    vxlFuzzFail("mesh %s: %d vertices and %d faces, but %d coordinates", id.c_str(), nVertex, nFace,
                static_cast<int>(nCoord));
  }
}

/* The options of one command: name and value pairs from the next bytes. */
void appendOptions(Reader *r, std::vector<Tcl_Obj *> *pWords) {
  int nPair = 1 + r->byte() % 6;
  for (int i = 0; i < nPair && r->isMore(); i++) {
    pWords->push_back(word(azOption[r->byte() % nOption]));
    pWords->push_back(makeValue(r));
  }
}

/* Every item id of the widget, as find gives them. */
std::string allIds() {
  return must({word(path), word("find"), word("all")});
}

void doCreate(Reader *r) {
  std::vector<Tcl_Obj *> apWord = {word(path), word("create"), word("mesh")};
  appendOptions(r, &apWord);
  std::string before = allIds();
  int iSlot = r->byte() % 4;
  if (run(apWord) == TCL_OK) {
    std::string id = Tcl_GetStringResult(interp);
    checkMesh(id);
    if (!aSlot[iSlot].empty()) must({word(path), word("delete"), word(aSlot[iSlot])});
    aSlot[iSlot] = id;
  } else if (allIds() != before) {
    vxlFuzzFail("a failed create changed the items from {%s} to {%s}", before.c_str(),
                allIds().c_str());
  }
}

/* The id of the slot of the next byte, or empty. */
std::string slotOf(Reader *r) {
  return aSlot[r->byte() % 4];
}

void doConfigure(Reader *r) {
  std::string id = slotOf(r);
  std::vector<Tcl_Obj *> apWord = {word(path), word("itemconfigure"), word(id)};
  appendOptions(r, &apWord);
  if (id.empty()) return freeWords(apWord);
  std::string before = stateOf(id);
  if (run(apWord) != TCL_OK) {
    std::string message = Tcl_GetStringResult(interp);
    std::string after = stateOf(id);
    if (after != before) {
      vxlFuzzFail("itemconfigure failed (%s) but changed the mesh from\n%s\nto\n%s",
                  message.c_str(), before.c_str(), after.c_str());
    }
  }
  checkMesh(id);
}

void doCoords(Reader *r) {
  std::string id = slotOf(r);
  std::vector<Tcl_Obj *> apWord = {word(path), word("coords"), word(id)};
  for (int i = 0, n = r->byte() % 3; i < n; i++) apWord.push_back(makeValue(r));
  if (id.empty()) return freeWords(apWord);
  std::string before = stateOf(id);
  if (run(apWord) != TCL_OK && stateOf(id) != before) {
    vxlFuzzFail("coords failed but changed mesh %s", id.c_str());
  }
  checkMesh(id);
}

/* A pick's dictionary (result of pick) that names a live mesh names one of its faces and
 * the corners of that face. */
void checkHit(Tcl_Obj *pHit) {
  Tcl_Size nKey;
  if (Tcl_DictObjSize(nullptr, pHit, &nKey) != TCL_OK) {
    vxlFuzzFail("pick gave no dictionary: %s", Tcl_GetString(pHit));
  }
  Tcl_Obj *pId = dictGet(pHit, "id");
  if (pId == nullptr) return;
  std::string id = Tcl_GetString(pId);
  int isMesh = 0;
  for (const std::string &s : aSlot) isMesh |= s == id;
  if (!isMesh) return;
  int nVertex, nFace, iPart;
  Tcl_Obj *pPart = dictGet(pHit, "part"), *pVertices = dictGet(pHit, "vertices");
  countsOf(id, &nVertex, &nFace);
  Tcl_Size nCorner;
  Tcl_Obj **apCorner;
  if (pPart == nullptr || pVertices == nullptr ||
      Tcl_GetIntFromObj(nullptr, pPart, &iPart) != TCL_OK || iPart < 0 || iPart >= nFace ||
      Tcl_ListObjGetElements(nullptr, pVertices, &nCorner, &apCorner) != TCL_OK ||
      (nCorner != 3 && nCorner != 4)) {
    vxlFuzzFail("pick of mesh %s (%d faces): %s", id.c_str(), nFace, Tcl_GetString(pHit));
  }
  for (Tcl_Size c = 0; c < nCorner; c++) {
    int iVertex;
    if (Tcl_GetIntFromObj(nullptr, apCorner[c], &iVertex) != TCL_OK || iVertex < 0 ||
        iVertex >= nVertex) {
      vxlFuzzFail("pick of mesh %s (%d vertices): %s", id.c_str(), nVertex, Tcl_GetString(pHit));
    }
  }
}

void doPick(Reader *r) {
  int isAll = r->byte() & 1;
  double x = r->byte() * (400.0 / 255.0), y = r->byte() * (300.0 / 255.0);
  std::vector<Tcl_Obj *> apWord = {word(path), word("pick"), Tcl_NewDoubleObj(x),
                                   Tcl_NewDoubleObj(y)};
  if (isAll) apWord.push_back(word("-all"));
  must(apWord);
  Tcl_Obj *pResult = Tcl_GetObjResult(interp);
  Tcl_IncrRefCount(pResult);
  if (!isAll) {
    checkHit(pResult);
  } else {
    Tcl_Size nHit;
    Tcl_Obj **apHit;
    if (Tcl_ListObjGetElements(nullptr, pResult, &nHit, &apHit) != TCL_OK) {
      vxlFuzzFail("pick -all gave no list");
    }
    for (Tcl_Size i = 0; i < nHit; i++) checkHit(apHit[i]);
  }
  Tcl_DecrRefCount(pResult);
}

/*
 * doClone --
 *   A mesh made from the arrays itemcget gives (in the list formats) holds the same arrays.
 *   Only a NaN, which a list of numbers cannot give back, may keep it from being made.
 */
void doClone(Reader *r) {
  std::string id = slotOf(r);
  if (id.empty()) return;
  std::vector<Tcl_Obj *> apWord = {word(path), word("create"), word("mesh")};
  std::vector<std::string> aValue;
  for (const char *zOption : azArray) {
    aValue.push_back(must({word(path), word("itemcget"), word(id), word(zOption)}));
    if (aValue.back().empty()) continue;
    apWord.push_back(word(zOption));
    apWord.push_back(word(aValue.back()));
  }
  if (run(apWord) != TCL_OK) {
    std::string message = Tcl_GetStringResult(interp);
    if (message.find("Not a Number") == std::string::npos) {
      vxlFuzzFail("a mesh made again from the values of %s failed: %s", id.c_str(),
                  message.c_str());
    }
    return;
  }
  std::string clone = Tcl_GetStringResult(interp);
  for (size_t i = 0; i < aValue.size(); i++) {
    std::string value = must({word(path), word("itemcget"), word(clone), word(azArray[i])});
    if (value != aValue[i]) {
      vxlFuzzFail("%s of a mesh made again is {%s}, of the mesh {%s}", azArray[i], value.c_str(),
                  aValue[i].c_str());
    }
  }
  must({word(path), word("delete"), word(clone)});
}

void doWidget(Reader *r) {
  static const char *const azScript[] = {"catch {%s create light {1 2 5} -tags light}",
                                         "%s delete light",
                                         "%s configure -enablealpha 1",
                                         "%s configure -enablealpha 0",
                                         "%s configure -cameralocation {3 -2 4}",
                                         "%s configure -cameralocation {0 0 6}"};
  const int nScript = sizeof(azScript) / sizeof(azScript[0]);
  char zScript[100];
  snprintf(zScript, sizeof(zScript), azScript[r->byte() % nScript], path.c_str());
  vxlFuzzMust(zScript);
}

/* ::voxlane::colormap: mostly get MAP ?COUNT? (counts up to 239, and about the greatest),
 * now and then names or a call of the wrong words. */
void doColormap(Reader *r) {
  Tcl_Obj *pMap = makeValue(r);
  int b = r->byte();
  std::vector<Tcl_Obj *> apWord = {word("::voxlane::colormap")};
  if (b % 8 < 5) {
    apWord.push_back(word("get"));
    apWord.push_back(pMap);
    if (b & 8) {
      int c = r->byte();
      apWord.push_back(Tcl_NewIntObj(c < 0xf0 ? c : 65540 - (c - 0xf0)));
    }
  } else if (b % 8 == 5) {
    apWord.push_back(word("names"));
  } else {
    if (b % 8 == 6) apWord.push_back(word("names"));
    apWord.push_back(pMap);
  }
  run(apWord);
}

void doDelete(Reader *r) {
  int iSlot = r->byte() % 4;
  if (aSlot[iSlot].empty()) return;
  must({word(path), word("delete"), word(aSlot[iSlot])});
  aSlot[iSlot].clear();
}

/* One input, run by LLVMFuzzerTestOneInput below. */
void runInput(const uint8_t *aData, size_t nData) {
  Reader r{aData, nData};
  path = r.byte() & 1 ? ".p" : ".w";
  while (r.isMore()) {
    std::string id;
    switch (r.byte() % 11) {
      case 0:
        doCreate(&r);
        break;
      case 1:
        doConfigure(&r);
        break;
      case 2:
        doCoords(&r);
        break;
      case 3:
        doPick(&r);
        break;
      case 4:
        id = slotOf(&r);
        if (!id.empty()) must({word(path), word("bbox"), word(id)});
        break;
      case 5: {
        id = slotOf(&r);
        const char *zOption = azOption[r.byte() % nOption];
        if (!id.empty()) run({word(path), word("itemcget"), word(id), word(zOption)});
        break;
      }
      case 6:
        doDelete(&r);
        break;
      case 7:
        vxlFuzzMust("update");
        break;
      case 8:
        doClone(&r);
        break;
      case 9:
        doWidget(&r);
        break;
      default:
        doColormap(&r);
        break;
    }
  }
  vxlFuzzMust("update");
  for (std::string &id : aSlot) id.clear();
  for (Tcl_Obj *pValue : apHeld) Tcl_DecrRefCount(pValue);
  apHeld.clear();
  std::string reset =
      path + " delete all; " + path + " configure -enablealpha 0 -cameralocation {0 0 6}; update";
  vxlFuzzMust(reset.c_str());
  Tcl_ResetResult(interp);
}

} /* namespace */

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  interp = vxlFuzzInterp();
  vxlFuzzMust(zFixture);
  isTrace = getenv("VXL_FUZZ_TRACE") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t nData) {
  vxlFuzzRunCounted(runInput, aData, nData, "mesh");
  return 0;
}
