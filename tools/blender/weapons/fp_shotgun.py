"""The pump shotgun in the first-person hands: a long barrel over its magazine tube, a bead
sight, a ribbed wooden pump under the left hand, the receiver and a wooden stock. Its shells go
into the tube: the "magazine" is the shell the reload pushes in."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.tube(0.018, 0.55, (0, 0.03, 0.22), "gunmetal", segments=12)
    p.tube(0.011, 0.01, (0, 0.03, 0.496), "black", segments=10)
    p.tube(0.015, 0.42, (0, -0.008, 0.17), "gunmetal", segments=10)
    p.box((0.006, 0.008, 0.006), (0, 0.052, 0.48), "brass")
    p.box((0.055, 0.05, 0.14), (0, -0.008, 0.24), "wood", bevel=0.01)
    for i in range(5):
        p.box((0.057, 0.004, 0.008), (0, 0.012, 0.19 + 0.025 * i), "wood_dark", bevel=0.0)
    p.box((0.05, 0.075, 0.16), (0, 0.012, -0.04), "gunmetal", bevel=0.008)
    p.box((0.002, 0.03, 0.06), (0.026, 0.02, -0.03), "steel", bevel=0.0)
    p.box((0.012, 0.025, 0.05), (0, -0.035, -0.06), "steel")
    p.box((0.04, 0.06, 0.1), (0, -0.025, -0.16), "wood", (-10, 0, 0), bevel=0.01)
    p.box((0.045, 0.1, 0.22), (0, -0.05, -0.3), "wood", (-4, 0, 0), bevel=0.012)
    p.box((0.047, 0.104, 0.02), (0, -0.06, -0.415), "polymer", (-4, 0, 0), bevel=0.006)


def magazine(p):
    p.tube(0.011, 0.035, (0, -0.035, -0.01), "red", segments=10)
    p.tube(0.0115, 0.01, (0, -0.035, -0.032), "brass", segments=10)


_fp.gun("fp_shotgun", build, muzzle_z=0.495, sight=(0, 0.056, 0.48), mag_at=(0, -0.035, -0.01),
        left_grip=(0, -0.035, 0.24), kick=3.5, reload_s=2.4, mag_build=magazine,
        right_grip=(0, -0.05, -0.13), right_pitch=-25, flash_size=1.3, muzzle_y=0.03)
