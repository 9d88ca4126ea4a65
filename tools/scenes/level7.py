"""Mission 8 (level 7): the mountain pass.

A pass between two rock walls, in the afternoon. Past the enemy's guard post, where two
searchlights sweep the ground (walking into a light is being caught: "Oh! You've been caught.")
and a tripwire on the east side sounds the alarm (the post's guard then comes down his alert
path, gun up), the way crosses a gorge on a plank walkway under swinging hurdles, with the river
far below (falling in fails: "Drooped into the water!"). On the far side the only way on is a
narrow ledge along the cliff: there the player hands over to the commando in third person (the
joystick comes up), runs the ledge, jumps its gap and keeps off the spur where the enemy's
sharpshooter sees him (shot, the commando dies: "Got the bullet!"). At the ledge's end control
comes back to first person and the pass's saddle, a few steps on, completes the mission.
"""
from level_kit import COVER, GM, GROUND, PLACES, STRUCTURE, VOLUME, block, crate, origin, sandbags, trigger, weather
from outdoors import (ROCK, ROCK_DARK, detection_volume, glow, hurdle_course, lamp_shape, marker, pine,
                      rock, route, slab, soldier, still, tent, wall, water_fail, water_sheet)
import soldiers
from scenegen import binding, button, canvas, node, rect

ROOT = "Levels/Level 7"
STRETCH = f"{ROOT}/Ledge Stretch"
EARTH, GRAVEL, PLANK = "#7c7358", "#8d8670", "#7a5a3a"
CTL = "Canvas/HUD/Controls"
# The first-person buttons that mean nothing to the commando; the joystick takes their place.
FP_BUTTONS = ["Move Pad", "Fire", "Reload", "Grenade", "Crouch", "Jump", "Zoom", "Weapon Switch", "Left Fire",
              "Crosshair", "Look Area", "Sprint", "Stance", "Use"]
GORGE = (-4.0, 14.0)    # z span of the gorge under the walkway
LEDGE = (15.0, 33.0)    # z span of the third-person ledge
GAP = (23.0, 24.6)      # the gap in the ledge the commando jumps


def cliff(name, x, z0, z1, height, width=6.0, color=ROCK):
    """Rock from the gorge's bed (6 m down) up to `height`."""
    return block(name, (x, (height - 6) / 2, (z0 + z1) / 2), (width, height + 6, z1 - z0), color, layer=STRUCTURE)


def hand_over(name, to_third):
    c = {"type": "ControlHandOver", "toThirdPerson": to_third, "firstPersonRig": "FPS Rig",
         "firstPersonPlayer": "FPS Rig/Player", "firstPersonCamera": "FPS Rig/Camera Rig/Main Camera",
         "thirdPerson": STRETCH, "character": f"{STRETCH}/Commando",
         "roster": {"path": "NPC Manager", "component": "NpcRoster"},
         "controls": {"path": "FPS Rig/Player", "component": "InputControl"}}
    if to_third:
        c["hide"] = [f"{CTL}/{b}" for b in FP_BUTTONS] + ["Canvas/HUD/Magazine", "Canvas/HUD/Touch Hint"]
        c["show"] = [f"{CTL}/Joystick"]
    else:
        c["arrival"] = f"{ROOT}/Ledge End"
        c["show"] = ["Canvas/HUD/Magazine"]
    return {"name": name, "active": False, "components": [c]}


def control_switch(name, pos, data, color):
    """The line where control changes hands; its first child is the marker on the ground."""
    return {"name": name, "layer": VOLUME, "position": list(pos), "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [3.2, 2, 1.2]},
        {"type": "ControlChanger", "uiHandler": {"path": "Canvas/HUD", "component": "HUD"}, "actualData": data}],
        "children": [lamp_shape("Marker", "box", (0, 0.03, 0), color, 0.7, size=[3.0, 0.04, 0.5])]}


def commando():
    """The commando: the soldiers' rig in his own kit, playing the shared idle, walk and run and
    the acted jump and death (the third-person character picks them by name)."""
    clips = [f"soldier_clips@{c}" for c in ("idle", "walk", "run")] + ["soldier_acts@jump", "soldier_acts@death"]
    model = {"name": "Model", "components": [
        {"type": "ModelInstance", "model": "soldier_commando", "attachments": ["hand_R:" + soldiers.RIFLE]},
        {"type": "Animation", "clips": clips, "clip": "soldier_clips@idle"}]}
    return {"name": "Commando", "tag": "Player", "layer": 8, "position": [0, 0, LEDGE[0] + 1.5], "components": [
        {"type": "CharacterMotor", "height": 1.8, "radius": 0.35, "center": [0, 0.9, 0]},
        {"type": "ThirdPersonCharacter", "cameraObj": f"{STRETCH}/Follow Camera",
         "joystick": {"path": f"{CTL}/Joystick", "component": "Joystick"}, "soundManager": "Sound Manager",
         "failLevelOnDeath": True, "runSpeed": 5.0},
        {"type": "AudioSource", "playOnAwake": False}], "children": [model]}


def sharpshooter_model():
    """The sharpshooter on his pillar, an enemy soldier aiming across the gorge."""
    model = soldiers.model("enemy")
    model["components"][1].update({"clip": "soldier_clips@aim", "playAutomatically": True})
    return model


def ledge_stretch():
    jump = button("Jump", rect((1, 0), pos=(-170, 175), size=(180, 180)), icon="jump", color="#0d130d88",
                  label_color="#f4f1e8", sprite="circle", on_press=[binding(f"{STRETCH}/Commando", "Jump")])
    return {"name": "Ledge Stretch", "active": False, "children": [
        commando(),
        {"name": "Follow Camera", "tag": "MainCamera", "position": [0, 3, LEDGE[0] - 3], "components": [
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 400},
            {"type": "FollowCamera", "target": f"{STRETCH}/Commando", "distance": 4.5, "pitch": 16},
            {"type": "AudioListener"}]},
        # The sharpshooter on the pillar across the gorge: he reaches the spur, not the ledge.
        {"name": "Enemy Sharpshooter", "tag": "Flesh", "layer": 13, "position": [-11.6, 4, 20], "rotation": [0, 90, 0],
         "components": [
             {"type": "CapsuleCollider", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.35},
             {"type": "NpcSentry", "factionNum": 2, "eyeHeight": 1.6, "range": 10.5, "reactionTime": 0.6},
             {"type": "NpcDamageReceiver", "hitPoints": 100},
             {"type": "NpcWeapon", "damage": 20, "inaccuracy": 1.5, "fireInterval": 0.3, "magazineSize": 20,
              "reloadTime": 2.0}], "children": [
             sharpshooter_model()]},
        control_switch("Switch Back", (0, 0, LEDGE[1] - 3.5), f"{ROOT}/Hand Over Out", "#4fb3e0"),
        commando_controls(jump),
    ]}


def commando_controls(jump):
    """The commando's jump button, shown only while the level is played: it goes with the other
    controls on the pause, a fail and the completion."""
    c = canvas("Commando Controls", [jump], order=5)
    c["components"].append({"type": "PlayOnlyControls", "hud": {"path": "Canvas/HUD", "component": "HUD"},
                            "controls": [f"{STRETCH}/Commando Controls/Jump"]})
    return c


def build():
    (x, y, z), drop = origin(7)
    hw, hl = PLACES[7][2:]
    bottom = -drop - 0.6
    river = -5.0
    post_guard = soldier("Enemy Guard 1", (8, 0, -14), facing=250, template="Guard", hold=6,
                         attackRange=13, shootRange=14, listenRange=12, walkOnPatrol=True)
    watch = {"attackRange": 5, "shootRange": 6, "listenRange": 6, "standWatch": True}
    # The searchlights' keepers stand at the foot of their towers.
    tower_men = [soldier("Enemy Soldier 1", (4.8, 0, -22.5), facing=240, hold=0, **watch),
                 soldier("Enemy Soldier 2", (-12.5, 0, -6.2), facing=150, hold=0, **watch)]
    return {"name": "Level 7", "position": [x, y, z], "components": [weather("pass afternoon")], "children": [
        {"name": "Ground", "children": [
            slab("Approach", -hw, hw, -hl, GORGE[0], 0, bottom, EARTH),
            slab("Gorge Bed", -hw, hw, GORGE[0], LEDGE[1], river - 1.0, bottom, "#5d5a4c"),
            slab("Landing", -hw, hw, GORGE[1], LEDGE[0], 0, river - 1.0, EARTH),
            slab("Saddle", -hw, hw, LEDGE[1], hl, 0, bottom, GRAVEL),
            # The ledge along the cliff, with its gap.
            slab("Ledge 1", -1.6, 1.6, LEDGE[0], GAP[0], 0, river - 1.0, GRAVEL),
            slab("Ledge 2", -1.6, 1.6, GAP[1], LEDGE[1], 0, river - 1.0, GRAVEL),
            # The spur off the ledge, in the sharpshooter's sight.
            slab("Spur", -8.5, -1.6, 17.5, 21.5, 0, river - 1.0, GRAVEL),
            still("Path", "box", (-6.5, 0.01, -20), "#958b6e", size=[2.6, 0.02, 30]),
            still("Path Bend", "box", (-3, 0.01, -5.5), "#958b6e", size=[8, 0.02, 2.6]),
        ]},
        {"name": "Walkway", "children": [
            block("Planks", (0, -0.1, sum(GORGE) / 2), (1.8, 0.2, GORGE[1] - GORGE[0]), PLANK, layer=GROUND),
            *[still(f"Rope {s}", "box", (s * 0.95, 0.9, sum(GORGE) / 2), "#c9b27a", size=[0.04, 0.04, GORGE[1] - GORGE[0]])
              for s in (-1, 1)],
            *[still(f"Stanchion {i + 1}{'LR'[j]}", "box", ((2 * j - 1) * 0.95, 0.45, GORGE[0] + 1 + 2.5 * i), "#5e4329",
                    size=[0.08, 0.9, 0.08]) for i in range(7) for j in range(2)],
        ]},
        hurdle_course(ROOT, "Hurdles", (0, 0, GORGE[0] + 1.5), count=4, gap=3.2),
        {"name": "River", "children": [
            water_sheet("Water", (0, river + 0.6, (GORGE[0] + LEDGE[1]) / 2), (2 * hw, LEDGE[1] - GORGE[0])),
            water_fail("Water Trigger", (0, river + 0.9, (GORGE[0] + LEDGE[1]) / 2), (2 * hw, 2.4, LEDGE[1] - GORGE[0])),
        ]},
        {"name": "Walls", "children": [
            cliff("West Wall", -hw - 3, -hl, GORGE[0], 9), cliff("East Wall", hw + 3, -hl, hl, 12, color=ROCK_DARK),
            cliff("Ledge Cliff", 5.5, GORGE[1] + 1, LEDGE[1], 14, width=8),
            cliff("Pillar", -13, 18, 22, 4, width=4, color=ROCK_DARK),
            cliff("West Saddle Wall", -hw - 3, LEDGE[1], hl, 9),
            wall("South Wall", (0, 2, -hl - 0.5), (2 * hw, 4, 1), ROCK),
            wall("North Wall", (0, 2, hl + 0.5), (2 * hw, 4, 1), ROCK),
            # Rails on the gorge's rim keep the way to the walkway.
            wall("Rim West", (-(hw + 1.2) / 2 - 0.3, 0.55, GORGE[0] + 0.2), (hw - 1.2, 1.1, 0.3), PLANK),
            wall("Rim East", ((hw + 1.2) / 2 + 0.3, 0.55, GORGE[0] + 0.2), (hw - 1.2, 1.1, 0.3), PLANK),
            wall("Landing Rail West", (-(hw + 1.2) / 2 - 0.3, 0.55, GORGE[1] - 0.2), (hw - 1.2, 1.1, 0.3), PLANK),
            wall("Landing Rail East", ((hw + 1.6) / 2 + 0.3, 0.55, GORGE[1] - 0.2), (hw - 1.6, 1.1, 0.3), PLANK),
            wall("Landing Wall West", (-(hw + 1.6) / 2, 0.55, LEDGE[0] - 0.2), (hw - 1.6, 1.1, 0.3), PLANK),
            rock("Rock 1", (-10, 0, -30), (2.5, 2.2, 2)), rock("Rock 2", (10, 0, -32), (3, 2.6, 2.4), yaw=30),
            rock("Rock 3", (-3.5, 0, -13), (1.6, 1.2, 1.4), yaw=15), rock("Rock 4", (10.5, 0, -6.5), (2.2, 1.8, 2)),
            rock("Rock 5", (-9, 0, 37), (2.2, 2, 2)), rock("Rock 6", (9, 0, 36), (2.6, 2.4, 2.2), yaw=40),
            *[pine(f"Pine {i + 1}", p, h) for i, (p, h) in enumerate(
                [((-12, 0, -36), 7), ((12, 0, -26), 8), ((-12.5, 0, -20), 6.5), ((12, 0, 38), 7.5), ((-11.5, 0, 34), 6)])],
        ]},
        {"name": "Guard Post", "children": [
            tent("Post Tent", (10, 0, -18), yaw=90, color="#6b6a48"),
            sandbags("Post Sandbags", (7, 0, -11.5), 4, rotation=(0, 10, 0)),
            crate("Post Crate", (11, 0, -12.5)),
            *[lamp_shape(f"Tower {i + 1} Lamp", "cylinder", (p[0], 3.5, p[1]), "#fff4c8", rotation=(60, 0, 0), radius=0.3,
                         height=0.4) for i, p in enumerate(((3.5, -21), (-12.5, -8)))],
            *[block(f"Tower {i + 1} Deck", (p[0], 3.0, p[1]), (2.4, 0.3, 2.4), PLANK, layer=STRUCTURE)
              for i, p in enumerate(((3.5, -21), (-12.5, -8)))],
            *[block(f"Tower {i + 1} Leg {k + 1}", (p[0] + dx, 1.45, p[1] + dz), (0.16, 2.9, 0.16), "#5e4329", layer=STRUCTURE)
              for i, p in enumerate(((3.5, -21), (-12.5, -8))) for k, (dx, dz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))],
            # The alarm the tripwire sets going: a red lamp that turns on the tent pole.
            {"name": "Alarm", "active": False, "position": [10, 2.6, -18], "children": [
                lamp_shape("Lamp", "sphere", (0, 0.25, 0), "#ff2a1a", radius=0.22),
                {"name": "Beam", "components": [{"type": "Rotate", "rot": [0, 240, 0]}], "position": [0, 0.25, 0],
                 "children": [lamp_shape("Ray", "box", (0.6, 0, 0), "#ff4a3a", 0.35, size=[1.2, 0.08, 0.3])]},
                {"name": "Siren", "components": [{"type": "AudioSource", "clip": "alert_1", "loop": True, "playOnAwake": True,
                                                   "spatialBlend": 1, "maxDistance": 80}]}]},
        ]},
        # Walking over the tripwire east of the path sounds the alarm: the post's guard comes
        # down his alert path.
        trigger("Tripwire", (6, 0.6, -26), (5, 1.2, 1.2),
                [{"type": "Alert", "AIComponent": {"path": f"{ROOT}/Enemies/Enemy Guard 1", "component": "AI"},
                  "isIdle": True, "alertPath": f"{ROOT}/Routes/Alert Path", "alertGameFail": f"{ROOT}/Guard Post/Alarm"}],
                children=[still("Wire", "box", (0, -0.3, 0), "#d8d8c8", size=[5, 0.02, 0.02])]),
        {"name": "Searchlights", "children": [
            detection_volume("Searchlight 1", (-1.0, 0.02, -19), f"{ROOT}/Enemies/Enemy Soldier 1", radius=2.8),
            detection_volume("Searchlight 2", (-11.5, 0.02, -11), f"{ROOT}/Enemies/Enemy Soldier 2", radius=2.2),
        ]},
        {"name": "Routes", "children": [route("Alert Path", [(8, 0, -14), (5, 0, -22), (1, 0, -28), (-4, 0, -32)])]},
        {"name": "Enemies", "children": [post_guard] + tower_men},
        control_switch("Ledge Switch", (0, 0, LEDGE[0] - 0.3), f"{ROOT}/Hand Over In", "#f2b134"),
        hand_over("Hand Over In", True),
        hand_over("Hand Over Out", False),
        ledge_stretch(),
        marker("Ledge End", (0, 1.4, LEDGE[1] + 0.6)),
        # The sneak route past the post, for the eye and the playtest scripts' aim points.
        {"name": "Way", "children": [marker("Way 1", (-6.5, 1.2, -30)), marker("Way 2", (-6.5, 1.2, -6)),
                                     marker("Way 3", (0, 1.2, -5)), marker("Way 4", (0, 1.2, LEDGE[0] + 2)),
                                     marker("Way 5", (0, 1.2, hl - 4))]},
        {"name": "Saddle Finish", "layer": VOLUME, "position": [0, 0, hl - 2.5], "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [6, 2, 2.5]},
            {"type": "LevelFinish", "gameManager": GM}], "children": [
            lamp_shape("Ring", "box", (0, 0.02, 0), "#5fae4e", 0.6, size=[6, 0.04, 2.5]),
            block("Cairn", (3.6, 0.6, 0.6), (1.0, 1.2, 1.0), ROCK_DARK, layer=COVER),
            still("Flag", "box", (3.6, 2.0, 0.6), "#c43a2a", size=[0.9, 0.5, 0.03])]},
    ]}
