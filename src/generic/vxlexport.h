/*
 * vxlexport.h --
 *
 *   ::voxlane::export, the view as a vector picture (vxlexport.cpp), and what the drawing
 *   code calls so that a vector export captures what a pass draws: the line width and the
 *   point size, which the picture's writer must be told of as well as GL, and the texts,
 *   which go into the picture as text rather than as the quads of their bitmaps.
 */
#ifndef VXLEXPORT_H
#define VXLEXPORT_H

#include "vxlbase.h"
#include "vxltext.h"

Tcl_ObjCmdProc VxlExportCommand;

/* The feedback buffer an export starts with and the largest it doubles up to, in floats
 * (4 MiB and 256 MiB); the tests lower them to reach the growth and the error of a scene
 * that needs more than the largest. */
#define VXL_EXPORT_BUFFER_FIRST (1024 * 1024)
#define VXL_EXPORT_BUFFER_LIMIT (64 * 1024 * 1024)
extern int vxlExportBufferFirst;
extern int vxlExportBufferLimit;

/*
 * VxlSetLineWidth  glLineWidth, which a vector export also records for what follows.
 * VxlSetPointSize  glPointSize, the same.
 * VxlVectorText    In a vector export's pass, puts the text into the picture as text in
 *                  its font, colour and justification, its box placed by the anchor at
 *                  window pixel (x, y); does nothing in any other pass.
 * VxlVectorSquare  In a vector export's pass, draws the point v as a square of size
 *                  pixels in the colour aRgba, facing the viewer at the point's depth,
 *                  where a point of that size would show; the picture's own points are
 *                  round.
 * VxlVectorOverlay In a vector export's pass, called once the 3-D scene is drawn and
 *                  before the overlay: the scene's primitives are sorted and written,
 *                  and the overlay's then follow in the order they are drawn.
 */
void VxlSetLineWidth(VxlWidget *pCanvas, float width);
void VxlSetPointSize(VxlWidget *pCanvas, float size);
void VxlVectorText(VxlWidget *pCanvas, const VxlTextLook &look, Tk_Anchor anchor, float x, float y);
void VxlVectorSquare(VxlWidget *pCanvas, const VxlVertex &v, const float *aRgba, float size);
void VxlVectorOverlay(VxlWidget *pCanvas);

#endif /* VXLEXPORT_H */
