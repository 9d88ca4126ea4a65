"""Mission 10 (level 9): the island summit, the last mission.

A bright evening on the island's high ground. Below the summit lies the range where the
marksman's test is shot with the sniper rifle: straw archery targets and a row of turning
target boards. Past the range, the saving checkpoint at the foot of the trail stores the
player's progress and brings the last four enemy soldiers out on the summit. Shooting the four
completes the mission, and with it the campaign; the summit beacon among them, a saving
checkpoint with nowhere further to go, completes it as well. Standing in the open under the
summit gets the player shot.
"""
from level_kit import COVER, GM, GROUND, PLACES, STRUCTURE, VOLUME, block, crate, origin, sandbags, shape, weather
from outdoors import (still, ROCK, ROCK_DARK, archery_target, lamp_shape, marker, pine, rock, slab, slope, soldier,
                      target_boards, tent, tree_line, wall)

ROOT = "Levels/Level 9"
GRASS, GRASS_DARK, PATH = "#7fa356", "#6a8c47", "#b7a276"
TOP = 4.0        # the summit's height over the range
FOOT, BROW = 1.5, 14.0  # the trail climbs from z=FOOT to z=BROW


def collect_point(name, pos, number, next_area=None, color="#f2b134"):
    c = {"type": "CollectCheckPoint", "currentCheckPoint": number, "gameManager": GM}
    if next_area:
        c["nextArea"] = next_area
    return {"name": name, "layer": VOLUME, "position": list(pos), "components": [
        {"type": "SphereCollider", "isTrigger": True, "center": [0, 1, 0], "radius": 1.5}, c], "children": [
        lamp_shape("Ring", "cylinder", (0, 0.03, 0), color, 0.75, radius=1.4, height=0.04, segments=24),
        lamp_shape("Beam", "cylinder", (0, 2.0, 0), color, 0.35, radius=0.12, height=4, segments=8),
    ]}


def build():
    (x, y, z), drop = origin(9)
    hw, hl = PLACES[9][2:]
    bottom = -drop - 0.6
    guard = {"standWatch": True, "attackRange": 34, "shootRange": 34, "listenRange": 30}
    defenders = [soldier(f"Enemy Soldier {i + 1}", p, facing=180, hold=0, **guard) for i, p in enumerate(
        [(-6, TOP, 19), (5, TOP, 20.5), (-1.5, TOP, 25), (9, TOP, 25)])]
    return {"name": "Level 9", "position": [x, y, z], "components": [weather("summit evening")], "children": [
        {"name": "Ground", "children": [
            slab("Range Ground", -hw, hw, -hl, FOOT, 0, bottom, GRASS),
            slab("Trail Foot", -hw, hw, FOOT, BROW, 0, bottom, GRASS_DARK),
            slope("Trail", 0, FOOT, BROW, 6, 0, TOP, PATH),
            slab("Summit", -hw, hw, BROW, hl, TOP, bottom, GRASS),
            still("Range Lane", "box", (0, 0.01, -14), PATH, size=[20, 0.02, 22]),
            still("Firing Line Mark", "box", (0, 0.015, -20.5), "#f4f1e8", size=[18, 0.02, 0.15]),
        ]},
        {"name": "Boundary", "children": [
            wall("West Fence", (-hw - 0.2, 0.6, 0), (0.3, 1.2, 2 * hl), "#7a5a3a"),
            wall("East Fence", (hw + 0.2, 0.6, 0), (0.3, 1.2, 2 * hl), "#7a5a3a"),
            wall("South Fence", (0, 0.6, -hl - 0.2), (2 * hw, 1.2, 0.3), "#7a5a3a"),
            wall("Summit Edge West", (-hw - 0.5, TOP + 0.6, (BROW + hl) / 2), (1, 1.2, hl - BROW), ROCK_DARK),
            wall("Summit Edge East", (hw + 0.5, TOP + 0.6, (BROW + hl) / 2), (1, 1.2, hl - BROW), ROCK_DARK),
            wall("North Rocks", (0, TOP + 1, hl + 0.5), (2 * hw, 2, 1), ROCK_DARK),
            # The summit's face, either side of the trail.
            wall("Face West", (-(hw + 3) / 2, TOP / 2, BROW - 0.5), (hw - 3, TOP, 1), ROCK),
            wall("Face East", ((hw + 3) / 2, TOP / 2, BROW - 0.5), (hw - 3, TOP, 1), ROCK),
            *tree_line("West Pine", -hw + 1, -hw + 1, -hl + 2, FOOT, seed=7),
            *tree_line("East Pine", hw - 1, hw - 1, -hl + 2, FOOT, seed=8),
            *[pine(f"Summit Pine {i + 1}", (px, TOP, pz), h) for i, (px, pz, h) in enumerate(
                [(-15, 18, 7), (15, 22, 8), (-14, 27, 6.5), (13, 15.5, 6)])],
        ]},
        {"name": "Range", "children": [
            sandbags("Firing Line", (0, 0, -19.5), 8),
            block("Range Table", (-6, 0.4, -21.5), (2.2, 0.8, 0.9), "#6e5230", layer=COVER),
            tent("Range Tent", (13, 0, -26), yaw=90, color="#6d7346"),
            archery_target("Archery Target 1", (-7, 0, -6)), archery_target("Archery Target 2", (-3.5, 0, -3.5)),
            archery_target("Archery Target 3", (-10, 0, -2)),
            target_boards(ROOT, "Target Boards", (5, 0, -5), count=4),
            block("Backstop", (0, 1.5, 0.3), (20, 3, 0.6), "#6d5b3e", layer=STRUCTURE),
        ]},
        # Walked into after the test: the progress is stored and the summit's defenders come out.
        collect_point("Trail Checkpoint", (11.5, 0, -1.0), 1, next_area=f"{ROOT}/Summit Defenders"),
        {"name": "Summit Post", "children": [
            sandbags("Summit Sandbags 1", (-6, TOP, 17.5), 3.2), sandbags("Summit Sandbags 2", (5, TOP, 19), 3.2),
            rock("Summit Rock 1", (-10, TOP, 21), (2.2, 1.6, 2)), rock("Summit Rock 2", (1.5, TOP, 16.5), (1.6, 1.1, 1.4)),
            crate("Summit Crate", (9, TOP, 23), 1.0),
            block("Flag Pole", (0, TOP + 3, 27.5), (0.14, 6, 0.14), "#d8d8d8", layer=STRUCTURE),
            still("Flag", "box", (0.7, TOP + 5.4, 27.5), "#c43a2a", size=[1.3, 0.8, 0.03]),
        ]},
        # The beacon at the flag: a saving checkpoint with no further area, the campaign's end.
        collect_point("Summit Beacon", (0, TOP, 26), 2, color="#5fae4e"),
        {"name": "Summit Defenders", "active": False, "children": defenders},
        {"name": "Way", "children": [marker("Range Spot", (0, 1.2, -21)), marker("Range Side", (9.5, 1.2, -21)), marker("Trail Spot", (11.5, 1.2, -1.0)),
                                     marker("Trail Bend", (11.5, 1.2, 3)), marker("Trail Foot Spot", (0, 1.2, 3)), marker("Brow Spot", (0, TOP + 1.2, 14.5)),
                                     marker("Beacon Spot", (0, TOP + 1.2, 26))]},
    ]}
