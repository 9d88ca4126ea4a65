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
    c = {"type": "MeshRenderer", "mesh": mesh, "material": {"shader": "Lit", "color": color}, "isStatic": False}
    c.update(dims)
    o = {"name": name, "position": list(pos), "components": [c]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def pivot(name, pos, children):
    return {"name": name, "position": list(pos), "children": children}


def rig(look):
    """The model: pivots named as the clips expect, each part's mesh hung below its joint."""
    shirt, trousers, skin, helmet, boots = look["shirt"], look["trousers"], look["skin"], look["helmet"], "#2a2520"
    rifle = "#23262a"
    head = [part("Face", "sphere", (0, 0.13, 0), skin, radius=0.12, segments=12, rings=8),
            part("Helmet", "sphere", (0, 0.18, -0.01), helmet, radius=0.145, segments=12, rings=6)]
    if look.get("band"):
        head.append(part("Band", "cylinder", (0, 0.2, -0.01), look["band"], radius=0.147, height=0.05, segments=12))
    torso = [part("Chest", "box", (0, 0.27, 0), shirt, size=[0.44, 0.56, 0.25]),
             part("Belt", "box", (0, 0.02, 0), look.get("belt", "#3b3426"), size=[0.42, 0.07, 0.24]),
             part("Pack", "box", (0, 0.3, -0.17), look.get("pack", trousers), size=[0.32, 0.36, 0.12])]
    if look.get("stripes"):
        torso.append(part("Stripes", "box", (0, 0.42, 0.13), look["stripes"], size=[0.22, 0.05, 0.02]))
    arm_l = [part("Sleeve", "box", (0, -0.27, 0), shirt, size=[0.12, 0.52, 0.13]),
             part("Hand", "sphere", (0, -0.56, 0), skin, radius=0.055, segments=8, rings=5)]
    arm_r = [part("Sleeve", "box", (0, -0.27, 0), shirt, size=[0.12, 0.52, 0.13]),
             part("Hand", "sphere", (0, -0.56, 0), skin, radius=0.055, segments=8, rings=5),
             # The rifle lies along the forearm: raised to the shoulder when the arm swings forward.
             part("Rifle", "box", (0.03, -0.72, 0.06), rifle, size=[0.06, 0.78, 0.09]),
             part("Magazine", "box", (0.03, -0.62, 0.14), rifle, size=[0.04, 0.08, 0.16])]
    leg = lambda: [part("Thigh", "box", (0, -0.42, 0), trousers, size=[0.16, 0.84, 0.18]),
                   part("Boot", "box", (0, -0.9, 0.04), boots, size=[0.15, 0.1, 0.26])]
    return pivot("Hips", (0, 0.95, 0), [
        pivot("Torso", (0, 0.1, 0), torso + [
            pivot("Head", (0, 0.6, 0), head),
            pivot("ArmL", (-0.25, 0.5, 0), arm_l),
            pivot("ArmR", (0.25, 0.5, 0), arm_r),
        ]),
        pivot("LegL", (-0.1, 0, 0), leg()),
        pivot("LegR", (0.1, 0, 0), leg()),
    ])


def soldier(name, look, ai, weapon, hit_points=100, state_machine=False, voice=None):
    if state_machine:
        anim = {"type": "Animator", "controller": "soldier"}
    else:
        anim = {"type": "Animation", "clips": ["idle", "walk", "run", "shoot", "death1", "death2", "death3"],
                "clip": "idle", "playAutomatically": False}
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
        {"type": "NpcDamageReceiver", "hitPoints": hit_points, "removeDelay": 0},
        rifle,
        brain,
    ], "children": [{"name": "Model", "components": [anim], "children": [rig(look)]}]}


ENEMY_VOICE = {"tauntSnds": ["taunt_1", "taunt_2", "taunt_3"], "alertSnds": ["alert_1", "alert_2"]}
ALLY_VOICE = {"stayFx1": "stay_1", "stayFx2": "stay_2", "followFx1": "follow_1", "followFx2": "follow_2",
              "jokeFx": "joke_1", "jokeFx2": "joke_2"}

ENEMY_LOOK = {"shirt": "#5b4a36", "trousers": "#4a3c2c", "skin": "#c99a72", "helmet": "#3a3226"}
GENERAL_LOOK = {"shirt": "#3b3f46", "trousers": "#2c2f34", "skin": "#b98a66", "helmet": "#2a2c30",
                "band": "#b3322a", "stripes": "#d8b54a", "belt": "#1e1e1e"}
GUARD_LOOK = {"shirt": "#6b5a3a", "trousers": "#4d4330", "skin": "#d0a27a", "helmet": "#4a4030", "pack": "#5a4c32"}
ALLY_LOOK = {"shirt": "#4c5a33", "trousers": "#3c4a2a", "skin": "#c99a72", "helmet": "#2f3824", "pack": "#55603a"}


def templates():
    return {
        "Enemy": soldier("Enemy Soldier", ENEMY_LOOK, {"factionNum": 2}, {}, voice=ENEMY_VOICE),
        "General": soldier("Enemy General", GENERAL_LOOK, {"factionNum": 2, "shootRange": 20, "attackRange": 36},
                           {"damage": 7, "inaccuracy": 2.5}, hit_points=160, voice=ENEMY_VOICE),
        "Guard": soldier("Enemy Guard", GUARD_LOOK, {"factionNum": 2, "walkOnPatrol": True, "sneakRangeMod": 0.4},
                         {}, state_machine=True, voice=ENEMY_VOICE),
        "Ally": soldier("Good Soldier", ALLY_LOOK, {"factionNum": 1, "followOnUse": True}, {"damage": 8},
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


def main():
    save("templates/soldiers.json", {"templates": templates()},
         comment="Soldier templates: enemy, general, guard and ally. Written by tools/scenes/soldiers.py.")
    stress()


if __name__ == "__main__":
    main()
