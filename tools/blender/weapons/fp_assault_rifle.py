"""The assault rifle in the first-person hands: olive receiver with its top rail, rear and front
sights, a ribbed handguard, flash hider, a curved magazine and a skeleton stock."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.box((0.055, 0.07, 0.30), (0, 0.01, 0.0), "olive", bevel=0.008)
    p.box((0.026, 0.012, 0.34), (0, 0.052, 0.05), "polymer")
    for i in range(9):  # the rail's cross slots
        p.box((0.028, 0.006, 0.012), (0, 0.06, -0.1 + 0.035 * i), "gunmetal", bevel=0.001)
    p.box((0.024, 0.03, 0.025), (0, 0.072, -0.08), "gunmetal")
    p.box((0.006, 0.012, 0.008), (-0.008, 0.09, -0.08), "steel")
    p.box((0.006, 0.012, 0.008), (0.008, 0.09, -0.08), "steel")
    p.box((0.062, 0.062, 0.2), (0, 0.012, 0.25), "polymer", bevel=0.012)
    for i in range(5):  # handguard ribs
        p.box((0.064, 0.006, 0.02), (0, 0.043, 0.17 + 0.04 * i), "gunmetal", bevel=0.002)
    p.tube(0.011, 0.2, (0, 0.02, 0.43), "gunmetal", segments=10)
    p.box((0.008, 0.05, 0.012), (0, 0.05, 0.42), "gunmetal")
    p.tube(0.017, 0.05, (0, 0.02, 0.53), "gunmetal", segments=10)
    p.tube(0.012, 0.01, (0, 0.02, 0.556), "black", segments=10)
    p.box((0.036, 0.1, 0.042), (0, -0.07, -0.07), "polymer", (-15, 0, 0), bevel=0.008)
    p.box((0.012, 0.006, 0.06), (0, -0.03, -0.02), "gunmetal")
    p.box((0.006, 0.02, 0.006), (0, -0.024, -0.01), "steel")
    p.box((0.012, 0.014, 0.03), (0.03, 0.02, 0.02), "gunmetal")  # charging handle
    p.box((0.045, 0.07, 0.06), (0, -0.005, -0.18), "polymer", bevel=0.01)
    p.box((0.02, 0.02, 0.16), (0, 0.02, -0.27), "polymer")
    p.box((0.02, 0.02, 0.16), (0, -0.05, -0.27), "polymer", (6, 0, 0))
    p.box((0.048, 0.12, 0.035), (0, -0.02, -0.36), "polymer", bevel=0.01)


def magazine(p):
    p.box((0.032, 0.09, 0.06), (0, -0.065, 0.08), "gunmetal", (8, 0, 0), bevel=0.005)
    p.box((0.032, 0.08, 0.058), (0, -0.14, 0.1), "gunmetal", (24, 0, 0), bevel=0.005)
    p.box((0.036, 0.012, 0.064), (0, -0.18, 0.118), "polymer", (24, 0, 0), bevel=0.003)


_fp.gun("fp_assault_rifle", build, muzzle_z=0.56, sight=(0, 0.09, -0.08), mag_at=(0, -0.1, 0.09),
        left_grip=(0, -0.035, 0.26), kick=1.0, reload_s=2.0, mag_build=magazine, right_grip=(0, -0.07, -0.075))
