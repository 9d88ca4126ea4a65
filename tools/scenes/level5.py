"""Mission 6 (level 5): the coastal base. Written into assets/levels/level5.json by levels.py.

"Retaliate the enemy strike": the base's concrete yard lies south (-z), its north wall opens on
a beach and the sea beyond. The player starts at the south end with four allies laid out in a
wedge formation around him (HasFriends copies the formation's places onto the squad); they fight
alongside, and turn on the player if he keeps shooting them.

Three waves come up from the beach (five, four, three soldiers, 5 s apart); between them the
player is walked to the yard's gate, then down onto the beach. Three raiders of a third faction
land at the beach's west end and fight everyone they meet: the player, his squad and the enemy.
"""
from level_kit import GM, PLACES, origin, weather
from places import *

GATE_Z = 4.0
FIRST_WAVE = [(-6, 0, 14), (5, 0, 15), (-2, 0, 18), (8, 0, 19), (-9, 0, 20)]
SECOND_WAVE = [(10, 0, 16), (13, 0, 20), (7, 0, 22), (11, 0, 12)]
THIRD_WAVE = [(-7, 0, 23), (2.5, 0, 22.5), (-9.5, 0, 23)]
RAIDERS = [(-14, 0, 8), (-13, 0, 11), (-14.5, 0, 13)]
# The squad's wedge around the player's start (0, -20): the template HasFriends copies.
FORMATION = [(-2.5, 0, -18.5), (2.5, 0, -18.5), (-4.5, 0, -20.5), (4.5, 0, -20.5)]


def container(name, pos, color, yaw=0):
    return {"name": name, "layer": COVER, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, 1.3, 0], "size": [2.4, 2.6, 6]}],
            "children": [shape("Box", "box", (0, 1.3, 0), color, size=[2.4, 2.6, 6]),
                         *[shape(f"Rib {i + 1}", "box", (0, 1.3, -2.7 + i * 0.9), color,
                                 size=[2.46, 2.5, 0.08]) for i in range(7)],
                         shape("Doors", "box", (0, 1.3, 3.01), "#3a3a3a", size=[2.2, 2.4, 0.02])]}


def bunker(name, pos, yaw=0):
    """A concrete pillbox with a firing slit."""
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": [
        wall("Back", (0, 1.2, 1.6), (4.4, 2.4, 0.5)),
        wall("Left", (-2.0, 1.2, 0), (0.5, 2.4, 3.6)),
        wall("Right", (2.0, 1.2, 0), (0.5, 2.4, 3.6)),
        wall("Front Low", (0, 0.5, -1.6), (4.4, 1.0, 0.5)),
        wall("Front High", (0, 2.1, -1.6), (4.4, 0.6, 0.5)),
        shape("Slab", "box", (0, 2.55, 0), "#8f8d85", size=[4.8, 0.3, 4.0]),
    ]}


def hedgehog(name, pos, yaw=0):
    """A steel beach obstacle: three crossed beams."""
    beams = [shape(f"Beam {i + 1}", "box", (0, 0.7, 0), "#3c3c3c", rotation=r, size=[0.12, 1.9, 0.12])
             for i, r in enumerate([(45, 0, 0), (0, 0, 45), (45, 90, 0)])]
    return {"name": name, "layer": COVER, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, 0.7, 0], "size": [1.2, 1.4, 1.2]}],
            "children": beams}


def boat(name, pos, yaw=0):
    """A beached landing boat."""
    return {"name": name, "layer": COVER, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, 0.6, 0], "size": [2.4, 1.2, 5]}],
            "children": [shape("Hull", "box", (0, 0.6, 0), "#5d6b5a", size=[2.4, 1.2, 5]),
                         shape("Ramp", "box", (0, 0.3, -2.8), "#4d5a4a", rotation=(-60, 0, 0), size=[2.2, 0.1, 1.3])]}


def build():
    (x, y, z), drop = origin(5)
    hw, hl = PLACES[5][2:]
    bottom = -drop - 0.6
    beach = {"shootRange": 26, "attackRange": 40, "listenRange": 40}
    names = [f"Enemy Soldier {i + 1}" for i in range(12)]
    waves = FIRST_WAVE + SECOND_WAVE + THIRD_WAVE
    enemies = [enemy_soldier(n, p, facing=180, hold=14, ai=beach) for n, p in zip(names, waves)]
    raiders = [{"name": f"Raider {i + 1}", "template": "Enemy", "position": list(p), "rotation": [0, 90, 0],
                "components": [{"type": "AI", "factionNum": 3, "attackRange": 36, "shootRange": 24, "listenRange": 36},
                               {"type": "NpcDamageReceiver", "hitPoints": 120}]}
               for i, p in enumerate(RAIDERS)]
    squad = [{"name": f"Good Soldier {i + 1}", "template": "Ally", "position": [0, 0, -22 - i],
              "components": [{"type": "AI", "followOnUse": False, "attackRange": 40, "shootRange": 26},
                             {"type": "NavMeshAgent", "stoppingDistance": 1.0}]} for i in range(len(FORMATION))]
    release = {"type": "EnemyActivationController", "gameManager": GM, "totalWave": 3, "DelayTime": 5,
               "enemies": [f"./Enemies/{n}" for n in names],
               "destinations": ["./Positions/Gate", "./Positions/Beach"]}
    friends = {"type": "HasFriends", "friends": "./Squad", "friendsPos": "./Formation"}
    return {"name": "Level 5", "position": [x, y, z], "components": [release, friends, weather("sea breeze")], "children": [
        {"name": "Ground", "children": [
            ground("Base Yard", -hw, hw, -hl, GATE_Z + 1, 0, bottom, "#9c9a92"),
            ground("Beach", -hw, hw, GATE_Z + 1, hl, 0, bottom, "#d9c89a"),
            shape("Yard Lines", "box", (0, 0.01, -10), "#e0d9c0", size=[0.2, 0.02, 26]),
            shape("Helipad", "cylinder", (-9, 0.015, -15), "#7f7d76", radius=3, height=0.02, segments=20),
            shape("Helipad H", "box", (-9, 0.03, -15), "#e0d9c0", size=[0.4, 0.02, 2.4]),
            shape("Wet Sand", "box", (0, 0.012, hl - 2), "#b9a77c", size=[2 * hw, 0.02, 4]),
        ]},
        {"name": "Sea", "children": [
            water("Water", (0, -0.35, hl + 30), (2 * hw + 120, 60), "#2a6f8c"),
            # A rock breakwater along the waterline keeps everyone on the beach.
            wall("Breakwater", (0, 0.5, hl + 0.4), (2 * hw, 1.0, 0.8), "#77736a"),
            *[rock(f"Shore Rock {i + 1}", (-hw + 2 + i * 4.3, 0.3, hl + 0.2), 1.0 + 0.3 * (i % 3)) for i in range(8)],
        ]},
        {"name": "Perimeter", "children": [
            wall("West Wall", (-hw - 0.3, 1.5, -10), (0.6, 3.0, 2 * hl - 14), CONCRETE),
            wall("East Wall", (hw + 0.3, 1.5, -10), (0.6, 3.0, 2 * hl - 14), CONCRETE),
            wall("South Wall", (0, 1.5, -hl - 0.3), (2 * hw, 3.0, 0.6), CONCRETE),
            wall("North Wall West", (-9, 1.2, GATE_Z), (14, 2.4, 0.5), CONCRETE),
            wall("North Wall East", (9, 1.2, GATE_Z), (14, 2.4, 0.5), CONCRETE),
            wall("West Cliff", (-hw - 0.5, 2.5, hl - 7), (1.0, 5, 14), "#847c6a"),
            wall("East Cliff", (hw + 0.5, 2.5, hl - 7), (1.0, 5, 14), "#847c6a"),
            shape("Gate Post West", "box", (-2.2, 1.6, GATE_Z), "#6f6d66", size=[0.5, 3.2, 0.7]),
            shape("Gate Post East", "box", (2.2, 1.6, GATE_Z), "#6f6d66", size=[0.5, 3.2, 0.7]),
        ]},
        {"name": "Base", "children": [
            bunker("Bunker West", (-8, 0, -2), yaw=0), bunker("Bunker East", (8, 0, -3), yaw=0),
            container("Container 1", (-12, 0, -10), "#a0522d"), container("Container 2", (12, 0, -12), "#2f5d8a"),
            container("Container 3", (11.5, 0, -5), "#557a3a", yaw=90),
            sandbags("Yard Sandbags West", (-3.5, 0, -6), 3), sandbags("Yard Sandbags East", (3.5, 0, -7), 3),
            sandbags("Gate Sandbags West", (-3.6, 0, 1.5), 2.4), sandbags("Gate Sandbags East", (3.6, 0, 1.5), 2.4),
            crate("Crate 1", (-5.5, 0, -14), 1.1), crate("Crate 2", (5.2, 0, -15), 1.0, rotation=(0, 25, 0)),
            *barrel("Fuel Drum 1", (13.5, 0, -1.5)), *barrel("Fuel Drum 2", (-13.5, 0, -3)),
            {"name": "Radio Mast", "position": [-13, 0, -20], "children": [
                block("Mast", (0, 4, 0), (0.2, 8, 0.2), "#c8c8c8", layer=STRUCTURE),
                shape("Light", "sphere", (0, 8.1, 0), "#e04030", radius=0.15, segments=8, rings=5)]},
        ]},
        {"name": "Beach Defences", "children": [
            hedgehog("Hedgehog 1", (-5, 0, 10)), hedgehog("Hedgehog 2", (4, 0, 11), 30),
            hedgehog("Hedgehog 3", (-10, 0, 15), 60), hedgehog("Hedgehog 4", (9, 0, 17)),
            sandbags("Dune Sandbags", (-3.2, 0, 9.5), 2.6),
            boat("Boat 1", (-3, 0, 21), 10), boat("Boat 2", (10, 0, 21), -15), boat("Boat 3", (-12, 0, 20), 30),
            rock("Dune Rock 1", (12.5, 0.2, 8), 1.3), rock("Dune Rock 2", (-13, 0.2, 16.5), 1.2),
        ]},
        {"name": "Positions", "children": [
            destination("Gate", (0, 0, GATE_Z + 1.0)),
            destination("Beach", (0, 0, GATE_Z + 8.0)),
            ammo_box("Ammo Gate", (0, 0, GATE_Z + 1.0)), ammo_box("Ammo Beach", (0, 0, GATE_Z + 8.0)),
        ]},
        {"name": "Formation", "children": [{"name": f"Place {i + 1}", "position": list(p)}
                                           for i, p in enumerate(FORMATION)]},
        {"name": "Squad", "children": squad},
        {"name": "Enemies", "children": enemies},
        {"name": "Raiders", "children": raiders},
        trigger("Bullet Catcher", (0, 4, hl + 1.2), (2 * hw, 8, 0.6), [{"type": "BulletResolved"}]),
    ]}
