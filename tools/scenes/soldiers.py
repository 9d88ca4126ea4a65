"""Writes assets/templates/soldiers.json: the soldier templates the missions place.

Four kinds, built from primitives on the shared soldier rig (docs/soldier-rig.md):

- "Enemy": the line soldier of the enemy, legacy clips (idle, walk, run, shoot and a death drawn
  from death1 to death3), taunts and alert calls.
- "General": an enemy officer, tougher and a better shot, legacy clips.
- "Guard": an enemy sentry for patrols and watch posts, driven by the "soldier" state machine.
- "Ally": a friendly soldier who follows or stays when the player uses him, driven by the state
  machine, with his stay, follow and joke lines.

The object names carry "Enemy", "General" and "Good", which decide what a death counts as. The
missions copy a template with {"template": "Enemy", "name": ..., "position": ...} and change the
behaviour with an "AI" component entry (huntPlayer, waypointGroup, standWatch ...).

Run: python3 tools/scenes/soldiers.py (gameplay.py and the stress scene include the output).
"""
from scenegen import node, save

CHARACTER = 13  # the soldiers' layer (src/platform/fps/damage.h)
STEPS = ["step_grass_1", "step_grass_2", "step_grass_3", "step_grass_4"]


def part(name, mesh, pos, color, rotation=None, **dims):
    """One piece of a body part: merged with the others under its joint into one mesh."""
    p = {"mesh": mesh, "position": [round(v, 4) for v in pos], "color": color}
    p.update(dims)
    if rotation:
        p["rotation"] = list(rotation)
    return p


# Every joint draws its pieces as one mesh with their colours in the vertices and one white
# material shared by all soldiers: seven draws a soldier, and one material for later batching.
BODY = {"shader": "Lit", "color": "#ffffff"}


def pivot(name, pos, parts, children=()):
    o = {"name": name, "position": list(pos)}
    if parts:
        o["components"] = [{"type": "MeshRenderer", "mesh": "compound", "parts": parts, "material": BODY,
                            "isStatic": False}]
    if children:
        o["children"] = list(children)
    return o


def shade(hex_colour, k):
    """The colour scaled by k (darker below 1): vests, pads and folds in the uniform's own tone."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(c * k))) for c in (r, g, b))


def rig(look):
    """The model: pivots named as the clips expect, each joint's pieces hung below it."""
    shirt, trousers, skin, helmet, boots = look["shirt"], look["trousers"], look["skin"], look["helmet"], "#2a2520"
    vest, gloves = look.get("vest", shade(shirt, 0.72)), look.get("gloves", "#2b2722")
    metal, furniture = "#23262a", look.get("rifle", "#3a3129")
    head = [part("Face", "sphere", (0, 0.13, 0), skin, radius=0.12, segments=10, rings=7),
            part("Nose", "box", (0, 0.12, 0.115), shade(skin, 0.9), size=[0.03, 0.05, 0.03]),
            part("Eye L", "box", (-0.045, 0.16, 0.105), "#1b1b1b", size=[0.03, 0.018, 0.02]),
            part("Eye R", "box", (0.045, 0.16, 0.105), "#1b1b1b", size=[0.03, 0.018, 0.02]),
            part("Helmet", "sphere", (0, 0.19, -0.01), helmet, radius=0.148, segments=10, rings=6),
            part("Brim", "cylinder", (0, 0.16, -0.01), shade(helmet, 0.85), radius=0.165, height=0.025,
                 segments=10)]
    if look.get("band"):
        head.append(part("Band", "cylinder", (0, 0.21, -0.01), look["band"], radius=0.15, height=0.05, segments=10))
    torso = [part("Chest", "box", (0, 0.27, 0), shirt, size=[0.44, 0.56, 0.25]),
             part("Vest", "box", (0, 0.33, 0.005), vest, size=[0.46, 0.34, 0.27]),
             part("Pouch L", "box", (-0.12, 0.22, 0.145), shade(vest, 0.85), size=[0.1, 0.12, 0.05]),
             part("Pouch R", "box", (0.12, 0.22, 0.145), shade(vest, 0.85), size=[0.1, 0.12, 0.05]),
             part("Collar", "box", (0, 0.55, 0), shade(shirt, 0.9), size=[0.26, 0.06, 0.2]),
             part("Belt", "box", (0, 0.02, 0), look.get("belt", "#3b3426"), size=[0.45, 0.07, 0.27]),
             part("Buckle", "box", (0, 0.02, 0.14), "#8a8066", size=[0.06, 0.045, 0.01]),
             part("Pack", "box", (0, 0.3, -0.17), look.get("pack", trousers), size=[0.32, 0.36, 0.12]),
             part("Bedroll", "cylinder", (0, 0.5, -0.19), shade(look.get("pack", trousers), 0.8), radius=0.06,
                  height=0.34, segments=8, rotation=[0, 0, 90])]
    if look.get("stripes"):
        torso.append(part("Stripes", "box", (0, 0.42, 0.145), look["stripes"], size=[0.22, 0.05, 0.02]))
    def arm(with_band):
        a = [part("Shoulder", "box", (0, -0.06, 0), shade(shirt, 0.9), size=[0.14, 0.14, 0.15]),
             part("Sleeve", "box", (0, -0.27, 0), shirt, size=[0.12, 0.46, 0.13]),
             part("Cuff", "box", (0, -0.49, 0), shade(shirt, 0.8), size=[0.125, 0.04, 0.135]),
             part("Hand", "box", (0, -0.56, 0.005), gloves, size=[0.085, 0.1, 0.1])]
        if with_band and look.get("armband"):
            a.append(part("Armband", "box", (0, -0.14, 0), look["armband"], size=[0.13, 0.06, 0.14]))
        return a
    # The rifle lies along the right forearm, its muzzle past the hand: at the shoulder when the
    # arm swings forward, when the arm's -Z side faces down (magazine below, sight on top).
    rifle = [part("Stock", "box", (0.03, -0.24, 0.05), furniture, size=[0.05, 0.24, 0.1]),
             part("Receiver", "box", (0.03, -0.5, 0.06), metal, size=[0.06, 0.3, 0.08]),
             part("Handguard", "box", (0.03, -0.76, 0.06), furniture, size=[0.055, 0.22, 0.07]),
             part("Barrel", "cylinder", (0.03, -0.98, 0.07), metal, radius=0.012, height=0.26, segments=6),
             part("Sight", "box", (0.03, -0.52, 0.115), metal, size=[0.02, 0.08, 0.03]),
             part("Magazine", "box", (0.03, -0.6, -0.02), metal, size=[0.035, 0.06, 0.14], rotation=[-12, 0, 0])]
    leg = lambda: [part("Thigh", "box", (0, -0.22, 0), trousers, size=[0.17, 0.44, 0.19]),
                   part("Shin", "box", (0, -0.62, 0), trousers, size=[0.15, 0.38, 0.17]),
                   part("Knee Pad", "box", (0, -0.45, 0.09), shade(trousers, 0.7), size=[0.12, 0.1, 0.03]),
                   part("Boot", "box", (0, -0.88, 0.04), boots, size=[0.15, 0.14, 0.27])]
    return pivot("Hips", (0, 0.95, 0), [], [
        pivot("Torso", (0, 0.1, 0), torso, [
            pivot("Head", (0, 0.6, 0), head),
            pivot("ArmL", (-0.25, 0.5, 0), arm(True)),
            pivot("ArmR", (0.25, 0.5, 0), arm(False) + rifle),
        ]),
        pivot("LegL", (-0.1, 0, 0), leg()),
        pivot("LegR", (0.1, 0, 0), leg()),
    ])


# The shared clips of the soldier rig, read from assets/models/soldier_clips.glb (tools/art).
CLIPS = ["idle", "walk", "run", "aim", "shoot", "reload", "hit", "crouch", "death1", "death2", "death3"]
RIFLE = "soldier_rifle"


def model(kind, clips=True):
    """The soldier model of a side (assets/models/soldier_<kind>.glb) with the rifle in his right
    hand, played by the legacy clip player when `clips` (else the caller adds an Animator)."""
    comps = [{"type": "ModelInstance", "model": "soldier_" + kind, "attachments": ["hand_R:" + RIFLE]}]
    if clips:
        comps.append({"type": "Animation", "clips": ["soldier_clips@" + c for c in CLIPS],
                      "clip": "soldier_clips@idle", "playAutomatically": False})
    return {"name": "Model", "components": comps}


def soldier(name, kind, ai, weapon, hit_points=100, state_machine=False, voice=None):
    body = model(kind, clips=not state_machine)
    if state_machine:
        body["components"].append({"type": "Animator", "controller": "soldier"})
    brain = {"type": "AI", "useStateAnimation": state_machine, "objectWithAnims": "./Model", "eyeHeight": 1.6,
             "runSpeed": 4.5, "walkSpeed": 1.4, "walkAnimSpeed": 1.3, "runAnimSpeed": 1.0,
             "footSteps": STEPS, "walkStepTime": 0.5, "runStepTime": 0.3, "footStepVol": 0.5}
    brain.update(voice or {})
    brain.update(ai)
    rifle = {"type": "NpcWeapon", "damage": 5, "range": 60, "inaccuracy": 3.5, "fireInterval": 0.25,
             "magazineSize": 30, "reloadTime": 2.0, "muzzleOffset": [0.25, -0.1, 0.75]}
    rifle.update(weapon)
    return {"name": name, "tag": "Flesh", "layer": CHARACTER, "components": [
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.35},
        {"type": "NavMeshAgent", "radius": 0.4, "height": 1.8, "angularSpeed": 540, "stoppingDistance": 0.3},
        {"type": "NpcDamageReceiver", "hitPoints": hit_points, "removeDelay": 0, "flinchClip": "hit",
         "dropOnDeath": RIFLE},
        rifle,
        brain,
    ], "children": [body]}


ENEMY_VOICE = {"tauntSnds": ["taunt_1", "taunt_2", "taunt_3"], "alertSnds": ["alert_1", "alert_2"]}
ALLY_VOICE = {"stayFx1": "stay_1", "stayFx2": "stay_2", "followFx1": "follow_1", "followFx2": "follow_2",
              "jokeFx": "joke_1", "jokeFx2": "joke_2"}

# Uniforms by side: the enemy in desert brown with a red arm band, their general in dark grey
# with a red helmet band and gold stripes, guards in khaki, the player's allies in olive green.
ENEMY_LOOK = {"shirt": "#7a6446", "trousers": "#5c4b35", "skin": "#c99a72", "helmet": "#4a3e2c",
              "armband": "#b3322a"}
GENERAL_LOOK = {"shirt": "#3b3f46", "trousers": "#2c2f34", "skin": "#b98a66", "helmet": "#2a2c30",
                "band": "#b3322a", "stripes": "#d8b54a", "belt": "#1e1e1e", "armband": "#b3322a"}
GUARD_LOOK = {"shirt": "#8a7a52", "trousers": "#5f5438", "skin": "#d0a27a", "helmet": "#54492f", "pack": "#5a4c32",
              "armband": "#b3322a"}
ALLY_LOOK = {"shirt": "#4c5a33", "trousers": "#3c4a2a", "skin": "#c99a72", "helmet": "#36422a", "pack": "#55603a",
             "vest": "#3a4428"}


def templates():
    return {
        "Enemy": soldier("Enemy Soldier", "enemy", {"factionNum": 2}, {}, voice=ENEMY_VOICE),
        "General": soldier("Enemy General", "general", {"factionNum": 2, "shootRange": 20, "attackRange": 36},
                           {"damage": 7, "inaccuracy": 2.5}, hit_points=160, voice=ENEMY_VOICE),
        "Guard": soldier("Enemy Guard", "guard", {"factionNum": 2, "walkOnPatrol": True, "sneakRangeMod": 0.4},
                         {}, state_machine=True, voice=ENEMY_VOICE),
        "Ally": soldier("Good Soldier", "ally", {"factionNum": 1, "followOnUse": True}, {"damage": 8},
                        state_machine=True, voice=ALLY_VOICE),
    }


def block(name, pos, size, color, layer, rotation=None):
    o = {"name": name, "layer": layer, "position": list(pos), "components": [
        {"type": "MeshRenderer", "mesh": "box", "material": {"shader": "Lit", "color": color}, "isStatic": True,
         "size": list(size)},
        {"type": "BoxCollider", "size": list(size)}]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def stress():
    """200 soldiers of three sides set out from three camps and meet in the middle of a field."""
    camps = [(0, 0, -38), (-33, 0, 22), (33, 0, 22)]
    cover = []
    for i in range(-3, 4):
        for j in range(-3, 4):
            if (i + j) % 2 == 0 and (i, j) != (0, 0):
                x, z = i * 9 + (j % 3) * 1.5, j * 9 + 5 - (i % 2) * 2
                cover.append(block(f"Crate {len(cover) + 1}", (x, 0.6, z), (1.6, 1.2, 1.2), "#9a7444", 11,
                                   rotation=(0, (i * 37 + j * 11) % 90, 0)))
    arena = {"type": "NpcArena", "templates": [{"template": "Ally"}, {"template": "Enemy"}, {"template": "General"}],
             "factions": [1, 2, 3], "names": ["Good Soldier", "Enemy Soldier", "Enemy General"], "camps": [f"Arena/Camp {k + 1}" for k in range(3)], "count": 200,
             "campRadius": 11, "battlefield": "Arena/Battlefield", "battleRadius": 14, "ground": "Arena/Field",
             "seed": 7}
    doc = {
        "include": ["templates/soldiers.json"],
        "statics": {"RenderSettings": {"skybox": "Day", "fog": True, "fogDensity": 0.006}},
        "objects": [
            {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "intensity": 1.1,
                                                                       "shadowDistance": 80}]},
            {"name": "NPC Manager", "components": [{"type": "NpcRoster"}]},
            {"name": "Arena", "components": [arena], "children": [
                {"name": "Field", "children": [block("Ground", (0, -0.5, 0), (130, 1, 130), "#8fae5c", 10)] + cover},
                {"name": "Camp 1", "position": list(camps[0])},
                {"name": "Camp 2", "position": list(camps[1])},
                {"name": "Camp 3", "position": list(camps[2])},
                {"name": "Battlefield", "position": [0, 0, 4]},
            ]},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 9, -30], "rotation": [16, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400},
                            {"type": "AudioListener"}]},
        ],
    }
    save("scenes/npc-stress.json", doc,
         comment="200 soldiers of three factions fighting on an open field. Written by tools/scenes/soldiers.py.")


def lineup():
    """The soldiers' look for review: each side at 4 m and at 30 m playing a clip, and the three
    deaths, on bare ground with the island's light. No behaviour: models and clips only."""
    looks = [("Enemy", "enemy"), ("General", "general"), ("Guard", "guard"), ("Ally", "ally")]

    def figure(name, kind, pos, clip, yaw=180):
        body = model(kind)
        body["components"][1].update({"clip": "soldier_clips@" + clip, "playAutomatically": True})
        return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": [body]}

    near = [figure(f"{n} Near", kind, (-1.8 + 1.2 * i, 0, 4), clip)
            for i, ((n, kind), clip) in enumerate(zip(looks, ["aim", "walk", "idle", "run"]))]
    near += [figure(f"{n} Near 2", kind, (-1.2 + 1.2 * i, 0, 6.5), clip)
             for i, ((n, kind), clip) in enumerate(zip(looks, ["reload", "crouch", "hit"]))]
    far = [figure(f"{n} Far", kind, (-6 + 4 * i, 0, 30), clip)
           for i, ((n, kind), clip) in enumerate(zip(looks, ["walk", "shoot", "run", "idle"]))]
    dead = [figure(f"Fallen {k}", looks[k % 4][1], (4 + 1.8 * k, 0, 8), f"death{k}", yaw=200 + 40 * k)
            for k in (1, 2, 3)]
    doc = {
        "statics": {"RenderSettings": {"skybox": "Day", "fog": True, "fogDensity": 0.006}},
        "objects": [
            {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "intensity": 1.1}]},
            block("Ground", (0, -0.5, 20), (80, 1, 80), "#8fae5c", 10),
            {"name": "Soldiers", "children": near + far + dead},
            {"name": "Main Camera", "tag": "MainCamera", "position": [1.5, 1.6, 0], "rotation": [6, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400}]},
        ],
    }
    save("scenes/soldier-lineup.json", doc,
         comment="The soldiers' look near and far, moving, firing and falling. Written by tools/scenes/soldiers.py.")


def main():
    save("templates/soldiers.json", {"templates": templates()},
         comment="Soldier templates: enemy, general, guard and ally. Written by tools/scenes/soldiers.py.")
    stress()
    lineup()


if __name__ == "__main__":
    main()
