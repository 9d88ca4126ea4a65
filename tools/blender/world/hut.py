"""A timber hut 4 m by 3 m, 2.6 m to the eaves: plank walls on a stone footing, corner posts, a window each side, the door and a pitched roof of boards overhanging the walls. Front (+Z) holds the door."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("hut")
w, d, h = 4.0, 3.0, 2.6
wall = (0.55, 0.42, 0.28)
p.box((w + 0.1, 0.25, d + 0.1), (0, 0.12, 0), "rock", bevel=0.02)
for i in range(9):
    shade = tuple(c * (0.92 + 0.08 * (i % 2)) for c in wall)
    y = 0.3 + i * 0.26
    p.box((w, 0.25, 0.08), (0, y + 0.12, d / 2 - 0.04), shade, bevel=0.01)
    p.box((w, 0.25, 0.08), (0, y + 0.12, -d / 2 + 0.04), shade, bevel=0.01)
    p.box((0.08, 0.25, d), (w / 2 - 0.04, y + 0.12, 0), shade, bevel=0.01)
    p.box((0.08, 0.25, d), (-w / 2 + 0.04, y + 0.12, 0), shade, bevel=0.01)
for sx in (-1, 1):
    for sz in (-1, 1):
        p.box((0.16, h, 0.16), (sx * w / 2, h / 2 + 0.2, sz * d / 2), "wood_dark", bevel=0.02)
p.box((1.0, 2.0, 0.06), (0.8, 1.25, d / 2 + 0.02), "wood_dark", bevel=0.01)
p.box((0.06, 0.06, 0.06), (1.15, 1.2, d / 2 + 0.07), "brass")
for sx in (-1, 1):
    p.box((0.05, 0.7, 0.9), (sx * (w / 2 + 0.02), 1.6, 0), (0.15, 0.2, 0.24))
    p.box((0.07, 0.08, 1.0), (sx * (w / 2 + 0.03), 1.2, 0), "wood_dark")
p.box((0.9, 0.7, 0.05), (-0.9, 1.6, d / 2 + 0.02), (0.15, 0.2, 0.24))
import math
pitch = math.degrees(math.atan2(1.0, w / 2))
roof = (0.36, 0.25, 0.17)
for s in (-1, 1):
    p.box((math.hypot(w / 2, 1.0) + 0.4, 0.08, d + 0.6), (s * w / 4, h + 0.7, 0), roof, (0, 0, -s * pitch), bevel=0.01)
p.box((0.12, 0.12, d + 0.7), (0, h + 1.2, 0), "wood_dark", bevel=0.02)
for sz in (-1, 1):
    p.box((w * 0.96, 0.9, 0.06), (0, h + 0.55, sz * (d / 2 - 0.02)), wall, bevel=0.0)
p.mesh("hut")
_world.finish()
