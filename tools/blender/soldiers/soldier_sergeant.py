"""The drill sergeant of the training island: campaign hat, rank on the sleeves, moustache, no pack."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _soldier  # noqa: E402

_soldier.main(_soldier.LOOKS["sergeant"])
