"""The player's own recruit in the cut scenes: training olive, a yellow band on the helmet."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _soldier  # noqa: E402

_soldier.main(_soldier.LOOKS["player"])
