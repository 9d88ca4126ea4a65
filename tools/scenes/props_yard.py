"""Writes assets/scenes/props-yard.json: every mission prop side by side, for screenshots and
console scripts. The yard is level 0 of a small gameplay scene (game manager, player rig,
in-level interface, sound manager), so kills count and the fail dialog names its reason.

Run: python3 tools/scenes/props_yard.py   (play it: keldmark --scene props-yard)
"""
import gameplay as gp
import levels
from scenegen import *

YARD = "Levels/Props Yard"
PLAYER_AT = [0, 1.33, -3]  # eye height over the yard's floor

EXPLOSIVE, GROUND, COVER, PICKUP, VOLUME, FOLIAGE, BREAKABLE, STRUCTURE = 9, 10, 11, 12, 15, 17, 19, 20


def lit(color, **kw):
    m = {"shader": "Lit", "color": color}
    m.update(kw)
    return m


def mesh(kind, color, castShadows=True, **kw):
    c = {"type": "MeshRenderer", "mesh": kind, "material": lit(color), "castShadows": castShadows}
    c.update(kw)
    return c


def box(size, **kw):
    c = {"type": "BoxCollider", "size": list(size)}
    c.update(kw)
    return c


def emitter(name, look, maxp):
    return node(name, [{"type": "ParticleEmitter", "preset": "explosion", "maxParticles": maxp},
                       {"type": "ParticleLook", "look": look}])


def blast_effects(name):
    # Fireball, smoke, a ring of dust along the ground and flying chips, placed by the blast.
    return node(name, None, [emitter("Fireball", "fireball", 80), emitter("Smoke", "smoke", 64),
                             emitter("Shockwave", "shockwave", 180), emitter("Debris", "debris", 72)])


def barrel(i, x, z):
    name = f"Barrel {i}"
    fx = f"{YARD}/Barrels/{name} Blast"
    return [node(name, [
        mesh("cylinder", "#b3261e", radius=0.32, height=0.95),
        box((0.64, 0.95, 0.64)),
        {"type": "ExplosiveObject1", "explosionEffect": fx, "scorchMark": f"{YARD}/Barrels/{name}/Scorch",
         "blastMask": [EXPLOSIVE, COVER, BREAKABLE, 8, 13, FOLIAGE, 0]},
        {"type": "AudioSource", "clip": "explosion", "playOnAwake": False, "spatialBlend": 1, "maxDistance": 150}],
        [node("Band Top", [mesh("cylinder", "#2b2b2b", radius=0.33, height=0.06)], position=[0, 0.3, 0]),
         node("Band Low", [mesh("cylinder", "#2b2b2b", radius=0.33, height=0.06)], position=[0, -0.3, 0]),
         node("Label", [mesh("box", "#f2b134", size=[0.02, 0.22, 0.3])], position=[0.32, 0.05, 0]),
         node("Scorch", [mesh("cylinder", "#1a1714", castShadows=False, radius=1.6, height=0.02)],
              active=False, position=[0, -0.47, 0])],
        layer=EXPLOSIVE, position=[x, 0.475, z]),
        blast_effects(f"{name} Blast")]


def enemy_figure(x, z):
    # A cardboard soldier on a stake: breaks and counts as an enemy kill.
    return node("Cardboard Enemy Figure", [
        box((0.7, 1.8, 0.12), center=[0, 0.9, 0]),
        {"type": "BreakableObject", "hitPoints": 60},
        {"type": "ParticleEmitter", "preset": "dust", "burstCount": 40},
        {"type": "AudioSource", "clip": "break_wood", "playOnAwake": False, "spatialBlend": 1}], [
        node("Body", [mesh("box", "#8a6d45", size=[0.6, 1.0, 0.05])], position=[0, 0.95, 0]),
        node("Head", [mesh("box", "#a5875b", size=[0.34, 0.36, 0.05])], position=[0, 1.65, 0]),
        node("Target Ring", [mesh("box", "#d9523b", size=[0.26, 0.26, 0.06])], position=[0, 1.1, 0]),
        node("Stake", [mesh("box", "#5b4630", size=[0.06, 0.5, 0.06])], position=[0, 0.25, 0]),
    ], layer=BREAKABLE, position=[x, 0, z])


def mine(x, z):
    return node("Mine", [box((1.1, 0.4, 1.1), isTrigger=True, center=[0, 0.2, 0]),
                         {"type": "Mine", "explosion": f"{YARD}/Mine Blast",
                          "audio_": {"path": f"{YARD}/Mine", "component": "AudioSource"},
                          "mesh_": {"path": f"{YARD}/Mine/Body", "component": "MeshRenderer"},
                          "redLight": f"{YARD}/Mine/Red Light", "gameManager": {"path": "GameManager", "component": "GameManager"}},
                         {"type": "AudioSource", "clip": "explosion", "playOnAwake": False, "spatialBlend": 1}], [
        node("Body", [mesh("cylinder", "#4a5236", radius=0.3, height=0.09)], position=[0, 0.045, 0]),
        node("Cap", [mesh("cylinder", "#30351f", radius=0.12, height=0.05)], position=[0, 0.11, 0]),
        node("Red Light", [mesh("sphere", "#ff2a1a", radius=0.045, material=lit("#ff2a1a", emission="#ff2a1a")),
                           {"type": "BlinkingLight"}], position=[0.06, 0.15, 0]),
    ], layer=VOLUME, position=[x, 0, z])


def boards():
    kids = []
    for i in range(4):
        kids.append(node(f"Board {i + 1}", [box((0.9, 1.2, 0.1), center=[0, 1.4, 0]),
                                            {"type": "BreakableObject", "hitPoints": 30}], [
            node("Face", [mesh("box", "#f4f1e8", size=[0.9, 1.2, 0.05]), {"type": "BoardFlip"}], [
                node("Ring", [mesh("box", "#d9523b", size=[0.5, 0.5, 0.06])]),
                node("Bull", [mesh("box", "#1b1b14", size=[0.18, 0.18, 0.07])]),
            ], tag="TargetBoard", position=[0, 1.4, 0]),
            node("Post", [mesh("box", "#5b4630", size=[0.08, 0.8, 0.08])], position=[0, 0.4, 0]),
        ], layer=BREAKABLE, position=[1.2 * i, 0, 0]))
    kids.append(node("Controller", [{"type": "TargetBoardsController", "fpPlayer": gp.PLAYER, "maxDelay": 1.5}]))
    return node("Target Boards", None, kids, position=[1.5, 0, 13])


def archery(x, z):
    return node("Archery Target", None, [
        node("Stand", [mesh("box", "#6b4e2e", size=[0.1, 1.3, 0.1])], position=[0, 0.65, 0.2]),
        node("Boss", [mesh("cylinder", "#d8c28a", radius=0.55, height=0.15), box((1.1, 1.1, 0.15)),
                      {"type": "ArcheryDamage"}], [
            node("Blue", [mesh("cylinder", "#3a6fb0", radius=0.4, height=0.16)]),
            node("Red", [mesh("cylinder", "#d9523b", radius=0.25, height=0.17)]),
            node("Gold", [mesh("cylinder", "#f2c230", radius=0.11, height=0.18)]),
        ], layer=BREAKABLE, position=[0, 1.3, 0], rotation=[80, 0, 0]),
    ], position=[x, 0, z])


def tree(x, z):
    crown = lambda y, r: node(f"Crown {y}", [mesh("cone", "#2f6b2a", radius=r, height=1.6)], position=[0, y, 0])
    return node("Tree Cutting", None, [
        node("Tree", [box((0.5, 4, 0.5), center=[0, 2, 0]), {"type": "TreeCutting",
             "cuttedTree": f"{YARD}/Tree Cutting/Cut Tree", "balanceObj": f"{YARD}/Tree Cutting/Log Pile",
             "levelFinisher": f"{YARD}/Tree Cutting/Finish", "treeToBeCutted": f"{YARD}/Tree Cutting/Tree",
             "arrow": f"{YARD}/Tree Cutting/Arrow Sign"}], [
            node("Trunk", [mesh("cylinder", "#6b4a2b", radius=0.2, height=2.4)], position=[0, 1.2, 0]),
            crown(2.6, 1.2), crown(3.4, 0.9), crown(4.1, 0.6)], layer=FOLIAGE),
        node("Cut Tree", [{"type": "Animation", "clips": ["treeFall"], "clip": "treeFall"}], [
            node("Stump", [mesh("cylinder", "#6b4a2b", radius=0.21, height=0.35)], position=[0, 0.17, 0]),
            node("Trunk", None, [
                node("Log", [mesh("cylinder", "#6b4a2b", radius=0.19, height=2.1)], position=[0, 1.4, 0]),
                crown(2.8, 1.2), crown(3.6, 0.9), crown(4.3, 0.6)], position=[0, 0.35, 0])], active=False),
        node("Log Pile", [mesh("box", "#7a5634", size=[1.2, 0.3, 0.5])], active=False, position=[-1.4, 0.15, 0.6]),
        node("Finish", [box((1.6, 2, 1.6), isTrigger=True, center=[0, 1, 0]),
                        {"type": "LevelFinish", "gameManager": {"path": "GameManager", "component": "GameManager"}}], [
            node("Ring", [mesh("cylinder", "#5fae4e", castShadows=False, radius=0.8, height=0.03,
                               material=lit("#5fae4e", emission="#2f7a27"))])],
             active=False, layer=VOLUME, position=[1.8, 0, -1.2]),
        node("Arrow Sign", [mesh("cone", "#f2b134", radius=0.18, height=0.4, material=lit("#f2b134", emission="#8a5c0c")),
                            {"type": "Rotate", "rot": [0, 120, 0]}], position=[0, 5.2, 0], rotation=[180, 0, 0]),
    ], position=[x, 0, z])


def food(x, z):
    pick = lambda name, pos, model: node(name, [box((0.6, 0.6, 0.6), isTrigger=True), {"type": "PickUp"},
                                                {"type": "Rotate", "rot": [0, 60, 0]}], [model],
                                         layer=PICKUP, position=pos)
    apple = node("Apple Model", [mesh("sphere", "#c8261c", radius=0.16)], [
        node("Stem", [mesh("cylinder", "#4a3320", radius=0.015, height=0.08)], position=[0, 0.17, 0]),
        node("Leaf", [mesh("box", "#3f8f2e", size=[0.09, 0.015, 0.05])], position=[0.04, 0.19, 0], rotation=[0, 30, 20])])
    meat = node("Meat Model", [mesh("sphere", "#9c3b2b", radius=0.17, height=0.3)], [
        node("Fat", [mesh("sphere", "#e9c9a8", radius=0.1)], position=[0.1, 0.05, 0]),
        node("Bone", [mesh("cylinder", "#f1ead8", radius=0.035, height=0.36)], position=[-0.22, 0, 0], rotation=[0, 0, 90]),
        node("Knob", [mesh("sphere", "#f1ead8", radius=0.06)], position=[-0.4, 0, 0])])
    return node("Food", [{"type": "ObjectArray", "meat": [f"{YARD}/Food/Meat"]}], [
        pick("Apple", [0, 0.6, 0], apple), pick("Meat", [1.4, 0.6, 0], meat)], position=[x, 0, z])


def doors(x, z):
    leaf = lambda name, px, clip: node(name, [{"type": "Animation", "clips": [clip], "clip": clip,
                                                "playAutomatically": False}], [
        node("Panel", [mesh("box", "#7a5634", size=[1.0, 2.1, 0.08]), box((1.0, 2.1, 0.08))], position=[0.5 if px < 0 else -0.5, 1.05, 0],
             layer=STRUCTURE),
        node("Handle", [mesh("box", "#c9b36a", size=[0.05, 0.05, 0.14])], position=[0.85 if px < 0 else -0.85, 1.0, 0])],
        position=[px, 0, 0])
    post = lambda name, px: node(name, [mesh("box", "#55503f", size=[0.2, 2.5, 0.2]), box((0.2, 2.5, 0.2))],
                                 position=[px, 1.25, 0], layer=STRUCTURE)
    return node("Doors", [box((3, 2.2, 3), isTrigger=True, center=[0, 1.1, -1.5]),
                          {"type": "DoorAnimation", "door1": f"{YARD}/Doors/Door Left", "door2": f"{YARD}/Doors/Door Right"}], [
        leaf("Door Left", -1.0, "doorOpenLeft"), leaf("Door Right", 1.0, "doorOpenRight"),
        post("Post Left", -1.1), post("Post Right", 1.1),
        node("Lintel", [mesh("box", "#55503f", size=[2.4, 0.2, 0.2])], position=[0, 2.55, 0], layer=STRUCTURE)],
        layer=VOLUME, position=[x, 0, z])


def hurdles(x, z):
    # Swinging bars over the track; the course starts them one by one at random.
    def hurdle(i):
        return node(f"Hurdle {i + 1}", [{"type": "Animator", "controller": "hurdle", "enabled": False}], [
            node("Post L", [mesh("box", "#55503f", size=[0.12, 1.6, 0.12])], position=[-1.1, 0.8, 0]),
            node("Post R", [mesh("box", "#55503f", size=[0.12, 1.6, 0.12])], position=[1.1, 0.8, 0]),
            node("Bar", None, [node("Beam", [mesh("box", "#f2b134", size=[0.1, 1.2, 0.1])], position=[0, -0.6, 0]),
                               node("Pad", [mesh("box", "#d9523b", size=[0.5, 0.25, 0.25])], position=[0, -1.2, 0])],
                 position=[0, 1.6, 0]),
            node("Top", [mesh("box", "#55503f", size=[2.3, 0.12, 0.12])], position=[0, 1.62, 0])],
            position=[0, 0, 2.2 * i])
    return node("Hurdles", [{"type": "StartHurdleAnimations"}], [hurdle(i) for i in range(3)], position=[x, 0, z])


def yard():
    return node("Props Yard", None, [
        node("Ground", [mesh("box", "#6b8e4e", castShadows=False, size=[60, 1, 60], isStatic=True), box((60, 1, 60))],
             layer=GROUND, position=[0, -0.5, 0]),
        node("Barrels", None, barrel(1, -6, 9) + barrel(2, -4.4, 9.6)),
        enemy_figure(-5.2, 10.6),
        mine(0, 1.5),
        node("Mine Blast", [{"type": "ParticleEmitter", "preset": "explosion", "maxParticles": 80},
                            {"type": "ParticleLook", "look": "fireball"}],
             [emitter("Smoke", "smoke", 64), emitter("Shockwave", "shockwave", 180), emitter("Debris", "debris", 72)],
             active=False),
        boards(),
        archery(8, 11),
        tree(11.5, 15),
        food(2, 4),
        doors(-9, 15),
        hurdles(-12, 4),
        node("Sign", [{"type": "Rotate", "rot": [0, 45, 0], "speed": 1}], [
            node("Star", [mesh("box", "#f2b134", size=[0.5, 0.5, 0.5], material=lit("#f2b134", emission="#5c3c06"))])],
             position=[6, 3, 18]),
    ], active=False)


def yard_game_manager():
    """The gameplay scene's game manager, without the missions' cut scenes (the yard has none)."""
    gm = gp.game_manager()
    gm["components"][0]["cutScenes"] = []
    return gm


def main():
    doc = {
        "include": ["templates/soldiers.json"],
        "statics": {"RenderSettings": {"skybox": "Day", "fog": True, "fogMode": "ExponentialSquared",
                                       "fogDensity": 0.006, "fogColor": "#c4d3df"}},
        "templates": {"Fader": {"name": "Fader", "components": [
            {"type": "SceneFader", "fadeColor": [0, 0, 0, 1], "fadeLength": 100, "fadeIn": True,
             "destroyWhenClear": False}]},
            "Sniper Rifle": {"name": "Sniper Rifle", "components": [
                {"type": "WeaponBehaviourExtention", "zoomFOVUPGArr": [10]}]}},
        "objects": [
            yard_game_manager(),
            node("Sun", [{"type": "Light", "intensity": 1.1, "shadowDistance": 60}], rotation=[50, -35, 0]),
            node("First Person Positions", None, [node("Spawn 0", position=PLAYER_AT)]),
            node("Levels", None, [yard()]),
            gp.player_rig(),
            node("NPC Manager", [{"type": "NpcRoster", "playerObj": gp.PLAYER}]),
            gp.sound_manager(),
            gp.interface_canvas(),
        ],
    }
    save("scenes/props-yard.json", doc,
         comment="Every mission prop side by side: barrels next to a cardboard enemy, a mine, target boards, an "
                 "archery target, a tree to cut, food, doors. Written by tools/scenes/props_yard.py.")


if __name__ == "__main__":
    main()
