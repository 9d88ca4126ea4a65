"""Writes assets/templates/soldiers.json: the soldier templates the missions place.

Four kinds, each a soldier model of assets/models/ on the shared rig (docs/soldier-rig.md):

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
    """The soldiers' look for review: each side at 4 m and at 30 m playing a clip, the three
    deaths, and the cut scenes' people in their acted clips, on bare ground with the island's
    light. No behaviour: models and clips only."""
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
    # The island's people in their acted clips (soldier_acts.glb), a row behind.
    acts = [("sergeant", "at_ease"), ("sergeant", "talk"), ("sergeant", "talk2"), ("recruit", "attention"),
            ("player", "seated"), ("commando", "jump")]
    people = [{"name": f"{kind.title()} {clip.title()}", "position": [-3.3 + 1.3 * i, 0, 9.5], "rotation": [0, 180, 0],
               "children": [{"name": "Model", "components": [
                   {"type": "ModelInstance", "model": "soldier_" + kind,
                    "attachments": [] if kind in ("sergeant", "recruit") else ["hand_R:" + RIFLE]},
                   {"type": "Animation", "clips": ["soldier_acts@" + clip], "clip": "soldier_acts@" + clip}]}]}
              for i, (kind, clip) in enumerate(acts)]
    dead = [figure(f"Fallen {k}", looks[k % 4][1], (4 + 1.8 * k, 0, 8), f"death{k}", yaw=200 + 40 * k)
            for k in (1, 2, 3)]
    doc = {
        "statics": {"RenderSettings": {"skybox": "Day", "fog": True, "fogDensity": 0.006}},
        "objects": [
            {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "intensity": 1.1}]},
            block("Ground", (0, -0.5, 20), (80, 1, 80), "#8fae5c", 10),
            {"name": "Soldiers", "children": near + far + dead + people},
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
