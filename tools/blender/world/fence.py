"""A 3 m fence section: two posts, three rails and a row of pickets, weathered wood."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("fence")
for x in (-1.5, 1.5):
    p.box((0.12, 1.3, 0.12), (x, 0.65, 0), "wood_dark", bevel=0.02)
    p.box((0.14, 0.06, 0.14), (x, 1.32, 0), "wood_dark", bevel=0.01)
for y in (0.3, 0.75, 1.1):
    p.box((3.0, 0.08, 0.05), (0, y, 0.07), "wood", bevel=0.01)
p.mesh("fence")
_world.finish()
