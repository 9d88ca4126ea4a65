"""A 1 m supply crate: planked sides in two woods, a frame round every face, corner irons."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("crate")
s = 1.0
p.box((s, s, s), (0, s / 2, 0), "wood", bevel=0.02)
for i in range(3):  # plank grooves on each side
    y = 0.25 + 0.25 * i
    for ax in ("x", "z"):
        size = (s + 0.012, 0.015, s * 0.9) if ax == "x" else (s * 0.9, 0.015, s + 0.012)
        p.box(size, (0, y, 0), "wood_dark", bevel=0.0)
for sx in (-1, 1):
    for sz in (-1, 1):
        p.box((0.1, s + 0.01, 0.1), (sx * (s / 2 - 0.045), s / 2, sz * (s / 2 - 0.045)), "wood_dark", bevel=0.01)
        for y in (0.04, s - 0.04):
            p.box((0.12, 0.05, 0.12), (sx * (s / 2 - 0.05), y, sz * (s / 2 - 0.05)), "steel", bevel=0.01)
p.box((s + 0.02, 0.1, s + 0.02), (0, s - 0.05, 0), "wood_dark", bevel=0.01)
p.box((s + 0.02, 0.1, s + 0.02), (0, 0.05, 0), "wood_dark", bevel=0.01)
p.mesh("crate")
_world.finish()
