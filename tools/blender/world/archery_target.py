"""A straw archery boss 1.2 m across on a wooden easel: the face in white, black, blue, red and gold rings."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("archery_target")
p.tube(0.62, 0.3, (0, 1.3, 0), (0.76, 0.66, 0.4), (15, 0, 0), segments=20)
rings = [(0.6, (0.92, 0.92, 0.9)), (0.48, (0.1, 0.1, 0.1)), (0.36, (0.2, 0.45, 0.8)), (0.24, (0.8, 0.16, 0.12)), (0.12, (0.98, 0.8, 0.2))]
import math
for i, (r, c) in enumerate(rings):
    z = 0.152 + 0.004 * i
    p.tube(r, 0.01, (0, 1.3 + z * math.sin(math.radians(15)), z * math.cos(math.radians(15))), c, (15, 0, 0), segments=20)
for x in (-0.5, 0.5):
    p.limb((x, 0, 0.3), (x * 0.6, 2.0, -0.05), 0.04, "wood", segments=6)
p.limb((0, 0, -0.8), (0, 1.9, -0.15), 0.04, "wood_dark", segments=6)
p.mesh("archery_target")
_world.finish()
