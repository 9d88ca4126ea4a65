"""The red explosive barrel, 0.64 m across and 1 m tall: rolled rims, two hoops, a hazard panel and the bung on its lid. Its origin is its centre, as the level places it."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("barrel")
red = (0.71, 0.25, 0.17)
p.tube(0.32, 0.96, (0, 0, 0), red, (-90, 0, 0), segments=16)
for y in (-0.48, 0.48):
    p.tube(0.325, 0.04, (0, y, 0), (0.35, 0.12, 0.08), (-90, 0, 0), segments=16)
for y in (-0.2, 0.22):
    p.tube(0.335, 0.05, (0, y, 0), (0.23, 0.23, 0.23), (-90, 0, 0), segments=16)
p.box((0.26, 0.2, 0.02), (0, 0.03, 0.32), (0.95, 0.69, 0.2), bevel=0.004)
p.box((0.16, 0.04, 0.022), (0, 0.03, 0.322), "black", (0, 0, 45), bevel=0.0)
p.tube(0.05, 0.03, (0.15, 0.49, 0.05), (0.3, 0.3, 0.3), (-90, 0, 0), segments=10)
p.mesh("barrel")
_world.finish()
