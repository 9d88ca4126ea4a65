"""The tall pine that blocks the gap and falls when shot: the trunk ("trunk", pivoting at its foot) with its crown tiers, over a stump and roots that stay ("stump")."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("pine_cuttable")
h = 11.0
p.tube(0.28, h * 0.6, (0, h * 0.3 + 0.45, 0), (0.31, 0.23, 0.16), (-90, 0, 0), segments=8, radius2=0.12, smooth=False)
for i, (y, th, rad) in enumerate([(0.3, 0.3, 2.6), (0.48, 0.27, 2.1), (0.64, 0.24, 1.6), (0.78, 0.22, 1.0)]):
    g = (0.17 + 0.02 * i, 0.33 + 0.03 * i, 0.18 + 0.01 * i)
    p.tube(rad, h * th, (0, h * y + h * th / 2, 0), g, (-90, 15 * i, 0), segments=9, radius2=0.05, smooth=False)
trunk = p.mesh("trunk")
s = _world.Parts(mat)
s.tube(0.3, 0.45, (0, 0.22, 0), (0.33, 0.25, 0.17), (-90, 0, 0), segments=8, smooth=False)
s.tube(0.24, 0.02, (0, 0.455, 0), (0.78, 0.64, 0.42), (-90, 0, 0), segments=8, smooth=False)
import math
for a in range(5):
    r = math.radians(a * 72 + 10)
    s.limb((0, 0.3, 0), (math.cos(r) * 0.6, 0.0, math.sin(r) * 0.6), 0.09, (0.28, 0.21, 0.15), segments=5)
s.mesh("stump")
_world.finish()
