#!/usr/bin/python3
"""The VTK side of bench/vtk_compare.tcl: the same scenes drawn with VTK 9 in Python.

One figure a call, printed on one line, so that the driver can run each side in a child
process of its own:

    surface_vtk.py animation bytes    ms a frame, every z new each frame
    surface_vtk.py animation static   ms a redraw of the unchanged surface
    surface_vtk.py memory             resident bytes the drawn surface adds
    surface_vtk.py creation warm|cold ms from arrays in memory to the first picture,
                                      after a small scene of the same kind, or without
    surface_vtk.py torus              ms a redraw of the 100,000-triangle torus
    surface_vtk.py picture surface|torus FILE
                                      the scene's picture as a PNG file, to hold beside
                                      the package's (bench/vtk_compare.tcl -pictures DIR)

The scene is the one the driver draws with the package: an 800x600 window at the top-left
corner of the screen, the eye at (0.5, -1.5, 2.5) looking at the origin with y up and a
vertical field of view of 60 degrees, near and far planes at 1/30 and 30 times the
distance to the origin, one point light at (1, -1, 3), both sides of faces lit, smooth
shading from computed vertex normals, no multisampling, a black background. Each frame
is presented and then waited for: the render swaps the buffers, glFinish follows
(WaitForCompletion) and then an XSync on the window's display, the round trip the Tcl
side makes with `winfo pointerxy`.

Needs Debian's python3-vtk9 (and python3-numpy); it is only a peer for the benchmark, run
by hand: `scripts/with-display.sh /usr/bin/python3 bench/vtk/surface_vtk.py torus`.
"""

import ctypes
import ctypes.util
import math
import os
import sys
import time

import numpy as np

# The OpenGL back end must be loaded for the render window to be a real one.
import vtkmodules.vtkRenderingOpenGL2  # noqa: F401
from vtkmodules.util import numpy_support
from vtkmodules.vtkCommonCore import vtkPoints
from vtkmodules.vtkCommonDataModel import vtkCellArray, vtkPolyData
from vtkmodules.vtkFiltersCore import vtkPolyDataNormals
from vtkmodules.vtkRenderingCore import (
    vtkActor,
    vtkLight,
    vtkPolyDataMapper,
    vtkRenderer,
    vtkRenderWindow,
)

GRID = int(os.environ.get("VXL_BENCH_GRID", "300"))
EYE = (0.5, -1.5, 2.5)
LIGHT = (1.0, -1.0, 3.0)


def surface(n, t):
    """The n x n vertices of the surface over [-1, 1]^2 at time t, rows of constant y."""
    s = np.linspace(-1.0, 1.0, n)
    x, y = np.meshgrid(s, s)
    z = 0.2 * np.sin(3.0 * x + t) * np.cos(2.0 * y - t)
    return np.ascontiguousarray(np.stack([x, y, z], axis=-1).reshape(-1, 3), dtype=np.float32)


def quads(n):
    """The corners of the quads of an n x n grid, four a quad, as int32."""
    j, i = np.meshgrid(np.arange(n - 1), np.arange(n - 1), indexing="ij")
    a = (j * n + i).reshape(-1)
    return np.ascontiguousarray(np.stack([a, a + 1, a + n + 1, a + n], axis=-1).reshape(-1), dtype=np.int32)


def colours(n):
    """One rgba8 colour a vertex: red and green from the vertex's index, blue 128."""
    i = np.arange(n * n)
    return np.ascontiguousarray(np.stack([i % 256, (i // 256) % 256, np.full_like(i, 128),
                                          np.full_like(i, 255)], axis=-1), dtype=np.uint8)


def torus(nu=250, nv=200, big=1.0, small=0.35):
    """A torus around the z axis: nu x nv vertices, 2 nu nv triangles (100,000)."""
    u = 2.0 * math.pi * np.arange(nu) / nu
    v = 2.0 * math.pi * np.arange(nv) / nv
    uu, vv = np.meshgrid(u, v, indexing="ij")
    ring = big + small * np.cos(vv)
    xyz = np.stack([ring * np.cos(uu), ring * np.sin(uu), small * np.sin(vv)], axis=-1)
    i, j = np.meshgrid(np.arange(nu), np.arange(nv), indexing="ij")
    a = i * nv + j
    b = ((i + 1) % nu) * nv + j
    c = ((i + 1) % nu) * nv + (j + 1) % nv
    d = i * nv + (j + 1) % nv
    tri = np.stack([a, b, c, a, c, d], axis=-1).reshape(-1)
    return (np.ascontiguousarray(xyz.reshape(-1, 3), dtype=np.float32),
            np.ascontiguousarray(tri, dtype=np.int32))


class Window:
    """The render window, its renderer, camera and light, and the wait after a frame."""

    def __init__(self):
        self.window = vtkRenderWindow()
        self.window.SetMultiSamples(0)
        self.window.SetSize(800, 600)
        self.window.SetPosition(0, 0)
        self.renderer = vtkRenderer()
        self.renderer.SetBackground(0.0, 0.0, 0.0)
        self.renderer.SetTwoSidedLighting(True)
        self.renderer.AutomaticLightCreationOff()
        light = vtkLight()
        light.SetLightTypeToSceneLight()
        light.SetPositional(True)
        light.SetPosition(*LIGHT)
        light.SetFocalPoint(LIGHT[0], LIGHT[1], LIGHT[2] - 1.0)
        light.SetConeAngle(180.0)
        light.SetColor(1.0, 1.0, 1.0)
        self.renderer.AddLight(light)
        self.window.AddRenderer(self.renderer)
        camera = self.renderer.GetActiveCamera()
        camera.SetPosition(*EYE)
        camera.SetFocalPoint(0.0, 0.0, 0.0)
        camera.SetViewUp(0.0, 1.0, 0.0)
        camera.SetViewAngle(60.0)
        d = math.sqrt(sum(c * c for c in EYE))
        camera.SetClippingRange(d / 30.0, d * 30.0)
        self.camera = camera
        self.clipping = camera.GetClippingRange()
        self.frame()
        # The window's own X connection, for the XSync after each frame.
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = int(self.window.GetGenericDisplayId()[1:].split("_")[0], 16)
        self.frame()

    def frame(self):
        """Renders and presents a frame, and waits until the X server has it."""
        self.window.Render()
        self.window.WaitForCompletion()
        if hasattr(self, "display"):
            self.x11.XSync(self.display, 0)

    def add(self, points, faces, size, rgba=None):
        """Adds a lit, smooth-shaded actor of the given float32 points and int32 faces of
        `size` corners each, with one rgba8 colour a vertex or the surface's material;
        returns the actor and its points. The arrays are copied, as the package copies
        its byte arrays into the item."""
        pts = vtkPoints()
        pts.SetData(numpy_support.numpy_to_vtk(points, deep=1))
        cells = vtkCellArray()
        offsets = np.arange(0, faces.size + 1, size, dtype=np.int32)
        cells.SetData(numpy_support.numpy_to_vtk(offsets, deep=1),
                      numpy_support.numpy_to_vtk(faces, deep=1))
        data = vtkPolyData()
        data.SetPoints(pts)
        data.SetPolys(cells)
        if rgba is not None:
            scalars = numpy_support.numpy_to_vtk(rgba, deep=1)
            scalars.SetName("colours")
            data.GetPointData().SetScalars(scalars)
        # Vertex normals as the package computes them: every vertex smooth, the faces'
        # order kept as given (no splitting at sharp edges, no reordering).
        normals = vtkPolyDataNormals()
        normals.SetInputData(data)
        normals.ComputePointNormalsOn()
        normals.ComputeCellNormalsOff()
        normals.SplittingOff()
        normals.ConsistencyOff()
        normals.AutoOrientNormalsOff()
        mapper = vtkPolyDataMapper()
        mapper.SetInputConnection(normals.GetOutputPort())
        if rgba is not None:
            mapper.SetColorModeToDirectScalars()
            mapper.ScalarVisibilityOn()
        else:
            mapper.ScalarVisibilityOff()
        actor = vtkActor()
        actor.SetMapper(mapper)
        prop = actor.GetProperty()
        prop.SetInterpolationToGouraud()
        prop.SetColor(0.8, 0.6, 0.3)
        prop.SetDiffuse(1.0)
        # The package's scene ambient light is 0.2 of white; a vertex's colour is its
        # ambient material as well as its diffuse one, the default ambient material 0.2.
        prop.SetAmbient(0.2 if rgba is not None else 0.04)
        prop.SetSpecular(0.0)
        self.renderer.AddActor(actor)
        return actor, pts

    def warm_up(self):
        """A small coloured mesh of the same kind drawn and taken away, so that the
        shaders for such a draw are compiled before a figure starts."""
        pts = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], dtype=np.float32)
        actor, _ = self.add(pts, np.arange(4, dtype=np.int32), 4, np.full((4, 4), 255, dtype=np.uint8))
        self.frame()
        time.sleep(0.3)
        self.frame()
        self.renderer.RemoveActor(actor)
        self.frame()

    def check_camera(self):
        """The clipping planes stayed where they were set (the renderer may not reset them)."""
        if self.camera.GetClippingRange() != self.clipping:
            raise SystemExit("the renderer changed the clipping range")


def per_call(call):
    """Microseconds per call: the best of five batches of about 0.2 s each."""
    call()
    n = 1
    while True:
        t = time.perf_counter()
        for _ in range(n):
            call()
        if (time.perf_counter() - t) >= 0.2:
            break
        n *= 2
    best = math.inf
    for _ in range(5):
        t = time.perf_counter()
        for _ in range(n):
            call()
        best = min(best, (time.perf_counter() - t) / n)
    return best * 1e6


def rss():
    """Resident memory of this process in bytes (VmRSS)."""
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise SystemExit("no VmRSS in /proc/self/status")


def animation(how):
    w = Window()
    frames = [surface(GRID, k * 0.1) for k in range(8)]
    faces = quads(GRID)
    _, pts = w.add(frames[0], faces, 4, colours(GRID))
    w.frame()
    view = numpy_support.vtk_to_numpy(pts.GetData())
    k = [0]

    def step():
        k[0] += 1
        view[:] = frames[k[0] % 8]
        pts.Modified()
        w.frame()

    us = per_call(w.frame if how == "static" else step)
    w.check_camera()
    return "%.3f" % (us / 1000.0)


def memory():
    w = Window()
    w.warm_up()
    points, faces, rgba = surface(GRID, 0.0), quads(GRID), colours(GRID)
    before = rss()
    w.add(points, faces, 4, rgba)
    w.frame()
    w.frame()
    return str(rss() - before)


def creation(how):
    w = Window()
    if how == "warm":
        w.warm_up()
    points, faces, rgba = surface(GRID, 0.0), quads(GRID), colours(GRID)
    t = time.perf_counter()
    w.add(points, faces, 4, rgba)
    w.frame()
    return "%.3f" % ((time.perf_counter() - t) * 1000.0)


def redraw_torus():
    w = Window()
    points, faces = torus()
    w.add(points, faces, 3)
    w.frame()
    us = per_call(w.frame)
    w.check_camera()
    return "%.3f" % (us / 1000.0)


def picture(what, path):
    from vtkmodules.vtkIOImage import vtkPNGWriter
    from vtkmodules.vtkRenderingCore import vtkWindowToImageFilter

    w = Window()
    if what == "surface":
        w.add(surface(GRID, 0.0), quads(GRID), 4, colours(GRID))
    else:
        points, faces = torus()
        w.add(points, faces, 3)
    w.frame()
    grab = vtkWindowToImageFilter()
    grab.SetInput(w.window)
    grab.ReadFrontBufferOff()
    grab.Update()
    writer = vtkPNGWriter()
    writer.SetFileName(path)
    writer.SetInputConnection(grab.GetOutputPort())
    writer.Write()
    return path


def main(argv):
    scenes = {
        "animation": animation,
        "memory": memory,
        "creation": creation,
        "torus": redraw_torus,
        "picture": picture,
    }
    if not argv or argv[0] not in scenes:
        raise SystemExit("usage: surface_vtk.py animation bytes|static | memory | creation warm|cold"
                         " | torus | picture surface|torus FILE")
    print(scenes[argv[0]](*argv[1:]))


if __name__ == "__main__":
    main(sys.argv[1:])
