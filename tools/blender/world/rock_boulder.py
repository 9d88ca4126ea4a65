"""A boulder about 1.6 m across: faceted stone, face by face a shade lighter or darker."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, _ = _world.start("rock_boulder")
_world.facet_rock("rock_boulder", mat, (1.6, 1.1, 1.4), seed=3)
_world.finish()
