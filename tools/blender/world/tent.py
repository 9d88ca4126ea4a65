"""A ridge tent 3.2 m wide, 4 m long and 2.2 m high: two canvas sides over the ridge pole, the closed back, the door flaps and guy ropes on pegs."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

import math

mat, p = _world.start("tent")
w, l, h = 3.2, 4.0, 2.2
half = w / 2
side = math.hypot(half, h)
ang = math.degrees(math.atan2(h, half))
canvas = (0.36, 0.39, 0.25)
p.box((side, 0.04, l), (-half / 2, h / 2, 0), canvas, (0, 0, ang), bevel=0.01)
p.box((side, 0.04, l), (half / 2, h / 2, 0), tuple(c * 0.85 for c in canvas), (0, 0, -ang), bevel=0.01)
p.box((0.08, 0.08, l + 0.3), (0, h, 0), "wood_dark", bevel=0.01)
for z in (-l / 2 - 0.1, l / 2 + 0.1):
    p.box((0.07, h, 0.07), (0, h / 2, z), "wood_dark", bevel=0.01)
p.box((w * 0.62, h * 0.7, 0.04), (0, h * 0.35, l / 2 - 0.04), tuple(c * 0.7 for c in canvas))
for s in (-1, 1):  # door flaps pinned back
    p.box((0.7, h * 0.75, 0.03), (s * 0.55, h * 0.38, -l / 2 + 0.05), tuple(c * 0.8 for c in canvas), (0, s * 25, s * 12))
    for z in (-l / 3, l / 3):
        p.limb((s * half * 0.9, 0.1, z), (s * (half + 0.9), 0.02, z), 0.01, (0.8, 0.78, 0.7), segments=4)
        p.box((0.04, 0.16, 0.04), (s * (half + 0.9), 0.06, z), "wood_dark", bevel=0.0)
p.mesh("tent")
_world.finish()
