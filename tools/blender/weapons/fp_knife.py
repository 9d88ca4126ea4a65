"""The combat knife in the right fist: a ringed grip, the guard, a clip-point blade with its
edge bevel and spine; its clip "strike" is the blow, a wind-up and a slash across."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.tube(0.016, 0.11, (0, 0, 0), "polymer", segments=10)
    for z in (-0.035, 0.0, 0.035):
        p.tube(0.018, 0.008, (0, 0, z), "gunmetal", segments=10)
    p.tube(0.019, 0.014, (0, 0, -0.062), "steel", segments=10)
    p.box((0.075, 0.014, 0.014), (0, 0, 0.062), "steel", bevel=0.004)
    p.box((0.006, 0.032, 0.15), (0, 0.002, 0.145), "blade", bevel=0.001)
    p.box((0.003, 0.012, 0.15), (0, -0.018, 0.145), "steel", bevel=0.0)
    p.box((0.006, 0.03, 0.045), (0, -0.004, 0.228), "blade", (-28, 0, 0), bevel=0.001)
    p.box((0.007, 0.004, 0.1), (0, 0.019, 0.13), "gunmetal", bevel=0.0)


top, body = _fp.one_hand("fp_knife", build, grip=(0, -0.01, -0.01), pitch=75, clip_name="strike", keys={
    "top": [(0, {}), (0.12, {"at": (0.06, 0.06, -0.06), "euler": (-25, 25, 10)}),
            (0.24, {"at": (-0.16, -0.02, 0.2), "euler": (35, -45, -25)}),
            (0.32, {"at": (-0.2, -0.06, 0.16), "euler": (40, -55, -30)}), (0.5, {})]})
_fp.attach("blade_tip", (0, 0, 0.25), body)
_fp.finish(top)
