"""The light machine gun in the first-person hands: heavy receiver with its olive feed cover, a
finned barrel with carry handle and folded bipod, the ammunition box the reload swaps, and a
polymer stock."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.box((0.07, 0.09, 0.42), (0, 0.01, 0.03), "gunmetal", bevel=0.01)
    p.box((0.074, 0.022, 0.16), (0, 0.064, 0.02), "olive", bevel=0.006)
    p.box((0.02, 0.02, 0.03), (0, 0.08, -0.1), "gunmetal")
    p.tube(0.018, 0.34, (0, 0.02, 0.41), "gunmetal", segments=12)
    for i in range(5):
        p.tube(0.025, 0.01, (0, 0.02, 0.29 + 0.03 * i), "steel", segments=12)
    p.tube(0.022, 0.05, (0, 0.02, 0.58), "gunmetal", segments=10)
    p.tube(0.013, 0.01, (0, 0.02, 0.606), "black", segments=10)
    p.box((0.015, 0.03, 0.12), (0, 0.095, 0.16), "polymer", bevel=0.005)
    p.box((0.012, 0.03, 0.012), (0, 0.075, 0.11), "polymer")
    p.box((0.012, 0.03, 0.012), (0, 0.075, 0.21), "polymer")
    p.box((0.012, 0.012, 0.16), (0.015, -0.01, 0.44), "steel", (8, 0, 0), bevel=0.002)
    p.box((0.012, 0.012, 0.16), (-0.015, -0.01, 0.44), "steel", (8, 0, 0), bevel=0.002)
    p.box((0.035, 0.1, 0.04), (0, -0.07, -0.1), "polymer", (-15, 0, 0), bevel=0.008)
    p.box((0.05, 0.09, 0.2), (0, -0.01, -0.27), "polymer", bevel=0.012)


def magazine(p):
    p.box((0.11, 0.1, 0.12), (-0.06, -0.08, 0.06), "olive", bevel=0.008)
    p.box((0.112, 0.012, 0.122), (-0.06, -0.035, 0.06), "olive_dark", bevel=0.003)
    p.box((0.05, 0.01, 0.02), (-0.06, -0.13, 0.06), "steel")


_fp.gun("fp_light_machine_gun", build, muzzle_z=0.61, sight=(0, 0.1, -0.1), mag_at=(-0.06, -0.08, 0.06),
        left_grip=(0.01, -0.03, 0.2), kick=0.9, reload_s=3.8, mag_build=magazine,
        right_grip=(0, -0.065, -0.105), flash_size=1.2)
