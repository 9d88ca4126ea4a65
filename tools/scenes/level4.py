"""Mission 5 (level 4): the farm and orchard. Written into assets/levels/level4.json by levels.py.

The player comes up the farm lane from the south (-z) with a squad of three allies; using one
of them (the use button, E, the gamepad's B) makes him follow or stay. The farmyard holds the
farmhouse, the barn (its door pair swings open as the player comes up to it) and hay bales;
north of the yard lies the orchard, rows of apple trees with fruit that drops when shot and
apples to eat (food pickups once they land), and a watchtower at each back corner.

Ten soldiers: two guards walk back and forth (the yard, the orchard path), one walks his round
once and then stands watch by the barn, two snipers stand watch on the towers; entering the
orchard brings three more out of its far end, and stepping up to the barn two out of it.
"""
import math

from level_kit import GM, PLACES, origin, weather
from places import *

ALLIES = [(-1, 0, -24.5), (1, 0, -25), (0, 0, -26.5)]
ORCHARD_Z0, ORCHARD_Z1 = 6.0, 24.0
TOWERS = [(-13, 14), (13, 20)]
TOWER_H = 3.0


def hay(name, pos, yaw=0):
    return {"name": name, "layer": COVER, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, 0.6, 0], "size": [1.2, 1.2, 1.8]}],
            "children": [shape("Bale", "cylinder", (0, 0.6, 0), "#d6b85a", rotation=(90, 0, 0), radius=0.6,
                               height=1.8, segments=12),
                         shape("Band", "cylinder", (0, 0.6, 0), "#a88a3a", rotation=(90, 0, 0), radius=0.61,
                               height=0.08, segments=12)]}


def rail_fence(name, pos, length, yaw=0):
    """A farm fence: 3 m sections of the fence model stretched to fit; a low wall to the player."""
    n = max(1, round(length / 3.0))
    step = length / n
    sections = [model_look(f"Section {i + 1}", "fence", (-length / 2 + step * (i + 0.5), 0, 0), (step / 3.0, 1.2 / 1.3, 1))
                for i in range(n)]
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": [
        # One collider for the whole fence: a low wall the player and the soldiers walk round.
        {"name": "Fence Body", "layer": STRUCTURE, "position": [0, 0.55, 0],
         "components": [{"type": "BoxCollider", "size": [length, 1.1, 0.12]}]}] + sections}


def tower(name, x, z):
    """A wooden watchtower: four legs and a railed platform the sniper stands on."""
    kids = [block("Platform", (0, TOWER_H - 0.1, 0), (3, 0.2, 3), "#7a5a3a", layer=GROUND)]
    for i, (lx, lz) in enumerate([(-1.3, -1.3), (1.3, -1.3), (-1.3, 1.3), (1.3, 1.3)]):
        kids.append(block(f"Leg {i + 1}", (lx, TOWER_H / 2 - 0.1, lz), (0.25, TOWER_H, 0.25), DARK_WOOD,
                          layer=STRUCTURE))
    for i, (px, pz, sx, sz) in enumerate([(0, -1.45, 3, 0.1), (0, 1.45, 3, 0.1), (-1.45, 0, 0.1, 3), (1.45, 0, 0.1, 3)]):
        kids.append(block(f"Rail {i + 1}", (px, TOWER_H + 0.5, pz), (sx, 1.0, sz), "#8a6a44", layer=COVER))
    kids.append(shape("Roof", "cone", (0, TOWER_H + 2.6, 0), ROOF, radius=2.3, height=1.2, segments=4,
                      rotation=(0, 45, 0)))
    for i, (px, pz) in enumerate([(-1.3, -1.3), (1.3, -1.3), (-1.3, 1.3), (1.3, 1.3)]):
        kids.append(shape(f"Roof Post {i + 1}", "box", (px, TOWER_H + 1.0, pz), DARK_WOOD, size=[0.12, 2.0, 0.12]))
    return {"name": name, "position": [x, 0, z], "children": kids}


BARN_POS, BARN_W, BARN_D, BARN_H, BARN_DOOR_W = (9, 0, -4), 7, 8, 4.0, 2.4


def place_door_pair(name, pos, width, height, yaw=0):
    """The barn's door pair: two plank leaves hung in the doorway that swing into the barn
    (DoorAnimation's opening clips) the first time the player comes within a few metres of the
    front. Shut, the leaves stop the player, bullets and the soldiers' sight; the navmesh bake
    leaves them out (NavMeshModifier), so the men inside can still plan their way out."""
    half, leaf_h = width / 2, height - 0.05
    brace = math.degrees(math.atan2(half - 0.2, leaf_h - 0.3))
    path = f"Levels/Level 4/Farmyard/{name}"

    def leaf(side, clip):
        s = -1 if side == "Left" else 1  # the hinge side; the leaf reaches toward the middle
        mid = -s * half / 2
        trim = "#ece4cf"
        panel = {"name": "Panel", "layer": STRUCTURE, "position": [mid, leaf_h / 2, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "material": lit("#7b2a20"), "size": [half - 0.02, leaf_h, 0.08]},
            {"type": "BoxCollider", "size": [half - 0.02, leaf_h, 0.08]}], "children": [
            shape("Trim Top", "box", (0, leaf_h / 2 - 0.08, -0.05), trim, size=[half - 0.02, 0.14, 0.02]),
            shape("Trim Bottom", "box", (0, -leaf_h / 2 + 0.1, -0.05), trim, size=[half - 0.02, 0.14, 0.02]),
            shape("Trim Middle", "box", (0, 0, -0.05), trim, size=[half - 0.02, 0.12, 0.02]),
            shape("Trim Edge", "box", (s * (half / 2 - 0.08), 0, -0.05), trim, size=[0.14, leaf_h, 0.02]),
            shape("Brace", "box", (0, 0, -0.055), trim, rotation=(0, 0, s * brace),
                  size=[0.12, math.hypot(half - 0.2, leaf_h - 0.3), 0.02]),
            shape("Handle", "box", (-s * (half / 2 - 0.12), -0.2, -0.08), "#3a3530", size=[0.05, 0.35, 0.05])]}
        return {"name": f"Door {side}", "position": [s * half, 0, 0], "components": [
            {"type": "Animation", "clips": [clip], "clip": clip, "playAutomatically": False}], "children": [panel]}

    return {"name": name, "layer": VOLUME, "position": list(pos), "rotation": [0, yaw, 0], "components": [
        # The whole yard in front of the barn, the barn's approach trigger inside it: the doors
        # are open by the time the men inside come out.
        {"type": "BoxCollider", "isTrigger": True, "center": [-0.5, 1.1, -3.2], "size": [11, 2.2, 6.2]},
        {"type": "DoorAnimation", "door1": f"{path}/Door Left", "door2": f"{path}/Door Right"},
        {"type": "NavMeshModifier"}],
        "children": [leaf("Left", "doorOpenLeft"), leaf("Right", "doorOpenRight")]}


def orchard():
    trees = []
    k = 0
    for row, x in enumerate((-10, -5.5, 5.5, 10)):
        for col, z in enumerate(range(int(ORCHARD_Z0) + 2, int(ORCHARD_Z1), 5)):
            k += 1
            apples = [(0.8, 3.0, -0.6), (-0.7, 2.8, 0.4)] if (row + col) % 2 == 0 else [(0.6, 2.9, 0.8)]
            trees.append(fruit_tree(f"Apple Tree {k}", (x + (0.6 if col % 2 else -0.4), 0, z), apples))
    return trees


def build():
    (x, y, z), drop = origin(4)
    hw, hl = PLACES[4][2:]
    bottom = -drop - 0.6
    look = {"shootRange": 24, "attackRange": 34, "listenRange": 30}
    sniper = {"standWatch": True, "shootRange": 40, "attackRange": 46, "listenRange": 40}
    guards = [
        # Back and forth across the yard.
        enemy_soldier("Enemy Guard 1", (-6, 0, -9), facing=90, active=True, template="Guard", hold=10,
                      ai=dict(look, waypointGroup="Levels/Level 4/Routes/Yard Route")),
        # Back and forth along the orchard path.
        enemy_soldier("Enemy Guard 2", (1.5, 0, 9), facing=0, active=True, template="Guard", hold=10,
                      ai=dict(look, waypointGroup="Levels/Level 4/Routes/Orchard Route")),
        # Once round the barn, then he keeps watch at its corner.
        enemy_soldier("Enemy Guard 3", (13, 0, -12), facing=0, active=True, template="Guard", hold=10,
                      ai=dict(look, patrolOnce=True, waypointGroup="Levels/Level 4/Routes/Barn Round")),
        enemy_soldier("Enemy Sniper 1", (TOWERS[0][0], TOWER_H, TOWERS[0][1]), facing=150, active=True, hold=0,
                      ai=sniper),
        enemy_soldier("Enemy Sniper 2", (TOWERS[1][0], TOWER_H, TOWERS[1][1]), facing=210, active=True, hold=0,
                      ai=sniper),
    ]
    hunt = dict(look, huntPlayer=True)
    orchard_men = [enemy_soldier(f"Enemy Soldier {i + 1}", p, hold=12, ai=hunt)
                   for i, p in enumerate([(-3, 0, 23), (3, 0, 23.5), (0, 0, 25)])]
    barn_men = [enemy_soldier(f"Enemy Soldier {i + 4}", p, hold=2.5, ai=hunt)
                for i, p in enumerate([(9, 0, -5.5), (10.5, 0, -2.5)])]
    allies = [{"name": f"Good Soldier {i + 1}", "template": "Ally", "position": list(p), "rotation": [0, 0, 0],
               "components": [{"type": "NavMeshAgent", "stoppingDistance": 2.5}]} for i, p in enumerate(ALLIES)]
    route = lambda name, pts: {"name": name, "components": [{"type": "WaypointGroup"}],
                               "children": [{"name": f"Waypoint {i + 1}", "position": list(p)} for i, p in enumerate(pts)]}
    return {"name": "Level 4", "position": [x, y, z], "components": [weather("golden hour")], "children": [
        {"name": "Ground", "children": [
            ground("Farmland", -hw, hw, -hl - 1, hl, 0, bottom, "#8aa356"),
            shape("Lane", "box", (0, 0.01, -19), "#a48e64", size=[3.2, 0.02, 14]),
            shape("Yard", "box", (0, 0.01, -6), "#b19b70", size=[24, 0.02, 14]),
            shape("Orchard Grass", "box", (0, 0.012, 15), "#7f9c4c", size=[2 * hw - 2, 0.02, 18]),
            shape("Orchard Path", "box", (0, 0.015, 15), "#a48e64", size=[2.6, 0.02, 18]),
            *[shape(f"Furrow {i + 1}", "box", (-12 + i * 1.2, 0.03, -20), "#6f5a3a", size=[0.5, 0.06, 9])
              for i in range(6)],
        ]},
        {"name": "Boundary", "children": [
            wall("West Hedge", (-hw - 0.3, 1.1, 0), (0.6, 2.2, 2 * hl), "#4f7335"),
            wall("East Hedge", (hw + 0.3, 1.1, 0), (0.6, 2.2, 2 * hl), "#4f7335"),
            wall("North Hedge", (0, 1.1, hl + 0.3), (2 * hw, 2.2, 0.6), "#4f7335"),
            wall("South Hedge", (0, 1.1, -hl - 1.3), (2 * hw, 2.2, 0.6), "#4f7335"),
        ]},
        {"name": "Farmyard", "children": [
            hut("Farmhouse", (-9, 0, -6), 7, 6, 3.2, wall="#d8cdb0", roof="#8c3b2a"),
            hut("Barn", BARN_POS, BARN_W, BARN_D, BARN_H, wall="#9a3b2c", roof="#5a4a3a", door_side="front",
                door_width=BARN_DOOR_W),
            place_door_pair("Barn Doors", (BARN_POS[0], 0, BARN_POS[2] - BARN_D / 2), BARN_DOOR_W, BARN_H - 0.6),
            hay("Hay 1", (-3, 0, -11)), hay("Hay 2", (3.5, 0, -12), yaw=30), hay("Hay 3", (-2, 0, -3), yaw=80),
            hay("Hay 4", (4, 0, 1.5), yaw=10), hay("Hay 5", (4.6, 1.2, 1.5), yaw=14),
            crate("Feed Box", (-4.5, 0, 1), 0.9),
            rail_fence("Yard Fence West", (-8, 0, 3.5), 10), rail_fence("Yard Fence East", (8.5, 0, 3.5), 9),
            rail_fence("Lane Fence West", (-1.9, 0, -19), 12, yaw=90),
            rail_fence("Lane Fence East", (1.9, 0, -19.5), 11, yaw=90),
            block("Well", (-4.5, 0.45, -15), (1.2, 0.9, 1.2), "#8b8778", layer=COVER),
        ]},
        {"name": "Orchard", "children": orchard()},
        {"name": "Apples", "children": ([apple(f"Apple {i + 1}", p) for i, p in enumerate(
            [(-7.5, 0, 9), (7.6, 0, 13), (-8, 0, 19)])])},
        tower("Tower West", *TOWERS[0]), tower("Tower East", *TOWERS[1]),
        {"name": "Routes", "children": [
            route("Yard Route", [(-6, 0, -9), (6, 0, -9)]),
            route("Orchard Route", [(1.5, 0, 8), (1.5, 0, 21)]),
            route("Barn Round", [(13, 0, -12), (13, 0, 2), (7, 0, 2.5)]),
        ]},
        # The orchard's far end and the barn hold men who come out when the player gets close.
        trigger("Orchard Entrance", (0, 1, 5), (8, 2, 1.5),
                [{"type": "ActivateEnemy", "enemies": [f"../Enemies/Enemy Soldier {i}" for i in (1, 2, 3)]}]),
        # Across the doorway's approach, inside the doors' own trigger: whoever steps up to the
        # barn from any side of the yard brings the two men out, after the doors have opened.
        trigger("Barn Approach", (BARN_POS[0], 1, BARN_POS[2] - BARN_D / 2 - 2), (7, 2, 4),
                [{"type": "ActivateEnemy", "enemies": ["../Enemies/Enemy Soldier 4", "../Enemies/Enemy Soldier 5"]}]),
        {"name": "Supplies", "children": [ammo_box("Ammo Yard", (1.5, 0, -10.5)), ammo_box("Ammo Orchard", (0, 0, 6.5))]},
        {"name": "Enemies", "children": guards + orchard_men + barn_men},
        {"name": "Squad", "children": allies},
    ]}
