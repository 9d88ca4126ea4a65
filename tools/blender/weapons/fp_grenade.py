"""A grenade in the right hand: the ribbed body, the spoon lever, the fuse and its pin ring; its
clip "throw" winds back, throws (the grenade leaves the hand: the game spawns the thrown one)
and the empty hand drops out of view and comes back with the next."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _fp  # noqa: E402


def build(p):
    p.ball(0.045, (0.0, 0.005, 0.03), "olive", scale=(1, 1.15, 1), segments=12, rings=8)
    for y in (-0.02, 0.005, 0.03):
        p.tube(0.046, 0.006, (0.0, 0.005 + y, 0.03), "olive_dark", (90, 0, 0), segments=12)
    p.tube(0.015, 0.022, (0.0, 0.06, 0.03), "gunmetal", (90, 0, 0), segments=10)
    p.box((0.014, 0.07, 0.008), (0.0, 0.045, 0.012), "steel", (-10, 0, 0), bevel=0.002)
    p.tube(0.012, 0.003, (0.022, 0.066, 0.03), "steel", (0, 90, 0), segments=10)


_hidden = {"scale": (0.001, 0.001, 0.001)}
top, body = _fp.one_hand("fp_grenade", build, grip=(0.01, -0.03, 0.0), pitch=0, clip_name="throw", held="grenade",
                         keys={
    "top": [(0, {}), (0.3, {"at": (0.06, 0.18, -0.22), "euler": (-55, 10, 0)}),
            (0.45, {"at": (-0.02, 0.06, 0.25), "euler": (45, -10, 0)}),
            (0.7, {"at": (0, -0.35, 0.05), "euler": (30, 0, 0)}), (0.85, {"at": (0, -0.35, 0.0)}), (1.0, {})],
    "grenade": [(0, {}), (0.42, {}), (0.44, _hidden), (0.84, _hidden), (0.86, {}), (1.0, {})]})
_fp.attach("release", (0.01, 0.0, 0.03), body)
_fp.finish(top)
