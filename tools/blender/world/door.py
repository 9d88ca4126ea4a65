"""A barn door leaf 1.5 m wide and 2.8 m tall, hinged at its left edge (the origin): vertical planks, a Z brace, strap hinges and a handle."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("door")
wd, h = 1.5, 2.8
red = (0.6, 0.16, 0.12)
for i in range(6):
    c = tuple(v * (0.9 + 0.1 * (i % 2)) for v in red)
    p.box((wd / 6 - 0.01, h, 0.07), (wd / 12 + i * wd / 6, h / 2, 0), c, bevel=0.008)
for y in (0.4, h - 0.4):
    p.box((wd - 0.1, 0.16, 0.04), (wd / 2, y, 0.05), (0.85, 0.82, 0.75), bevel=0.01)
import math
ang = math.degrees(math.atan2(h - 0.8, wd - 0.1))
p.box((math.hypot(h - 0.8, wd - 0.1), 0.14, 0.04), (wd / 2, h / 2, 0.05), (0.85, 0.82, 0.75), (0, 0, ang), bevel=0.01)
for y in (0.4, h - 0.4):
    p.box((0.5, 0.07, 0.02), (0.25, y, 0.08), "black", bevel=0.004)
p.box((0.04, 0.25, 0.05), (wd - 0.15, 1.2, 0.1), "black", bevel=0.01)
p.mesh("door")
_world.finish()
