"""A range target board 0.9 m wide and 1.9 m tall on two legs: a cardboard figure in the enemy red with its scoring rings, on a braced stand."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("target_board")
p.box((0.9, 1.3, 0.04), (0, 1.25, 0), (0.49, 0.18, 0.15), bevel=0.01)
p.ball(0.2, (0, 2.05, 0), (0.49, 0.18, 0.15), scale=(1, 1.15, 0.2), segments=12, rings=6)
for i, r in enumerate((0.34, 0.24, 0.14, 0.05)):
    c = (0.95, 0.69, 0.2) if i % 2 == 0 else (0.49, 0.18, 0.15)
    p.tube(r, 0.012, (0, 1.35, 0.022 + 0.003 * i), c, segments=20)
for x in (-0.35, 0.35):
    p.box((0.06, 0.7, 0.06), (x, 0.35, 0), "wood", bevel=0.01)
    p.limb((x, 0.0, -0.45), (x, 0.6, -0.02), 0.025, "wood_dark", segments=5)
p.box((0.9, 0.06, 0.06), (0, 0.6, 0), "wood_dark", bevel=0.01)
p.mesh("target_board")
_world.finish()
