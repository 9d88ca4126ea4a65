"""The recruits on the drill line: plain training olive, helmet."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _soldier  # noqa: E402

_soldier.main(_soldier.LOOKS["recruit"])
