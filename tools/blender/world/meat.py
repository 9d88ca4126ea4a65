"""A roast joint on the cook table: the browned meat round its bone, the bone ends showing."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("meat")
p.ball(0.12, (0, 0.09, 0), (0.55, 0.28, 0.15), scale=(1.5, 0.75, 1.0), segments=12, rings=7)
p.ball(0.08, (0.05, 0.15, 0.02), (0.62, 0.34, 0.19), scale=(1.4, 0.6, 1.0), segments=10, rings=6)
p.limb((-0.28, 0.09, 0), (0.28, 0.09, 0), 0.025, (0.93, 0.9, 0.82), segments=8)
for x in (-0.29, 0.29):
    p.ball(0.035, (x, 0.09, 0), (0.93, 0.9, 0.82), segments=8, rings=5)
p.mesh("meat")
_world.finish()
