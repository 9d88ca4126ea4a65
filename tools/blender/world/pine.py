"""A pine about 7 m tall: a tapering trunk with root flares and four tiers of drooping faceted boughs, darker underneath."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

import random

mat, p = _world.start("pine")
rnd = random.Random(5)
h = 7.0
p.tube(0.22, h * 0.55, (0, h * 0.27, 0), (0.31, 0.23, 0.16), (-90, 0, 0), segments=7, radius2=0.1, smooth=False)
for a in range(4):
    import math
    r = math.radians(a * 90 + 20)
    p.limb((0, 0.35, 0), (math.cos(r) * 0.45, 0.0, math.sin(r) * 0.45), 0.08, (0.28, 0.21, 0.15), segments=5)
tiers = [(0.22, 0.33, 2.1), (0.4, 0.3, 1.7), (0.58, 0.27, 1.3), (0.74, 0.26, 0.85)]
for i, (y, th, rad) in enumerate(tiers):
    g = (0.17 + 0.02 * i, 0.33 + 0.03 * i, 0.18 + 0.01 * i)
    p.tube(rad, h * th, (0, h * y + h * th / 2, 0), g, (-90, rnd.uniform(0, 40), 0), segments=9, radius2=0.05, smooth=False)
    p.tube(rad * 1.02, 0.12, (0, h * y + 0.06, 0), tuple(c * 0.7 for c in g), (-90, 0, 0), segments=9, smooth=False)
p.mesh("pine")
_world.finish()
