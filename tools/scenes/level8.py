"""Mission 9 (level 8): the canyon ridge.

A sniper's mission at the canyon east of the island, on a clear, hazy morning. The player holds
the near rim with the sniper rifle. Across the gorge, on outcrops of the far wall 100 to 300 m
away, five enemy lookouts scan the rim (their sight and rifles reach that far, and so do the
camera's far plane and the thin haze): from the sandbagged nest at the rim, with the scope and
its zoom lever, each is a shot. Killing all five completes the mission.

On the near ridge the enemy keeps a fuel depot behind an earth berm that hides it from the far
side: charges set at its two tanks (explosive checkpoints) blow it up, and the second completes
the mission too. The helicopter pad by the start is the way out once both survey posts on the
ridge have been visited; stepped on earlier it warns "You Are Required to Complete Your Task".
Standing up in the nest in the open gets the player shot from across the canyon.
"""
import math

from level_kit import COVER, GM, GROUND, PLACES, STRUCTURE, VOLUME, block, crate, model_look, origin, sandbags, shape, weather
from outdoors import (still, ROCK, ROCK_DARK, blast, checkpoint, fuel_tank, lamp_shape, marker, pine, rock, slab,
                      soldier, tent, wall, water_sheet)

ROOT = "Levels/Level 8"
DUST, SCRUB, CANYON, CANYON_DARK = "#b49a6e", "#8f8a58", "#b0704a", "#8c5538"
RIM = 22.0  # the near rim, local z
FLOOR = -70.0  # the canyon's floor


def scenery(name, pos, size, color, rotation=None):
    """Canyon rock that is only seen (nobody walks there, so the navmesh does not bake it)."""
    return block(name, pos, size, color, collider=False, rotation=rotation)


def cliff_face(name, start, end, bottom, top, yaw, seed, scale=4.0):
    """The faceted rock over a canyon wall's inner face, from `start` to `end` (x, z on the face)
    and `bottom` to `top`: cliff models four times their size (36 m wide, 25 m high), in rows
    that overlap, each a little turned and shifted so the face does not repeat. `yaw` turns the
    models' fronts out of the wall (90: towards +x)."""
    import random
    rnd = random.Random(seed)
    (x0, z0), (x1, z1) = start, end
    length = math.hypot(x1 - x0, z1 - z0)
    cols = max(1, math.ceil(length / (7.5 * scale)))
    # Each model stands about 6.3 m (times its scale) tall: the top row ends at the wall's top.
    reach = top - 6.6 * scale - bottom
    rows = max(1, math.ceil(reach / (5.0 * scale)) + 1)
    looks = []
    for r in range(rows):
        for c in range(cols):
            t = (c + 0.5 + rnd.uniform(-0.15, 0.15)) / cols
            x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            y = bottom + (reach * r / (rows - 1) if rows > 1 else 0) + rnd.uniform(-1.5, 0)
            k = scale * rnd.uniform(0.9, 1.1)
            looks.append(model_look(f"Rock {r + 1}-{c + 1}", "cliff_wall", (x, y, z), (k, k, k * 0.8),
                                    rotation=(0, yaw + rnd.uniform(-8, 8), 0), shadows=False))
    return {"name": name, "children": looks}


def outcrop(name, x, top, z, w=9, d=8):
    """A ledge of the far wall where a lookout stands: walkable, so its soldier finds a navmesh."""
    return {"name": name, "children": [
        block("Shelf", (x, top - 1.5, z), (w, 3, d), CANYON, layer=GROUND),
        scenery("Face", (x, (top - 1.5 + FLOOR) / 2, z - d / 2 + 1), (w + 2, top - FLOOR - 2, 4), CANYON_DARK),
        rock("Boulder", (x + w / 2 - 1.5, top, z + 1), (1.6, 1.2, 1.4), color=CANYON_DARK),
    ]}


def build():
    (x, y, z), drop = origin(8)
    hw, hl = PLACES[8][2:]
    bottom = -drop - 0.6
    # Lookouts across the canyon. Their sight and their rifles reach the rim.
    far = {"standWatch": True, "attackRange": 330, "shootRange": 330, "listenRange": 60}
    spots = [(-22, -8, 128, 180), (16, -4, 162, 190), (-34, 0, 206, 170), (30, 4, 252, 200), (2, 10, 312, 180)]
    lookouts = []
    for i, (lx, ly, lz, yaw) in enumerate(spots):
        s = soldier(f"Enemy Lookout {i + 1}", (lx, ly, lz), facing=yaw, hold=0, **far)
        s["components"].append({"type": "NpcWeapon", "range": 340, "inaccuracy": 0.8, "damage": 12})
        lookouts.append(s)
    depot = [
        fuel_tank("Tank 1", (11, 0, 6)), fuel_tank("Tank 2", (11, 0, 14), color="#7f8a50"),
        blast("Tank 1 Blast", (11, 1.5, 6)), blast("Tank 2 Blast", (11, 1.5, 14)),
        checkpoint(ROOT, "Charge 1", (7.6, 0, 6), explosive=f"{ROOT}/Depot/Tank 1 Blast"),
        checkpoint(ROOT, "Charge 2", (7.6, 0, 14), explosive=f"{ROOT}/Depot/Tank 2 Blast"),
        crate("Jerrycans", (14, 0, 10), 0.8), crate("Depot Crate", (14.2, 0, 2), 1.1),
        tent("Depot Tent", (4, 0, 1), yaw=90, color="#77704c"),
        block("Pump", (8, 0.7, 10), (0.8, 1.4, 0.8), "#7d2e24", layer=COVER),
        still("Hose", "box", (9.5, 0.1, 10), "#1e1e1e", size=[3, 0.08, 0.08]),
    ]
    return {"name": "Level 8", "position": [x, y, z], "components": [weather("canyon morning")], "children": [
        {"name": "Ground", "children": [
            slab("Ridge", -hw, hw, -hl, RIM, 0, bottom, DUST),
            still("Track", "box", (0, 0.01, -8), "#a48a60", size=[3, 0.02, 26]),
            *[still(f"Scrub {i + 1}", "cylinder", p, SCRUB, radius=r, height=0.05, segments=10) for i, (p, r) in
              enumerate([((-9, 0.02, -14), 2.2), ((12, 0.02, -4), 1.6), ((-12, 0.02, 9), 2.6), ((5, 0.02, -12), 1.2)])],
        ]},
        {"name": "Rim", "children": [
            # The berm along the rim hides the ridge from the far side; the nest is its notch.
            wall("Berm West", ((-hw - 4) / 2, 0.8, RIM - 1), (hw - 4, 1.6, 1.6), "#a88d62", layer=COVER),
            wall("Berm East", ((hw + 4) / 2, 0.8, RIM - 1), (hw - 4, 1.6, 1.6), "#a88d62", layer=COVER),
            sandbags("Nest", (0, 0, RIM - 0.6), 8.0, height=0.9),
            scenery("Rim Face", (0, (FLOOR - 0.1) / 2, RIM + 2), (2 * hw + 40, -FLOOR, 4), CANYON),
            wall("West Edge", (-hw - 0.3, 0.6, 0), (0.6, 1.2, 2 * hl), "#8a7a58"),
            wall("East Edge", (hw + 0.3, 0.6, 0), (0.6, 1.2, 2 * hl), "#8a7a58"),
            wall("South Edge", (0, 0.6, -hl - 0.3), (2 * hw, 1.2, 0.6), "#8a7a58"),
            rock("Rock 1", (-13, 0, -18), (2.4, 2, 2)), rock("Rock 2", (13, 0, 18), (2.2, 1.8, 2)),
            rock("Rock 3", (-6, 0, 17), (1.4, 1.0, 1.2), yaw=20),
            *[pine(f"Pine {i + 1}", p, h, color="#47663a") for i, (p, h) in enumerate(
                [((-14, 0, -8), 6), ((14, 0, -18), 7), ((-14.5, 0, 4), 5.5)])],
        ]},
        {"name": "Canyon", "children": [
            water_sheet("River", (0, FLOOR + 0.5, 200), (60, 360), color="#4f7f86", reflect=False),
            scenery("Floor", (0, FLOOR - 1, 200), (120, 2, 360), "#9a6a48"),
            scenery("West Wall", (-70, FLOOR / 2 + 10, 200), (40, -FLOOR + 40, 380), CANYON),
            scenery("East Wall", (70, FLOOR / 2 + 10, 200), (40, -FLOOR + 40, 380), CANYON_DARK),
            scenery("Far Wall", (0, FLOOR / 2 + 20, 345), (180, -FLOOR + 60, 20), CANYON),
            cliff_face("West Face", (-56, 12), (-56, 390), FLOOR - 4, 30, 90, 1),
            cliff_face("East Face", (56, 12), (56, 390), FLOOR - 4, 30, -90, 2),
            cliff_face("Far Face", (-90, 331), (90, 331), FLOOR - 4, 50, 180, 3),
            scenery("Far Shelf", (0, 2, 330), (120, 24, 30), CANYON_DARK),
            *[scenery(f"Butte {i + 1}", p, s, c) for i, (p, s, c) in enumerate([
                ((-30, FLOOR + 20, 90), (14, 40, 16), CANYON_DARK), ((28, FLOOR + 28, 110), (12, 56, 12), CANYON),
                ((-8, FLOOR + 14, 180), (18, 28, 14), CANYON), ((40, FLOOR + 34, 215), (16, 68, 20), CANYON_DARK)])],
            *[outcrop(f"Outcrop {i + 1}", sx, sy, sz) for i, (sx, sy, sz, _) in enumerate(spots)],
        ]},
        {"name": "Depot", "children": depot},
        {"name": "Survey Posts", "children": [
            checkpoint(ROOT, "Survey Post 1", (-10, 0, -4)), checkpoint(ROOT, "Survey Post 2", (-10, 0, 13)),
        ]},
        {"name": "Helipad", "layer": VOLUME, "position": [10, 0, -15], "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [4.5, 2, 4.5]},
            {"type": "LevelFinishCheckpoint", "gameManager": GM, "checkpoints": [
                {"path": f"{ROOT}/Survey Posts/Survey Post 1", "component": "Checkpoint"},
                {"path": f"{ROOT}/Survey Posts/Survey Post 2", "component": "Checkpoint"}]}], "children": [
            still("Pad", "cylinder", (0, 0.03, 0), "#4a4a44", radius=2.6, height=0.06, segments=24),
            lamp_shape("Ring", "cylinder", (0, 0.07, 0), "#f2f2e8", 0.7, radius=2.3, height=0.02, segments=24),
            still("H Left", "box", (-0.6, 0.08, 0), "#f2f2e8", size=[0.25, 0.02, 1.8]),
            still("H Right", "box", (0.6, 0.08, 0), "#f2f2e8", size=[0.25, 0.02, 1.8]),
            still("H Bar", "box", (0, 0.08, 0), "#f2f2e8", size=[1.2, 0.02, 0.25]),
        ]},
        {"name": "Enemies", "children": lookouts},
        {"name": "Way", "children": [marker("Nest Spot", (0, 1.2, RIM - 2.2)), marker("Post Way", (-10, 1.2, -4))]},
    ]}
