"""The pistol in the first-person hands: slide with its serrations, sights and ejection port, the
polymer frame, the grip and its magazine base, the trigger and its guard; the left hand cups
the right."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.box((0.032, 0.034, 0.19), (0, 0.022, 0.05), "gunmetal", bevel=0.005)
    for i in range(6):  # rear serrations of the slide
        p.box((0.034, 0.028, 0.004), (0, 0.022, -0.03 + 0.008 * i), "polymer", bevel=0.0)
    p.box((0.03, 0.02, 0.15), (0, -0.003, 0.04), "polymer", bevel=0.004)
    p.tube(0.008, 0.012, (0, 0.022, 0.146), "steel", segments=10)
    p.tube(0.005, 0.014, (0, 0.022, 0.148), "black", segments=8)
    p.box((0.005, 0.01, 0.008), (0, 0.043, 0.135), "steel")
    p.box((0.026, 0.01, 0.008), (0, 0.043, -0.035), "steel")
    p.box((0.002, 0.014, 0.035), (0.0165, 0.026, 0.05), "steel", bevel=0.0)
    p.box((0.032, 0.11, 0.048), (0, -0.055, -0.02), "polymer", (-15, 0, 0), bevel=0.008)
    p.box((0.01, 0.006, 0.05), (0, -0.035, 0.03), "polymer")
    p.box((0.006, 0.02, 0.006), (0, -0.022, 0.025), "steel")


def magazine(p):
    p.box((0.026, 0.09, 0.04), (0, -0.06, -0.025), "gunmetal", (-15, 0, 0), bevel=0.003)
    p.box((0.034, 0.012, 0.052), (0, -0.11, -0.036), "gunmetal", (-15, 0, 0), bevel=0.003)


_fp.gun("fp_pistol", build, muzzle_z=0.155, sight=(0, 0.05, -0.035), mag_at=(0, -0.08, -0.03),
        left_grip=(-0.02, -0.07, -0.005), kick=1.6, reload_s=1.3, mag_build=magazine,
        right_grip=(0, -0.05, -0.022), flash_size=0.7, muzzle_y=0.022)
