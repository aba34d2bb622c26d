/*
 * vxlwidget.h --
 *
 *   The widget record and its options, and the subcommands of the widget's own files: entry
 *   points, creation, configure and cget (vxlmain.cpp), the subcommand table (vxlcmd.cpp),
 *   queries (vxlquery.cpp) and ::voxlane::snapshot (vxlsnapshot.cpp).
 */
#ifndef VXLWIDGET_H
#define VXLWIDGET_H

#include "vxlbase.h"

/*
 * Redraw extents, ordered: a pending request only ever grows.
 */
enum { STATE_NONE = 0, STATE_REDRAW_WINDOW = 1, STATE_REDRAW_OVERLAY = 2, STATE_REDRAW_ALL = 3 };

/* Whether the renderer has compiled the widget's usual drawing paths yet. */
enum { WARMUP_NONE = 0, WARMUP_QUEUED = 1, WARMUP_DONE = 2 };

/* Drawing modes of the -saveunder option, in the order of SaveunderStrings. */
enum { SAVEUNDER_NONE = 0, SAVEUNDER_3D = 1, SAVEUNDER_ALL = 2 };

/* Camera projections of the -projection option, in the order of ProjectionStrings. */
enum { PROJECTION_PERSPECTIVE = 0, PROJECTION_ORTHOGRAPHIC = 1 };

/* Type-mask bits that Tk_SetOptions reports for the widget's options. */
enum { WIDGETMASK_GEOMETRY = 1, WIDGETMASK_SAVEUNDER = 2 };

/*
 * The record that Tk's option calls read and write; one field per widget option.
 */
struct VxlWidgetOptions {
  double closeenough;
  int width;
  int height;
  int enablealpha;
  VxlColor background;
  double visibleangle;
  VxlVertex *cameralocation;
  VxlVertex *cameracenter;
  VxlVertex *cameraup;
  Tk_Cursor cursor;
  int saveunder;
  int projection;  /* PROJECTION_PERSPECTIVE or PROJECTION_ORTHOGRAPHIC */
  int multisample; /* samples per pixel asked for; once the native window exists, the
                    * count its visual has (0 without multisampling) */
};

/*
 * The widget record: one per voxlane widget, zero-filled at creation and released when its
 * window is destroyed.
 */

struct VxlWidget {
  Tk_OptionTable optionTable;
  VxlWidgetOptions options;
  Tk_ClassProcs *classProcs;
  Tcl_Interp *interp;
  struct VxlLedger *pLedger; /* what the package holds for interp: charged in its calls */
  Tk_Window tkwin;
  Tcl_Command widgetCmd; /* the widget command; null once Tcl has deleted it */
  VxlNative *pNative;    /* visual and colormap of the native window, once it exists */
  VxlContext *context;   /* the widget's GL context; null until it could be made */
  Pixmap pixmap;
  int pixmapwidth;
  int pixmapheight;
  int eState;
  int eWarmUp; /* WARMUP_NONE until the first frame queues the warm-up (vxldraw.cpp) */
  Tcl_TimerToken warmUpTimer; /* the warm-up's delay while it runs, else null */
  int nHitAlloc;
  VxlItem *pDrawList;
  int drawListValid;
  int nLight;
  VxlItem *aLight[8];
  int nextId;
  Tcl_HashTable itemTable;
  Tcl_HashTable tagTable;
  int nCallbackAlloc;
  int nCallback;
  VxlDrawCallback *aCallback;
  VxlOverlay *pOverlay; /* the overlay items, top of the display list first */
  VxlItem *pBottom;     /* the display list of every item (VxlItem.pAbove and pBelow): the */
  VxlItem *pTop;        /* order of drawing, of searches over all items and of pick ties */
  int nFullRedraw;      /* full redraws drawn so far (outside picking); read by the tests */
  int nScenePass;       /* scene passes drawn so far outside picking, off-screen ones too:
                         * what a geometry run's frame stamp counts */
  struct VxlLabelAtlas *pAtlas; /* the texts' texture, once a text was drawn with it */
  int iAtlasGen;                /* the last generation of atlas places given out, by any atlas
                                 * the widget had */
  int nDrawList;                /* times the draw list was made */
  int nItemChange;              /* item changes that made some cache of an item stale */
  int nRunBuilt;                /* geometry buffers built so far; read by the tests */
  long long nMeshBytes;         /* bytes mesh items handed to their GL buffers so far; read by
                                 * the tests */
  unsigned int glDiscTexture;   /* the round points' texture in the context, 0 until used */
  VxlBind *pBind;               /* item bindings and the current item (vxlbind.cpp) */
  VxlCullSphere *aSphere;       /* the draw list's 3-D items with their spheres, in order */
  int nSphere;
  int nSphereAlloc;
  int isSphereValid;
  VxlCullGrid *pCullGrid;
  /* the spheres by window cell, null until searched */ /* 0 once the draw list was rebuilt or a
                                                           vertex moved */
  VxlCreation *pCreation; /* while VxlItemCreate runs: the record of that creation, else null */
  VxlDrawPass *pPass;     /* while a scene pass is open: the record of that pass (vxldraw.h),
                           * else null */
};

/*
 * VxlWindowSize --
 *   The size the widget's pictures are drawn at when none is asked for: the window's
 *   while it is mapped, otherwise the size it asks its geometry manager for (a window
 *   that was never mapped is 1x1, which no picture of it has).
 */
inline void VxlWindowSize(const VxlWidget *pCanvas, int *pWidth, int *pHeight) {
  Tk_Window tkwin = pCanvas->tkwin;
  int isMapped = Tk_IsMapped(tkwin);
  *pWidth = isMapped ? Tk_Width(tkwin) : Tk_ReqWidth(tkwin);
  *pHeight = isMapped ? Tk_Height(tkwin) : Tk_ReqHeight(tkwin);
}

/* vxlmain.cpp */
extern "C" int Voxlane_Init(Tcl_Interp *interp);
extern "C" int Voxlane_SafeInit(Tcl_Interp *interp);
Tcl_ObjCmdProc VxlWidgetConfigure;
Tcl_ObjCmdProc VxlWidgetCget;

/* vxlcmd.cpp */
Tcl_ObjCmdProc VxlWidgetCommand;

/* vxlquery.cpp */
Tcl_ObjCmdProc VxlWidgetFind;
Tcl_ObjCmdProc VxlWidgetBbox;
Tcl_ObjCmdProc VxlWidgetBoundingsphere;
Tcl_ObjCmdProc VxlWidgetStatistics;
Tcl_ObjCmdProc VxlWidgetSegment;
Tcl_ObjCmdProc VxlWidgetProjection;

/* vxlsnapshot.cpp */
Tcl_ObjCmdProc VxlSnapshotCommand;
int VxlGetFigureScale(Tcl_Interp *interp, Tcl_Obj *pValue, double *pScale);

#endif /* VXLWIDGET_H */
