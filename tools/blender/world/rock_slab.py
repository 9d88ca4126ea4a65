"""A low, wide rock slab: the stones along the paths and in the stream beds."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, _ = _world.start("rock_slab")
_world.facet_rock("rock_slab", mat, (2.2, 0.7, 1.6), seed=11, roughness=0.18)
_world.finish()
