"""Writes assets/levels/level0.json .. level9.json: the ten missions' level objects.

Each level sits on its own patch of the island, on a flat pad of packed ground that covers the
island's rolling terrain (the terrain is scenery only: the pads carry the colliders the player
walks on and the navmesh bakes from). The pieces the levels are built from, and where each
mission sits, are in level_kit.py; the gameplay scene (gameplay.py) takes its spawn markers
from the same spawn(), so the two files always agree.

Run: python3 tools/scenes/levels.py
"""
import math

import cutscenes
import soldiers
from scenegen import *
from level_kit import *  # noqa: F401,F403, E402  (after scenegen: its pieces win; spawn() for gameplay.py)


def level0():
    import level0_props
    (x, y, z), drop = origin(0)
    hw, hl = PLACES[0][2:]
    creek_z0, creek_z1 = 0.0, 4.0  # the creek crosses the course between the firing line and the targets
    near_len = creek_z0 + hl
    far_len = hl - creek_z1
    water_color = "#2d6f8f"
    return {"name": "Level 0", "position": [x, y, z], "components": [weather("morning")], "children": [
        {"name": "Ground", "children": [
            block("Parade Ground", (0, -(drop + 0.6) / 2, -hl + near_len / 2), (2 * hw, drop + 0.6, near_len), "#b8a27a",
                  layer=GROUND),
            block("Target Field", (0, -(drop + 0.6) / 2, hl - far_len / 2), (2 * hw, drop + 0.6, far_len), "#8fae5c",
                  layer=GROUND),
            block("Creek Bed", (0, -1.6, (creek_z0 + creek_z1) / 2), (2 * hw, 0.4, creek_z1 - creek_z0), "#6d5b3e",
                  layer=GROUND),
            block("Footbridge", (0, -0.08, (creek_z0 + creek_z1) / 2), (1.6, 0.16, creek_z1 - creek_z0 + 0.6), "#8a6a44",
                  layer=GROUND),
            shape("Drill Line 1", "box", (0, 0.01, -12), "#f4f1e8", size=[2 * hw - 1, 0.02, 0.12]),
            shape("Drill Line 2", "box", (0, 0.01, -8), "#f4f1e8", size=[2 * hw - 1, 0.02, 0.12]),
        ]},
        {"name": "Creek", "position": [0, 0, (creek_z0 + creek_z1) / 2], "children": [
            # Down in its bed the creek shows the banks, the fence and the sky, not the woods.
            water("Water", (0, -0.45, 0), (2 * hw, creek_z1 - creek_z0), color=water_color,
                  reflect_layers=(1 << GROUND) | (1 << STRUCTURE) | (1 << 13)),
            # Falling off the footbridge into the creek ends the drill.
            trigger("Water Trigger", (0, -0.9, 0), (2 * hw, 0.8, creek_z1 - creek_z0 - 0.2),
                    [{"type": "LevelOver", "gameManager": GM}]),
        ]},
        fence(hw, hl),
        {"name": "Shooting Lane", "children": [
            sandbags("Firing Line", (0, 0, -10), 7),
            figure("Enemy Figure 1", (-3, 0, 12), friendly=False),
            figure("Good Figure", (0.6, 0, 13.5), friendly=True),
            figure("Enemy Figure 2", (3.6, 0, 15), friendly=False),
        ]},
        {"name": "Cover", "children": [
            crate("Crate 1", (-6, 0, -4)), crate("Crate 2", (-6, 1.0, -4), 0.8, rotation=(0, 20, 0)),
            crate("Crate 3", (5.8, 0, -2)),
            sandbags("Sandbags Left", (-5, 0, 7), 3),
            sandbags("Sandbags Right", (5, 0, 8), 3),
            crate("Crate 4", (6, 0, 17), 1.2),
        ]},
        finish_area((-4, 0, 17.5)),
        {"name": "Props", "children": [
            block("Windsock Mast", (7.2, 2.5, -18.5), (0.14, 5, 0.14), "#d8d8d8", layer=STRUCTURE),
            block("Ammo Table", (-6.5, 0.4, -15), (1.2, 0.8, 2.4), "#6e5230", layer=COVER),
        ]},
        *level0_props.slots(),  # target boards, windsock and radar, finish: tools/scenes/level0_props.py
        *cutscenes.level0_objects(),
    ]}


def level1():
    (x, y, z), drop = origin(1)
    hw, hl = PLACES[1][2:]
    earth, top_h = "#7f8f4e", 2.0
    # The three men come out one by one, four seconds apart, once the objective is read.
    release = {"type": "EnemyActivationController", "gameManager": GM, "totalWave": 1, "DelayTime": 4,
               "enemies": [f"./Enemies/Enemy Soldier {i}" for i in (1, 2, 3)]}
    return {"name": "Level 1", "position": [x, y, z], "components": [release, weather("midday")], "children": [
        {"name": "Ground", "children": [
            pad("Valley Floor", hw, hl, drop, "#8fae5c"),
            block("Hill Top", (0, top_h / 2, -2), (2 * hw, top_h, 8), earth, layer=GROUND),
            # The slope up from the assembly point, gentle enough to walk (about 17 degrees).
            block("Slope", (0, top_h / 2 - 0.15, -9.4), (6, 0.3, 7.0), earth, layer=GROUND,
                  rotation=(-16.6, 0, 0)),
            # The hill falls to the range in a glacis, not a wall: the men who hunt the player
            # climb it in the open toward the nest instead of gathering out of sight at the
            # foot of a cliff they cannot climb.
            block("Glacis", (0, top_h / 2 - 0.15, 5.35), (2 * hw, 0.3, 7.0), earth, layer=GROUND,
                  rotation=(16.6, 0, 0)),
        ]},
        fence(hw, hl),
        {"name": "Sandbag Nest", "position": [0, top_h, 0], "children": [
            sandbags("Front", (0, 0, 1.6), 4.2, height=1.0),
            sandbags("Left", (-2.1, 0, 0.2), 2.8, height=1.0, rotation=(0, 90, 0)),
            sandbags("Right", (2.1, 0, 0.2), 2.8, height=1.0, rotation=(0, 90, 0)),
            crate("Ammo Box", (-1.4, 0, -0.6), 0.6),
        ]},
        # Stepping up into the nest warns that the men ahead are armed.
        trigger("Gunfire Warning", (0, top_h + 1.2, -4.5), (5, 2.4, 1.5),
                [{"type": "WarningAlert", "gameManager": GM, "currentAlert": 1}]),
        {"name": "Enemies", "children": [
            enemy_soldier("Enemy Soldier 1", (-4.5, 0, 11)),
            enemy_soldier("Enemy Soldier 2", (3.5, 0, 14), facing=190),
            enemy_soldier("Enemy Soldier 3", (-0.5, 0, 17.5), facing=175),
        ]},
        # Men who fell in the morning's skirmish, lying on the range in one of the three death
        # poses, drawn when the level starts (Death).
        {"name": "Fallen", "children": [fallen("Fallen Soldier 1", (-2.6, 0, 7.6), 150),
                                        fallen("Fallen Soldier 2", (5.6, 0, 15.2), 235)]},
        {"name": "Range Cover", "children": [
            crate("Crate 1", (-5.5, 0, 9), 1.1), crate("Crate 2", (4.5, 0, 12.5), 1.0, rotation=(0, 30, 0)),
            sandbags("Berm", (0, 0, 16), 3.2),
        ]},
        # Behind the range: grenades and stray shots that fly past are cleared away.
        trigger("Bullet Catcher", (0, 3, hl - 0.8), (2 * hw, 6, 1.0), [{"type": "BulletResolved"}]),
        block("Backstop", (0, 1.5, hl - 0.2), (2 * hw, 3, 0.4), "#6d5b3e", layer=STRUCTURE),
    ]}


def fallen(name, pos, facing):
    """A dead soldier as scenery: the soldier model alone, no body to shoot or brain, its pose
    one of death1..death3 picked by Death when the level starts."""
    body = soldiers.model("enemy", clips=False)
    body["components"] += [
        {"type": "Animation", "clips": [f"soldier_clips@death{k}" for k in (1, 2, 3)], "playAutomatically": False},
        {"type": "Death", "alreadyDown": True}]
    return {"name": name, "position": list(pos), "rotation": [0, facing, 0], "children": [body]}


def placeholder(n):
    (x, y, z), drop = origin(n)
    hw, hl = PLACES[n][2:]
    return {"name": f"Level {n}", "position": [x, y, z], "children": [
        {"name": "Ground", "children": [pad("Spawn Area", hw, hl, drop, "#8fae5c")]},
        fence(hw, hl),
    ] + ([cutscenes.level6_cut_scene()] if n == 6 else [])}


def main():
    save("levels/level0.json", {"objects": [rated(0, level0())]},
         comment="Mission 1: the parade ground and training course. Written by tools/scenes/levels.py.")
    save("levels/level1.json", {"objects": [rated(1, level1())]},
         comment="Mission 2: the hill outpost. Written by tools/scenes/levels.py.")
    import level2
    import level3
    import level4
    import level5
    built = {2: (level2, "the river valley"), 3: (level3, "the forest road to the camp"),
             4: (level4, "the farm and orchard"), 5: (level5, "the coastal base")}
    for n, (module, title) in built.items():
        save(f"levels/level{n}.json", {"objects": [rated(n, module.build())]},
             comment=f"Mission {n + 1}: {title}. Written by tools/scenes/level{n}.py.")
    import late_levels
    late_levels.main()


if __name__ == "__main__":
    main()
