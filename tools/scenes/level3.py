"""Mission 4 (level 3): the forest road to the camp. Written into assets/levels/level3.json by
levels.py.

A dirt road runs north (+z) through pine forest to an enemy camp. West of the road a river flows
in its bed: stepping in fails the mission with a fade to black. East of the road a shortcut
through the trees is mined (warning signs at its mouth), and beyond it the fence of a restricted
area ("Restricted Area! Don't go away."). Two saving checkpoints on the road store the player's
progress; starting the mission again resumes at the last one reached (its marker puts the player
there).

The second activation controller releases the soldiers two at a time, 8 s apart: six come down
the road from the woods and the camp, hold about 14 m short of the player and fight from the
logs and the wreck; once they are down, the player is walked up the road to the bend before
the camp, and the camp's last two (one a general) come out.
"""
from level_kit import GM, PLACES, origin, weather
from places import *

RIVER_X0, RIVER_X1 = -12.0, -7.0
ROAD_X = 2.0
CHECKPOINTS = [(ROAD_X, 0, -23), (ROAD_X, 0, -8), (ROAD_X, 0, 6)]  # the start, then the two saves
FIRST_WAVE = [(0.5, 0, 12), (4, 0, 13), (-3, 0, 16), (6.5, 0, 17), (1, 0, 19), (3.5, 0, 21)]
SECOND_WAVE = [(ROAD_X + 2.5, 0, 24), (ROAD_X + 5.5, 0, 24.5)]


def log(name, pos, length=3.4, yaw=90):
    """A felled trunk across or along the road: cover to crouch behind."""
    return {"name": name, "layer": COVER, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, 0.35, 0], "size": [0.7, 0.7, length]}],
            "children": [shape("Trunk", "cylinder", (0, 0.35, 0), "#6b5038", rotation=(90, 0, 0), radius=0.35,
                               height=length, segments=10),
                         shape("Cut", "cylinder", (0, 0.35, length / 2), "#c9a877", rotation=(90, 0, 0),
                               radius=0.3, height=0.02, segments=10)]}


def wreck(name, pos, yaw=0):
    """A burnt-out lorry by the road."""
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": [
        block("Chassis", (0, 0.6, 0), (2.2, 0.8, 5.0), "#4a4640", layer=COVER),
        block("Cab", (0, 1.6, 1.6), (2.1, 1.3, 1.6), "#5a5248", layer=COVER),
        shape("Bed Rail", "box", (0, 1.3, -1.0), "#3a3632", size=[2.2, 0.6, 2.9]),
        *[shape(f"Wheel {i + 1}", "cylinder", (sx, 0.4, sz), "#222222", rotation=(0, 0, 90), radius=0.42, height=0.3,
                segments=10) for i, (sx, sz) in enumerate([(-1.1, 1.5), (1.1, 1.5), (-1.1, -1.6), (1.1, -1.6)])],
    ]}


def forest():
    # West of the road: a thin wood down to the river (the line straight west from the start
    # stays open); east: a dense one, with the mined shortcut at x = 8 kept clear.
    west = [(-3, -18), (-5, -13), (-2.5, -6), (-5.5, -1), (-3.5, 4), (-5, 9), (-2, 14), (-5.5, 18), (-3, 24),
            (-5.5, -26), (-1.5, -28.5 + 3)]
    east = [(5.5, -19), (10.5, -19), (5.2, -10), (10.8, -11), (5.6, -3), (10.5, -4), (5.4, 3), (10.4, 2.5),
            (6.5, 9), (10, 9.5), (9.5, 16), (10.5, 22), (6, -14.5), (10.8, -15)]
    out = [tree(f"Pine W{i + 1}", (x, 0, z), 6.5 + (i % 3) * 0.8) for i, (x, z) in enumerate(west)]
    out += [tree(f"Pine E{i + 1}", (x, 0, z), 7.0 + (i % 4) * 0.6, leaves="#36602f") for i, (x, z) in enumerate(east)]
    return out


def build():
    (x, y, z), drop = origin(3)
    hw, hl = PLACES[3][2:]
    bottom = -drop - 0.6
    names = [f"Enemy Soldier {i + 1}" for i in range(len(FIRST_WAVE) + 1)] + ["Enemy General"]
    road = {"shootRange": 22, "attackRange": 36, "listenRange": 36}
    enemies = [enemy_soldier(n, p, hold=14, ai=road) for n, p in zip(names, FIRST_WAVE)]
    enemies.append(enemy_soldier(names[6], SECOND_WAVE[0], hold=12, ai=road))
    enemies.append(enemy_soldier(names[7], SECOND_WAVE[1], hold=12, template="General", ai=road))
    markers = [f"./Progress/Progress {i}" for i in range(len(CHECKPOINTS))]
    release = {"type": "EnemyActivationController2", "gameManager": GM, "totalWave": 2, "DelayTime": 8,
               "enemies": [f"./Enemies/{n}" for n in names], "destinations": ["./Positions/Road Bend"],
               "checkPoints": markers}
    progress = [{"name": "Progress 0", "active": False, "children": [
        shape("Start Post", "box", (CHECKPOINTS[0][0] - 2.6, 0.6, CHECKPOINTS[0][2]), "#f2b134", size=[0.12, 1.2, 0.12])]}]
    for i in (1, 2):
        cx, cy, cz = CHECKPOINTS[i]
        # Shown when this checkpoint is the stored one: the player is moved to it at the start.
        progress.append({"name": f"Progress {i}", "active": False, "children": [
            trigger("Resume", (CHECKPOINTS[0][0], 1.0, CHECKPOINTS[0][2]), (3, 2, 3),
                    [{"type": "Teleporter", "destination": f"../Resume Point", "once": True}]),
            {"name": "Resume Point", "position": [cx, 1.4, cz - 1.5]},
            shape("Flag Pole", "box", (cx - 2.6, 1.5, cz), "#d8d8d8", size=[0.1, 3, 0.1]),
            shape("Flag", "box", (cx - 2.2, 2.7, cz), "#2f7fbf", size=[0.7, 0.45, 0.03]),
        ]})
    saves = [
        trigger("Checkpoint 1", (ROAD_X, 1.0, CHECKPOINTS[1][2]), (5, 2, 1.5),
                [{"type": "CollectCheckPoint", "gameManager": GM, "currentCheckPoint": 1,
                  "nextArea": "../Checkpoint 2"}]),
        trigger("Checkpoint 2", (ROAD_X, 1.0, CHECKPOINTS[2][2]), (5, 2, 1.5),
                [{"type": "CollectCheckPoint", "gameManager": GM, "currentCheckPoint": 2,
                  "nextArea": "../Camp Alarm"}], active=False),
        # What the second save opens: the camp's lamp comes on.
        {"name": "Camp Alarm", "active": False, "position": [ROAD_X + 3, 0, 20], "children": [
            shape("Lamp", "sphere", (0, 3.2, 0), "#ff5a3a", radius=0.25, segments=10, rings=6)]},
    ]
    return {"name": "Level 3", "position": [x, y, z], "components": [release, weather("drizzle")], "children": [
        {"name": "Ground", "children": [
            ground("Forest Floor", RIVER_X1, hw, -hl, hl, 0, bottom, "#6f8f4a"),
            ground("West Bank", -hw - 1, RIVER_X0, -hl, hl, 0, bottom, "#6f8f4a"),
            ground("Riverbed", RIVER_X0, RIVER_X1, -hl, hl, -1.6, bottom, "#5d5039"),
            shape("Road", "box", (ROAD_X, 0.01, 0), "#9a8259", size=[4, 0.02, 2 * hl]),
            shape("Shortcut", "box", (8, 0.01, -6), "#857351", size=[1.6, 0.02, 20]),
            shape("Camp Ground", "box", (ROAD_X, 0.015, 21), "#a08a60", size=[12, 0.02, 9]),
        ]},
        {"name": "River", "children": [
            water("Water", ((RIVER_X0 + RIVER_X1) / 2, -0.9, 0), (RIVER_X1 - RIVER_X0, 2 * hl), "#2c6a7e"),
            # Into the river: the mission fails with a fade to black.
            trigger("River Trigger", ((RIVER_X0 + RIVER_X1) / 2, -1.0, 0), (RIVER_X1 - RIVER_X0 - 0.2, 1.2, 2 * hl),
                    [{"type": "DrownEffect", "gameManager": GM}]),
        ]},
        {"name": "Forest", "children": forest()},
        {"name": "Boundary", "children": [
            wall("East Fence", (hw + 0.1, 1.0, 0), (0.2, 2.0, 2 * hl), "#7a5a3a"),
            wall("North Fence", (0, 1.0, hl + 0.1), (2 * hw, 2.0, 0.2), "#7a5a3a"),
            wall("South Fence", (0, 1.0, -hl - 0.1), (2 * hw, 2.0, 0.2), "#7a5a3a"),
            warning("Restricted Area", (hw - 1.0, 1.2, 0), (1.6, 2.4, 2 * hl - 2), 2),
        ]},
        {"name": "Shortcut Mines", "children": [
            sign("Mine Sign 1", (6.6, 0, -17.5), "#d9523b"), sign("Mine Sign 2", (9.4, 0, -17.5), "#d9523b"),
            *mine("Mine 1", (8, 0, -13)), *mine("Mine 2", (7.6, 0, -7.5)), *mine("Mine 3", (8.3, 0, -2)),
            *mine("Mine 4", (7.8, 0, 3.5)),
        ]},
        {"name": "Cover", "children": [
            log("Roadblock", (ROAD_X - 1.3, 0, -19), 2.0), log("Log 2", (ROAD_X - 1.6, 0, -4), 2.4),
            log("Log 3", (ROAD_X + 1.9, 0, 2.5), 2.2), crate("Crate 1", (ROAD_X - 2.6, 0, -12), 1.0),
            wreck("Wreck", (ROAD_X + 3.0, 0, 10), yaw=12),
            sandbags("Camp Sandbags", (ROAD_X, 0, 17), 4),
            tent("Tent 1", (ROAD_X - 4.5, 0, 22.5), yaw=90), tent("Tent 2", (ROAD_X + 6.5, 0, 21), yaw=-90),
            hut("Cabin", (ROAD_X - 1.5, 0, 24.3), 4, 2.6, 2.6),
        ]},
        {"name": "Progress", "children": progress},
        {"name": "Checkpoints", "children": saves},
        {"name": "Positions", "children": [destination("Road Bend", (ROAD_X, 0, CHECKPOINTS[2][2] + 2)),
                                            ammo_box("Ammo", (ROAD_X, 0, CHECKPOINTS[2][2] + 2))]},
        {"name": "Enemies", "children": enemies},
    ]}
