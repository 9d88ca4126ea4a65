"""The acted clips of the training island's people, on the rig alone (see _acts.py and
docs/soldier-rig.md): at_ease, talk, talk2, attention, seated, jump and death. The game reads
them as soldier_acts@<name>."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _acts  # noqa: E402
import _kit  # noqa: E402
import _soldier  # noqa: E402

_kit.reset()
arm = _soldier.rig()
_acts.acts(arm)
_kit.export()
