"""A wooden watch tower 6 m tall: four braced legs, a plank platform with a rail, a ladder and a tin roof on posts."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("watch_tower")
h, s = 4.5, 2.6
for sx in (-1, 1):
    for sz in (-1, 1):
        p.limb((sx * s / 2, 0, sz * s / 2), (sx * s / 2.6, h, sz * s / 2.6), 0.09, "wood_dark", segments=6)
        p.box((0.1, 1.5, 0.1), (sx * s / 2.6, h + 0.75, sz * s / 2.6), "wood_dark", bevel=0.01)
for y in (1.4, 3.0):
    for sz in (-1, 1):
        p.limb((-s / 2 + 0.1, y - 0.6, sz * s / 2.3), (s / 2 - 0.1, y + 0.6, sz * s / 2.3), 0.05, "wood", segments=5)
        p.limb((sz * s / 2.3, y - 0.6, -s / 2 + 0.1), (sz * s / 2.3, y + 0.6, s / 2 - 0.1), 0.05, "wood", segments=5)
p.box((s * 0.9, 0.12, s * 0.9), (0, h, 0), "wood", bevel=0.02)
for sz in (-1, 1):
    p.box((s * 0.82, 0.08, 0.06), (0, h + 1.0, sz * s / 2.6), "wood", bevel=0.01)
    p.box((0.06, 0.08, s * 0.82), (sz * s / 2.6, h + 1.0, 0), "wood", bevel=0.01)
    p.box((s * 0.82, 0.5, 0.03), (0, h + 0.3, sz * s / 2.6), "wood_dark")
p.box((s * 1.05, 0.05, s * 1.05), (0, h + 1.55, 0), "steel", (4, 0, 0), bevel=0.01)
for x in (-0.25, 0.25):
    p.limb((x, 0, s / 2 + 0.5), (x, h, s / 2.6), 0.03, "wood", segments=5)
for i in range(12):
    t = (i + 0.5) / 12
    p.box((0.5, 0.04, 0.04), (0, t * h, s / 2 + 0.5 - t * (s / 2 + 0.5 - s / 2.6)), "wood", bevel=0.0)
p.mesh("watch_tower")
_world.finish()
