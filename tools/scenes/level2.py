"""Mission 3 (level 2): the river valley. Written into assets/levels/level2.json by levels.py.

The valley runs north (+z). The player starts on the south bank behind a split sandbag wall;
a gorge with the river at its bottom crosses the valley, and a rope bridge is the only way over.
On the north bank stands the enemy camp: tents, breakable crates and explosive barrels, and a
terrace at the back where the second wave waits. Rock walls close the valley on both sides.

Wave 1: five soldiers leave the camp one by one, 5 s apart, and take up firing positions on the
north bank, shooting across the gorge. Wave 2: once they are down, the player is walked over the
bridge to the bank (warning "Beware from Explosive!" at the bridge's end) and three more come
down from the terrace. Falling into the gorge fails the mission ("Drooped into the water!").
"""
from level_kit import GM, PLACES, origin, weather
from places import *

NEAR_BANK_END, FAR_BANK_START = -5.0, 3.0  # the gorge between them
RIVERBED, SURFACE = -3.0, -2.2
SPAWN = (0, 0, -14)
FIRST_WAVE = [(-7, 0, 12), (6, 0, 13), (-2, 0, 15), (8, 0, 17), (-8, 0, 18)]
SECOND_WAVE = [(-4, 1.2, 26), (4, 1.2, 27), (0, 1.2, 28)]


def build():
    (x, y, z), drop = origin(2)
    hw, hl = PLACES[2][2:]
    bottom = -drop - 0.6
    names = [f"Enemy Soldier {i + 1}" for i in range(len(FIRST_WAVE) + len(SECOND_WAVE))]
    # Far shooters: they hold on the north bank, about 24 m of path short of the player.
    across = {"shootRange": 34, "attackRange": 45, "listenRange": 45}
    enemies = [enemy_soldier(n, p, facing=180, hold=24, ai=across) for n, p in zip(names, FIRST_WAVE)]
    enemies += [enemy_soldier(n, p, facing=180, hold=13, ai=across)
                for n, p in zip(names[len(FIRST_WAVE):], SECOND_WAVE)]
    release = {"type": "EnemyActivationController", "gameManager": GM, "totalWave": 2, "DelayTime": 5,
               "enemies": [f"./Enemies/{n}" for n in names], "destinations": ["./Positions/North Bank"]}
    gorge_mid = (NEAR_BANK_END + FAR_BANK_START) / 2
    gorge_w = FAR_BANK_START - NEAR_BANK_END
    return {"name": "Level 2", "position": [x, y, z], "components": [release, weather("afternoon haze")], "children": [
        {"name": "Ground", "children": [
            ground("South Bank", -hw, hw, -hl, NEAR_BANK_END, 0, bottom, "#8fa95a"),
            ground("North Bank", -hw, hw, FAR_BANK_START, 22, 0, bottom, "#93ad5e"),
            ground("Terrace", -hw, hw, 22, hl, 1.2, bottom, "#8a9f55"),
            ramp("Terrace Path", -6, 19.6, 4, 4.8, 1.2, "#8a7650"),
            ramp("Terrace Path East", 7, 19.6, 4, 4.8, 1.2, "#8a7650"),
            ground("Riverbed", -hw, hw, NEAR_BANK_END, FAR_BANK_START, RIVERBED, bottom, "#6a5a40"),
            # The gorge's banks, steep and bare.
            shape("South Edge", "box", (0, -1.5, NEAR_BANK_END + 0.05), "#7a6748", size=[2 * hw, 3.0, 0.1]),
            shape("North Edge", "box", (0, -1.5, FAR_BANK_START - 0.05), "#7a6748", size=[2 * hw, 3.0, 0.1]),
            shape("Trail", "box", (0, 0.01, -17), "#a48e64", size=[2.2, 0.02, 24]),
            shape("Camp Yard", "box", (0, 0.01, 12), "#a48e64", size=[14, 0.02, 14]),
        ]},
        {"name": "River", "position": [0, 0, gorge_mid], "children": [
            water("Water", (0, SURFACE - 0, 0), (2 * hw, gorge_w)),
            # Anyone who goes over the edge ends in the river: the drill is over.
            trigger("Water Trigger", (0, SURFACE - 0.3, 0), (2 * hw, 1.2, gorge_w - 0.2),
                    [{"type": "LevelOver", "gameManager": GM}]),
        ]},
        rope_bridge("Rope Bridge", 0, NEAR_BANK_END - 0.6, FAR_BANK_START + 0.6, y=-0.06),
        {"name": "Valley Walls", "children": [
            wall("West Cliff", (-hw - 0.5, 2.5, 0), (1.0, 5 - bottom, 2 * hl), "#847c6a"),
            wall("East Cliff", (hw + 0.5, 2.5, 0), (1.0, 5 - bottom, 2 * hl), "#847c6a"),
            wall("South Cliff", (0, 2.0, -hl - 0.5), (2 * hw + 2, 4, 1.0), "#847c6a"),
            wall("North Cliff", (0, 3.0, hl + 0.5), (2 * hw + 2, 6, 1.0), "#847c6a"),
            rock("Rock 1", (-12, 0.4, -26), 1.6), rock("Rock 2", (12.5, 0.3, -14), 1.4),
            rock("Rock 3", (-12.5, 0.2, 8), 1.8), rock("Rock 4", (12, 1.4, 28), 1.7),
            rock("Rock 5", (-9, 0.1, -8), 0.9), rock("Rock 6", (10, 0.1, 5.5), 1.0),
        ]},
        {"name": "Trees", "children": [
            tree("Pine 1", (-11, 0, -22), 7), tree("Pine 2", (-9.5, 0, -27), 6),
            tree("Pine 3", (11, 0, -24), 7.5), tree("Pine 4", (12, 0, -8.5), 6),
            tree("Pine 5", (-12, 0, 14), 7), tree("Pine 6", (12, 1.2, 24), 6.5),
            tree("Pine 7", (-11.5, 1.2, 27), 7.2), tree("Pine 8", (11.5, 0, 15), 6.8),
        ]},
        {"name": "Firing Position", "children": [
            sandbags("Sandbags West", (-2.1, 0, -11), 3.0),
            sandbags("Sandbags East", (2.1, 0, -11), 3.0),
            crate("Ammo Crate", (-4.2, 0, -12.5), 0.8),
        ]},
        {"name": "Camp", "children": [
            tent("Tent 1", (-8, 0, 21), yaw=90), tent("Tent 2", (9, 0, 21), yaw=-90),
            breakable_crate("Crate 1", (-5, 0, 7)), breakable_crate("Crate 2", (4.2, 0, 8)),
            breakable_crate("Crate 3", (-1.5, 0, 11)), breakable_crate("Crate 4", (7.5, 0, 11.5)),
            sandbags("Camp Wall", (-5.5, 0, 16), 4),
            low_wall("Terrace Wall West", (-6, 1.2, 23), 4, 0.9, "#8d8470"),
            low_wall("Terrace Wall East", (5, 1.2, 23.5), 4, 0.9, "#8d8470"),
        ]},
        {"name": "Explosives", "children": [
            *barrel("Barrel 1", (-6, 0, 11)), *barrel("Barrel 2", (5.2, 0, 12.3)),
            *barrel("Barrel 3", (-3.2, 0, 17)), *barrel("Barrel 4", (3, 1.2, 24.5)),
        ]},
        # Crossing the bridge into the camp: the barrels are close.
        warning("Explosive Warning", (0, 1.2, FAR_BANK_START + 1.4), (3, 2.4, 1.2), 0),
        {"name": "Positions", "children": [destination("North Bank", (0, 0, FAR_BANK_START + 2.5)),
                                            ammo_box("Ammo", (0, 0, FAR_BANK_START + 2.5))]},
        {"name": "Enemies", "children": enemies},
        trigger("Bullet Catcher", (0, 4, hl - 0.2), (2 * hw, 8, 0.6), [{"type": "BulletResolved"}]),
    ]}
