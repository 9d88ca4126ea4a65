"""The soldier: one mesh skinned to the shared rig, in the uniform of a side, and the rig's clips.

Every soldier model (the sides, the drill sergeant, the commando) is `build(look)` on the same
skeleton, so the clips of soldier_clips.glb drive all of them. Coordinates below are the game's
(X right, Y up, Z forward, metres, feet on the ground at the origin); _kit.game() turns them into
Blender's. The joints and clips are listed in docs/soldier-rig.md.
"""
import math

import bpy
from mathutils import Matrix, Quaternion, Vector

import _kit
from _parts import point_colours

g = _kit.game

# name, parent, head, tail (game space)
BONES = [
    ("Hips", None, (0, 0.95, 0), (0, 1.05, 0)),
    ("Spine", "Hips", (0, 1.05, 0), (0, 1.22, 0)),
    ("Chest", "Spine", (0, 1.22, 0), (0, 1.44, 0)),
    ("Neck", "Chest", (0, 1.44, 0), (0, 1.54, 0)),
    ("Head", "Neck", (0, 1.54, 0), (0, 1.78, 0)),
    ("UpperArm_L", "Chest", (-0.22, 1.41, 0), (-0.22, 1.13, 0)),
    ("Forearm_L", "UpperArm_L", (-0.22, 1.13, 0), (-0.22, 0.89, 0)),
    ("Hand_L", "Forearm_L", (-0.22, 0.89, 0), (-0.22, 0.80, 0)),
    ("UpperArm_R", "Chest", (0.22, 1.41, 0), (0.22, 1.13, 0)),
    ("Forearm_R", "UpperArm_R", (0.22, 1.13, 0), (0.22, 0.89, 0)),
    ("Hand_R", "Forearm_R", (0.22, 0.89, 0), (0.22, 0.80, 0)),
    ("Thigh_L", "Hips", (-0.1, 0.93, 0), (-0.1, 0.51, 0)),
    ("Shin_L", "Thigh_L", (-0.1, 0.51, 0), (-0.1, 0.09, 0)),
    ("Foot_L", "Shin_L", (-0.1, 0.09, 0), (-0.1, 0.04, 0.14)),
    ("Thigh_R", "Hips", (0.1, 0.93, 0), (0.1, 0.51, 0)),
    ("Shin_R", "Thigh_R", (0.1, 0.51, 0), (0.1, 0.09, 0)),
    ("Foot_R", "Shin_R", (0.1, 0.09, 0), (0.1, 0.04, 0.14)),
]
HEAD = {b[0]: Vector(b[2]) for b in BONES}
PARENT = {b[0]: b[1] for b in BONES}


def shade(hex_colour, k):
    r, gg, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(c * k))) for c in (r, gg, b))


def rig():
    return _kit.armature("Rig", [(n, p, g(*h), g(*t)) for n, p, h, t in BONES])


def _parts(look, far):
    """(bone, object) pairs of the body's pieces; `far` leaves out the small ones and rounds
    with fewer sides."""
    seg = 6 if far else 8
    shirt, trousers, skin = look["shirt"], look["trousers"], look["skin"]
    vest = look.get("vest", shade(shirt, 0.72))
    boots, gloves = "#2a2520", look.get("gloves", "#2b2722")
    m = _kit.material("soldier", (1, 1, 1), roughness=0.85)
    out = []

    def add(bone, obj):
        # Flat faces: the island's low-poly look, and the same bytes on every export (Blender's
        # smooth normals of a skinned mesh differ in their last bits from run to run).
        _kit.shade(obj, False)
        out.append((bone, obj))

    bev = 0 if far else 0.02
    # pelvis and belt
    add("Hips", _kit.box("pelvis", (0.34, 0.22, 0.2), at=g(0, 0.96, 0), rgb=trousers, mat=m, bevel=bev))
    add("Hips", _kit.box("belt", (0.36, 0.24, 0.06), at=g(0, 1.05, 0), rgb=look.get("belt", "#3b3426"), mat=m,
                         bevel=0 if far else 0.01))
    # torso: waist and chest with the vest, the pack on the back
    add("Spine", _kit.box("waist", (0.34, 0.21, 0.2), at=g(0, 1.14, 0), rgb=shirt, mat=m, bevel=bev))
    add("Chest", _kit.box("chest", (0.42, 0.24, 0.26), at=g(0, 1.32, 0), rgb=shirt, mat=m, bevel=0 if far else 0.04))
    add("Chest", _kit.box("vest", (0.44, 0.26, 0.2), at=g(0, 1.28, 0.0), rgb=vest, mat=m, bevel=bev))
    if look.get("pack", True):
        add("Chest", _kit.box("pack", (0.3, 0.13, 0.34), at=g(0, 1.3, -0.18), rgb=look.get("pack_colour", shade(trousers, 1.05)),
                              mat=m, bevel=0 if far else 0.03))
    if not far:
        for x in (-0.11, 0.11):
            add("Chest", _kit.box("pouch", (0.1, 0.05, 0.1), at=g(x, 1.22, 0.13), rgb=shade(vest, 0.85), mat=m,
                                  bevel=0.01))
        add("Chest", _kit.box("collar", (0.24, 0.18, 0.05), at=g(0, 1.44, 0), rgb=shade(shirt, 0.9), mat=m, bevel=0.01))
        if look.get("stripes"):
            add("Chest", _kit.box("stripes", (0.2, 0.02, 0.04), at=g(0, 1.38, 0.14), rgb=look["stripes"], mat=m))
    # neck and head
    add("Chest", _kit.cylinder("neck", 0.055, 0.12, at=g(0, 1.5, 0), rgb=shade(skin, 0.9), mat=m, segments=seg))
    add("Head", _kit.sphere("face", 0.115, at=g(0, 1.64, 0.01), rgb=skin, mat=m, segments=seg, rings=max(4, seg // 2 + 2),
                            scale=(0.92, 1.0, 1.08)))
    if not far:
        add("Head", _kit.box("nose", (0.03, 0.04, 0.05), at=g(0, 1.63, 0.12), rgb=shade(skin, 0.9), mat=m, bevel=0.008))
        for x in (-0.042, 0.042):
            add("Head", _kit.box("eye", (0.028, 0.012, 0.016), at=g(x, 1.665, 0.105), rgb="#1b1b1b", mat=m))
        add("Head", _kit.box("jaw", (0.16, 0.1, 0.06), at=g(0, 1.575, 0.03), rgb=shade(skin, 0.95), mat=m, bevel=0.02))
        if look.get("moustache"):
            add("Head", _kit.box("moustache", (0.075, 0.018, 0.02), at=g(0, 1.6, 0.118), rgb=look["moustache"], mat=m,
                                 bevel=0.005))
    hat = look.get("hat", "helmet")
    hc = look["helmet"]
    if hat == "helmet":
        add("Head", _kit.sphere("helmet", 0.145, at=g(0, 1.68, -0.005), rgb=hc, mat=m, segments=seg,
                                rings=max(4, seg // 2 + 2), scale=(1.0, 1.02, 0.78)))
        add("Head", _kit.cylinder("brim", 0.16, 0.022, at=g(0, 1.67, -0.005), rgb=shade(hc, 0.85), mat=m, segments=seg))
        if look.get("band") and not far:
            add("Head", _kit.cylinder("band", 0.148, 0.04, at=g(0, 1.71, -0.005), rgb=look["band"], mat=m, segments=seg))
    elif hat == "cap":
        add("Head", _kit.cylinder("cap", 0.125, 0.09, at=g(0, 1.73, -0.005), rgb=hc, mat=m, segments=seg,
                                  radius2=0.115))
        add("Head", _kit.box("peak", (0.2, 0.02, 0.1), at=g(0, 1.69, 0.12), rgb=shade(hc, 0.8), mat=m,
                             bevel=0 if far else 0.008))
    elif hat == "drill":
        # The drill sergeant's campaign hat: a wide flat brim, a tall crown pinched at the top.
        add("Head", _kit.cylinder("brim", 0.21, 0.014, at=g(0, 1.705, 0.0), rgb=shade(hc, 0.9), mat=m,
                                  segments=seg + 4))
        add("Head", _kit.cylinder("crown", 0.118, 0.11, at=g(0, 1.765, -0.005), rgb=hc, mat=m, segments=seg,
                                  radius2=0.085))
        if not far:
            add("Head", _kit.cylinder("hat_band", 0.12, 0.025, at=g(0, 1.725, -0.005), rgb=look.get("band", "#2b2418"),
                                      mat=m, segments=seg))
    elif hat == "beret":
        add("Head", _kit.sphere("beret", 0.13, at=g(0.02, 1.73, -0.01), rgb=hc, mat=m, segments=seg, rings=6,
                                scale=(1.05, 1.05, 0.45)))
    # arms
    for side, x in (("L", -0.22), ("R", 0.22)):
        add("UpperArm_" + side, _kit.sphere("shoulder", 0.075, at=g(x, 1.39, 0), rgb=shade(shirt, 0.9), mat=m,
                                            segments=seg, rings=max(4, seg // 2)))
        add("UpperArm_" + side, _kit.cylinder("sleeve", 0.062, 0.28, at=g(x, 1.26, 0), rgb=shirt, mat=m, segments=seg,
                                              radius2=0.056))
        if look.get("chevrons") and not far:
            # Rank on both sleeves, on the outside of the upper arm.
            for y in (1.3, 1.265):
                add("UpperArm_" + side, _kit.box("chevron", (0.012, 0.09, 0.018), at=g(x * 1.285, y, 0),
                                                 rgb=look["chevrons"], mat=m))
        if look.get("armband") and side == "L" and not far:
            add("UpperArm_L", _kit.cylinder("armband", 0.066, 0.06, at=g(x, 1.3, 0), rgb=look["armband"], mat=m,
                                            segments=seg))
        add("Forearm_" + side, _kit.cylinder("forearm", 0.054, 0.24, at=g(x, 1.01, 0), rgb=shirt, mat=m, segments=seg,
                                             radius2=0.047))
        if not far:
            add("Forearm_" + side, _kit.cylinder("cuff", 0.056, 0.04, at=g(x, 0.91, 0), rgb=shade(shirt, 0.8), mat=m,
                                                 segments=seg))
        add("Forearm_" + side, _kit.box("hand", (0.07, 0.09, 0.11), at=g(x, 0.84, 0.005), rgb=gloves, mat=m,
                                     bevel=0 if far else 0.02))
    # legs
    for side, x in (("L", -0.1), ("R", 0.1)):
        add("Thigh_" + side, _kit.cylinder("thigh", 0.085, 0.44, at=g(x, 0.72, 0), rgb=trousers, mat=m, segments=seg,
                                           radius2=0.07))
        if not far:
            add("Thigh_" + side, _kit.box("pocket", (0.04, 0.1, 0.12), at=g(x * 1.9, 0.7, 0.0), rgb=shade(trousers, 0.85),
                                          mat=m, bevel=0.01))
        add("Shin_" + side, _kit.cylinder("shin", 0.068, 0.34, at=g(x, 0.32, 0), rgb=trousers, mat=m, segments=seg,
                                          radius2=0.06))
        add("Shin_" + side, _kit.cylinder("boot_top", 0.068, 0.14, at=g(x, 0.12, 0), rgb=boots, mat=m, segments=seg))
        add("Shin_" + side, _kit.box("boot", (0.11, 0.27, 0.09), at=g(x, 0.045, 0.045), rgb=boots, mat=m,
                                     bevel=0 if far else 0.02))
    return out


def _body(name, arm, look, far):
    pairs = _parts(look, far)
    for bone, obj in pairs:
        _kit.bind_rigid(obj, arm, bone)
    # Colours on the vertices: Blender 3.4's exporter reads face-corner colours by vertex number
    # and would hand one piece's colour to the next (faces in the shirt's colour).
    body = point_colours(_kit.join(name, [o for _, o in pairs]), game_space=False)
    _kit.skin(body, arm)
    return body


def build(look):
    """The rig, the near body "Body", the far body "Body_far" and the attachment point hand_R
    (the rifle's grip: the rifle points along the hand, forward when the forearm is level)."""
    arm = rig()
    _body("Body", arm, look, far=False)
    _body("Body_far", arm, look, far=True)
    hand = _kit.empty("hand_R")
    hand.parent = arm
    hand.parent_type = "BONE"
    hand.parent_bone = "Hand_R"
    bpy.context.view_layer.update()
    # The grip in the palm; at rest (arm hanging) the rifle points down the arm with its sight
    # forward, so it points ahead, sight up, whenever the forearm is level.
    hand.matrix_world = Matrix.Translation(g(0.22, 0.835, 0.01)) @ _rot((90, 0, 0)).to_matrix().to_4x4()
    return arm


# --- clips -----------------------------------------------------------------------------------

# The game's Euler degrees (x pitch, y yaw, z roll, applied z, x, y) as a rotation in Blender.
_G2B = Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))


def _rot(e):
    x, y, z = (math.radians(a) for a in e)
    q = Quaternion((0, 1, 0), y) @ Quaternion((1, 0, 0), x) @ Quaternion((0, 0, 1), z)
    m = _G2B @ q.to_matrix() @ _G2B.transposed()
    return m.to_quaternion()


def _pose(arm, pose):
    """Sets the pose: `pose` maps bone -> game Euler degrees of its turn about its head (in the
    rest axes, after its parent's), and "root" -> game-space offset of the hips."""
    rest = {b.name: b.matrix_local.copy() for b in arm.data.bones}
    world = {}
    posed_head = {}
    for name, parent, _, _ in BONES:
        local = _rot(pose.get(name, (0, 0, 0)))
        if parent is None:
            w = local
            head = g(*HEAD[name]) + g(*pose.get("root", (0, 0, 0)))
        else:
            w = world[parent] @ local
            ph = g(*HEAD[parent])
            head = posed_head[parent] + world[parent] @ (g(*HEAD[name]) - ph)
        world[name] = w
        posed_head[name] = head
        r = rest[name]
        m = Matrix.Translation(head) @ w.to_matrix().to_4x4() @ Matrix.Translation(-r.to_translation()) @ r
        pb = arm.pose.bones[name]
        pb.rotation_mode = "QUATERNION"
        pb.matrix = m
        bpy.context.view_layer.update()


def clip(arm, name, keys, wrap, fps=30):
    """An action `name` from keys [(seconds, pose)], sampled by the exporter; `wrap` is the
    game's wrap mode (Loop, Once, ClampForever)."""
    act = bpy.data.actions.new(name)
    act["wrapMode"] = wrap
    arm.animation_data_create()
    arm.animation_data.action = act
    for t, pose in keys:
        _pose(arm, pose)
        f = round(t * fps)
        for name_, _, _, _ in BONES:
            pb = arm.pose.bones[name_]
            pb.keyframe_insert("rotation_quaternion", frame=f)
            pb.keyframe_insert("location", frame=f)
    for fc in act.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = "BEZIER"
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, act)
    arm.animation_data.action = None
    return act


# --- the rig's poses (game Euler degrees per bone; "root" moves the hips in metres) ----------

HOLD = {"Chest": (0, 25, 0), "Neck": (0, -12, 0), "Head": (0, -13, 0),
        "UpperArm_R": (-15, -25, 0), "Forearm_R": (-65, 0, 0),
        "UpperArm_L": (-42, 0, 22), "Forearm_L": (-55, 0, 0)}
AIM = {"Chest": (0, 35, 0), "Neck": (0, -18, 0), "Head": (6, -17, 0),
       "UpperArm_R": (-25, -35, 0), "Forearm_R": (-67, 0, 0),
       "UpperArm_L": (-58, 0, 26), "Forearm_L": (-42, 0, 0)}


def P(base, **over):
    d = dict(base)
    for k, v in over.items():
        d[k] = v
    return d


def stride(base, thigh, shin, bob, lean, arm_swing=0):
    """The four keys of one stride (left foot forward, passing, right forward, passing)."""
    a = P(base, Thigh_L=(-thigh, 0, 0), Shin_L=(shin * 0.15, 0, 0), Thigh_R=(thigh * 0.8, 0, 0),
          Shin_R=(shin * 0.6, 0, 0), Foot_R=(-10, 0, 0), Spine=(lean, 0, 0), root=(0, 0, 0))
    b = P(base, Thigh_L=(0, 0, 0), Shin_L=(shin * 0.2, 0, 0), Thigh_R=(-thigh * 0.3, 0, 0), Shin_R=(shin, 0, 0),
          Spine=(lean, 0, 0), root=(0, bob, 0))
    c = P(base, Thigh_R=(-thigh, 0, 0), Shin_R=(shin * 0.15, 0, 0), Thigh_L=(thigh * 0.8, 0, 0),
          Shin_L=(shin * 0.6, 0, 0), Foot_L=(-10, 0, 0), Spine=(lean, 0, 0), root=(0, 0, 0))
    d = P(base, Thigh_R=(0, 0, 0), Shin_R=(shin * 0.2, 0, 0), Thigh_L=(-thigh * 0.3, 0, 0), Shin_L=(shin, 0, 0),
          Spine=(lean, 0, 0), root=(0, bob, 0))
    if arm_swing:
        a["UpperArm_L"] = (HOLD["UpperArm_L"][0] + arm_swing, 0, 22)
        c["UpperArm_L"] = (HOLD["UpperArm_L"][0] - arm_swing, 0, 22)
    return a, b, c, d


CROUCH = P(AIM, root=(0, -0.42, 0), Thigh_L=(-95, 0, 0), Shin_L=(92, 0, 0), Foot_L=(3, 0, 0),
           Thigh_R=(-8, 0, 0), Shin_R=(98, 0, 0), Foot_R=(-40, 0, 0), Spine=(10, 0, 0))


# Deaths end still, lying on the ground with the hips about 0.15 m up.
LIMP = {"Thigh_L": (-8, 0, 0), "Shin_L": (12, 0, 0), "Thigh_R": (-3, 0, -6), "Shin_R": (6, 0, 0),
        "Foot_L": (30, 0, 0), "Foot_R": (30, 0, 0)}


def fall_back():
    """The keys of a fall onto the back (death1, and the commando's death)."""
    back = P(LIMP, Hips=(-90, 0, 0), root=(0, -0.8, -0.75), UpperArm_L=(-20, 0, -75), Forearm_L=(-10, 0, 0),
             UpperArm_R=(-30, 0, 80), Forearm_R=(-25, 0, 0), Head=(-10, 25, 0))
    return [(0, HOLD),
            (0.2, P(HOLD, Chest=(-25, 20, 0), Head=(-25, 0, 0), root=(0, -0.05, -0.1))),
            (0.55, P(back, Hips=(-45, 0, 0), root=(0, -0.38, -0.35), Thigh_L=(-30, 0, 0), Shin_L=(40, 0, 0))),
            (1.0, P(back, root=(0, -0.79, -0.75))), (1.2, back)]


def clips(arm):
    """The clips every soldier shares."""
    clip(arm, "idle", [(0, HOLD), (0.7, P(HOLD, Chest=(2, 25, 0), Head=(0, -3, 0))),
                       (1.4, P(HOLD, Chest=(1, 25, 0), Head=(0, -22, 0))), (2.0, HOLD)], "Loop")
    a, b, c, d = stride(HOLD, 26, 38, 0.025, 3, arm_swing=6)
    clip(arm, "walk", [(0, a), (0.25, b), (0.5, c), (0.75, d), (1.0, a)], "Loop")
    a, b, c, d = stride(HOLD, 44, 85, 0.05, 14, arm_swing=12)
    clip(arm, "run", [(0, a), (0.15, b), (0.3, c), (0.45, d), (0.6, a)], "Loop")
    clip(arm, "aim", [(0, AIM), (0.5, P(AIM, Chest=(1.5, 35, 0))), (1.0, AIM)], "Loop")
    kick = P(AIM, Chest=(-5, 35, 0), Forearm_R=(-76, 0, 0), Head=(2, -17, 0))
    clip(arm, "shoot", [(0, AIM), (0.08, kick), (0.2, P(AIM, Chest=(-1, 35, 0))), (0.5, AIM)], "Once")
    mag = P(HOLD, UpperArm_L=(-30, 0, 30), Forearm_L=(-75, 0, 0), Head=(15, -13, 0))
    pouch = P(HOLD, UpperArm_L=(-10, 0, 10), Forearm_L=(-40, 0, 0), Head=(20, -13, 0))
    clip(arm, "reload", [(0, HOLD), (0.35, mag), (0.8, pouch), (1.3, mag), (1.6, P(mag, Forearm_R=(-72, 0, 0))),
                         (2.0, HOLD)], "Once")
    hurt = P(HOLD, Spine=(-10, 0, 0), Chest=(-14, 30, 8), Head=(-18, -13, 0), root=(0, -0.03, -0.05))
    clip(arm, "hit", [(0, HOLD), (0.08, hurt), (0.4, HOLD)], "Once")
    clip(arm, "crouch", [(0, CROUCH), (0.5, P(CROUCH, Chest=(1.5, 35, 0))), (1.0, CROUCH)], "Loop")

    clip(arm, "death1", fall_back(), "ClampForever")
    knees = P(HOLD, root=(0, -0.4, 0.05), Thigh_L=(-45, 0, 0), Shin_L=(95, 0, 0), Thigh_R=(-40, 0, 0),
              Shin_R=(95, 0, 0), Spine=(20, 0, 0), Head=(20, 0, 0))
    face = P(LIMP, Hips=(88, 0, 0), root=(0, -0.8, 0.72), UpperArm_L=(-150, 0, -20), Forearm_L=(-20, 0, 0),
             UpperArm_R=(-40, 0, 40), Forearm_R=(-30, 0, 0), Head=(-10, 70, 0), Thigh_L=(5, 0, 0),
             Thigh_R=(-2, 0, 5))
    clip(arm, "death2", [(0, HOLD), (0.35, knees), (0.6, P(knees, Spine=(30, 0, 0))),
                         (1.0, P(face, Hips=(50, 0, 0), root=(0, -0.55, 0.35), Thigh_L=(-30, 0, 0),
                                 Shin_L=(60, 0, 0), Thigh_R=(-30, 0, 0), Shin_R=(60, 0, 0))),
                         (1.3, P(face, root=(0, -0.79, 0.72))), (1.5, face)], "ClampForever")
    side = P(LIMP, Hips=(5, -170, 88), root=(0, -0.77, 0.1), UpperArm_L=(-70, 0, 0), Forearm_L=(-40, 0, 0),
             UpperArm_R=(-30, 0, 20), Forearm_R=(-50, 0, 0), Thigh_L=(-35, 0, 0), Shin_L=(45, 0, 0),
             Thigh_R=(-20, 0, 0), Shin_R=(35, 0, 0), Head=(0, 0, -20))
    clip(arm, "death3", [(0, HOLD), (0.3, P(HOLD, Hips=(0, -60, 0), root=(0, -0.12, 0), Chest=(-10, 10, 0))),
                         (0.8, P(side, Hips=(0, -140, 45), root=(0, -0.5, 0.05))),
                         (1.15, P(side, root=(0, -0.76, 0.1))), (1.3, side)], "ClampForever")


# Uniforms by side: the enemy in desert brown with a red arm band, their general in dark grey
# with a red helmet band and gold stripes, guards in khaki, the player's allies in olive green.
LOOKS = {
    "enemy": {"shirt": "#7a6446", "trousers": "#5c4b35", "skin": "#c99a72", "helmet": "#4a3e2c",
              "armband": "#b3322a"},
    "general": {"shirt": "#3b3f46", "trousers": "#2c2f34", "skin": "#b98a66", "helmet": "#2a2c30", "hat": "cap",
                "band": "#b3322a", "stripes": "#d8b54a", "belt": "#1e1e1e", "armband": "#b3322a"},
    "guard": {"shirt": "#8a7a52", "trousers": "#5f5438", "skin": "#d0a27a", "helmet": "#54492f",
              "pack_colour": "#5a4c32", "armband": "#b3322a"},
    # Our side on the training island: the drill sergeant in his campaign hat with rank on his
    # sleeves, the recruits in plain training olive, the player's own recruit with a yellow band
    # on his helmet, and the commando of the mountain pass in a maroon beret and black vest.
    "sergeant": {"shirt": "#556b3a", "trousers": "#3f4f2c", "skin": "#b98a66", "helmet": "#8a6f45", "hat": "drill",
                 "band": "#3b2a1a", "chevrons": "#e3c04a", "moustache": "#3a2a1c", "belt": "#2b2418", "pack": False,
                 "vest": "#4a5e33"},
    "recruit": {"shirt": "#6a7a45", "trousers": "#4b5733", "skin": "#c99a72", "helmet": "#3c4a2a",
                "pack_colour": "#5a6a3c"},
    "player": {"shirt": "#4c5a33", "trousers": "#3c4a2a", "skin": "#d0a27a", "helmet": "#2f3824",
               "pack_colour": "#55603a", "band": "#f2b134"},
    "commando": {"shirt": "#3d4a35", "trousers": "#2f3a2a", "skin": "#c08c68", "helmet": "#6e1c1c", "hat": "beret",
                 "vest": "#1f2420", "gloves": "#151515", "pack_colour": "#2a2e26", "belt": "#151515"},
    "ally": {"shirt": "#4c5a33", "trousers": "#3c4a2a", "skin": "#c99a72", "helmet": "#36422a",
             "pack_colour": "#55603a", "vest": "#3a4428"},
}


def main(look):
    """A model script's whole work: the soldier in `look`, exported without clips (those are in
    soldier_clips.glb)."""
    _kit.reset()
    build(look)
    _kit.export(animations=False)
