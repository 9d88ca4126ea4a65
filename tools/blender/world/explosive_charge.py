"""A demolition charge: three wrapped blocks taped together, a detonator with its wires and a red arming light ("light")."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("explosive_charge")
for i, x in enumerate((-0.09, 0.0, 0.09)):
    p.box((0.085, 0.06, 0.24), (x, 0.03, 0), (0.72, 0.66, 0.5), bevel=0.008)
for z in (-0.07, 0.07):
    p.box((0.29, 0.065, 0.03), (0, 0.033, z), "black", bevel=0.004)
p.box((0.08, 0.04, 0.06), (0, 0.08, 0.02), (0.2, 0.22, 0.16), bevel=0.006)
p.limb((0.02, 0.09, 0.03), (0.12, 0.08, 0.16), 0.004, (0.8, 0.15, 0.1), segments=4)
p.limb((-0.02, 0.09, 0.03), (0.1, 0.07, 0.18), 0.004, (0.15, 0.3, 0.7), segments=4)
p.mesh("explosive_charge")
glow = _world._kit.material("light", "white", emissive=(1.0, 0.1, 0.05))
lp = _world.Parts(glow)
lp.ball(0.012, (0.02, 0.105, 0.0), (1.0, 0.17, 0.1), segments=8, rings=5)
lp.mesh("light")
_world.finish()
