"""Mission 7 (level 6): the enemy's night camp in the rain.

The player comes out of the wood at the camp's south-west corner after dark, in the rain. The
camp's lamps and fire throw pools of light on the wet ground; six men keep watch by the tents
and do not see far in the dark. The way round the camp's west side, behind the cook tent (meat
on the table: walking through the joints eats them), leads to the north edge of the wood, where
one tall pine blocks the only gap. Shot, the tree falls and the finishing point comes out in the
clearing beyond: walking into it completes the mission. Walking into the lamplight among the
tents gets the player shot.

After the objective the mission cut scene looks over the camp, types its line, blacks the screen
and fades into play.
"""
import cutscenes
from level_kit import COVER, GM, GROUND, PLACES, STRUCTURE, block, crate, origin, sandbags, shape, weather
from outdoors import (still, campfire, cut_tree, hut, lamp_post, marker, meat_piece, pine, rock, slab, soldier,
                      tent, tree_line, wall)

ROOT = "Levels/Level 6"
MUD, MUD_DARK, LOGS = "#39382c", "#2d2c23", "#4a3a2a"


def build():
    (x, y, z), drop = origin(6)
    hw, hl = PLACES[6][2:]
    bottom = -drop - 0.6
    night = {"attackRange": 10, "shootRange": 9, "listenRange": 10, "standWatch": True}
    guards = [
        soldier("Enemy Soldier 1", (3, 0, 3), facing=200, hold=0, **night),
        soldier("Enemy Soldier 2", (7, 0, 12), facing=250, hold=0, **night),
        soldier("Enemy Soldier 3", (2.5, 0, 15), facing=160, hold=0, **night),
        soldier("Enemy Soldier 4", (9, 0, -4), facing=210, hold=0, **night),
        soldier("Enemy Guard 1", (12, 0, 6), facing=0, template="Guard", hold=0,
                **dict(night, standWatch=False, waypointGroup=f"{ROOT}/Routes/East Round")),
        soldier("Enemy Soldier 5", (3, 0, -14), facing=120, hold=0, **night),
    ]
    return {"name": "Level 6", "position": [x, y, z], "components": [weather("night rain")], "children": [
        {"name": "Ground", "children": [
            slab("Camp Ground", -hw, hw, -hl, hl, 0, bottom, MUD),
            slab("Clearing", 4, 16, hl, hl + 10, 0, bottom, MUD),
            still("Track", "box", (-11, 0.01, -12), MUD_DARK, size=[3, 0.02, 30]),
            still("Track North", "box", (-1, 0.01, 27), MUD_DARK, size=[23, 0.02, 2.6]),
            *[still(f"Puddle {i + 1}", "cylinder", p, "#1f2a33", radius=r, height=0.02, segments=14)
              for i, (p, r) in enumerate([((-10.5, 0.015, -20), 1.1), ((-11.5, 0.015, -6), 0.8),
                                          ((1.5, 0.015, 7), 1.4), ((-6, 0.015, 25), 0.9), ((6, 0.015, -1), 1.0)])],
        ]},
        {"name": "Boundary", "children": [
            wall("Palisade West", (-hw - 0.2, 0.6, 0), (0.4, 1.2, 2 * hl), LOGS),
            wall("Palisade East", (hw + 0.2, 0.6, 0), (0.4, 1.2, 2 * hl), LOGS),
            wall("Palisade South", (0, 0.6, -hl - 0.2), (2 * hw, 1.2, 0.4), LOGS),
            # The north edge is open only where the tall pine stands.
            wall("Palisade North West", ((-hw + 8.4) / 2, 0.6, hl + 0.2), (hw + 8.4, 1.2, 0.4), LOGS),
            wall("Palisade North East", ((10.6 + hw) / 2, 0.6, hl + 0.2), (hw - 10.6, 1.2, 0.4), LOGS),
            wall("Clearing West", (3.8, 0.6, hl + 5), (0.4, 1.2, 10), LOGS),
            wall("Clearing East", (hw + 0.2, 0.6, hl + 5), (0.4, 1.2, 10), LOGS),
            wall("Clearing North", (10, 0.6, hl + 10.2), (12.4, 1.2, 0.4), LOGS),
            *tree_line("West Pine", -hw + 0.8, -hw + 0.8, -hl + 1, hl - 1, seed=1),
            *tree_line("East Pine", hw - 0.8, hw - 0.8, -hl + 1, hl - 1, seed=2),
            *tree_line("South Pine", -hw + 3, hw - 3, -hl + 0.8, -hl + 0.8, seed=3),
            # Thin by the gap, so the tall pine stands out against the sky from the track.
            *tree_line("North Pine West", -hw + 3, -6, hl - 0.6, hl - 0.6, seed=4),
            rock("North Rock 1", (-2, 0, hl - 0.9), (1.6, 1.0, 1.2)), rock("North Rock 2", (3.5, 0, hl - 1.0), (1.2, 0.8, 1.0)),
            *tree_line("North Pine East", 12.5, hw - 2, hl - 0.6, hl - 0.6, step=2.5, seed=5),
            *tree_line("Far Pine", 5, hw - 1, hl + 9, hl + 9, step=2.6, seed=6),
            rock("Gap Rock West", (7.6, 0, hl - 0.2), (1.2, 1.6, 1.4)),
            rock("Gap Rock East", (11.4, 0, hl - 0.2), (1.3, 1.8, 1.2)),
        ]},
        {"name": "Camp", "children": [
            tent("Tent 1", (4, 0, 7), yaw=90), tent("Tent 2", (8.5, 0, 6), yaw=80),
            tent("Tent 3", (5, 0, 17), yaw=0), tent("Tent 4", (10, 0, 16), yaw=10),
            hut("Command Hut", (12, 0, 21), 5, 4, 2.8, "#4a3a2a", "#3a3a36", yaw=180),
            campfire("Campfire", (2, 0, 10)),
            sandbags("Sandbag Wall", (9, 0, -1), 4), sandbags("Sandbag Corner", (0.5, 0, -2), 3, rotation=(0, 30, 0)),
            crate("Crate 1", (-2, 0, 18)), crate("Crate 2", (-2, 1, 18), 0.8, rotation=(0, 20, 0)),
            crate("Crate 3", (13, 0, -8), 1.1), crate("Crate 4", (-5, 0, 4), 0.9),
            block("Truck", (13, 1.1, -14), (2.4, 2.2, 5.5), "#3e4632", layer=STRUCTURE),
            still("Truck Cab", "box", (13, 2.5, -11.8), "#333b2a", size=[2.3, 0.8, 1.6]),
            lamp_post("Lamp 1", (-1, 0, 3)), lamp_post("Lamp 2", (8, 0, 10.5)), lamp_post("Lamp 3", (1, 0, 19)),
            lamp_post("Lamp 4", (11, 0, 0), pool=3.5), lamp_post("Lamp 5", (4, 0, 23), pool=3.5),
        ]},
        {"name": "Cook Tent", "position": [-8, 0, 8], "components": [
            {"type": "ObjectArray", "meat": [f"{ROOT}/Cook Tent/Meat {i}" for i in (1, 2, 3)]}], "children": [
            tent("Awning", (0.5, 0, 2.6), w=3.6, l=2.6, h=2.4),
            block("Table", (0.5, 0.4, 0), (1.0, 0.8, 2.6), "#4a3a2a", layer=COVER),
            lamp_post("Cook Lamp", (1.8, 0, -2.2), height=2.6, pool=3),
            # Joints hung on the drying pole over the path: walking under them takes them.
            still("Pole", "box", (-2.6, 1.55, 0), "#4a3a2a", size=[0.06, 0.06, 3.2]),
            still("Pole Post 1", "box", (-2.6, 0.78, -1.6), "#4a3a2a", size=[0.08, 1.56, 0.08]),
            still("Pole Post 2", "box", (-2.6, 0.78, 1.6), "#4a3a2a", size=[0.08, 1.56, 0.08]),
            meat_piece(ROOT, "Meat 1", (-2.6, 1.1, -0.9)), meat_piece(ROOT, "Meat 2", (-2.6, 1.1, 0)),
            meat_piece(ROOT, "Meat 3", (-2.6, 1.1, 0.9)),
        ]},
        cut_tree(ROOT, "Tall Pine", (9.5, 0, hl - 0.2), (0.5, 0, 4.5)),
        {"name": "Routes", "children": [
            {"name": "East Round", "components": [{"type": "WaypointGroup"}], "children": [
                marker("Waypoint 1", (12, 0, 0)), marker("Waypoint 2", (12, 0, 6)), marker("Waypoint 3", (13, 0, 12))]},
        ]},
        {"name": "Enemies", "children": guards},
        # The mission cut scene (tools/scenes/cutscenes.py): its camera drifts down over the camp's
        # south end while its line is typed, then the screen goes black and fades into play.
        dict(cutscenes.level6_cut_scene(), position=[4, 0, 2]),
        # The sneak route, for the eye (and the playtest scripts' aim points).
        {"name": "Way", "children": [marker("Way 1", (-11, 1.2, 5)), marker("Way 2", (-11, 1.2, 27)),
                                     marker("Way 3", (9.5, 1.2, 27)), marker("Way 4", (9.5, 1.2, 36))]},
    ]}
