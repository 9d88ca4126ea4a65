"""First-person weapons: the gloved hands and sleeved arms that hold each gun, and the motions
(recoil, reload, the knife's blow, the grenade's throw) as node animations.

Every part is placed in the game's space (tools/blender/_parts.py), the weapon's own frame:
metres, +Z out of the barrel, +Y up, +X right, the origin at the trigger hand's grip, as the
weapon view holds it (about 0.2 m right of, 0.22 m below and 0.62 m ahead of the eye).

A model's nodes:
    <name>            the top node; its clips move it as a whole
      body            gun, right hand and arm (one mesh), the recoil and reload tilt move it
        magazine      the magazine (a mesh of its own: the reload pulls it out and puts it back)
        hand_L        the left (support) hand and arm; the reload takes it to the magazine
        flash         the muzzle flash, scaled to nothing between shots
        muzzle, sight, magazine_at   attachment points
Clips (30 frames a second): "fire" (recoil and flash), "reload", or "strike" (knife) and
"throw" (grenade).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import _kit  # noqa: E402
import bpy  # noqa: E402
from _parts import M, Parts, game_rotation, place  # noqa: E402,F401
from mathutils import Matrix, Vector  # noqa: E402

FPS = 30


def hand(parts, at, side, pitch=-15.0, grip=0.035, arm=True, yaw=0.0):
    """A gloved hand closed round a grip `grip` metres thick at game point `at`: palm, four
    curled fingers of three joints, the thumb over them, and the arm back to the shoulder under
    the screen's corner. `side` +1 is the right hand, -1 the left."""
    base = Matrix.Translation(Vector(at)) @ (Matrix.Rotation(math.radians(yaw), 4, "Y") @
                                            Matrix.Rotation(math.radians(pitch), 4, "X"))

    def p(x, y, z):
        return tuple(base @ Vector((x, y, z)))

    r = grip / 2 + 0.012
    # Palm on the outer side of the grip, the back of the hand.
    parts.box((0.03, 0.085, 0.07), p(side * (r + 0.004), 0.0, -0.012), "glove", (pitch, yaw, 0), bevel=0.012)
    # Fingers wrap round the grip's front: three joints each, curling from the palm's edge.
    for i in range(4):
        y = 0.03 - i * 0.021
        w = 0.0105 if i < 3 else 0.009
        knuckle = p(side * (r - 0.004), y, 0.02)
        mid = p(side * 0.0, y - 0.002, r + 0.012)
        tip = p(-side * (r - 0.006), y - 0.004, 0.012)
        parts.limb(knuckle, mid, w, "glove", segments=5)
        parts.limb(mid, tip, w * 0.95, "glove_dark", segments=5)
        parts.ball(w * 1.05, knuckle, "glove_dark", segments=5, rings=3)
    # Thumb over the top of the grip.
    t0 = p(side * (r + 0.002), 0.045, -0.012)
    t1 = p(side * 0.006, 0.055, 0.018)
    t2 = p(-side * 0.012, 0.05, 0.04)
    parts.limb(t0, t1, 0.011, "glove", segments=5)
    parts.limb(t1, t2, 0.010, "glove_dark", segments=5)
    if not arm:
        return
    # Wrist, the skin between glove and cuff, the rolled cuff, the sleeve to the elbow and on.
    wrist = Vector(p(side * (r + 0.01), -0.03, -0.045))
    elbow = Vector(at) + Vector((side * 0.12, -0.21, -0.3))
    shoulder = elbow + Vector((side * 0.06, -0.16, -0.26))
    d = (elbow - wrist)
    parts.limb(tuple(wrist - d * 0.05), tuple(wrist + d * 0.12), 0.027, "skin", segments=7)
    parts.limb(tuple(wrist + d * 0.1), tuple(wrist + d * 0.24), 0.043, "cuff", radius2=0.04, segments=7)
    parts.limb(tuple(wrist + d * 0.22), tuple(elbow), 0.041, "sleeve", radius2=0.05, segments=7)
    parts.ball(0.05, tuple(elbow), "sleeve_dark", segments=7, rings=4)
    parts.limb(tuple(elbow), tuple(shoulder), 0.05, "sleeve", radius2=0.058, segments=7)


def materials():
    body = _kit.material("weapon", "white", roughness=0.6, metallic=0.1)
    flash = _kit.material("flash", "white", emissive=(1.0, 0.72, 0.3))
    return body, flash


def flash(parent, muzzle_z, y=0.02, size=1.0):
    """The muzzle flash: crossed cones and a bright core at the barrel's end, hidden (scale 0)
    until the fire clip opens it for a frame."""
    _, mat = materials()
    fl = Parts(mat)
    L = 0.09 * size
    fl.tube(0.024 * size, L, (0, 0, L / 2), "white", radius2=0.002, segments=8, smooth=False)
    for roll in (0, 60, 120):
        fl.box((0.07 * size, 0.006, 0.05 * size), (0, 0, 0.02 * size), "white", (0, 0, roll), bevel=0)
    fl.ball(0.02 * size, (0, 0, 0.005), "white", segments=8, rings=5)
    obj = fl.mesh("flash")
    paint(obj, (1.0, 0.86, 0.55))
    obj.parent = parent
    place(obj, (0, y, muzzle_z))
    obj.scale = (0.001, 0.001, 0.001)
    return obj


def paint(obj, colour):
    _kit.paint(obj, colour)


def attach(name, at, parent):
    e = _kit.empty(name, parent=parent)
    place(e, at)
    return e


def root(name):
    top = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(top)
    body = bpy.data.objects.new("body", None)
    bpy.context.scene.collection.objects.link(body)
    body.parent = top
    return top, body


# ----- animation ----------------------------------------------------------------------------

def _key(obj, frame, at=None, euler=None, scale=None, rest=None):
    """Keys `obj` at `frame`: its rest pose moved by game offset `at` and turned by game Euler
    `euler`, or scaled to `scale`."""
    rest_loc, rest_rot, rest_scale = rest
    obj.rotation_mode = "QUATERNION"
    obj.location = rest_loc + (M @ Vector(at or (0, 0, 0)))
    obj.rotation_quaternion = (game_rotation(euler or (0, 0, 0)).to_quaternion() @ rest_rot)
    obj.scale = rest_scale if scale is None else Vector(scale)
    for path in ("location", "rotation_quaternion", "scale"):
        obj.keyframe_insert(path, frame=frame)


def clip(name, tracks):
    """A named clip: `tracks` maps each object to its keys [(seconds, {at, euler, scale}), ...].
    Each object's keys become an action on an NLA track called `name`; the exporter joins the
    tracks of one name into one animation."""
    for obj, keys in tracks.items():
        rest = (obj.location.copy(), obj.matrix_basis.to_quaternion(), obj.scale.copy())
        obj.rotation_mode = "QUATERNION"
        obj.animation_data_create()
        act = bpy.data.actions.new(f"{name}_{obj.name}")
        obj.animation_data.action = act
        for t, pose in keys:
            _key(obj, round(t * FPS), pose.get("at"), pose.get("euler"), pose.get("scale"), rest)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "BEZIER" if name not in ("fire",) else "LINEAR"
        track = obj.animation_data.nla_tracks.new()
        track.name = name
        track.strips.new(name, 0, act)
        obj.animation_data.action = None
        obj.location, obj.rotation_quaternion, obj.scale = rest


def fire_clip(top, fl, kick=1.0, length=0.18):
    """Recoil: the gun and hands jump back and up and settle; the flash opens for one frame."""
    tracks = {top: [(0, {}), (0.03, {"at": (0, 0.004 * kick, -0.03 * kick), "euler": (-4 * kick, 0, 0)}),
                    (length, {})]}
    if fl is not None:
        shut = {"scale": (0.001, 0.001, 0.001)}
        tracks[fl] = [(0, shut), (1 / FPS, {"scale": (1.0, 1.0, 1.0)}), (2 / FPS, {"scale": (1.3, 1.3, 1.3)}),
                      (3 / FPS, shut), (length, shut)]
    clip("fire", tracks)


def reload_clip(body, mag, left, length, to_mag):
    """Reload: the gun tips in and down, the left hand (`to_mag` from its rest to the magazine)
    pulls the magazine out and down, brings it back and slaps it home; the gun comes back up."""
    t = length
    mx, my, mz = to_mag
    down = (0, -0.28, -0.05)
    clip("reload", {
        body: [(0, {}), (0.2 * t, {"at": (-0.02, -0.03, 0), "euler": (12, -8, -22)}),
               (0.8 * t, {"at": (-0.02, -0.03, 0), "euler": (12, -8, -22)}), (t, {})],
        mag: [(0, {}), (0.25 * t, {}), (0.45 * t, {"at": down}), (0.55 * t, {"at": down}),
              (0.72 * t, {"at": (0, -0.02, 0)}), (0.78 * t, {}), (t, {})],
        left: [(0, {}), (0.22 * t, {"at": (mx, my - 0.04, mz)}),
               (0.45 * t, {"at": (mx + down[0], my - 0.04 + down[1], mz + down[2])}),
               (0.55 * t, {"at": (mx + down[0], my - 0.04 + down[1], mz + down[2])}),
               (0.74 * t, {"at": (mx, my - 0.06, mz)}), (0.86 * t, {}), (t, {})],
    })


def finish(top):
    """Writes the model, with the scene's frame range over its longest clip."""
    scene = bpy.context.scene
    scene.frame_end = max([int(s.frame_end) for o in bpy.data.objects if o.animation_data
                           for t in o.animation_data.nla_tracks for s in t.strips] + [0])
    _kit.export()


def gun(name, build, muzzle_z, sight, mag_at, left_grip, kick, reload_s, mag_build, right_grip=(0, -0.06, -0.05),
        right_pitch=-15, left_pitch=0, flash_size=1.0, muzzle_y=0.02):
    """A gun held in both hands: `build(parts)` adds the gun's parts, `mag_build(parts)` its
    magazine, drawn where the reload takes it from (`mag_at`)."""
    _kit.reset()
    body_mat, _ = materials()
    top, body = root(name)
    parts = Parts(body_mat)
    build(parts)
    hand(parts, right_grip, 1, right_pitch)
    parts.mesh("gun", body)
    mp = Parts(body_mat)
    mag_build(mp)
    mag = mp.mesh("magazine", body)
    hp = Parts(body_mat)
    hand(hp, left_grip, -1, left_pitch, grip=0.05)
    left = hp.mesh("hand_L", body)
    fl = flash(body, muzzle_z + 0.005, muzzle_y, flash_size)
    attach("muzzle", (0, muzzle_y, muzzle_z), body)
    attach("sight", sight, body)
    attach("magazine_at", mag_at, body)
    fire_clip(top, fl, kick)
    reload_clip(body, mag, left, reload_s, tuple(m - g for m, g in zip(mag_at, left_grip)))
    finish(top)


def one_hand(name, build, grip, pitch, clip_name, keys, held=None):
    """A weapon in the right hand alone (the knife, the grenade): `build(parts)` adds its parts
    (into "held" when given, a mesh of its own that the clip can hide), `keys` the clip of the
    whole hand, as [(seconds, pose)], and of the held mesh under "held"."""
    _kit.reset()
    body_mat, _ = materials()
    top, body = root(name)
    parts = Parts(body_mat)
    hand(parts, grip, 1, pitch)
    own = Parts(body_mat)
    build(own if held else parts)
    parts.mesh("hand_R", body)
    tracks = {top: keys["top"]}
    if held:
        item = own.mesh(held, body)
        tracks[item] = keys[held]
    clip(clip_name, tracks)
    return top, body
