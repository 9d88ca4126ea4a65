"""The submachine gun in the first-person hands: compact receiver with its rail, a stubby barrel
in a shroud, the long straight magazine the left hand holds, and a wire stock."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.box((0.05, 0.06, 0.26), (0, 0.01, 0.05), "gunmetal", bevel=0.008)
    p.box((0.022, 0.012, 0.2), (0, 0.046, 0.05), "polymer")
    for i in range(6):
        p.box((0.024, 0.005, 0.01), (0, 0.054, -0.03 + 0.035 * i), "gunmetal", bevel=0.0)
    p.box((0.006, 0.016, 0.01), (0, 0.06, 0.16), "steel")
    p.box((0.02, 0.016, 0.012), (0, 0.06, -0.06), "steel")
    p.tube(0.02, 0.08, (0, 0.02, 0.21), "polymer", segments=10)
    for i in range(3):  # cooling holes
        p.box((0.042, 0.008, 0.012), (0, 0.02, 0.19 + 0.025 * i), "black", bevel=0.0)
    p.tube(0.012, 0.1, (0, 0.02, 0.23), "steel", segments=10)
    p.tube(0.016, 0.03, (0, 0.02, 0.28), "gunmetal", segments=10)
    p.box((0.035, 0.1, 0.04), (0, -0.06, -0.04), "polymer", (-15, 0, 0), bevel=0.008)
    p.box((0.01, 0.006, 0.05), (0, -0.024, 0.0), "polymer")
    p.box((0.012, 0.012, 0.16), (0.018, 0.01, -0.15), "steel", bevel=0.002)
    p.box((0.012, 0.012, 0.16), (-0.018, 0.01, -0.15), "steel", bevel=0.002)
    p.box((0.03, 0.07, 0.015), (0, -0.01, -0.23), "polymer", bevel=0.005)


def magazine(p):
    p.box((0.028, 0.16, 0.034), (0, -0.09, 0.09), "gunmetal", bevel=0.004)
    p.box((0.032, 0.012, 0.04), (0, -0.17, 0.09), "polymer", bevel=0.003)


_fp.gun("fp_submachine_gun", build, muzzle_z=0.295, sight=(0, 0.07, -0.06), mag_at=(0, -0.09, 0.09),
        left_grip=(0, -0.1, 0.09), kick=0.7, reload_s=1.7, mag_build=magazine,
        right_grip=(0, -0.055, -0.045), left_pitch=0, flash_size=0.8)
