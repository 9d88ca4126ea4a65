"""Writes assets/scenes/Menu.json: the main menu and the level carousel over the island."""
from scenegen import *

LEVEL_COLORS = ["#4f7d3a", "#5d6f3a", "#7a6a3a", "#3a6d6f", "#6f4f3a", "#3a4f6f", "#6f3a4f", "#4f3a6f",
                "#2f5f4f", "#5f2f2f"]
LEVEL_NAMES = ["Ambush Road", "Incoming", "Hill Sweep", "Camp Approach", "Clear the Area", "Strike Back",
               "The Long Push", "Find Them", "Next Position", "Last Resistance"]

C = "Canvas"
MENU = "Canvas/Menu Controller"
SEL = "Canvas/Level Selection"
SM = "Sound Manager"


def click(path, method, arg=None):
    return [binding(path, method, arg)]


main_menu = node("Main Menu", [stretch()], [
    node("Title", [rect((0.5, 1), pos=(0, -110), size=(900, 120)), text("KELDMARK", 96, TEXT, bold=True)]),
    node("Subtitle", [rect((0.5, 1), pos=(0, -190), size=(900, 50)),
                      text("TRAINING ISLAND  \u2022  TEN MISSIONS", 30, ACCENT, bold=True)]),
    button("Play Button", rect((0.5, 0.5), pos=(0, -20), size=(360, 110)), "PLAY",
           on_click=click(MENU, "PlayClicked"), size=52, radius=30),
    button("Settings Button", rect((0, 0), pos=(90, 80), size=(100, 100), pivot=(0.5, 0.5)), icon="settings",
           on_click=click(MENU, "SettingsClicked"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    button("Rate Button", rect((1, 0), pos=(-90, 80), size=(100, 100)), icon="star",
           on_click=click(MENU, "RateUs"), color=PANEL_LIGHT, label_color=ACCENT, sprite="circle"),
    button("More Games Button", rect((1, 0), pos=(-210, 80), size=(100, 100)), icon="store",
           on_click=click(MENU, "MoreGames"), color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    button("Privacy Button", rect((0.5, 0), pos=(0, 40), size=(260, 50)), "Privacy policy",
           on_click=click(MENU, "PrivacyPolice"), color="#00000000", label_color=TEXT_DIM, size=24),
])

rate_prompt = panel("Rate Prompt", rect(size=(620, 320)), [
    node("Question", [rect((0.5, 1), pos=(0, -90), size=(560, 120)),
                      text("Enjoying the missions?\nRate us, it helps a lot!", 34, TEXT, bold=True)]),
    button("Rate Now", rect((0.5, 0), pos=(-140, 70), size=(240, 80)), "RATE",
           on_click=click(MENU, "RateUs") + click("Canvas/Rate Prompt", "HideIt")),
    button("Later", rect((0.5, 0), pos=(140, 70), size=(240, 80)), "LATER",
           on_click=click("Canvas/Rate Prompt", "HideIt"), color=PANEL_LIGHT, label_color=TEXT),
], active=False)
rate_prompt["components"].append({"type": "Hide"})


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


settings = panel("Settings", rect(size=(640, 380)), [
    node("Heading", [rect((0.5, 1), pos=(0, -50), size=(500, 60)), text("SETTINGS", 40, ACCENT, bold=True)]),
    volume_slider("Music", 40, "Music", "MusicValueChanged", 0.4),
    volume_slider("Effects", -50, "Effects", "SoundValueChanged", 0.8),
    button("Close", rect((1, 1), pos=(-30, -30), size=(70, 70)), icon="close",
           on_click=click("Canvas/Settings", "HideIt"), color=DANGER, label_color=TEXT, sprite="circle"),
], active=False)
settings["components"].append({"type": "Hide"})

level_pictures = []
level_titles = []
for i in range(10):
    level_pictures.append(node(f"Picture {i}", [rect(pos=(0, 60), size=(520, 260)),
                                                image(LEVEL_COLORS[i], "roundedRect", radius=24)], [
        node("Number", [rect((0.5, 0.5), pos=(0, 10), size=(500, 200)), text(str(i + 1), 150, "#ffffff40", bold=True,
                                                                             outline=False)]),
    ], active=(i == 0)))
    level_titles.append(node(f"Title {i}", [rect((0.5, 1), pos=(0, -70), size=(700, 70)), image("#00000000")], [
        node("Text", [stretch(), text(f"MISSION {i + 1}: {LEVEL_NAMES[i].upper()}", 40, TEXT, bold=True)]),
    ], active=(i == 0)))

level_selection = node("Level Selection", [stretch(), {"type": "LevelSelection",
    "missionsTxt": [{"path": f"{SEL}/Title {i}", "component": "Image"} for i in range(10)],
    "levelsImg": [{"path": f"{SEL}/Carousel/Picture {i}", "component": "Image"} for i in range(10)],
    "lockBtn": f"{SEL}/Carousel/Lock",
    "completedMark": f"{SEL}/Carousel/Completed",
    "objectiveTxt": {"path": f"{SEL}/Objective", "component": "Text"},
    "playBtn": {"path": f"{SEL}/Play Level", "component": "Button"},
    "unlockAll": f"{SEL}/Unlock Hint",
    "loading": "Canvas/Loading",
    "soundManager": {"path": SM, "component": "SoundManager"}}], [
    node("Shade", [stretch(), image("#10180fcc")]),
    *level_titles,
    node("Carousel", [rect(size=(560, 300))], level_pictures + [
        node("Lock", [rect(pos=(0, 60), size=(120, 120)), image("#000000aa", "circle")], [
            node("Icon", [stretch(22), image(TEXT, "lock", preserveAspect=True)])]),
        node("Completed", [rect((1, 1), pos=(-20, -20), size=(230, 64), pivot=(1, 1)),
                           image(GOOD, "roundedRect", radius=24)], [
            node("Icon", [rect((0, 0.5), pos=(34, 0), size=(40, 40)), image(TEXT, "check", preserveAspect=True)]),
            node("Text", [rect(pos=(22, 0), size=(160, 50)), text("COMPLETED", 26, TEXT, bold=True)]),
        ], active=False),
    ]),
    button("Previous", rect(pos=(-380, 60), size=(110, 110)), icon="arrowLeft", on_click=click(SEL, "showPreLevel"),
           color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    button("Next", rect(pos=(380, 60), size=(110, 110)), icon="arrowRight", on_click=click(SEL, "showNextLevel"),
           color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    node("Objective", [rect((0.5, 0), pos=(0, 215), size=(900, 90)), text("", 28, TEXT, wrap=True)]),
    button("Play Level", rect((0.5, 0), pos=(0, 110), size=(320, 100)), "START", on_click=click(SEL, "PlayLevel"),
           size=46, radius=30),
    button("Back", rect((0, 1), pos=(80, -70), size=(100, 100)), icon="back", on_click=click(SEL, "BackClicked"),
           color=PANEL_LIGHT, label_color=TEXT, sprite="circle"),
    node("Unlock Hint", [rect((0.5, 0), pos=(0, 40), size=(900, 40)),
                         text("Complete a mission to unlock the next one", 24, TEXT_DIM)]),
], active=False)

loading = node("Loading", [stretch(), image("#0d130ded", raycast=True), {"type": "LaunchScene"}], [
    node("Text", [rect(pos=(0, 0), size=(800, 120)), text("LOADING...", 60, ACCENT, bold=True)]),
    node("Tip", [rect((0.5, 0), pos=(0, 80), size=(1000, 60)),
                 text("Tip: crouch behind cover before you take the shot.", 26, TEXT_DIM)]),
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

camera = node("Main Camera", [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 400},
                              {"type": "AudioListener"}],
              tag="MainCamera", position=[-20, 9, -60], rotation=[8, 25, 0])

doc = {
    "statics": {"RenderSettings": {"skybox": "Day", "fog": True, "fogMode": "ExponentialSquared",
                                   "fogDensity": 0.006, "fogColor": "#c4d3df"}},
    "objects": [
        camera,
        {"include": "levels/island.json"},
        sound,
        canvas("Canvas", [
            node("Menu Controller", [stretch(), {"type": "MainMenu",
                "mainMenu": "Canvas/Main Menu", "rateUs": "Canvas/Rate Prompt", "settings": "Canvas/Settings",
                "levelSelection": SEL, "rateUsBtn": "Canvas/Main Menu/Rate Button",
                "soundManager": {"path": SM, "component": "SoundManager"}}]),
            main_menu, level_selection, rate_prompt, settings, loading,
        ]),
    ],
}
save("scenes/Menu.json", doc, comment="The main menu and the level carousel, over the island. Written by tools/scenes/menu.py.")
