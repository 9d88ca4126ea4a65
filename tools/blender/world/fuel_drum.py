"""A steel fuel drum, olive with its ribs and two bungs; origin at its centre."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("fuel_drum")
p.tube(0.3, 0.9, (0, 0, 0), "olive", (-90, 0, 0), segments=16)
for y in (-0.45, -0.15, 0.15, 0.45):
    p.tube(0.31, 0.03, (0, y, 0), "olive_dark", (-90, 0, 0), segments=16)
for x in (-0.14, 0.14):
    p.tube(0.04, 0.03, (x, 0.46, 0.05), "steel", (-90, 0, 0), segments=10)
p.mesh("fuel_drum")
_world.finish()
