"""The clips every soldier shares, on the rig alone: idle, walk, run, aim, shoot, reload, hit,
crouch and three deaths (see docs/soldier-rig.md). The game reads them as soldier_clips@<name>."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _kit  # noqa: E402
import _soldier  # noqa: E402

_kit.reset()
arm = _soldier.rig()
_soldier.clips(arm)
_kit.export()
