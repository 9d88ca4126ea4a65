"""The first mission's two cut scenes: the drill sergeant's opening conversation on the parade
ground and the helicopter drop that brings the player to the firing line. Also the controllers
the people play (their clips are the soldiers' rig's, tools/blender/soldiers/) and the mission
cut scene of level 6.

levels.py calls level0_objects() for level 0's children; the timelines and controllers are
written to assets/clips/ and assets/animators/ by write_assets(), which level0_objects() runs too.
"""
import json
import math
import os

import soldiers
from scenegen import *

GM = {"path": "GameManager", "component": "GameManager"}
HUD_REF = {"path": "Canvas/HUD", "component": "HUD"}
SM_REF = {"path": "Sound Manager", "component": "SoundManager"}
ROOT_PATH = "Levels/Level 0"
CONV = f"{ROOT_PATH}/Opening Conversation"
BOX = f"{CONV}/Dialog Canvas/Dialog Area/Dialog Box"
DROP = f"{ROOT_PATH}/Helicopter Drop"


def look(eye, target):
    """Euler degrees [pitch, yaw, 0] for a camera at `eye` looking at `target` (+Z forward)."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


# ----- clips and controllers ------------------------------------------------------------------

# The people's clips come from the soldiers' rig (tools/blender/soldiers/): the shared ones and
# the acted ones of the cut scenes.
CLIPS, ACTS = "soldier_clips@", "soldier_acts@"


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [[round(t, 3), [round(v, 3) for v in val]] for t, val in keys]}


def single_state(clip):
    return {"parameters": [], "defaultState": "Play", "states": [{"name": "Play", "clip": clip}], "transitions": []}


def actor_controller(start):
    """The drop's actor: seated in the door, the jump, the run and the kneel at the position."""
    return {
        "parameters": [{"name": "MoveToJump", "type": "trigger"}, {"name": "MoveToSitting", "type": "trigger"},
                       {"name": "isJump", "type": "bool"}, {"name": "isSitting", "type": "bool"}],
        "defaultState": start,
        "states": [{"name": "Seated", "clip": ACTS + "seated"}, {"name": "Jump", "clip": ACTS + "jump", "loop": False},
                   {"name": "Run", "clip": CLIPS + "run"}, {"name": "Kneel", "clip": CLIPS + "crouch"}],
        "transitions": [
            {"from": "Seated", "to": "Jump", "duration": 0.1, "conditions": [{"param": "MoveToJump", "mode": "if"}]},
            {"from": "Jump", "to": "Run", "duration": 0.15, "hasExitTime": True, "exitTime": 1.0},
            {"from": "Any", "to": "Kneel", "duration": 0.25, "conditions": [{"param": "MoveToSitting", "mode": "if"}]},
        ],
    }


def controllers():
    return {"sergeant_talking": single_state(ACTS + "talk"), "sergeant_talking2": single_state(ACTS + "talk2"),
            "sergeant_idle": single_state(ACTS + "at_ease"), "recruit": single_state(ACTS + "attention"),
            "drop_actor": actor_controller("Seated"), "drop_runner": actor_controller("Jump")}


def write_json(rel, doc):
    path = os.path.join(ROOT, "assets", rel)
    with open(path, "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


def write_assets():
    for name, ctl in controllers().items():
        write_json(f"animators/{name}.json", ctl)
    for name, clip in timelines().items():
        write_json(f"clips/{name}.json", clip)
    write_json("clips/night_camp_approach.json", NIGHT_CAMP_CLIP)


# ----- people ---------------------------------------------------------------------------------

def person(name, pos, facing, model, controller, rifle=True, tag=None, extra=None):
    """One of the island's people: a soldier model (tools/blender/soldiers/, docs/soldier-rig.md)
    played by `controller`, the rifle in his right hand unless `rifle` is False."""
    inst = {"type": "ModelInstance", "model": model}
    if rifle:
        inst["attachments"] = ["hand_R:" + soldiers.RIFLE]
    o = {"name": name, "position": list(pos), "rotation": [0, facing, 0],
         "components": [inst, {"type": "Animator", "controller": controller}] + (extra or [])}
    if tag:
        o["tag"] = tag
    return o


# ----- the opening conversation ----------------------------------------------------------------

def disc(name, pos, size, color, sprite="circle", **kw):
    return node(name, [rect(pos=pos, size=size), image(color, sprite, **kw)])


def face(name, skin, hat, hat_shape, moustache=None, brows="#3a2a1c", label="", active=True, collar=None):
    """A portrait drawn from the interface's shapes: backdrop, ears, face, hat, eyes, mouth. The
    collar is in the hat's colour unless `collar` is given."""
    parts = [
        disc("Backdrop", (0, 0), (150, 150), "#2e3d2e"),
        disc("Collar", (0, -62), (128, 56), collar or hat, "roundedRect", radius=24),
        disc("Neck", (0, -40), (40, 40), skin, "roundedRect", radius=10),
        disc("Ear L", (-44, 0), (24, 30), skin),
        disc("Ear R", (44, 0), (24, 30), skin),
        disc("Face", (0, 2), (86, 98), skin, "roundedRect", radius=40),
        disc("Eye White L", (-17, 8), (18, 12), "#f4f1e8"),
        disc("Eye White R", (17, 8), (18, 12), "#f4f1e8"),
        disc("Eye L", (-17, 8), (9, 9), "#1b1b14"),
        disc("Eye R", (17, 8), (9, 9), "#1b1b14"),
        disc("Brow L", (-17, 20), (22, 6), brows, "roundedRect", radius=3),
        disc("Brow R", (17, 20), (22, 6), brows, "roundedRect", radius=3),
        disc("Nose", (0, -4), (12, 16), "#00000022", "roundedRect", radius=6),
        disc("Mouth", (0, -24), (30, 7), "#6b2e22", "roundedRect", radius=3),
    ]
    if moustache:
        parts.append(disc("Moustache", (0, -15), (40, 10), moustache, "roundedRect", radius=5))
    if hat_shape == "beret":
        parts += [disc("Beret", (6, 40), (100, 42), hat, "roundedRect", radius=21),
                  disc("Badge", (-20, 42), (16, 16), ACCENT)]
    elif hat_shape == "drill":
        # The sergeant's campaign hat, as his model wears it.
        parts += [disc("Crown", (0, 50), (74, 44), hat, "roundedRect", radius=14),
                  disc("Hat Band", (0, 32), (78, 9), "#3b2a1a", "roundedRect", radius=3),
                  disc("Brim", (0, 26), (150, 12), hat, "roundedRect", radius=6)]
    else:
        parts += [disc("Helmet", (0, 36), (104, 56), hat, "roundedRect", radius=28),
                  disc("Rim", (0, 16), (110, 10), hat, "roundedRect", radius=5)]
    return node(name, [rect(size=(150, 150))], parts + [
        node("Name", [rect((0.5, 0), pos=(0, -22), size=(220, 36)), text(label, 22, ACCENT, bold=True)])],
                active=active, tag="Picture")


def dialog_box():
    conv = CONV
    # The box slides in to the centre of its area at the bottom of the screen.
    return node("Dialog Area", [rect((0.5, 0), pos=(0, 180), size=(1040, 220))], [dialog_box_panel()])


def dialog_box_panel():
    conv = CONV
    return node("Dialog Box", [stretch(),
                               image(PANEL, "roundedRect", raycast=True, radius=30),
                               {"type": "DialogAnimation", "soundManager": SM_REF}], [
        node("Accent", [rect((0, 1), (1, 1), (0, -4), (-60, 6)), image(ACCENT, "roundedRect", radius=3)]),
        node("Portrait", [rect((0, 0.5), pos=(115, 12), size=(150, 150))], [
            face("Sergeant", "#b98a66", "#8a6f45", "drill", moustache="#3a2a1c", label="DRILL SERGEANT",
                 collar="#556b3a"),
            face("Recruit", "#d0a27a", "#2f3824", "helmet", label="YOU", active=False),
        ]),
        # Between the portrait and the buttons.
        node("Line", [rect((0, 0), (1, 1), (30, 12), (-440, -60)), text("", 32, TEXT, "middleLeft", bold=True, wrap=True)]),
        button("Next", rect((1, 0), pos=(-100, 60), size=(160, 70)), "NEXT", on_click=[binding(conv, "NextClicked")],
               size=28, radius=24, active=False,
               children=[node("Icon", [rect((1, 0.5), pos=(-24, 0), size=(24, 24)), image("#1b1b14", "next", preserveAspect=True)])]),
        button("Skip", rect((1, 1), pos=(-100, -44), size=(160, 56)), "SKIP", on_click=[binding(conv, "SkipClicked")],
               color=PANEL_LIGHT, label_color=TEXT, size=24, radius=20),
    ], active=False)


def conversation():
    """The sergeant at the front of the parade ground, five recruits on the first drill line."""
    sergeant_at, recruits_z = (0, 0, -12.6), -16.4
    eye = EYE
    recruits = [person(f"Recruit {i + 1}", (x, 0, recruits_z), 0, "soldier_recruit" if i != 2 else "soldier_player",
                       "recruit", rifle=False)
                for i, x in enumerate([-3.2, -1.6, 0.0, 1.6, 3.2])]
    cam = {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 300, "depth": 3,
           "cullingMask": 2147483647}
    comp = {"type": "CutScene",
            "armyCommanderAnimations": {"path": f"{conv_path()}/Drill Sergeant", "component": "AnimationSwitcher"},
            "dialogObj": BOX, "dialogImage": f"{BOX}/Portrait",
            "dialogText": {"path": f"{BOX}/Line", "component": "Text"},
            "nextButton": f"{BOX}/Next", "sargent": f"{BOX}/Portrait/Sergeant", "commando": f"{BOX}/Portrait/Recruit",
            "gameManager": GM, "soundManager": SM_REF}
    return {"name": "Opening Conversation", "components": [comp], "children": [
        {"name": "Conversation Camera", "position": list(eye), "rotation": look(eye, LOOK_AT),
         "components": [cam, {"type": "AudioListener"},
                        {"type": "Animation", "clips": ["conversation_camera"], "clip": "conversation_camera"}]},
        person("Drill Sergeant", sergeant_at, 180, "soldier_sergeant", "sergeant_idle", rifle=False,
               extra=[{"type": "AnimationSwitcher",
                       "animator": {"path": f"{conv_path()}/Drill Sergeant", "component": "Animator"},
                       "talkingAnimator": "sergeant_talking", "talking2Animator": "sergeant_talking2",
                       "idleAnimator": "sergeant_idle"}]),
        {"name": "Recruits", "children": recruits},
        node("Dialog Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                "sortingOrder": 5}, stretch()], [
            # The letterbox: the skip button sits on it ("Backdrop" for the layout check).
            node("Top Bar", [rect((0, 1), (1, 1), (0, 0), (0, 70), pivot=(0.5, 1)), image("#000000")], tag="Backdrop"),
            node("Bottom Bar", [rect((0, 0), (1, 0), (0, 0), (0, 70), pivot=(0.5, 0)), image("#000000")],
                 tag="Backdrop"),
            dialog_box(),
            # In the letterbox's top bar, clear of the dialog box: the whole conversation at once.
            button("Skip Conversation", rect((1, 1), pos=(-140, -35), size=(230, 52)), "SKIP INTRO",
                   on_click=[binding(CONV, "SkipConversation")], color=PANEL_LIGHT, label_color=TEXT, size=22,
                   radius=20),
        ]),
    ]}


# Over the recruits' heads onto the sergeant, who stands in the upper half of the picture above
# the dialog box.
EYE = (5.2, 2.9, -20.6)
LOOK_AT = (-0.3, 0.55, -12.6)


def conv_path():
    return CONV


# ----- the helicopter drop ---------------------------------------------------------------------

HOVER = (2.6, 1.2, -17.8)  # the helicopter's skids over the parade ground, nose to -X
HELI_YAW = -90
DOOR = (2.6, HOVER[1] + 1.35, -17.05)  # where the actor sits on the cabin floor, feet out towards +Z
POSITION = (0.3, 0, -15.6)  # where the actor kneels: the player's place behind the firing line


def heli(name="Helicopter"):
    return {"name": name, "position": list(HOVER), "rotation": [0, HELI_YAW, 0],
            "components": [{"type": "HelicopterModel"}]}


def keys3(keys):
    return [(t, list(v)) for t, v in keys]


def timelines():
    # The hover after the camera's cut at 6.95 s is long enough for each line to be read whole
    # for 2.5 s: line 0 is typed by 5.8 s, line 1 from 9.4 to 14.3, line 2 from 17.9 to 20.6, and
    # the actor jumps at 23.3.
    hover_end = 23.3
    stretch = lambda t: t if t <= 6.95 else 6.95 + (t - 6.95) * (hover_end - 6.95) / (18.5 - 6.95)
    far = (34, 16, -52)
    approach = [(0, far), (2.5, (16, 7, -30)), (5.5, (HOVER[0], HOVER[1] + 1.2, HOVER[2])), (6.5, HOVER),
                (10, (HOVER[0], HOVER[1] + 0.15, HOVER[2])), (14, HOVER), (18.5, (HOVER[0], HOVER[1] + 0.1, HOVER[2]))]
    heli_rot = [(0, (8, HELI_YAW + 40, -14)), (2.5, (10, HELI_YAW + 20, -10)), (5.5, (-6, HELI_YAW, 2)),
                (6.5, (0, HELI_YAW, 0)), (18.5, (0, HELI_YAW, 0))]
    cam_a, cam_b = (-4.5, 1.7, -12.5), (5.8, 2.3, -11.2)
    cam_pos = [(0, cam_a), (6.9, (-3.6, 1.8, -13.2)), (6.95, cam_b), (18.5, (5.2, 2.4, -12.2))]
    cam_rot = [(0, look(cam_a, (20, 9, -36))), (3.0, look(cam_a, (10, 5, -26))), (6.9, look((-3.6, 1.8, -13.2), (2.6, 2.6, -17.6))),
               (6.95, look(cam_b, (2.6, 2.6, -17))), (18.5, look((5.2, 2.4, -12.2), (2.6, 2.8, -17)))]
    timed = lambda keys: keys3([(round(stretch(t), 3), v) for t, v in keys])
    drop = {"length": round(hover_end + 0.1, 2), "wrapMode": "Once", "curves": [
        curve("Helicopter", "localPosition", timed(approach)), curve("Helicopter", "localRotation", timed(heli_rot)),
        curve("Camera", "localPosition", timed(cam_pos)), curve("Camera", "localRotation", timed(cam_rot)),
    ], "events": [
        {"time": 0.3, "function": "showText", "arg": 0},
        {"time": 8.4, "function": "showText", "arg": 1},
        {"time": 10.0, "function": "PlayPlayerVO"},
        {"time": 16.9, "function": "showText", "arg": 2},
        {"time": hover_end, "function": "JumpPlayerFromCopter"},
    ]}
    land_y = 0
    actor = [(0, DOOR), (0.25, (DOOR[0], DOOR[1] + 0.3, DOOR[2] + 0.5)), (0.6, (DOOR[0], land_y, DOOR[2] + 1.0)),
             (0.75, (DOOR[0] - 0.1, land_y, DOOR[2] + 1.1)), (2.4, POSITION), (5.0, POSITION)]
    actor_rot = [(0, (0, 0, 0)), (0.6, (0, 0, 0)), (0.8, (0, -60, 0)), (2.3, (0, -70, 0)), (2.6, (0, 0, 0)), (5, (0, 0, 0))]
    lift = [(0, HOVER), (1.2, (HOVER[0], HOVER[1] + 0.6, HOVER[2])), (3.0, (HOVER[0] - 6, HOVER[1] + 5, HOVER[2] - 4)),
            (5.0, (HOVER[0] - 26, HOVER[1] + 14, HOVER[2] - 14))]
    lift_rot = [(0, (0, HELI_YAW, 0)), (1.2, (0, HELI_YAW, 0)), (3.0, (10, HELI_YAW - 10, 6)), (5, (12, HELI_YAW - 25, 10))]
    cam = (-3.2, 1.6, -11.0)
    cam_rot = [(0, look(cam, (2.6, 1.6, -16.6))), (0.7, look(cam, (2.6, 0.9, -16))), (2.4, look(cam, (0.3, 0.9, -15.6))),
               (5.0, look(cam, (0.6, 1.2, -16.6)))]
    land = {"length": 5.0, "wrapMode": "Once", "curves": [
        curve("Actor", "localPosition", keys3(actor)), curve("Actor", "localRotation", keys3(actor_rot)),
        curve("Helicopter", "localPosition", keys3(lift)), curve("Helicopter", "localRotation", keys3(lift_rot)),
        curve("Camera", "localPosition", keys3([(0, cam), (5, (-2.4, 1.5, -11.8))])),
        curve("Camera", "localRotation", keys3(cam_rot)),
    ], "events": [
        {"time": 0.8, "function": "PlayPlayerVO"},
        {"time": 2.4, "function": "RunPlayerForPosition"},
        {"time": 4.2, "function": "FinishCutScene"},
    ]}
    # The conversation's camera drifts slowly along the line of recruits and back.
    end = (EYE[0] - 2.6, EYE[1] - 0.1, EYE[2] - 0.3)
    conv = {"length": 30, "wrapMode": "PingPong", "curves": [
        curve("", "localPosition", keys3([(0, EYE), (30, end)])),
        curve("", "localRotation", keys3([(0, look(EYE, LOOK_AT)), (30, look(end, LOOK_AT))])),
    ]}
    return {"drop_approach": drop, "drop_landing": land, "conversation_camera": conv}


def drop_part(name, clip, actor_controller, active, voice):
    """One part of the drop: a timeline object with its controller, camera, helicopter and actor."""
    # Everything but the first-person weapon models of the player waiting at the firing line.
    cam = {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 400, "depth": 3,
           "cullingMask": 2147483647}
    controller = {"type": "CutSceneController", "uiHandler": HUD_REF, "gameManager": GM,
                  "sceneFaderObj": {"template": "Fader"}}
    if name == "Approach":
        controller["doubleCutScene"] = f"{DROP}/Landing"
    actor = person("Actor", DOOR, 0, "soldier_player", actor_controller, tag="TargetBoard",
                   extra=[{"type": "AudioSource", "clip": voice, "playOnAwake": False, "spatialBlend": 0, "volume": 0.9}])
    timeline = {"name": "Timeline", "components": [
        {"type": "Animation", "clips": [clip], "clip": clip, "wrapMode": "Once"},
        {"type": "AudioSource", "clip": "typing_click", "playOnAwake": False, "spatialBlend": 0, "volume": 0.8},
        controller], "children": [
        {"name": "Camera", "components": [cam]}, heli(), actor]}
    return {"name": name, "active": active, "children": [{"name": "Shots", "children": [timeline]}]}


def helicopter_drop():
    """Waits inactive behind the conversation; the objective's OK starts it."""
    return {"name": "Helicopter Drop", "active": False, "children": [
        drop_part("Approach", "drop_approach", "drop_actor", True, "follow_1"),
        drop_part("Landing", "drop_landing", "drop_runner", False, "stay_2"),
    ]}


def level0_objects():
    write_assets()
    return [conversation(), helicopter_drop()]


# Level 6's timeline: its line, then the empty second line that blacks the screen, then play.
# Each line is up whole for 2.5 s before the next: line 0 is typed by 5.2 s and held to 7.7; the
# black screen of line 1 comes a second after it is asked for and holds to 11.3.
NIGHT_CAMP_CLIP = {"length": 11.5, "wrapMode": "Once", "curves": [
    curve("Camera", "localPosition", [(0, [0, 11, -9]), (11.5, [0, 8, -6])]),
    curve("Camera", "localRotation", [(0, [42, 0, 0]), (11.5, [38, 6, 0])])],
    "events": [{"time": 0.3, "function": "showText", "arg": 0}, {"time": 7.8, "function": "showText", "arg": 1},
               {"time": 11.4, "function": "FinishCutScene"}]}


def level6_cut_scene():
    """Level 6's cut scene, ready for its level: a short look over the night camp while its line
    is typed, then the black screen of its second line and the fade from black into play."""
    cam = {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 300, "depth": 3,
           "cullingMask": 2147483647}
    return {"name": "Cut Scene", "children": [{"name": "Shots", "children": [{"name": "Timeline", "components": [
        {"type": "Animation", "clips": ["night_camp_approach"], "clip": "night_camp_approach", "wrapMode": "Once"},
        {"type": "AudioSource", "clip": "typing_click", "playOnAwake": False, "spatialBlend": 0, "volume": 0.8},
        {"type": "CutSceneController", "uiHandler": HUD_REF, "gameManager": GM, "sceneFaderObj": {"template": "Fader"}}],
        "children": [{"name": "Camera", "components": [cam]}]}]}]}
