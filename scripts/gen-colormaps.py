#!/usr/bin/python3
"""Writes src/generic/vxlcolormaptable.cpp, the entries of the package's named colour maps.

The maps are matplotlib's: Debian's python3-matplotlib is needed to run this script, and only
to run it. The build and the tests use the file it wrote, which is committed; run the script
again only to remake that file (for another matplotlib, or another map):

    /usr/bin/python3 scripts/gen-colormaps.py

Each map has 256 entries: entry i is the map sampled at i/255, each of red, green and blue
rounded to the nearest byte (halves up). The maps are written in the order of their names,
the order in which the package lists them.
"""

import os
import sys
import textwrap

import matplotlib
from matplotlib import colormaps

# The package's name of each map, and matplotlib's.
MAPS = [
    ("cividis", "cividis"),
    ("coolwarm", "coolwarm"),
    ("greys", "Greys"),
    ("inferno", "inferno"),
    ("magma", "magma"),
    ("plasma", "plasma"),
    ("turbo", "turbo"),
    ("viridis", "viridis"),
]
N_ENTRY = 256


def to_byte(x):
    """A component from 0 to 1 as the nearest byte, halves rounded up."""
    return max(0, min(255, int(x * 255.0 + 0.5)))


def entries(mpl_name):
    cmap = colormaps[mpl_name]
    out = []
    for i in range(N_ENTRY):
        r, g, b, _ = cmap(i / (N_ENTRY - 1))
        out.append((to_byte(r), to_byte(g), to_byte(b)))
    return out


def main():
    assert [m[0] for m in MAPS] == sorted(m[0] for m in MAPS)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "src", "generic", "vxlcolormaptable.cpp")
    names = [name if name == mpl else "%s (matplotlib's %s)" % (name, mpl) for name, mpl in MAPS]
    source = ("Source: matplotlib %s (Debian's python3-matplotlib), its maps %s and %s."
              % (matplotlib.__version__, ", ".join(names[:-1]), names[-1]))
    lines = [
        "/*",
        " * vxlcolormaptable.cpp --",
        " *",
        " *   The entries of the named colour maps. Written by scripts/gen-colormaps.py; do not",
        " *   edit by hand.",
        " *",
    ]
    lines += [" *   " + line for line in textwrap.wrap(source, 92)]
    lines += [
        " *   Entry i of each map is the map sampled at i/255, with red, green and blue each",
        " *   rounded to the nearest byte (halves up).",
        " */",
        '#include "vxlcolormaptable.h"',
        "",
        "/* clang-format off */",
        "const VxlColormapTable vxlColormapTables[] = {",
    ]
    for name, mpl in MAPS:
        lines.append('    {"%s",' % name)
        lines.append("     {")
        rgb = entries(mpl)
        for k in range(0, N_ENTRY, 4):
            row = ", ".join("%3d, %3d, %3d" % e for e in rgb[k:k + 4])
            lines.append("         " + row + ",")
        lines.append("     }},")
    lines += [
        "    {nullptr, {}},",
        "};",
        "",
        "/* clang-format on */",
        "",
        "const int vxlColormapTableCount = %d;" % len(MAPS),
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))
    print("wrote", path, file=sys.stderr)


if __name__ == "__main__":
    main()
