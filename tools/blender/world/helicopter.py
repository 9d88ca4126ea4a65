"""The transport helicopter: a rounded olive cabin with its glazed nose, the open side door, tail boom and fin, skids on struts, the main rotor ("rotor") and tail rotor ("tail_rotor") as nodes of their own so they can spin."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("helicopter")
olive = (0.29, 0.33, 0.21)
p.ball(1.3, (0, 1.9, 0.6), olive, scale=(1.0, 0.9, 2.0), segments=14, rings=9)
p.ball(1.0, (0, 1.95, 2.3), (0.16, 0.26, 0.32), scale=(0.95, 0.8, 0.8), segments=12, rings=8)
p.box((1.6, 0.2, 1.6), (0, 3.05, 0.4), olive, bevel=0.08)
p.tube(0.3, 0.5, (0, 3.3, 0.4), "gunmetal", (-90, 0, 0), segments=10)
p.tube(0.35, 6.0, (0, 2.3, -3.6), olive, segments=10, radius2=0.18)
p.box((0.12, 1.5, 0.9), (0, 3.0, -6.4), olive, (-20, 0, 0), bevel=0.04)
p.box((1.6, 0.08, 0.5), (0, 2.35, -5.9), olive, bevel=0.03)
p.box((0.05, 1.3, 1.5), (1.28, 1.8, 0.3), (0.08, 0.08, 0.09))
p.box((0.5, 0.45, 1.2), (0, 2.85, -0.6), olive, bevel=0.1)
for s in (-1, 1):
    p.tube(0.06, 4.0, (s * 1.1, 0.12, 0.5), "gunmetal", segments=8)
    p.limb((s * 1.1, 0.12, 1.5), (s * 0.7, 1.0, 1.3), 0.05, "gunmetal", segments=6)
    p.limb((s * 1.1, 0.12, -0.6), (s * 0.7, 1.0, -0.4), 0.05, "gunmetal", segments=6)
p.box((0.6, 0.3, 0.02), (0.9, 2.6, 0.5), (0.95, 0.95, 0.9))
body = p.mesh("helicopter_body")
r = _world.Parts(mat)
for a in (0, 90):
    r.box((11.0, 0.05, 0.35), (0, 0, 0), (0.12, 0.12, 0.13), (0, a, 0), bevel=0.02)
rotor = r.mesh("rotor")
_world.place(rotor, (0, 3.58, 0.4))
t = _world.Parts(mat)
t.box((0.04, 1.5, 0.18), (0, 0, 0), (0.12, 0.12, 0.13), bevel=0.01)
t.box((0.04, 0.18, 1.5), (0, 0, 0), (0.12, 0.12, 0.13), bevel=0.01)
tail = t.mesh("tail_rotor")
_world.place(tail, (0.2, 3.2, -6.6))
_world.finish()
