"""A buried anti-personnel mine: the olive body just above the ground, its pressure cap and the blinking light (a node of its own, "light")."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("mine")
p.tube(0.3, 0.09, (0, 0.045, 0), (0.29, 0.32, 0.21), (-90, 0, 0), segments=16)
for i in range(8):
    import math
    a = math.radians(i * 45)
    p.box((0.05, 0.04, 0.04), (0.29 * math.cos(a), 0.05, 0.29 * math.sin(a)), (0.2, 0.22, 0.14), (0, -i * 45, 0), bevel=0.005)
p.tube(0.12, 0.05, (0, 0.11, 0), (0.19, 0.21, 0.12), (-90, 0, 0), segments=12)
p.tube(0.06, 0.02, (0, 0.14, 0), "steel", (-90, 0, 0), segments=10)
p.mesh("mine")
glow = _world._kit.material("light", "white", emissive=(1.0, 0.1, 0.05))
lp = _world.Parts(glow)
lp.ball(0.03, (0.06, 0.15, 0), (1.0, 0.17, 0.1), segments=8, rings=5)
lp.mesh("light")
_world.finish()
