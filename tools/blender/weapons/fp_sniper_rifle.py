"""The bolt-action sniper rifle in the first-person hands: a wooden stock with its cheek rest and
butt pad, the long barrel and its brake, the scope on two rings with turrets and glass at both
ends, the bolt with its knob and a short box magazine."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.box((0.05, 0.055, 0.32), (0, -0.01, 0.2), "wood", bevel=0.012)
    p.box((0.045, 0.05, 0.18), (0, 0.025, -0.02), "gunmetal", bevel=0.006)
    p.box((0.04, 0.07, 0.12), (0, -0.03, -0.14), "wood", (-12, 0, 0), bevel=0.012)
    p.box((0.048, 0.1, 0.24), (0, -0.04, -0.3), "wood", bevel=0.014)
    p.box((0.046, 0.025, 0.14), (0, 0.022, -0.29), "wood_dark", bevel=0.01)
    p.box((0.05, 0.105, 0.02), (0, -0.04, -0.43), "polymer", bevel=0.006)
    p.tube(0.012, 0.5, (0, 0.025, 0.45), "gunmetal", segments=12)
    p.box((0.034, 0.026, 0.05), (0, 0.025, 0.72), "gunmetal", bevel=0.004)
    for z in (0.708, 0.728):
        p.box((0.036, 0.006, 0.008), (0, 0.025, z), "black", bevel=0.0)
    p.tube(0.021, 0.22, (0, 0.09, 0.0), "polymer", segments=14)
    p.tube(0.021, 0.07, (0, 0.09, 0.14), "polymer", radius2=0.03, segments=14)
    p.tube(0.03, 0.04, (0, 0.09, 0.195), "polymer", segments=14)
    p.tube(0.026, 0.05, (0, 0.09, -0.13), "polymer", segments=14)
    p.tube(0.027, 0.004, (0, 0.09, 0.216), "glass", segments=14)
    p.tube(0.022, 0.004, (0, 0.09, -0.157), "glass", segments=14)
    p.tube(0.012, 0.03, (0, 0.115, 0.0), "gunmetal", (-90, 0, 0), segments=10)
    p.tube(0.012, 0.03, (0.03, 0.09, 0.0), "gunmetal", (0, 90, 0), segments=10)
    p.box((0.05, 0.05, 0.015), (0, 0.07, 0.06), "gunmetal", bevel=0.006)
    p.box((0.05, 0.05, 0.015), (0, 0.07, -0.06), "gunmetal", bevel=0.006)
    p.box((0.04, 0.01, 0.01), (0.04, 0.03, -0.07), "steel")
    p.ball(0.009, (0.062, 0.028, -0.07), "steel")
    p.box((0.012, 0.006, 0.05), (0, -0.035, -0.04), "gunmetal")


def magazine(p):
    p.box((0.035, 0.05, 0.07), (0, -0.055, 0.06), "gunmetal", bevel=0.004)


_fp.gun("fp_sniper_rifle", build, muzzle_z=0.745, sight=(0, 0.09, -0.16), mag_at=(0, -0.055, 0.06),
        left_grip=(0, -0.05, 0.22), kick=4.0, reload_s=2.6, mag_build=magazine,
        right_grip=(0, -0.055, -0.135), right_pitch=-20, muzzle_y=0.025)
