"""The acted clips of the training island's people, on the soldiers' rig: the drill sergeant's
talk and at-ease, the recruits at attention, the drop's actor seated in the helicopter's door and
jumping down, and the commando's death. Poses as in _soldier (game Euler degrees per joint,
"root" moves the hips in metres); the joints are listed in docs/soldier-rig.md.
"""
from _soldier import HOLD, P, clip, fall_back

# Standing straight, arms hanging at the sides: the rest pose with the hands in a little.
STAND = {"UpperArm_L": (0, 0, 4), "UpperArm_R": (0, 0, -4), "Forearm_L": (-6, 0, 0), "Forearm_R": (-6, 0, 0)}
# Feet a little apart, the sergeant's stance.
FEET = {"Thigh_L": (0, 0, -4), "Thigh_R": (0, 0, 4), "Shin_L": (0, 0, 4), "Shin_R": (0, 0, -4)}
# Hands behind the back: the upper arms back and in, the forearms folded across the small of it.
AT_EASE = P(FEET, UpperArm_L=(22, 0, 8), UpperArm_R=(22, 0, -8), Forearm_L=(-10, 0, 62), Forearm_R=(-10, 0, -62))


def acts(arm):
    # The sergeant at ease: breathing, a slow look along the line.
    clip(arm, "at_ease", [(0, P(AT_EASE, Head=(0, 4, 0))), (1.0, P(AT_EASE, Chest=(2, 0, 0), Head=(-1, -4, 0))),
                          (2.0, P(AT_EASE, Head=(0, 4, 0)))], "Loop")
    # Talking: the right hand beats the words, the head nods with them, the left hand on the hip.
    hip = dict(UpperArm_L=(-5, 0, -32), Forearm_L=(-20, 0, 75))
    talk = P(FEET, **hip, UpperArm_R=(-35, 0, -6), Forearm_R=(-45, 0, 0))
    beat = P(talk, UpperArm_R=(-55, -10, -10), Forearm_R=(-70, 0, 0))
    clip(arm, "talk", [(0, talk), (0.4, P(beat, Head=(6, 4, 0), Chest=(3, 3, 0))),
                       (0.8, P(talk, Head=(-2, -3, 0), Chest=(2, 4, 0))), (1.2, P(beat, Head=(5, 2, 0), Chest=(3, 2, 0))),
                       (1.6, talk)], "Loop")
    # Talking 2: pointing down the line of recruits with the arm straight, the left fist on the hip.
    point = P(FEET, **hip, UpperArm_R=(-85, -5, 0), Forearm_R=(-4, 0, 0), Head=(-3, 0, 0))
    clip(arm, "talk2", [(0, point), (0.5, P(point, UpperArm_R=(-92, -25, 0), Chest=(3, -4, 0), Head=(2, -6, 0))),
                        (1.0, P(point, UpperArm_R=(-84, 20, 0), Chest=(4, 8, 0), Head=(4, 10, 0))),
                        (1.5, P(point, UpperArm_R=(-92, -10, 0), Chest=(3, -2, 0))), (2.0, point)], "Loop")
    # The recruits at attention: straight, arms at the sides, a slow breath.
    clip(arm, "attention", [(0, P(STAND, Head=(-2, 0, 0))), (1.2, P(STAND, Chest=(1.2, 0, 0), Head=(-1, 0, 0))),
                            (2.4, P(STAND, Head=(-2, 0, 0)))], "Loop")
    # In the helicopter's door: sitting on the floor, thighs along it, shins over the edge, the
    # rifle across the lap, a look out at the island.
    sit = P(HOLD, root=(0, -0.78, 0), Spine=(-6, 0, 0), Thigh_L=(-86, 0, -3), Thigh_R=(-84, 0, 3),
            Shin_L=(80, 0, 0), Shin_R=(72, 0, 0), Foot_L=(-5, 0, 0), Foot_R=(-5, 0, 0),
            UpperArm_R=(-30, -25, 0), Forearm_R=(-40, 0, 0))
    clip(arm, "seated", [(0, sit), (1.0, P(sit, Head=(4, -6, 0), Chest=(1, 22, 0))), (2.0, sit)], "Loop")
    # The jump down: knees up, arms out for balance, then the landing crouch (held).
    air = P(HOLD, Spine=(-5, 0, 0), Thigh_L=(-60, 0, 0), Shin_L=(70, 0, 0), Thigh_R=(-30, 0, 0), Shin_R=(50, 0, 0),
            UpperArm_L=(-60, 0, -40))
    tuck = P(air, Spine=(10, 0, 0), Thigh_L=(-45, 0, 0), Shin_L=(60, 0, 0), Thigh_R=(-20, 0, 0), Shin_R=(40, 0, 0),
             root=(0, 0.05, 0))
    land = P(HOLD, root=(0, -0.28, 0.05), Spine=(25, 0, 0), Head=(-15, -13, 0), Thigh_L=(-70, 0, 0), Shin_L=(85, 0, 0),
             Foot_L=(-15, 0, 0), Thigh_R=(-25, 0, 0), Shin_R=(90, 0, 0), Foot_R=(-65, 0, 0), UpperArm_L=(-35, 0, -25))
    clip(arm, "jump", [(0, air), (0.3, tuck), (0.6, land)], "ClampForever")
    # The commando's death: shot, he falls onto his back and lies still.
    clip(arm, "death", fall_back(), "ClampForever")
