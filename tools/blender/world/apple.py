"""An apple that falls from the orchard trees: red and a little yellow, with its stalk and a leaf."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("apple")
p.ball(0.07, (0, 0.07, 0), (0.74, 0.14, 0.1), scale=(1, 0.9, 1), segments=12, rings=8)
p.ball(0.05, (0.03, 0.09, 0.03), (0.86, 0.55, 0.16), scale=(1, 0.8, 1), segments=8, rings=5)
p.limb((0, 0.12, 0), (0.01, 0.16, 0.005), 0.005, "wood_dark", segments=4)
p.box((0.04, 0.004, 0.02), (0.025, 0.155, 0.0), "green", (0, 0, -20), bevel=0.0)
p.mesh("apple")
_world.finish()
