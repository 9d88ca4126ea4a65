"""The soldiers' rifle: a rigid model held in the right hand and dropped on death as its own
object. Its origin is the grip, the barrel points forward (+Z in the game), and the empty
"muzzle" marks the barrel's end."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import _kit  # noqa: E402
import _parts  # noqa: E402

_kit.reset()
body = _kit.material("rifle", (1, 1, 1), roughness=0.6, metallic=0.2)
g = _kit.game
parts = [
    # receiver and barrel
    _kit.box("receiver", (0.05, 0.30, 0.07), at=g(0, 0.03, 0.06), rgb="gunmetal", mat=body,
             bevel=0.008),
    _kit.cylinder("barrel", 0.012, 0.36, at=g(0, 0.045, 0.38), rgb="steel", mat=body, axis="Y",
                  segments=8),
    _kit.cylinder("handguard", 0.024, 0.2, at=g(0, 0.035, 0.30), rgb="wood", mat=body, axis="Y",
                  segments=8),
    # stock, grip, magazine
    _kit.box("stock", (0.04, 0.24, 0.08), at=g(0, 0.0, -0.2), rgb="wood", mat=body, bevel=0.01),
    _kit.box("grip", (0.035, 0.04, 0.09), at=g(0, -0.035, 0.0), rgb="wood_dark", mat=body,
             bevel=0.006),
    _kit.box("magazine", (0.03, 0.05, 0.13), at=g(0, -0.04, 0.12), rgb="gunmetal", mat=body,
             bevel=0.005),
    _kit.box("sight", (0.012, 0.02, 0.03), at=g(0, 0.075, 0.04), rgb="black", mat=body),
]
# Colours on the vertices (see _parts.point_colours), so each piece keeps its own.
rifle = _parts.point_colours(_kit.join("soldier_rifle", parts), game_space=False)
_kit.empty("muzzle", at=g(0, 0.045, 0.56), parent=rifle)
_kit.export()
