"""A training hurdle 2 m wide and 0.9 m high: two posts on feet and a striped bar."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("hurdle")
for x in (-1.0, 1.0):
    p.box((0.08, 0.9, 0.08), (x, 0.45, 0), "wood_dark", bevel=0.01)
    p.box((0.1, 0.06, 0.6), (x, 0.03, 0), "wood_dark", bevel=0.01)
for i in range(8):
    c = (0.92, 0.92, 0.9) if i % 2 else (0.8, 0.16, 0.12)
    p.box((0.25, 0.1, 0.05), (-0.875 + 0.25 * i, 0.8, 0), c, bevel=0.005)
p.box((2.0, 0.06, 0.04), (0, 0.45, 0), "wood", bevel=0.005)
p.mesh("hurdle")
_world.finish()
