"""A broadleaf tree about 6 m tall: a trunk that forks into two limbs under a crown of faceted leaf clumps in several greens."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

import random

mat, p = _world.start("tree_round")
rnd = random.Random(9)
p.tube(0.24, 3.2, (0, 1.6, 0), (0.36, 0.27, 0.19), (-90, 0, 0), segments=7, radius2=0.16, smooth=False)
p.limb((0, 3.0, 0), (0.8, 4.2, 0.3), 0.12, (0.36, 0.27, 0.19), segments=6)
p.limb((0, 3.0, 0), (-0.7, 4.4, -0.4), 0.12, (0.36, 0.27, 0.19), segments=6)
mat2 = mat
clumps = [((0, 4.9, 0), 1.9), ((1.1, 4.4, 0.5), 1.3), ((-1.0, 4.6, -0.6), 1.4), ((0.2, 5.6, -0.5), 1.2), ((-0.3, 4.3, 1.0), 1.1)]
for i, (at, r) in enumerate(clumps):
    _world.facet_rock(f"clump{i}", mat2, (2 * r, 1.6 * r, 2 * r), seed=20 + i, detail=1, roughness=0.2,
                      palette=[(0.25, 0.42, 0.21), (0.29, 0.47, 0.23), (0.22, 0.37, 0.19), (0.32, 0.5, 0.25)],
                      flat_base=False, at=(at[0], at[1] - 0.8 * r, at[2]))
p.mesh("trunk")
# The crown is a mesh of its own: joined with the trunk it would lose its colours.
_world._kit.join("crown", [o for o in _world.bpy.data.objects if o.name.startswith("clump")])
_world.finish()
