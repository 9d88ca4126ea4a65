"""Writes assets/scenes/Menu.json: the main menu, the level carousel, settings, about, the rate
prompt, the health-pack store and the loading panel, over the island.

The canvas is laid out for 1280x720 and scales by the geometric mean of width and height, so
the visible canvas runs from about 1110x830 (4:3) to 1410x650 (19.5:9): everything sits within
that, corner controls at least 60 units in from the edges (rounded phone corners, notches).
"""
import json
import os

from scenegen import *

LEVEL_COLORS = ["#4f7d3a", "#5d6f3a", "#7a6a3a", "#3a6d6f", "#6f4f3a", "#3a4f6f", "#6f3a4f", "#4f3a6f",
                "#2f5f4f", "#5f2f2f"]
# What each mission is (docs/levels.md): the drill, the hill outpost, the river valley, the forest
# road to the camp, the farm, the coastal base, the night camp, the mountain pass, the canyon's
# sniper duel and the summit.
LEVEL_NAMES = ["Training Course", "Incoming", "River Crossing", "Camp Approach", "Clear the Area", "Strike Back",
               "Night Raid", "Find Them", "Sniper Ridge", "Last Resistance"]

C = "Canvas"
MENU = "Canvas/Menu Controller"
SEL = "Canvas/Level Selection"
STORE = "Canvas/Store"
SETTINGS = "Canvas/Settings"
ABOUT = "Canvas/About"
RATE = "Canvas/Rate Prompt"
QUIT = "Canvas/Quit Prompt"
SM = "Sound Manager"
SOUND = {"path": SM, "component": "SoundManager"}
SHADE = "#05080599"
DIALOG = "#1c261c"  # dialogs are opaque: the island behind them must not show through


def click(path, method, arg=None):
    return [binding(path, method, arg)]


def chip(name, r, icon, icon_color, value, on_click):
    """A read-out pill (coins, health packs) that opens the store when tapped."""
    return button(name, r, on_click=on_click, color="#0d130dcc", label_color=TEXT, radius=30, children=[
        node("Icon", [rect((0, 0.5), pos=(36, 0), size=(40, 40)), image(icon_color, icon, preserveAspect=True)]),
        node("Value", [rect((0, 0.5), (1, 0.5), pos=(18, 0), size=(-72, 50)),
                       text(value, 32, TEXT, bold=True)]),
    ])


# ----- main menu ---------------------------------------------------------------------------------

main_menu = node("Main Menu", [stretch()], [
    # Below the chips in the top corner.
    node("Title", [rect((0.5, 1), pos=(0, -152), size=(900, 110)), text("KELDMARK", 96, TEXT, bold=True)]),
    node("Subtitle", [rect((0.5, 1), pos=(0, -232), size=(900, 44)),
                      text("TRAINING ISLAND  \u2022  TEN MISSIONS", 28, ACCENT, bold=True)]),
    chip("Coins", rect((1, 1), pos=(-70, -56), size=(210, 64), pivot=(1, 0.5)), "coin", ACCENT, "0",
         click(STORE, "HealthPacksButtonUp")),
    chip("Health Packs", rect((1, 1), pos=(-296, -56), size=(160, 64), pivot=(1, 0.5)), "health", GOOD, "1",
         click(STORE, "HealthPacksButtonUp")),
    button("Play Button", rect((0.5, 0.5), pos=(0, -10), size=(360, 110)), "PLAY",
           on_click=click(MENU, "PlayClicked"), size=52, radius=30),
    button("Store Button", rect((0.5, 0.5), pos=(0, -130), size=(300, 74)), "HEALTH PACKS",
           on_click=click(STORE, "HealthPacksButtonUp"), color=PANEL_LIGHT, label_color=TEXT, size=28, radius=26),
    button("Settings Button", rect((0, 0), pos=(100, 90), size=(96, 96)), icon="settings",
           on_click=click(MENU, "SettingsClicked"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    button("About Button", rect((0, 0), pos=(216, 90), size=(96, 96)), icon="info",
           on_click=click(ABOUT, "Show"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    button("Rate Button", rect((1, 0), pos=(-100, 90), size=(96, 96)), icon="star",
           on_click=click(MENU, "RateUs"), color=PANEL_LIGHT, label_color=ACCENT, sprite="circle"),
    button("More Games Button", rect((1, 0), pos=(-216, 90), size=(96, 96)), icon="store",
           on_click=click(MENU, "MoreGames"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    button("Privacy Button", rect((0.5, 0), pos=(0, 44), size=(260, 48)), "Privacy policy",
           on_click=click(MENU, "PrivacyPolice"), color="#00000000", label_color=TEXT_DIM, size=24),
    # Shown by the menu only while the browser offers to install the game as an app.
    button("Install Button", rect((0, 1), pos=(52, -56), size=(200, 64), pivot=(0, 0.5)), "INSTALL",
           on_click=click(MENU, "InstallClicked"), color=PANEL_LIGHT, label_color=ACCENT, size=28, radius=26,
           active=False),
])


def modal(name, size, children, component, active=False, dialog_name="Dialog"):
    """A dialog over a dimmed, pointer-catching backdrop; the dialog slides in."""
    return node(name, [stretch(), image(SHADE, raycast=True), component], [
        node(dialog_name, [rect(size=size), image(DIALOG, "roundedRect", raycast=True, radius=28),
                           {"type": "Animation", "clips": ["dialogSlideIn", "aboutUsAnimGone"], "playAutomatically": False}],
             children),
    ], active=active)


def close_button(target, method):
    return button("Close", rect((1, 1), pos=(-36, -36), size=(68, 68)), icon="close",
                  on_click=click(target, method), color=DANGER, label_color=TEXT, sprite="circle")


def heading(label, y=-48):
    return node("Heading", [rect((0.5, 1), pos=(0, y), size=(560, 60)), text(label, 40, ACCENT, bold=True)])


# ----- rate prompt -------------------------------------------------------------------------------

rate_prompt = modal("Rate Prompt", (640, 360), [
    node("Stars", [rect((0.5, 1), pos=(0, -62), size=(220, 56))], [
        node(f"Star {i}", [rect((0.5, 0.5), pos=((i - 2) * 44, 0), size=(40, 40)),
                           image(ACCENT, "star", preserveAspect=True)]) for i in range(5)]),
    node("Question", [rect((0.5, 1), pos=(0, -150), size=(560, 110)),
                      text("Enjoying the missions?\nRate us, it helps a lot!", 34, TEXT, bold=True)]),
    button("Rate Now", rect((0.5, 0), pos=(-140, 110), size=(250, 78)), "RATE NOW",
           on_click=click(RATE, "RateUsClicked")),
    button("Later", rect((0.5, 0), pos=(140, 110), size=(250, 78)), "LATER",
           on_click=click(RATE, "NotNowClicked"), color=PANEL_LIGHT, label_color=TEXT),
    button("Never", rect((0.5, 0), pos=(0, 38), size=(320, 48)), "Don't ask again",
           on_click=click(RATE, "NeverClicked"), color="#00000000", label_color=TEXT_DIM, size=24),
], {"type": "RateUs", "soundManager": SOUND})


# ----- quit prompt (the back key on a desktop's bare main menu) ----------------------------------

quit_prompt = modal("Quit Prompt", (560, 280), [
    node("Question", [rect((0.5, 1), pos=(0, -88), size=(500, 90)), text("Quit the game?", 38, TEXT, bold=True)]),
    button("Quit", rect((0.5, 0), pos=(-130, 70), size=(230, 78)), "QUIT", on_click=click(QUIT, "QuitClicked")),
    button("Cancel", rect((0.5, 0), pos=(130, 70), size=(230, 78)), "CANCEL",
           on_click=click(QUIT, "CancelClicked"), color=PANEL_LIGHT, label_color=TEXT),
], {"type": "QuitPrompt", "soundManager": SOUND})


# ----- settings ----------------------------------------------------------------------------------

ROW_W = 700


def row(name, y, label, control):
    return node(name, [rect(pos=(0, y), size=(ROW_W, 62))], [
        node("Label", [rect((0, 0.5), pos=(0, 0), size=(290, 56), pivot=(0, 0.5)),
                       text(label, 27, TEXT, "middleLeft", bold=True)]),
        control,
    ])


def option_slider(page, name, y, label, key, lo, hi, default=1.0, percent=False):
    """A stored float on a slider, its value shown beside it."""
    path = f"{SETTINGS}/Dialog/{page}/{name}"
    comp = {"type": "OptionSlider", "key": key, "defaultValue": default, "percent": percent,
            "slider": {"path": f"{path}/Track", "component": "Slider"},
            "valueText": {"path": f"{path}/Value", "component": "Text"}}
    return node(name, [rect(pos=(0, y), size=(ROW_W, 62)), comp], [
        node("Label", [rect((0, 0.5), pos=(0, 0), size=(290, 56), pivot=(0, 0.5)),
                       text(label, 27, TEXT, "middleLeft", bold=True)]),
        node("Value", [rect((0, 0.5), pos=(296, 0), size=(80, 56), pivot=(0, 0.5)),
                       text("", 24, ACCENT, "middleLeft", bold=True)]),
        node("Track", [rect((0, 0.5), pos=(386, 0), size=(304, 56), pivot=(0, 0.5)),
                       image("#00000000", raycast=True),
                       {"type": "Slider", "minValue": lo, "maxValue": hi, "value": default,
                        "fillRect": "./Fill Area/Fill", "handleRect": "./Handle Area/Handle",
                        "onValueChanged": [binding(path, "ValueChanged")]}], [
            node("Bar", [rect((0, 0.5), (1, 0.5), size=(0, 16)), image("#00000088", "roundedRect", radius=8)]),
            node("Fill Area", [rect((0, 0.5), (1, 0.5), size=(0, 16))], [
                node("Fill", [stretch(), image(ACCENT, "roundedRect", radius=8)])]),
            node("Handle Area", [rect((0, 0.5), (1, 0.5), size=(-40, 16))], [
                node("Handle", [rect(size=(40, 24)), image(TEXT, "circle", raycast=True)])]),
        ]),
    ])


def volume_slider(name, y, label, method, icon):
    # The slider's own rectangle is a finger's height; the bar drawn inside it is thin.
    return row(name, y, label, node("Track", [rect((0, 0.5), pos=(350, 0), size=(340, 56), pivot=(0, 0.5)),
                                             image("#00000000", raycast=True),
                                             {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5,
                                              "fillRect": "./Fill Area/Fill", "handleRect": "./Handle Area/Handle",
                                              "onValueChanged": [binding(SETTINGS, method)]}], [
        node("Icon", [rect((0, 0.5), pos=(-40, 0), size=(36, 36)), image(TEXT_DIM, icon, preserveAspect=True)]),
        node("Bar", [rect((0, 0.5), (1, 0.5), size=(0, 16)), image("#00000088", "roundedRect", radius=8)]),
        node("Fill Area", [rect((0, 0.5), (1, 0.5), size=(0, 16))], [
            node("Fill", [stretch(), image(ACCENT, "roundedRect", radius=8)])]),
        # The slider stretches the handle over its area's height: 16 + 24 makes a round 40.
        node("Handle Area", [rect((0, 0.5), (1, 0.5), size=(-40, 16))], [
            node("Handle", [rect(size=(40, 24)), image(TEXT, "circle", raycast=True)])]),
    ]))


def selector(name, y, label, key, choices, page="General", values=None, default=0):
    path = f"{SETTINGS}/Dialog/{page}/{name}/Options"
    width = 400 // len(choices)
    buttons = []
    for i, c in enumerate(choices):
        buttons.append(button(f"Option {i}", rect((0, 0.5), pos=(i * width + width / 2, 0), size=(width - 8, 54)),
                              c, on_click=click(path, "Select", i), color=PANEL_LIGHT, label_color=TEXT, size=20,
                              radius=16))
    comp = {"type": "OptionSelector", "key": key, "defaultValue": default, "soundManager": SOUND,
            **({"values": values} if values else {}),
            "options": [{"path": f"{path}/Option {i}", "component": "Image"} for i in range(len(choices))],
            "labels": [{"path": f"{path}/Option {i}/Label", "component": "Text"} for i in range(len(choices))]}
    return row(name, y, label, node("Options", [rect((0, 0.5), pos=(296, 0), size=(400, 60), pivot=(0, 0.5)), comp],
                                    buttons))


PAGES = ["General", "Look", "Play", "Keys", "Language"]
# The string tables, each named in its own language (assets/strings/languages.json).
LANGUAGES = json.load(open(os.path.join(ROOT, "assets", "strings", "languages.json"), encoding="utf-8"))
ACTIONS = ["Forward", "Back", "Left", "Right", "Sprint", "Jump", "Crouch", "Fire", "Zoom", "Stance", "Reload",
           "Grenade", "Next Weapon", "Use", "Mouse Look", "Health Pack"]


def keys_page():
    """Two columns of actions, each with its key on a button; a press waits for the new key."""
    kp = f"{SETTINGS}/Dialog/Keys"
    rows = []
    for i, a in enumerate(ACTIONS):
        half = len(ACTIONS) // 2
        x, y = (-190 if i < half else 190), 130 - (i % half) * 42
        rows.append(node(a, [rect(pos=(x, y), size=(370, 42))], [
            node("Label", [rect((0, 0.5), pos=(0, 0), size=(200, 40), pivot=(0, 0.5)),
                           text(a, 24, TEXT, "middleLeft", bold=True)]),
            button("Key", rect((1, 0.5), pos=(-85, 0), size=(170, 38)), "?", on_click=click(kp, "Rebind", i),
                   color=PANEL_LIGHT, label_color=ACCENT, size=20, radius=12),
        ]))
    comp = {"type": "KeyRebinder", "soundManager": SOUND,
            "keyLabels": [{"path": f"{kp}/{a}/Key/Label", "component": "Text"} for a in ACTIONS],
            "hint": {"path": f"{kp}/Hint", "component": "Text"}}
    return node("Keys", [stretch(), comp], rows + [
        node("Hint", [rect(pos=(0, -224), size=(ROW_W, 30)), text("", 20, TEXT_DIM)]),
        button("Reset Keys", rect((0.5, 0), pos=(0, 22), size=(240, 48)), "RESET KEYS",
               on_click=click(kp, "ResetKeys"), color=PANEL_LIGHT, label_color=TEXT, size=22, radius=18),
    ], active=False)


def language_page():
    """One button per language; the chosen one lit. The names are never translated."""
    lp = f"{SETTINGS}/Dialog/Language"
    buttons = [button(f"Option {i}", rect(pos=(0, 104 - i * 72), size=(420, 60)), l["name"],
                      on_click=click(lp, "Select", i), color=PANEL_LIGHT, label_color=TEXT, size=26, radius=18)
               for i, l in enumerate(LANGUAGES)]
    for b in buttons:  # a language's own name reads the same in every language
        for child in b.get("children", []):
            for c in child.get("components", []):
                if c.get("type") == "Text":
                    c["translate"] = False
    comp = {"type": "LanguageSelector", "soundManager": SOUND, "codes": [l["code"] for l in LANGUAGES],
            "options": [{"path": f"{lp}/Option {i}", "component": "Image"} for i in range(len(LANGUAGES))],
            "labels": [{"path": f"{lp}/Option {i}/Label", "component": "Text"} for i in range(len(LANGUAGES))]}
    return node("Language", [rect((0, 0), (1, 1), (0, -14), (0, 0)), comp], buttons, active=False)


def tab_row():
    w = 760 // len(PAGES)
    return node("Tabs", [rect((0.5, 1), pos=(0, -118), size=(len(PAGES) * w, 56))], [
        button(f"Tab {p}", rect((0, 0.5), pos=(i * w + w / 2, 0), size=(w - 10, 52)), p.upper(),
               on_click=click(SETTINGS, "ShowPage", i), color=PANEL_LIGHT, label_color=TEXT, size=22, radius=18)
        for i, p in enumerate(PAGES)])


def page(name, rows, active=False):
    # A little below the dialog's middle, clear of the tabs.
    return node(name, [rect((0, 0), (1, 1), (0, -14), (0, 0))], rows, active=active)


# The panel's first page holds the sound and the front end's own choices; the other two the
# player's options for looking and playing. Every choice is stored the moment it is made.
settings = modal("Settings", (820, 620), [
    heading("SETTINGS", -46),
    tab_row(),
    page("General", [
        volume_slider("Music", 140, "Music", "MusicSliderValueChanged", "music"),
        volume_slider("Effects", 70, "Effects", "SoundSliderValueChanged", "sound"),
        selector("Camera Tilt", 0, "Camera tilt", "CameraTilt", ["ON", "REDUCED", "OFF"]),
        selector("Subtitle Size", -70, "Subtitle size", "SubtitleSize", ["NORMAL", "LARGE"]),
        selector("Subtitle Background", -140, "Subtitle backing", "SubtitleBackground", ["NONE", "DARK"]),
        button("Rate Button", rect((0.5, 0), pos=(0, 72), size=(300, 70)), "RATE US",
               on_click=click(SETTINGS, "RateUsClicked"), size=28, radius=24),
    ], active=True),
    page("Look", [
        option_slider("Look", "Touch Look", 140, "Touch look speed", "lookSensitivityTouch", 0.25, 4),
        option_slider("Look", "Mouse Look", 70, "Mouse look speed", "lookSensitivityMouse", 0.25, 4),
        option_slider("Look", "Pad Look", 0, "Pad look speed", "lookSensitivityPad", 0.25, 4),
        selector("Invert Look", -70, "Invert look", "invertLook", ["OFF", "ON"], page="Look"),
        selector("Aim Assist", -140, "Aim assist", "aimAssist", ["OFF", "ON"], page="Look", default=1),
        option_slider("Look", "Opacity", -210, "Controls opacity", "controlOpacity", 0.2, 1, percent=True),
    ]),
    keys_page(),
    language_page(),
    page("Play", [
        # Seven rows, a little closer than the other pages' six.
        selector("Crouch Mode", 150, "Crouch", "crouchMode", ["HOLD", "TOGGLE"], page="Play"),
        selector("Sprint Mode", 88, "Sprint", "sprintMode", ["HOLD", "TOGGLE"], page="Play"),
        selector("Zoom Mode", 26, "Zoom", "zoomMode", ["DEFAULT", "HOLD", "TOGGLE"], page="Play"),
        selector("Hand", -36, "On-screen controls", "leftHanded", ["RIGHT", "LEFT"], page="Play"),
        selector("Frame Rate", -98, "Frame rate cap", "frameRateCap", ["30", "60", "OFF"], page="Play",
                 values=[30, 60, 0], default=1),
        # The 3D scene's resolution: Auto lowers it (down to 60%) while frames miss the cap.
        selector("Resolution", -160, "Resolution", "renderScale", ["AUTO", "100%", "85%", "70%"], page="Play",
                 values=[0, 100, 85, 70], default=0),
        selector("Rumble", -222, "Pad rumble", "padRumble", ["OFF", "ON"], page="Play", default=1),
        node("Layout Hint", [rect(pos=(0, -270), size=(ROW_W, 34)),
                             text("Move and resize the controls from a mission's pause menu.", 20, TEXT_DIM)]),
    ]),
    close_button(SETTINGS, "CrossButtonClicked"),
], {"type": "GameSettings", "settingsDialogue": f"{SETTINGS}/Dialog",
    "musicSlider": {"path": f"{SETTINGS}/Dialog/General/Music/Track", "component": "Slider"},
    "soundSlider": {"path": f"{SETTINGS}/Dialog/General/Effects/Track", "component": "Slider"},
    "soundManager": SOUND, "rateUsBtn": f"{SETTINGS}/Dialog/General/Rate Button",
    "pages": [f"{SETTINGS}/Dialog/{p}" for p in PAGES],
    "tabs": [{"path": f"{SETTINGS}/Dialog/Tabs/Tab {p}", "component": "Image"} for p in PAGES]})


# ----- about -------------------------------------------------------------------------------------

about = modal("About", (700, 470), [
    heading("ABOUT", -46),
    node("Game", [rect((0.5, 1), pos=(0, -122), size=(600, 60)), text("KELDMARK", 44, TEXT, bold=True)]),
    node("Blurb", [rect((0.5, 1), pos=(0, -205), size=(600, 96)),
                   text("Ten missions on a training island.\nMade with care by the Keldmark team.", 26,
                        TEXT_DIM, wrap=True)]),
    node("Version", [rect((0.5, 1), pos=(0, -272), size=(600, 36)), text("Version 1.0", 22, TEXT_DIM)]),
    button("More Games", rect((0.5, 0), pos=(-150, 70), size=(270, 76)), "MORE GAMES",
           on_click=click(ABOUT, "MoreAppsButtonClicked"), size=26),
    button("Privacy Policy", rect((0.5, 0), pos=(150, 70), size=(270, 76)), "PRIVACY POLICY",
           on_click=click(ABOUT, "PrivacyPolicyClicked"), color=PANEL_LIGHT, label_color=TEXT, size=26),
    close_button(ABOUT, "CrossButtonClicked"),
], {"type": "AboutUs", "soundManager": SOUND})


# ----- store -------------------------------------------------------------------------------------

OFFERS = [(1, 300), (3, 800), (8, 2200), (12, 3000)]


def offer_card(i, packs, price):
    x = (i - 1.5) * 205
    return node(f"Card {i + 1}", [rect(pos=(x, -30), size=(190, 250)),
                                  image(PANEL_LIGHT, "roundedRect", radius=22)], [
        node("Icon", [rect((0.5, 1), pos=(0, -58), size=(70, 70)), image(GOOD, "health", preserveAspect=True)]),
        node("Packs", [rect((0.5, 1), pos=(0, -120), size=(180, 44)), text(f"x{packs}", 36, TEXT, bold=True)]),
        node("Price", [rect((0.5, 0), pos=(0, 92), size=(180, 36))], [
            node("Coin", [rect((0.5, 0.5), pos=(-42, 0), size=(28, 28)), image(ACCENT, "coin", preserveAspect=True)]),
            node("Amount", [rect((0.5, 0.5), pos=(32, 0), size=(104, 36)),
                            text(str(price), 28, ACCENT, "middleLeft", bold=True)]),
        ]),
        button(f"Offer {i + 1}", rect((0.5, 0), pos=(0, 40), size=(160, 58)), "BUY",
               on_click=click(STORE, "BuyHealthPackButtonUp", f"./Health Packs Dialog/Dialog/Card {i + 1}/Offer {i + 1}"),
               size=28, radius=18),
    ])


store_dialog = node("Health Packs Dialog", [stretch(), image(SHADE, raycast=True)], [
    node("Dialog", [rect(size=(900, 420)), image(DIALOG, "roundedRect", raycast=True, radius=28),
                    {"type": "Animation", "clips": ["storeDialogueShow", "storeDialogueGone"],
                     "playAutomatically": False}], [
        heading("HEALTH PACKS", -46),
        node("Balance", [rect((0.5, 1), pos=(0, -100), size=(600, 40)),
                         text("A pack brings you back to full health in a mission.", 24, TEXT_DIM)]),
        *[offer_card(i, p, c) for i, (p, c) in enumerate(OFFERS)],
        close_button(STORE, "CloseButtonUpHealthPacksDialog"),
    ]),
], active=False)

no_coins_dialog = node("Not Enough Coins Dialog", [stretch(), image(SHADE, raycast=True)], [
    node("Dialog", [rect(size=(580, 320)), image(DIALOG, "roundedRect", raycast=True, radius=28),
                    {"type": "Animation", "clips": ["notEnoughCoins", "notEnoughCoinsGone"],
                     "playAutomatically": False}], [
        node("Icon", [rect((0.5, 1), pos=(0, -62), size=(64, 64)), image(ACCENT, "coin", preserveAspect=True)]),
        node("Heading", [rect((0.5, 1), pos=(0, -128), size=(520, 50)), text("NOT ENOUGH COINS", 36, ACCENT, bold=True)]),
        node("Text", [rect((0.5, 1), pos=(0, -182), size=(520, 50)),
                      text("Complete missions to earn more coins.", 26, TEXT)]),
        button("OK", rect((0.5, 0), pos=(0, 62), size=(220, 74)), "OK",
               on_click=click(STORE, "OkButtonDownNoCoinsDialogUp"), size=32),
    ]),
], active=False)

store = node("Store", [stretch(), {"type": "Store", "soundManager": SOUND,
                                   "healthPacksDialog": f"{STORE}/Health Packs Dialog",
                                   "notEnoughCoinsDialog": f"{STORE}/Not Enough Coins Dialog",
                                   "coinsText": {"path": "Canvas/Main Menu/Coins/Value", "component": "Text"},
                                   "healthPacksText": {"path": "Canvas/Main Menu/Health Packs/Value",
                                                       "component": "Text"}}],
             [store_dialog, no_coins_dialog])


# ----- level carousel ----------------------------------------------------------------------------

level_pictures = []
level_titles = []
for i in range(10):
    level_pictures.append(node(f"Picture {i}", [
        rect(pos=(0, 0), size=(440, 220)), image(LEVEL_COLORS[i], "roundedRect", radius=24),
        # Enabled only while this level is shown locked: a dark veil and a slow breathing pulse.
        {"type": "Animator", "controller": "locked_level", "enabled": False}], [
        # The mission seen from its spawn, drawn by MissionCards once and cached; until then
        # (and in headless runs) the card shows its colour and number.
        node("Shot", [stretch(10), {"type": "RawImage"}], tag="Backdrop"),
        # Inside the card's corner, wide enough for "10".
        node("Number", [rect((0, 0), pos=(90, 62), size=(150, 100)),
                        text(str(i + 1), 76, "#ffffffd0", bold=True, wrap=False)]),
        node("Locked Veil", [stretch(), image("#000000a0", "roundedRect", radius=24)], active=False,
             tag="Backdrop"),
    ], active=(i == 0)))
    level_titles.append(node(f"Title {i}", [rect((0.5, 1), pos=(0, -74), size=(760, 64)), image("#00000000")], [
        node("Text", [stretch(), text(f"MISSION {i + 1}: {LEVEL_NAMES[i].upper()}", 40, TEXT, bold=True)]),
    ], active=(i == 0)))

# The difficulty, chosen above the card and stored at once; the card's records follow it.
DIFFICULTIES = ["Recruit", "Soldier", "Veteran"]
DIFF = f"{SEL}/Difficulty"


def records_strip():
    """Below the card, one column per difficulty: its name and the mission's best stars, and under
    them the best time. A tap on a column chooses that difficulty (stored at once); the chosen
    one is lit."""
    cols = []
    for d, name in enumerate(DIFFICULTIES):
        cols.append(node(f"Option {d}", [rect(pos=((d - 1) * 192, 0), size=(186, 58)),
                                          image("#00000000", "roundedRect", raycast=True, radius=16),
                                          {"type": "Button",
                                           "onClick": [binding(DIFF, "Select", d), binding(SEL, "ShowRecords")]}], [
            node("Label", [rect((0, 1), pos=(0, -16), size=(104, 26), pivot=(0, 0.5)),
                           text(name, 19, TEXT_DIM, "middleRight", bold=True, outline=False, wrap=False)]),
            *[node(f"Star {s}", [rect((0, 1), pos=(120 + s * 24, -16), size=(22, 22)),
                                 image("#ffffff2e", "star", preserveAspect=True)]) for s in range(3)],
            node("Time", [rect((0.5, 0), pos=(0, 15), size=(180, 24)),
                          text("\u2013", 17, TEXT_DIM, bold=True, outline=False, wrap=False)]),
        ]))
    comp = {"type": "OptionSelector", "key": "Difficulty", "defaultValue": 1, "soundManager": SOUND,
            "selectedColor": "#f2b1344d", "idleColor": "#00000000", "selectedLabelColor": ACCENT,
            "idleLabelColor": TEXT_DIM,
            "options": [{"path": f"{DIFF}/Option {i}", "component": "Image"} for i in range(3)],
            "labels": [{"path": f"{DIFF}/Option {i}/Label", "component": "Text"} for i in range(3)]}
    return node("Difficulty", [rect(pos=(0, -57), size=(582, 62)), image("#00000066", "roundedRect", radius=18),
                               comp], cols)


level_selection = node("Level Selection", [stretch(), {"type": "LevelSelection",
    "missionsTxt": [{"path": f"{SEL}/Title {i}", "component": "Image"} for i in range(10)],
    "levelsImg": [{"path": f"{SEL}/Carousel/Picture {i}", "component": "Image"} for i in range(10)],
    "lockBtn": f"{SEL}/Carousel/Lock",
    "completedMark": f"{SEL}/Carousel/Completed",
    "objectiveTxt": {"path": f"{SEL}/Objective", "component": "Text"},
    "playBtn": {"path": f"{SEL}/Play Level", "component": "Button"},
    "unlockAll": f"{SEL}/Unlock Hint",
    "loading": "Canvas/Loading",
    "recordStars": [{"path": f"{DIFF}/Option {d}/Star {s}", "component": "Image"} for d in range(3)
                    for s in range(3)],
    "recordTimes": [{"path": f"{DIFF}/Option {d}/Time", "component": "Text"} for d in range(3)],
    "soundManager": SOUND}], [
    node("Shade", [stretch(), image("#10180fcc")]),
    *level_titles,
    records_strip(),
    node("Carousel", [rect(pos=(0, 88), size=(440, 220))], level_pictures + [
        # Over the locked mission's card on purpose ("Backdrop" for the layout check).
        node("Lock", [rect(pos=(0, 0), size=(120, 120)), image("#000000aa", "circle")], [
            node("Icon", [stretch(22), image(TEXT, "lock", preserveAspect=True)])], tag="Backdrop"),
        node("Completed", [rect((1, 1), pos=(-20, -20), size=(250, 60), pivot=(1, 1)),
                           image(GOOD, "roundedRect", radius=24)], [
            node("Icon", [rect((0, 0.5), pos=(32, 0), size=(36, 36)), image(TEXT, "check", preserveAspect=True)]),
            node("Text", [rect((0, 0.5), pos=(60, 0), size=(176, 50), pivot=(0, 0.5)),
                          text("COMPLETED", 24, TEXT, bold=True)]),
        ], active=False),
    ]),
    button("Previous", rect(pos=(-330, 88), size=(104, 104)), icon="arrowLeft", on_click=click(SEL, "showPreLevel"),
           color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    button("Next", rect(pos=(330, 88), size=(104, 104)), icon="arrowRight", on_click=click(SEL, "showNextLevel"),
           color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    node("Objective", [rect((0.5, 0), pos=(0, 196), size=(860, 64)), text("", 27, TEXT, wrap=True)]),
    button("Play Level", rect((0.5, 0), pos=(0, 116), size=(320, 92)), "START", on_click=click(SEL, "PlayLevel"),
           size=44, radius=30),
    button("Back", rect((0, 1), pos=(100, -74), size=(96, 96)), icon="back", on_click=click(SEL, "BackClicked"),
           color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    node("Unlock Hint", [rect((0.5, 0), pos=(0, 42), size=(900, 40)),
                         text("Complete a mission to unlock the next one", 24, TEXT_DIM)]),
], active=False)


# ----- loading -----------------------------------------------------------------------------------

LOAD = "Canvas/Loading"
loading = node("Loading", [stretch(), image("#0d130d", raycast=True),
                           {"type": "LoadingProgress", "fill": {"path": f"{LOAD}/Bar/Fill", "component": "Image"},
                            "percentText": {"path": f"{LOAD}/Percent", "component": "Text"},
                            "launcher": f"{LOAD}/Launcher"}], [
    node("Text", [rect(pos=(0, 60), size=(800, 100)), text("LOADING", 60, ACCENT, bold=True)]),
    node("Bar", [rect(pos=(0, -30), size=(640, 24)), image("#00000099", "roundedRect", radius=12)], [
        node("Fill", [stretch(), image(ACCENT, "roundedRect", radius=12, fillMethod="horizontal", fillAmount=0)])]),
    node("Percent", [rect(pos=(0, -80), size=(200, 44)), text("0%", 28, TEXT, bold=True)]),
    node("Tip", [rect((0.5, 0), pos=(0, 80), size=(1000, 60)),
                 text("Tip: crouch behind cover before you take the shot.", 26, TEXT_DIM)]),
    # The scene launcher starts loading the moment it is shown: the progress bar shows it when
    # the panel has been on screen for a moment.
    node("Launcher", [{"type": "LaunchScene"}], active=False),
], active=False)

sound = node(SM, [{"type": "SoundManager",
    "MainMenuMusic": {"path": f"{SM}/Menu Music", "component": "AudioSource"},
    "SelectionScreenMusic": {"path": f"{SM}/Selection Music", "component": "AudioSource"},
    "buttonClicked": {"path": f"{SM}/Click", "component": "AudioSource"},
    "dialogueSound": {"path": f"{SM}/Dialog", "component": "AudioSource"},
    "coinSound": {"path": f"{SM}/Coin", "component": "AudioSource"}}], [
    audio("Menu Music", "music_menu", loop=True),
    audio("Selection Music", "music_selection", loop=True),
    audio("Click", "button_click"),
    audio("Dialog", "dialog_whoosh"),
    audio("Coin", "coin"),
])

# Layer 31 is where MissionCards sets out a mission's ground to draw its card: not for this camera.
camera = node("Main Camera", [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 400, "cullingMask": 2147483647},
                              {"type": "AudioListener"}],
              tag="MainCamera", position=[6, 5.5, 8], rotation=[9, 12, 0])

doc = {
    # All of the look a mission may have changed (its rain, its light) is set again here.
    "statics": {"RenderSettings": {"skybox": "Day", "precipitation": "none", "ambientLight": "#e4d4b7",
                                   "fog": True, "fogMode": "ExponentialSquared", "fogDensity": 0.006,
                                   "fogColor": "#c4d3df", "exposure": 1, "toneMapping": "None"}},
    "objects": [
        camera,
        {"include": "levels/island.json"},
        sound,
        canvas("Canvas", [
            node("Mission Cards", [{"type": "MissionCards", "pictures": [
                {"path": f"{SEL}/Carousel/Picture {i}/Shot", "component": "RawImage"} for i in range(10)]}]),
            # Once nothing moves on the front end, no new frame is drawn until the next input.
            node("Idle Menu", [{"type": "IdleMenu", "busy": ["Canvas/Loading"],
                                "missionCards": {"path": "Canvas/Mission Cards", "component": "MissionCards"}}]),
            # Minimised or put away, the menu's music goes quiet as a mission's does.
            node("Focus Pause", [{"type": "FocusPause"}]),
            node("Menu Controller", [stretch(), {"type": "MainMenu",
                "mainMenu": "Canvas/Main Menu", "rateUs": RATE, "aboutUs": ABOUT, "settings": SETTINGS,
                "levelSelection": SEL, "rateUsBtn": "Canvas/Main Menu/Rate Button",
                "installBtn": "Canvas/Main Menu/Install Button",
                "soundManager": SOUND, "store": {"path": STORE, "component": "Store"}, "quitPrompt": QUIT,
                "keyRebinder": {"path": f"{SETTINGS}/Dialog/Keys", "component": "KeyRebinder"}}]),
            main_menu, level_selection, store, rate_prompt, quit_prompt, settings, about, loading,
        ]),
    ],
}
save("scenes/Menu.json", doc, comment="The front end over the island. Written by tools/scenes/menu.py.")

# The locked look of a mission card: its veil on, and a slow pulse.
save("clips/lockedLevel.json", {
    "length": 1.6, "wrapMode": "Loop",
    "curves": [
        {"path": "Locked Veil", "property": "active", "keys": [[0, True]]},
        {"path": "", "property": "localScale", "keys": [[0, [1, 1, 1]], [0.8, [0.965, 0.965, 1]], [1.6, [1, 1, 1]]]},
    ]})
save("animators/locked_level.json", {
    "parameters": [], "defaultState": "Locked",
    "states": [{"name": "Locked", "clip": "lockedLevel", "loop": True}], "transitions": []})
