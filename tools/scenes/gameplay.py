"""Writes assets/scenes/GamePlay.json: the gameplay scene that holds all ten missions.

The game manager keeps the chosen level and destroys the others; the player rig, the in-level
interface, the sound manager and the NPC manager are shared by every mission. The level files
themselves come from levels.py (run it too when the levels change).

Run: python3 tools/scenes/gameplay.py
"""
import os
import subprocess

import levels
from scenegen import *

GM_PATH = "GameManager"
HUD = "Canvas/HUD"
CTL = "Canvas/HUD/Controls"
SM = "Sound Manager"
RIG = "FPS Rig"
PLAYER = f"{RIG}/Player"
LOOK = f"{RIG}/Camera Rig"
CAM = f"{LOOK}/Main Camera"
WEAPONS = f"{CAM}/Weapons"


def _tracked(path):
    """Whether a source file is part of the committed game (the touch controls land separately;
    until then the player moves with the desktop input and the touch buttons are not bound)."""
    try:
        return subprocess.run(["git", "-C", ROOT, "ls-files", "--error-unmatch", path], capture_output=True).returncode == 0
    except OSError:
        return False


TOUCH = _tracked("src/controls/CMakeLists.txt")
INPUT_TYPE = "InputControl" if TOUCH else "DesktopFpsInput"
INPUT = {"path": PLAYER, "component": INPUT_TYPE}
# The game's camera controller adds the tilt, the landing dip and the shake clips to the
# framework's first-person view.
CAM_VIEW = "CameraControl" if TOUCH else "FpsCameraView"
# The NPC roster is built with the shooter framework's NPC side; the object keeps its name for
# the soldiers to find either way.
NPCS = _tracked("src/platform/fps/npc/CMakeLists.txt")


def hud_call(method, arg=None):
    return [binding(HUD, method, arg)]


def held(method):
    """A held control: "Down" on press, "Up" on release."""
    if not TOUCH:
        return {}
    return {"on_press": [binding(PLAYER, method, "Down")], "on_release": [binding(PLAYER, method, "Up")]}


def tap(method, arg=None):
    return {"on_press": [binding(PLAYER, method, arg)]} if TOUCH else {}


# ----- on-screen controls -------------------------------------------------------------------
# Round glass buttons, as a thumb sees them: dark translucent discs with a light icon; fire is
# the big warm one.
GLASS = "#0d130d99"
PANEL_OPAQUE = "#1f2a1f"
GLASS_RING = "#f4f1e8"


def round_button(name, anchor, pos, size, icon, label=None, color=GLASS, icon_color=TEXT, active=True, **bind):
    kids = [node("Ring", [stretch(), image("#f4f1e855", "ring", thickness=3)])]
    if label:
        kids.append(node("Caption", [rect((0.5, 0), pos=(0, -14), size=(size + 40, 26)), text(label, 18, TEXT_DIM)]))
    return button(name, rect(anchor, pos=pos, size=(size, size)), icon=icon, color=color, label_color=icon_color,
                  sprite="circle", active=active, children=kids, **bind)


def move_pad():
    """The four direction buttons under the left thumb."""
    s, gap = 96, 100  # the four buttons just clear of each other
    dirs = [("Forward", (0, gap), "arrowUp", "moveForward"), ("Back", (0, -gap), "arrowDown", "moveBackWards"),
            ("Left", (-gap, 0), "arrowLeft", "moveLeft"), ("Right", (gap, 0), "arrowRight", "moveRight")]
    kids = [node("Hub", [rect(size=(70, 70)), image("#0d130d55", "circle")])]
    for n, p, icon, method in dirs:
        kids.append(button(n, rect(pos=p, size=(s, s)), icon=icon, color=GLASS, label_color=TEXT, sprite="roundedRect",
                           radius=26, **held(method)))
    return node("Move Pad", [rect((0, 0), pos=(200, 200), size=(320, 320))], kids)


def joystick():
    return node("Joystick", [rect((0, 0), pos=(200, 200), size=(260, 260)), image("#0d130d66", "circle", raycast=True),
                             {"type": "Joystick", "knob": {"path": f"{CTL}/Joystick/Knob", "component": "RectTransform"}}],
                [node("Knob", [rect(size=(110, 110)), image("#f4f1e8aa", "circle")])])


def zoom_slider():
    """The sniper's zoom lever on the left edge: drag anywhere on it and the handle follows the finger
    up (zoom in) and down. The touch zone covers the whole lever so a thumb need not hit the handle."""
    zs = f"{CTL}/Zoom Slider"
    # On the left edge between the read-outs and the move pad, which leaves it 150 units on a
    # wide phone; plus and minus sit beside the lever, so it has all of that height to travel.
    comps = [rect((0, 0), pos=(80, 438), size=(104, 150))]
    if TOUCH:
        comps.append({"type": "SliderController",
                      "handleRT": {"path": f"{zs}/Lever/Handle", "component": "RectTransform"},
                      "handleLeverRT": {"path": f"{zs}/Lever", "component": "RectTransform"}})
    return node("Zoom Slider", comps, [
        node("Lever", [rect(pos=(-22, 0), size=(18, 146)), image("#0d130dbb", "roundedRect", radius=9)], [
            node("Handle", [rect((0.5, 0), pos=(0, 0), size=(48, 48), pivot=(0.5, 0)), image(TEXT, "circle")], [
                node("Icon", [stretch(11), image("#1b1b14", "zoom", preserveAspect=True)])]),
        ]),
        node("Plus", [rect((1, 1), pos=(-16, -18), size=(28, 28)), image(TEXT, "plus", preserveAspect=True)]),
        node("Minus", [rect((1, 0), pos=(-16, 18), size=(28, 28)), image(TEXT, "minus", preserveAspect=True)]),
        node("Touch Zone", [stretch(), image("#00000000", raycast=True)] + ([{"type": "TouchesHandler"}] if TOUCH else [])),
    ])


def countdown():
    return node("Countdown", [rect((0.5, 1), pos=(0, -120), size=(220, 64)), image("#0d130daa", "roundedRect", radius=20)], [
        node("Clock", [rect((0, 0.5), pos=(34, 0), size=(36, 36)), image(ACCENT, "info", preserveAspect=True)]),
        node("Time", [rect(pos=(18, 0), size=(160, 56)), text("0 : 00", 34, TEXT, bold=True)]),
    ])


def controls():
    """fpControls, by index (docs/controls.md has the table)."""
    BR, BL, TR, TL = (1, 0), (0, 0), (1, 1), (0, 1)
    # Entries 0, 4, 6, 7, 12 and 14 only show in special cases (the joystick, the walk to the
    # next position, the countdown, the left fire button from mission 7 on); 4 and 7 never do in
    # this game, so they hold nothing. Sprint and the stance cycle ride in extraControls, which
    # show and hide with the rest.
    entries = [
        joystick(),                                                                                    # 0
        move_pad(),                                                                                    # 1
        button("Fire", rect(BR, pos=(-170, 175), size=(190, 190)), icon="fire", color="#d9523bdd", label_color=TEXT,
               sprite="circle", children=[node("Ring", [stretch(), image("#ffffff66", "ring", thickness=4)])],
               **held("fireWeapon")),                                                                  # 2
        round_button("Reload", BR, (-120, 380), 96, "reload", **tap("reloadGun")),                     # 3
        node("Spare 4", [rect(size=(1, 1))]),                                                          # 4
        zoom_slider(),                                                                                 # 5
        # Where the fire button is, which the walk hides: under the right thumb, clear of the
        # controls the walk keeps (sprint, stance, use) on every screen.
        button("Move Forward", rect((1, 0), pos=(-170, 175), size=(250, 110)), "MOVE", icon=None,
               color=ACCENT, size=40, radius=40,
               children=[node("Arrow", [rect((0, 0.5), pos=(50, 0), size=(56, 56)),
                                        image("#1b1b14", "arrowUp", preserveAspect=True)])],
               **({"on_press": [binding(PLAYER, "moveForward", "Down")]} if TOUCH else {})),           # 6
        node("Spare 7", [rect(size=(1, 1))]),                                                          # 7
        round_button("Grenade", BR, (-390, 80), 96, "grenade", **tap("throwGernade")),                 # 8
        round_button("Crouch", BR, (-520, 80), 96, "crouch",
                     **({"on_press": [binding(PLAYER, "crouchButton_StateDown")],
                         "on_release": [binding(PLAYER, "crouchButton_StateUP")]} if TOUCH else {})),   # 9
        round_button("Jump", BR, (-360, 230), 104, "jump", **held("jumpButton_State")),                # 10
        round_button("Zoom", BR, (-265, 370), 96, "zoom", **held("zoomButton")),                       # 11
        countdown(),                                                                                   # 12
        round_button("Weapon Switch", BR, (-120, 510), 96, "weaponSwitch", **tap("changeWeapon")),     # 13
        round_button("Left Fire", BL, (110, 470), 100, "fire", color="#d9523b99", **held("fireWeapon")),  # 14
        node("Pause", [rect(TR, pos=(-70, -62), size=(84, 84))], [
            button("Pause Button", stretch(), icon="pause", on_click=hud_call("PauseButtonClicked"), color=PANEL,
                   label_color=TEXT, sprite="circle")]),                                               # 15
        node("Objective", [rect(TR, pos=(-170, -62), size=(84, 84))], [
            button("Objective Button", stretch(), icon="info", on_press=hud_call("ObjectiveDown"),
                   on_release=hud_call("ObjectiveUp"), color=PANEL, label_color=ACCENT, sprite="circle")]),  # 16
        node("Crosshair", [rect(size=(72, 72)), image("#ffffffd9", "crosshair")]),                   # 17
    ]
    extras = [
        round_button("Sprint", BL, (420, 110), 92, "sprint", **held("sprintState")),
        round_button("Stance", BR, (-520, 230), 88, "prone", **tap("changePlayer_State")),
        # Use: an ally straight ahead follows or stays.
        button("Use", rect(BL, pos=(425, 235), size=(80, 80)), "USE", color=GLASS, label_color=TEXT, size=24,
               sprite="circle", children=[node("Ring", [stretch(), image("#f4f1e855", "ring", thickness=3)])],
               **tap("useButton")),
    ]
    # The round button's word may shrink further than most: "NUTZEN" has to fit where "USE" does.
    for c in extras[-1]["children"]:
        for comp in c.get("components", []):
            if comp.get("type") == "Text":
                comp["minFontSize"] = 13
    # The look area goes first so that every button lies above it.
    look = node("Look Area", [rect((0.5, 0), (1, 1), (0, 0), (0, 0)), image("#00000000", raycast=True)] +
                ([{"type": "RQFPSTouchesHandler"}] if TOUCH else []))
    return look, entries, extras


# The thumb controls the player may move in the layout editor, and what they must never cover.
MOVABLE = ["Move Pad", "Fire", "Reload", "Grenade", "Crouch", "Jump", "Zoom", "Weapon Switch", "Sprint", "Stance",
           "Use"]
FIXED = [f"{HUD}/Health", f"{HUD}/Kills", f"{HUD}/Magazine", f"{HUD}/Health Pack", f"{CTL}/Pause",
         f"{CTL}/Objective", f"{CTL}/Countdown", f"{CTL}/Crosshair", f"{CTL}/Zoom Slider"]


def on_screen_controls(entries, extras):
    names = [e["name"] for e in entries + extras]
    faded = [n for n in names if n not in ("Countdown", "Crosshair", "Pause", "Objective", "Spare 4", "Spare 7")]
    return {"type": "OnScreenControls", "items": [f"{CTL}/{n}" for n in MOVABLE], "obstacles": FIXED,
            "faded": [f"{CTL}/{n}" for n in faded]}


def layout_editor():
    """Over the controls while the player arranges them: a clear sheet that takes the drags, an
    outline around the chosen control and a bar of buttons along the top."""
    ed = "Canvas/Layout Editor"
    # The bar sits under the read-outs' two rows and left of the weapon buttons on every screen,
    # so it covers nothing the player is arranging the controls around.
    tool = lambda name, x, label, method, w=150, color=PANEL_LIGHT, label_color=TEXT: button(
        name, rect((0.5, 1), pos=(x, -206), size=(w, 64)), label, on_click=[binding(ed, method)], color=color,
        label_color=label_color, size=22, radius=22)
    return node("Layout Editor", [stretch(), image("#00000040", raycast=True),
                                  {"type": "LayoutEditor",
                                   "controls": {"path": CTL, "component": "OnScreenControls"},
                                   "hud": {"path": HUD, "component": "HUD"},
                                   "outline": {"path": f"{ed}/Outline", "component": "RectTransform"},
                                   "handText": {"path": f"{ed}/Mirror/Label", "component": "Text"},
                                   "soundManager": {"path": SM, "component": "SoundManager"}}], [
        node("Outline", [rect((0, 0), size=(100, 100)), image(ACCENT, "ring", thickness=0.06)], active=False),
        node("Hint", [rect((0.5, 1), pos=(0, -156), size=(900, 28)),
                      text("Drag a control to move it; tap one to resize it.", 20, TEXT)]),
        tool("Reset", -334, "RESET", "ResetLayout", w=130),
        tool("Mirror", -152, "RIGHT-HANDED", "MirrorLayout", w=210),
        tool("Smaller", 40, "SMALLER", "Smaller"),
        tool("Bigger", 197, "BIGGER", "Bigger", w=140),
        tool("Done", 339, "DONE", "Done", w=120, color=ACCENT, label_color="#1b1b14"),
    ], active=False)


def readouts():
    health = node("Health", [rect((0, 1), pos=(40, -50), size=(330, 48), pivot=(0, 0.5)),
                             image("#0d130dbb", "roundedRect", radius=24)], [
        node("Heart", [rect((0, 0.5), pos=(30, 0), size=(34, 34)), image("#e5533d", "heart", preserveAspect=True)]),
        node("Bar", [rect((0, 0.5), pos=(58, 0), size=(250, 18), pivot=(0, 0.5)),
                     image("#00000088", "roundedRect", radius=9)], [
            node("Fill", [stretch(), image("#5fae4e", "roundedRect", radius=9, fillMethod="horizontal",
                                           fillAmount=1)])]),
    ])
    # Both counters leave room for "100/200" on one line.
    kills = node("Kills", [rect((0, 1), pos=(40, -110), size=(220, 52), pivot=(0, 0.5)),
                           image("#0d130dbb", "roundedRect", radius=24)], [
        node("Icon", [rect((0, 0.5), pos=(32, 0), size=(36, 36)), image(DANGER, "enemyCrosshair", preserveAspect=True)]),
        node("Count", [rect((0, 0.5), pos=(132, 0), size=(160, 48)), text("0/0", 32, TEXT, bold=True, wrap=False)]),
    ])
    # Under the fire button, where the thumb is when the magazine runs low.
    magazine = node("Magazine", [rect((1, 0), pos=(-170, 44), size=(200, 50)),
                                 image("#0d130dbb", "roundedRect", radius=24)], [
        node("Icon", [rect((0, 0.5), pos=(30, 0), size=(30, 30)), image(ACCENT, "reload", preserveAspect=True)]),
        node("Count", [rect((0, 0.5), pos=(125, 0), size=(170, 48)), text("0/0", 32, TEXT, bold=True, wrap=False)]),
    ])
    return health, kills, magazine


def health_pack():
    # Beside the kill counter (the left edge below it is the zoom lever's): shows the packs owned
    # and spends one on a tap (H, gamepad Start).
    root = f"{HUD}/Health Pack"
    return node("Health Pack", [rect((0, 1), pos=(276, -110), size=(150, 56), pivot=(0, 0.5)),
                                {"type": "HealthPackButton", "button": f"{root}/Button",
                                 "countText": {"path": f"{root}/Button/Count", "component": "Text"},
                                 "playIndicator": f"{CTL}/Fire",
                                 "player": {"path": PLAYER, "component": "PlayerCharacter"},
                                 "useSound": {"path": f"{root}/Sound", "component": "AudioSource"}}], [
        button("Button", stretch(), on_click=[binding(root, "UseHealthPack")], color="#0d130dbb",
               label_color=TEXT, radius=24, children=[
                   node("Icon", [rect((0, 0.5), pos=(34, 0), size=(40, 40)),
                                 image("#5fae4e", "health", preserveAspect=True)]),
                   node("Count", [rect((0, 0.5), pos=(100, 0), size=(80, 48)), text("0", 32, TEXT, bold=True)]),
               ], active=False),
        audio("Sound", "health_pickup"),
    ])


def warning_bar():
    # The bar rests 200 units under the top edge, below the read-outs' rows and left of the weapon
    # buttons; its leaving clip (GoWarningBar) lifts it from there off the top of the screen.
    return node("Warning Bar", [rect((0.5, 1), pos=(0, -200), size=(760, 76)), image("#d9523bee", "roundedRect", radius=22),
                                {"type": "Animation", "clips": ["GoWarningBar"], "clip": "GoWarningBar",
                                 "playAutomatically": False}], [
        node("Icon", [rect((0, 0.5), pos=(48, 0), size=(44, 44)), image(TEXT, "info", preserveAspect=True)]),
        node("Text", [rect(pos=(24, 0), size=(660, 64)), text("", 32, TEXT, bold=True)]),
    ], active=False)


def next_position_sign():
    # A pill at the top between the health bar and the buttons: lower down it would cover the
    # magazine read-out while the player walks.
    return node("Go To Next Position", [rect((0.5, 1), pos=(0, -50), size=(520, 64)),
                                        image("#1f2a1fdd", "roundedRect", radius=28)], [
        node("Arrow", [rect((0, 0.5), pos=(38, 0), size=(38, 38)), image(ACCENT, "arrowUp", preserveAspect=True)]),
        node("Text", [rect(pos=(22, 0), size=(440, 56)),
                      text("MOVE TO THE NEXT POSITION", 25, TEXT, bold=True, wrap=False)]),
    ], active=False)


def touch_hint():
    # Over the look area, clear of every read-out and button at every aspect; it fades for good
    # once the player has looked around.
    return node("Touch Hint", [rect((0.5, 0.5), pos=(0, 90), size=(300, 40)),
                               {"type": "LookHint", "look": {"path": LOOK, "component": "LookController"},
                                "label": {"path": f"{HUD}/Touch Hint/Text", "component": "Text"}}], [
        node("Text", [stretch(), text("Drag here to look around", 22, "#f4f1e8cc", outline=False, wrap=False)]),
    ])


def sniper_scope():
    return node("Sniper Scope", [stretch()], [
        # The hole stays round on any screen: a square around it, solid black beyond.
        node("Mask", [stretch(), image("#000000", "circleHole", preserveAspect=True)]),
        # As tall as the hole on every screen.
        node("Reticle", [stretch(10), image("#000000e6", "scope", preserveAspect=True)]),
    ], active=False)


# ----- dialogs ------------------------------------------------------------------------------

def shade(name, children, color="#000000a6", active=False):
    return node(name, [stretch(), image(color, raycast=True)], children, active=active)


def card(title, title_color, size, children, icon=None):
    head = [node("Ribbon", [rect((0.5, 1), pos=(0, 0), size=(size[0] - 80, 86), pivot=(0.5, 0.5)),
                            image(title_color, "roundedRect", radius=30)], [
        node("Title", [stretch(), text(title, 42, "#1b1b14" if title_color == ACCENT else TEXT, bold=True,
                                       outline=False)])])]
    if icon:
        # A medal pinned on the ribbon: it sits over it on purpose ("Backdrop" for the layout check).
        head.append(node("Badge", [rect((0.5, 1), pos=(0, 66), size=(96, 96)), image(title_color, "circle")], [
            node("Icon", [stretch(20), image(TEXT, icon, preserveAspect=True)])], tag="Backdrop"))
    # Opaque, so nothing of the level shows through the dialog's text.
    return panel("Card", rect(size=size), head + children, color=PANEL_OPAQUE, radius=34)


def wide_button(name, pos, label, icon, method, color=ACCENT, label_color="#1b1b14", w=250):
    # The label is centred in the space right of the icon, so long words never run into it.
    return button(name, rect((0.5, 0), pos=pos, size=(w, 86)), None, on_click=hud_call(method), color=color,
                  label_color=label_color, size=28, radius=28,
                  children=[node("Icon", [rect((0, 0.5), pos=(36, 0), size=(36, 36)),
                                          image(label_color, icon, preserveAspect=True)]),
                            node("Label", [rect((0, 0), (1, 1), pos=(26, 0), size=(-64, -12)),
                                           text(label, 28, label_color, bold=True, outline=False, wrap=False)])])


def objective_dialog():
    return shade("Objective Dialog", [card("OBJECTIVE", ACCENT, (760, 400), [
        node("Text", [rect(pos=(0, 30), size=(660, 170)), text("", 34, TEXT, wrap=True, bold=True)]),
        button("OK Button", rect((0.5, 0), pos=(0, 70), size=(240, 86)), "OK", on_click=hud_call("OkButtonClicked"),
               size=40, radius=28),
    ], icon="info")])


def pause_dialog():
    return shade("Pause Dialog", [card("PAUSED", ACCENT, (700, 440), [
        wide_button("Resume", (0, 250), "RESUME", "play", "ResumeButtonClicked", w=420),
        wide_button("Restart", (-135, 140), "RESTART", "restart", "RestartButtonClicked", PANEL_LIGHT, TEXT),
        wide_button("Home", (135, 140), "HOME", "home", "HomeButtonClicked", PANEL_LIGHT, TEXT),
        button("Settings", rect((0.5, 0), pos=(-100, 45), size=(70, 70)), icon="settings",
               on_click=hud_call("SettingsButtonClicked"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
        button("Layout", rect((0.5, 0), pos=(60, 45), size=(200, 64)), "CONTROLS",
               on_click=[binding("Canvas/Layout Editor", "Open")], color=PANEL_LIGHT, label_color=TEXT, size=22,
               radius=22),
        # Written from the keys bound when the dialog opens, so rebound keys read right.
        node("Keys", [rect((0.5, 1), pos=(0, -85), size=(640, 70)),
                      text("", 17, TEXT_DIM, wrap=True, outline=False),
                      {"type": "KeyHintText",
                       "label": {"path": "Canvas/Pause Dialog/Card/Keys", "component": "Text"}}]),
    ])])


def resume_text():
    # The countdown's steps wait at the paused time scale, so its pop plays in real time.
    return node("Resume Text", [rect(size=(500, 260)), text("", 180, ACCENT, bold=True, outlineWidth=4),
                                {"type": "Animation", "clips": ["notEnoughCoins"], "clip": "notEnoughCoins",
                                 "playAutomatically": False, "updateMode": "UnscaledTime"}], active=False)


def volume_slider(name, y, label, method, value):
    return node(name, [rect(pos=(0, y), size=(520, 70))], [
        node("Label", [rect((0, 0.5), pos=(0, 0), size=(160, 60), pivot=(0, 0.5)),
                       text(label, 28, TEXT, "middleLeft", bold=True)]),
        node("Track", [rect((0, 0.5), pos=(170, 0), size=(340, 16), pivot=(0, 0.5)),
                       image("#00000066", "roundedRect", radius=8),
                       {"type": "Slider", "minValue": 0, "maxValue": 1, "value": value,
                        "fillRect": "./Fill", "handleRect": "./Handle",
                        "onValueChanged": [binding(SM, method)]}], [
            node("Fill", [stretch(), image(ACCENT, "roundedRect", radius=8)]),
            node("Handle", [rect(size=(44, 44)), image(TEXT, "circle", raycast=True)]),
        ]),
    ])


def settings_dialog():
    d = shade("Settings", [panel("Card", rect(size=(640, 380)), color=PANEL_OPAQUE, children=[
        node("Heading", [rect((0.5, 1), pos=(0, -50), size=(500, 60)), text("SETTINGS", 40, ACCENT, bold=True)]),
        volume_slider("Music", 40, "Music", "MusicValueChanged", 0.4),
        volume_slider("Effects", -50, "Effects", "SoundValueChanged", 0.8),
        button("Close", rect((1, 1), pos=(-30, -30), size=(70, 70)), icon="close",
               on_click=[binding(SM, "PlayButtonClickedSound"), binding("Canvas/Settings", "HideIt")],
               color=DANGER, label_color=TEXT, sprite="circle"),
    ])], color="#000000d0")
    d["components"].append({"type": "Hide"})
    return d


def complete_dialog():
    # The mission's rating: its stars light up one by one (CompletionRating), the time, health
    # and hits under the praise, and a badge when the record on this difficulty improved.
    stars = [node(f"Star {i}", [rect(pos=(x, 128), size=(s, s)), image("#ffffff2e", "star", preserveAspect=True)])
             for i, (x, s) in enumerate([(-110, 80), (0, 104), (110, 80)])]
    stats = node("Stats", [rect(pos=(0, -8), size=(700, 40))], [
        node(name, [rect(pos=(x, 0), size=(230, 40)), text("", 21, TEXT_DIM, bold=True, outline=False, wrap=False)])
        for name, x in (("Time", -235), ("Health", 0), ("Hits", 235))])
    best = node("New Best", [rect(pos=(250, 150), size=(200, 48)), image(ACCENT, "roundedRect", radius=20)], [
        node("Text", [stretch(6), text("NEW BEST!", 22, "#1b1b14", bold=True, outline=False, wrap=False)])],
        active=False)
    card_path = "Canvas/Complete Dialog/Card"
    rating = {"type": "CompletionRating",
              "starImages": [{"path": f"{card_path}/Star {i}", "component": "Image"} for i in range(3)],
              "timeText": {"path": f"{card_path}/Stats/Time", "component": "Text"},
              "healthText": {"path": f"{card_path}/Stats/Health", "component": "Text"},
              "hitsText": {"path": f"{card_path}/Stats/Hits", "component": "Text"},
              "newBestMark": f"{card_path}/New Best",
              "player": {"path": PLAYER, "component": "PlayerCharacter"},
              "weapons": {"path": WEAPONS, "component": "PlayerWeaponSet"},
              "soundManager": {"path": SM, "component": "SoundManager"}}
    # The reward row: the coins this mission paid, and the balance counting up to its new sum.
    dialog = shade("Complete Dialog", [card("MISSION COMPLETE", GOOD, (780, 510), stars + [best, stats,
        node("Praise", [rect(pos=(0, 44), size=(700, 56)), text("", 36, TEXT, bold=True)]),
        node("Reward", [rect(pos=(0, -68), size=(560, 64)), image("#00000066", "roundedRect", radius=26)], [
            node("Coin", [rect((0, 0.5), pos=(42, 0), size=(44, 44)), image(ACCENT, "coin", preserveAspect=True)]),
            node("Won", [rect((0, 0.5), pos=(80, 0), size=(170, 54), pivot=(0, 0.5)),
                         text("+0", 38, ACCENT, "middleLeft", bold=True, wrap=False)]),
            node("Balance Label", [rect((1, 0.5), pos=(-200, 0), size=(110, 40), pivot=(1, 0.5)),
                                   text("TOTAL", 22, TEXT_DIM, "middleRight", bold=True, outline=False)]),
            node("Balance", [rect((1, 0.5), pos=(-30, 0), size=(160, 54), pivot=(1, 0.5)),
                             text("0", 34, TEXT, "middleRight", bold=True, wrap=False)]),
        ]),
        wide_button("Next", (0, 62), "NEXT", "next", "NextButtonClicked", w=260),
        button("Restart", rect((0.5, 0), pos=(-230, 62), size=(86, 86)), icon="restart",
               on_click=hud_call("RestartButtonClicked"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
        button("Home", rect((0.5, 0), pos=(230, 62), size=(86, 86)), icon="home",
               on_click=hud_call("HomeButtonClicked"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    ], icon="check")], color="#000000b8")
    dialog["components"].append(rating)
    return dialog


def fail_dialog():
    return shade("Fail Dialog", [card("MISSION FAILED", DANGER, (760, 420), [
        node("Reason", [rect(pos=(0, 40), size=(660, 150)), text("", 34, TEXT, wrap=True, bold=True)]),
        wide_button("Restart", (-135, 65), "RESTART", "restart", "RestartButtonClicked", w=250),
        wide_button("Home", (135, 65), "HOME", "home", "HomeButtonClicked", PANEL_LIGHT, TEXT, w=250),
    ], icon="close")], color="#2a0a06b8")


def cut_scene():
    # Letterbox bars and a subtitle strip over the scene; the mission cut scene types its lines.
    return node("Cut Scene", [stretch()], [
        node("Top Bar", [rect((0, 1), (1, 1), (0, 0), (0, 90), pivot=(0.5, 1)), image("#000000")], tag="Backdrop"),
        node("Bottom Bar", [rect((0, 0), (1, 0), (0, 0), (0, 170), pivot=(0.5, 0)), image("#000000")],
             tag="Backdrop"),
        # The mission cut scenes type into it and show and hide it; a tap completes the line.
        node("Subtitle Box", [rect((0.5, 0), pos=(0, 85), size=(1040, 130)),
                              image("#00000000", "roundedRect", raycast=True, radius=24),
                              {"type": "SubtitleBox", "line": {"path": "Canvas/Cut Scene/Subtitle Box/Subtitle",
                                                               "component": "Text"},
                               "backdrop": {"path": "Canvas/Cut Scene/Subtitle Box", "component": "Image"}}], [
            node("Subtitle", [stretch(16), text("", 32, TEXT, wrap=True, bold=True)])], active=False),
        button("Skip", rect((1, 1), pos=(-195, -45), size=(200, 64)), "SKIP", on_click=hud_call("SkipCutScene"),
               color=PANEL_LIGHT, label_color=TEXT, size=28, radius=22,
               children=[node("Icon", [rect((1, 0.5), pos=(-30, 0), size=(28, 28)),
                                       image(TEXT, "skip", preserveAspect=True)])]),
    ], active=False)


def rotate_card():
    # A phone held upright: the game plays in landscape, and waits paused behind this card.
    return node("Rotate Card", [stretch(), image("#0d130d", raycast=True)], [
        node("Icon", [rect(pos=(0, 150), size=(180, 180)), image(ACCENT, "restart", preserveAspect=True)]),
        node("Title", [rect(pos=(0, -20), size=(1100, 90)), text("ROTATE YOUR PHONE", 64, ACCENT, bold=True)]),
        node("Text", [rect(pos=(0, -110), size=(1100, 70)), text("Keldmark plays in landscape.", 36, TEXT)]),
    ], active=False)


def loading_panel():
    return node("Loading", [stretch(), image("#0d130ded", raycast=True), {"type": "LaunchScene"}], [
        node("Text", [rect(pos=(0, 0), size=(800, 120)), text("LOADING...", 60, ACCENT, bold=True)]),
        node("Tip", [rect((0.5, 0), pos=(0, 80), size=(1000, 60)),
                     text("Tip: the objective button shows your orders at any time.", 26, TEXT_DIM)]),
    ], active=False)


def interface_canvas():
    """The in-level interface with every dialog; scenes that play like a mission share it."""
    return expanding(canvas("Canvas", [
        sniper_scope(),
        hud(),
        objective_dialog(), pause_dialog(), layout_editor(), resume_text(), settings_dialog(),
        complete_dialog(), fail_dialog(), cut_scene(),
        node("Fade Sheet", [stretch(), image("#000000")], active=False),
        loading_panel(),
        rotate_card(),
    ]))


def hit_feedback():
    """The hit and kill markers around the crosshair and the friendly-fire warning under it; the
    component also drives the damage flash and the damage direction behind the controls."""
    hf = f"{HUD}/Hit Feedback"
    comp = {"type": "HitFeedback", "player": {"path": PLAYER, "component": "PlayerCharacter"}, "view": CAM,
            "hitMarker": {"path": f"{hf}/Hit Marker", "component": "Image"},
            "killMarker": {"path": f"{hf}/Kill Marker", "component": "Image"},
            "friendlyFire": {"path": f"{hf}/Friendly Fire", "component": "Text"},
            "hitSound": {"path": f"{hf}/Hit Tick", "component": "AudioSource"},
            "killSound": {"path": f"{hf}/Kill Tick", "component": "AudioSource"},
            "damageArrow": {"path": f"{HUD}/Damage Direction", "component": "Image"},
            "edgeFlash": {"path": f"{HUD}/Damage Flash", "component": "Image"}}
    # The markers are drawn over the crosshair on purpose ("Backdrop" for the layout check); the
    # warning sits just under it, clear of the buttons on every screen.
    return node("Hit Feedback", [stretch(), comp], [
        node("Hit Marker", [rect(size=(60, 60)), image("#ffffff00", "hitMarker")], active=False, tag="Backdrop"),
        node("Kill Marker", [rect(size=(84, 84)), image("#ff3b2f00", "hitMarker")], active=False, tag="Backdrop"),
        node("Friendly Fire", [rect(pos=(0, -62), size=(420, 44)),
                               text("Friendly fire!", 30, "#ffb03a00", bold=True)], active=False),
        audio("Hit Tick", "hit_tick", volume=0.7), audio("Kill Tick", "kill_tick", volume=0.8),
    ])


def hud():
    look, entries, extras = controls()
    health, kills, magazine = readouts()
    paths = [f"{CTL}/{e['name']}" for e in entries]
    comp = {"type": "HUD",
            "sniperBG": "Canvas/Sniper Scope",
            "objDialogue": "Canvas/Objective Dialog",
            "objText": {"path": "Canvas/Objective Dialog/Card/Text", "component": "Text"},
            "okButton": "Canvas/Objective Dialog/Card/OK Button",
            "pauseDialogue": "Canvas/Pause Dialog",
            "settingsDialog": "Canvas/Settings",
            "resumeText": "Canvas/Resume Text",
            "levelFailDialogue": "Canvas/Fail Dialog",
            "levelFailText": {"path": "Canvas/Fail Dialog/Card/Reason", "component": "Text"},
            "levelCompleteDialogue": "Canvas/Complete Dialog",
            "levelCompText": {"path": "Canvas/Complete Dialog/Card/Praise", "component": "Text"},
            "coinsWonText": {"path": "Canvas/Complete Dialog/Card/Reward/Won", "component": "Text"},
            "coinBalanceText": {"path": "Canvas/Complete Dialog/Card/Reward/Balance", "component": "Text"},
            "rotateCard": "Canvas/Rotate Card",
            "rating": {"path": "Canvas/Complete Dialog", "component": "CompletionRating"},
            "cutSceneDialogue": "Canvas/Cut Scene",
            "cutSceneTxt": {"path": "Canvas/Cut Scene/Subtitle Box/Subtitle", "component": "Text"},
            "fadeOutSheet": "Canvas/Fade Sheet",
            "loading": "Canvas/Loading",
            "goToNextPosition": f"{HUD}/Go To Next Position",
            "touchSprite": f"{HUD}/Touch Hint",
            "fpControls": paths[:15] + [paths[15], paths[16], paths[17], f"{CTL}/Look Area"],
            "extraControls": [f"{CTL}/{e['name']}" for e in extras],
            "healthFiller": {"path": f"{HUD}/Health/Bar/Fill", "component": "Image"},
            "criminalCountText": {"path": f"{HUD}/Kills/Count", "component": "Text"},
            "bulletCountText": {"path": f"{HUD}/Magazine/Count", "component": "Text"},
            "timeText": {"path": f"{CTL}/Countdown/Time", "component": "Text"},
            "warningBar": f"{HUD}/Warning Bar",
            "warningText": {"path": f"{HUD}/Warning Bar/Text", "component": "Text"},
            "soundManager": {"path": SM, "component": "SoundManager"},
            "gameManager": {"path": GM_PATH, "component": "GameManager"},
            "layoutEditor": {"path": "Canvas/Layout Editor", "component": "LayoutEditor"}}
    # The HUD keeps inside the screen's safe area (clear of a wide phone's cut-out and rounded
    # corners); the damage flash reaches past it to the screen's edges.
    return node("HUD", [stretch(), comp, {"type": "SafeArea"},
                        {"type": "FocusPause"}], [
        node("Damage Flash", [stretch(-160), image("#c0201800", "vignette")], active=False),
        node("Damage Direction", [stretch(-160), image("#ff241800", "vignette", fillMethod="radial360")],
             active=False),
        node("Controls", [stretch(), on_screen_controls(entries, extras)], [look] + entries + extras),
        hit_feedback(),
        health, kills, magazine, health_pack(),
        touch_hint(), next_position_sign(), warning_bar(),
    ])


# ----- the world side -----------------------------------------------------------------------

def player_rig():
    player_comps = [{"type": "CharacterMotor"}, {"type": INPUT_TYPE}, {"type": "PlayerMotor",
                    "footstepSource": {"path": f"{PLAYER}/Footsteps", "component": "AudioSource"}},
                    {"type": "PlayerCharacter", "weaponObj": WEAPONS, "hudObject": HUD,
                     "reticle": {"path": f"{CTL}/Crosshair", "component": "Image"},
                     "look": {"path": LOOK, "component": "LookController"}},
                    {"type": "AimingRig", "mainCamera": {"path": CAM, "component": "Camera"},
                     "weaponCamera": {"path": f"{CAM}/Weapon Camera", "component": "Camera"}, "weaponObj": WEAPONS},
                    {"type": "PadRumble"}]
    if TOUCH:
        player_comps[1].update({"uiHandler": {"path": HUD, "component": "HUD"},
                                "weaponCam": {"path": f"{CAM}/Weapon Camera", "component": "Camera"},
                                "joystickValue": {"path": f"{CTL}/Joystick", "component": "Joystick"}})
        # Keyboard, mouse and gamepad play through the same input mapping.
        player_comps.append({"type": "DesktopControls"})
    rig_comps = [{"type": "LookController", "playerObj": PLAYER}]
    if TOUCH:
        rig_comps.append({"type": "TouchScriptVela",
                          "playerCharacter": {"path": PLAYER, "component": "PlayerCharacter"}})
    return node(RIG, None, [
        node("Player", player_comps, [
            node("Footsteps", [{"type": "AudioSource", "clip": "step_grass_1", "playOnAwake": False, "spatialBlend": 0,
                                "volume": 0.6}])],
             tag="Player", layer=8, position=levels.spawn(0)),
        node("Camera Rig", rig_comps, [
            node("Main Camera", [
                # Everything but the first-person weapon models, which the weapon camera draws on top.
                {"type": "Camera", "fieldOfView": 65, "nearClipPlane": 0.1, "farClipPlane": 400,
                 "cullingMask": 2147483647, "depth": 0},
                {"type": CAM_VIEW, "playerObj": PLAYER, "weaponObj": WEAPONS},
                {"type": "HeadBob", "cameraView": {"path": CAM, "component": CAM_VIEW}},
                *([{"type": "ChangeCrossHair", "playerCharacter": {"path": PLAYER, "component": "PlayerCharacter"}}]
                  if TOUCH else []),
                {"type": "BlastShake", "ring": {"path": f"{CAM}/Ear Ring", "component": "AudioSource"}},
                {"type": "AudioListener"}], [
                audio("Ear Ring", "ear_ring"),
                node("Weapon Camera", [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.03, "farClipPlane": 10,
                                        "clearFlags": "Depth", "cullingMask": 2147483648, "depth": 1}]),
                node("Weapons", [{"type": "PlayerWeaponSet", "buildDefaultWeapons": True, "firstWeapon": 1,
                                  **({"weaponAddOns": [{"template": "Sniper Rifle"}]} if TOUCH else {}),
                                  "playerObj": PLAYER, "aimCamera": CAM, "hudObject": HUD,
                                  "audio": {"path": WEAPONS, "component": "AudioSource"}},
                                 {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0}]),
            ], tag="MainCamera"),
        ], position=levels.spawn(0)),
    ])


def sound_manager():
    src = lambda name, clip, loop=False: audio(name, clip, loop)
    fields = {"gp1": "Gameplay 1", "gp2": "Gameplay 2", "gp3": "Gameplay 3", "buttonClicked": "Click",
              "levelComplete": "Level Complete", "levelFail": "Level Fail", "coinSound": "Coin",
              "dialogueSound": "Dialog", "applePick": "Apple Pick", "meatPick": "Meat Pick", "jump": "Jump"}
    comp = {"type": "SoundManager"}
    comp.update({k: {"path": f"{SM}/{v}", "component": "AudioSource"} for k, v in fields.items()})
    return node(SM, [comp], [
        src("Gameplay 1", "music_gameplay_1", True), src("Gameplay 2", "music_gameplay_2", True),
        src("Gameplay 3", "music_gameplay_3", True),
        src("Click", "button_click"), src("Level Complete", "level_complete"), src("Level Fail", "level_fail"),
        src("Coin", "coin"), src("Dialog", "dialog_whoosh"), src("Apple Pick", "apple_pick"),
        src("Meat Pick", "meat_pick"), src("Jump", "jump"),
    ])


def game_manager():
    return node(GM_PATH, [{"type": "GameManager",
        "firstPersonData": RIG, "fpsPlayer": PLAYER, "fpsCamera": CAM,
        "firstPersonPositions": "First Person Positions", "levelObject": "Levels",
        "cutScenes": ["Levels/Level 0/Helicopter Drop"] + [None] * 5 + ["Levels/Level 6/Cut Scene"] + [None] * 3,
        "dayMat": "Day", "rainAndSnowMat": "Overcast", "nightMat": "Night",
        "faderTemplate": {"template": "Fader"},
        "uiHandlerScript": {"path": HUD, "component": "HUD"},
        "soundManager": {"path": SM, "component": "SoundManager"},
        "gunHandler": {"path": WEAPONS, "component": "PlayerWeaponSet"},
        "inputControlsHandler": INPUT,
        "mainCam": CAM}], tag="GameManager")


def expanding(c):
    """The whole 1280x720 layout fits every landscape screen: wider phones gain room at the
    sides, 4:3 screens at the top and bottom."""
    c["components"][0]["expand"] = True
    return c


def main():
    spawns = node("First Person Positions", None, [
        node(f"Spawn {i}", position=levels.spawn(i)) for i in range(10)])
    doc = {
        "include": ["templates/soldiers.json"],
        "statics": {"RenderSettings": {"skybox": "Day", "fog": True, "fogMode": "ExponentialSquared",
                                       "fogDensity": 0.006, "fogColor": "#c4d3df"}},
        "templates": {"Fader": {"name": "Fader", "components": [
            {"type": "SceneFader", "fadeColor": [0, 0, 0, 1], "fadeLength": 100, "fadeIn": True,
             "destroyWhenClear": False}]},
            # The zoom lever sets the sniper rifle's zoomed field of view, down to 11 degrees.
            **({"Sniper Rifle": {"name": "Sniper Rifle", "components": [
                {"type": "WeaponBehaviourExtention", "zoomFOVUPGArr": [10]}]}} if TOUCH else {})},
        "objects": [
            game_manager(),
            {"include": "levels/island.json"},
            spawns,
            node("Levels", None, [{"include": f"levels/level{i}.json"} for i in range(10)]),
            player_rig(),
            node("NPC Manager", [{"type": "NpcRoster", "playerObj": PLAYER}] if NPCS else None),
            sound_manager(),
            interface_canvas(),
        ],
    }
    save("scenes/GamePlay.json", doc,
         comment="The gameplay scene: every mission side by side, the player rig, the in-level interface and "
                 "the sound. Written by tools/scenes/gameplay.py.")


if __name__ == "__main__":
    levels.main()
    main()
