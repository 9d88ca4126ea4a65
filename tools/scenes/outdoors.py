"""Building blocks of missions 7 to 10 (level6.py ... level9.py): ground slabs and slopes, rocks,
pines, tents and huts, lamps with their pools of light, water, soldiers with their orders, the
mission props (meat, the tree to cut, hurdles, checkpoints, archery and target boards).

Positions are local to the level object unless a function says otherwise; `root` is the level's
path in the gameplay scene ("Levels/Level 6"), which references inside the level start from.
"""
import math

import scenegen

from level_kit import (BREAKABLE, CHARACTER, COVER, FOLIAGE, GM, GROUND, STRUCTURE, VOLUME, block, collider_block, crate,
                    model_look,
                    enemy_soldier, lit, sandbags, shape, trigger)

EXPLOSIVE, PICKUP = 9, 12
WATER = "#24556b"
ROCK, ROCK_DARK = "#8a857a", "#6d685f"


def still(name, mesh, pos, color, rotation=None, **dims):
    """A shape that never moves or switches: merged into the level's static batches, so a
    wood of pines costs a few draws instead of one a part."""
    o = shape(name, mesh, pos, color, rotation=rotation, **dims)
    o["components"][0]["isStatic"] = True
    return o


def glow(color, strength=1.0):
    """A material that shines by itself: full strength is an unlit colour (bulbs, flames),
    less is that colour see-through at the strength given (pools of light, markers)."""
    if strength >= 0.99:
        return {"shader": "Unlit", "color": color}
    return {"shader": "Transparent", "color": color + "%02x" % int(255 * strength)}


def _scale(color, k):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % (int(r * k), int(g * k), int(b * k))


def lamp_shape(name, mesh, pos, color, strength=1.0, cast=False, rotation=None, **dims):
    c = {"type": "MeshRenderer", "mesh": mesh, "material": glow(color, strength), "isStatic": True,
         "castShadows": cast}
    c.update(dims)
    o = {"name": name, "position": list(pos), "components": [c]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def slab(name, x0, x1, z0, z1, top, bottom, color, layer=GROUND):
    """Walkable ground from x0..x1, z0..z1 with its top at `top`, reaching down to `bottom`."""
    h = top - bottom
    return block(name, ((x0 + x1) / 2, bottom + h / 2, (z0 + z1) / 2), (x1 - x0, h, z1 - z0), color, layer=layer)


def slope(name, x, z0, z1, width, y0, y1, color):
    """A walkable ramp from (z0, y0) up or down to (z1, y1), `width` wide, centred on x."""
    run, rise = z1 - z0, y1 - y0
    length = math.hypot(run, rise)
    angle = math.degrees(math.atan2(rise, run))
    return block(name, (x, (y0 + y1) / 2 - 0.15, (z0 + z1) / 2), (width, 0.3, length), color, layer=GROUND,
                 rotation=(-angle, 0, 0))


def rock(name, pos, size, color=ROCK, yaw=0, layer=COVER):
    """A boulder, cover from bullets: its box collider leaning a little, drawn as the faceted
    boulder model stretched to the box (the slab model for low wide ones)."""
    sx, sy, sz = size
    low = sy < 0.5 * min(sx, sz)
    o = collider_block(name, (pos[0], pos[1] + sy / 2, pos[2]), size, layer=layer, rotation=(4, yaw, -3))
    # The boulder model is about 1.6 x 0.95 x 1.4 m, the slab 2.2 x 0.6 x 1.6 m.
    nx, ny, nz = (2.2, 0.6, 1.6) if low else (1.6, 0.95, 1.4)
    o["children"] = [model_look("Look", "rock_slab" if low else "rock_boulder", (0, -sy / 2 - 0.05, 0),
                                (sx / nx * 1.08, sy / ny * 1.1, sz / nz * 1.08))]
    return o


def pine(name, pos, height=7.0, color="#2e5631", collider=True):
    x, y, z = pos
    o = {"name": name, "layer": FOLIAGE, "position": [x, y, z],
         "children": [model_look("Look", "pine", scale=(height / 7.0,) * 3)]}
    if collider:
        o["components"] = [{"type": "BoxCollider", "center": [0, height * 0.25, 0], "size": [0.6, height * 0.5, 0.6]}]
    return o


def tree_line(prefix, x0, x1, z0, z1, step=3.2, height=7.5, seed=1):
    """Pines along a line, a little out of step so they read as a wood edge."""
    out = []
    n = max(1, int(math.hypot(x1 - x0, z1 - z0) / step))
    for i in range(n + 1):
        t = i / n
        j = math.sin(i * 12.9898 + seed * 78.233) * 0.5
        h = height * (0.85 + 0.3 * abs(math.sin(i * 3.1 + seed)))
        out.append(pine(f"{prefix} {i + 1}", (x0 + (x1 - x0) * t + j, 0, z0 + (z1 - z0) * t + j * 0.6), h))
    return out


def wall(name, pos, size, color, layer=STRUCTURE):
    return block(name, pos, size, color, layer=layer)


def tent(name, pos, w=3.2, l=4.0, h=2.2, color="#5d6440", yaw=0):
    """A ridge tent: the canvas model over a box that stops players and bullets."""
    o = {"name": name, "layer": COVER, "position": list(pos), "rotation": [0, yaw, 0],
         "components": [{"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w * 0.8, h, l]}],
         "children": [model_look("Look", "tent", scale=(w / 3.2, h / 2.2, l / 4.0))]}
    return o


def hut(name, pos, w, l, h, wall_color, roof_color, yaw=0, door=True):
    """A small timber hut under a pitched roof (the hut model, stretched to w by l, h to the
    eaves); its door side faces -z. Its collider is the walls' box."""
    look = model_look("Look", "hut", scale=(w / 4.0, h / 2.6, l / 3.0), rotation=(0, 180, 0))
    return {"name": name, "layer": STRUCTURE, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, l]}], "children": [look]}


def lamp_post(name, pos, height=3.2, color="#ffc766", pool=4.5):
    """A camp lamp on a pole: a glowing bulb under its shade and the point light that throws a
    pool of warm light, `pool` metres across its brightest part, on the wet ground."""
    x, y, z = pos
    bulb = (0.45, height - 0.32, 0)
    reach = round(1.6 * math.hypot(height, pool), 2)
    return {"name": name, "position": [x, y, z], "children": [
        block("Pole", (0, height / 2, 0), (0.12, height, 0.12), "#3a3a36", layer=STRUCTURE),
        still("Arm", "box", (0.25, height - 0.1, 0), "#3a3a36", size=[0.5, 0.06, 0.06]),
        still("Shade", "cone", (0.45, height - 0.18, 0), "#2a2a26", radius=0.26, height=0.2, segments=10),
        lamp_shape("Bulb", "sphere", bulb, "#fff0c0", 1.0, radius=0.11, segments=10, rings=6),
        {"name": "Light", "position": [bulb[0], bulb[1] - 0.1, 0],
         "components": [point_light(color, 1.4 * (height * height + 1), reach)]},
    ]}


def point_light(color, intensity, reach):
    return {"type": "PointLight", "color": color, "intensity": round(intensity, 2), "range": reach}


def campfire(name, pos):
    x, y, z = pos
    logs = [still(f"Log {i + 1}", "cylinder", (0.25 * math.cos(a), 0.1, 0.25 * math.sin(a)), "#4a3320",
                  rotation=(0, -math.degrees(a), 90), radius=0.08, height=0.9, segments=6)
            for i, a in enumerate((0, 2.1, 4.2))]
    return {"name": name, "position": [x, y, z], "children": logs + [
        lamp_shape("Embers", "cylinder", (0, 0.05, 0), "#ff7a2a", 1.0, radius=0.35, height=0.08, segments=10),
        lamp_shape("Flame", "cone", (0, 0.45, 0), "#ffb347", 1.0, radius=0.25, height=0.7, segments=8),
        {"name": "Light", "position": [0, 0.9, 0], "components": [point_light("#ff9a45", 4.0, 6.0)]},
        {"name": "Stones", "layer": COVER, "components": [{"type": "BoxCollider", "center": [0, 0.15, 0],
                                                            "size": [1.2, 0.3, 1.2]}]},
    ]}


def water_sheet(name, pos, size, color=WATER, reflect=True):
    """A sheet of water with the planar mirror (reflect=False: plain water, for water too far
    below to show a reflection)."""
    return scenegen.water(name, pos, size, color=color, reflect=reflect)


def water_fail(name, pos, size):
    """The volume under a water surface that fails the level when the player drops in."""
    return trigger(name, pos, size, [{"type": "LevelOver", "gameManager": GM}])


def marker(name, pos, rotation=None):
    o = {"name": name, "position": list(pos)}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def ring_marker(name, pos, color="#f2b134", radius=0.9):
    """A glowing ring on the ground that says 'come here'."""
    return lamp_shape(name, "cylinder", pos, color, 0.8, radius=radius, height=0.03, segments=20)


def soldier(name, pos, facing=180, template="Enemy", active=True, hold=8.0, **ai):
    return enemy_soldier(name, pos, facing=facing, active=active, template=template, hold=hold, ai=ai or None)


def route(name, points):
    return {"name": name, "components": [{"type": "WaypointGroup"}],
            "children": [{"name": f"Waypoint {i + 1}", "position": list(p)} for i, p in enumerate(points)]}


# ----- mission props --------------------------------------------------------------------------

def meat_piece(root, name, pos, nxt=None, active=True):
    """A joint of meat on the cook's table: walked into, it is eaten (the meat sound on this
    mission) or, with `nxt`, brings the next joint out."""
    pick = {"type": "PickUp"}
    model = {"name": "Model", "components": [
        {"type": "MeshRenderer", "mesh": "sphere", "material": lit("#9c3b2b"), "radius": 0.17}], "children": [
        shape("Fat", "sphere", (0.1, 0.05, 0), "#e9c9a8", radius=0.1),
        shape("Bone", "cylinder", (-0.22, 0, 0), "#f1ead8", rotation=(0, 0, 90), radius=0.035, height=0.36),
        shape("Knob", "sphere", (-0.4, 0, 0), "#f1ead8", radius=0.06),
    ]}
    o = {"name": name, "layer": PICKUP, "position": list(pos), "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 1.6, 1.2]}, pick,
        {"type": "Rotate", "rot": [0, 50, 0]}], "children": [model]}
    if not active:
        o["active"] = False
    return o


def cut_tree(root, name, pos, finish_at):
    """A tall pine blocking a gap; shot, it falls across the ditch and the finishing point comes
    out beyond it. `finish_at` is local to the tree."""
    p = f"{root}/{name}"
    crown = lambda y, r: shape(f"Crown {y}", "cone", (0, y, 0), "#2e5631", radius=r, height=2.2, segments=8)
    return {"name": name, "position": list(pos), "children": [
        {"name": "Tree", "layer": FOLIAGE, "components": [
            {"type": "BoxCollider", "center": [0, 3, 0], "size": [1.6, 6, 1.6]},
            {"type": "TreeCutting", "cuttedTree": f"{p}/Cut Tree", "balanceObj": f"{p}/Log Pile",
             "levelFinisher": f"{p}/Finish", "treeToBeCutted": f"{p}/Tree", "arrow": f"{p}/Arrow Sign"}], "children": [
            shape("Trunk", "cylinder", (0, 2.0, 0), "#5b4230", radius=0.32, height=4.0, segments=8),
            shape("Axe Mark", "box", (0, 1.1, -0.3), "#d6b98a", size=[0.4, 0.25, 0.06]),
            crown(3.6, 1.9), crown(4.9, 1.4), crown(6.0, 0.9)]},
        {"name": "Cut Tree", "active": False, "components": [{"type": "Animation", "clips": ["treeFall"], "clip": "treeFall"}],
         "children": [
             shape("Stump", "cylinder", (0, 0.25, 0), "#5b4230", radius=0.33, height=0.5, segments=8),
             shape("Cut Face", "cylinder", (0, 0.51, 0), "#d6b98a", radius=0.3, height=0.02, segments=8),
             {"name": "Trunk", "position": [0, 0.5, 0], "children": [
                 shape("Log", "cylinder", (0, 1.8, 0), "#5b4230", radius=0.3, height=3.6, segments=8),
                 crown(3.8, 1.9), crown(5.0, 1.4), crown(6.0, 0.9)]}]},
        {"name": "Log Pile", "active": False, "position": [-1.6, 0, -0.6], "children": [
            shape(f"Log {i + 1}", "cylinder", (0, 0.18 + 0.3 * (i // 2), 0.32 * (i % 2) - 0.16 + 0.16 * (i // 2)),
                  "#6b4a2b", rotation=(0, 0, 90), radius=0.15, height=1.4, segments=7) for i in range(3)]},
        {"name": "Finish", "active": False, "layer": VOLUME, "position": list(finish_at), "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [3.5, 2, 3.5]},
            {"type": "LevelFinish", "gameManager": GM}], "children": [
            lamp_shape("Ring", "cylinder", (0, 0.02, 0), "#5fae4e", 0.9, radius=1.6, height=0.04, segments=24),
            lamp_shape("Beacon", "cylinder", (0, 1.5, 0), "#7fe06a", 0.7, radius=0.08, height=3, segments=8)]},
        lamp_shape("Arrow Sign", "cone", (0, 7.4, 0), "#f2b134", 0.8, radius=0.3, height=0.6, segments=8),
    ]}


def hurdle_course(root, name, pos, count=4, gap=3.0):
    """Swinging bars over a narrow walkway; the course starts them one by one at random."""
    def hurdle(i):
        return {"name": f"Hurdle {i + 1}", "position": [0, 0, gap * i + 1.5],
                "components": [{"type": "Animator", "controller": "hurdle", "enabled": False}], "children": [
            block("Post L", (-1.2, 1.1, 0), (0.16, 2.2, 0.16), "#55503f", layer=STRUCTURE),
            block("Post R", (1.2, 1.1, 0), (0.16, 2.2, 0.16), "#55503f", layer=STRUCTURE),
            shape("Top", "box", (0, 2.2, 0), "#55503f", size=[2.56, 0.14, 0.14]),
            {"name": "Bar", "position": [0, 2.2, 0], "children": [
                shape("Beam", "box", (0, -0.6, 0), "#f2b134", size=[0.1, 1.2, 0.1]),
                shape("Pad", "box", (0, -1.2, 0), "#d9523b", size=[0.6, 0.3, 0.3])]},
        ]}
    return {"name": name, "position": list(pos), "components": [{"type": "StartHurdleAnimations"}],
            "children": [hurdle(i) for i in range(count)]}


def checkpoint(root, name, pos, explosive=None, color="#4fb3e0"):
    """A checkpoint ring: passed, it is consumed; with `explosive`, it sets that charge off."""
    c = {"type": "Checkpoint", "gameManager": GM}
    comps = [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [2.4, 2, 2.4]}, c]
    if explosive:
        c["explosive"] = explosive
        comps.append({"type": "MeshRenderer", "mesh": "cylinder", "material": glow("#e0503a", 0.8), "isStatic": False,
                      "castShadows": False, "radius": 1.1, "height": 0.05, "segments": 20})
        kids = [lamp_shape("Charge", "box", (0, 0.2, 0), "#3a3a30", 0.2, size=[0.4, 0.3, 0.3])]
    else:
        kids = [lamp_shape("Ring", "cylinder", (0, 0.02, 0), color, 0.8, radius=1.1, height=0.04, segments=20),
                lamp_shape("Flag", "box", (0.9, 1.3, 0), color, 0.6, size=[0.5, 0.35, 0.03]),
                shape("Flag Pole", "box", (1.15, 1.0, 0), "#d8d8d8", size=[0.05, 2.0, 0.05])]
    return {"name": name, "layer": VOLUME, "position": list(pos), "components": comps, "children": kids}


def blast(name, pos):
    """A fuel tank's fireball, smoke, dust ring and debris, waiting to be set off."""
    def emitter(n, look, maxp):
        return {"name": n, "components": [{"type": "ParticleEmitter", "preset": "explosion", "maxParticles": maxp},
                                          {"type": "ParticleLook", "look": look}]}
    return {"name": name, "position": list(pos), "active": False, "components": [
        {"type": "AudioSource", "clip": "explosion", "playOnAwake": True, "spatialBlend": 1, "maxDistance": 300}],
        "children": [emitter("Fireball", "fireball", 80), emitter("Smoke", "smoke", 64),
                     emitter("Shockwave", "shockwave", 180), emitter("Debris", "debris", 72),
                     lamp_shape("Scorch", "cylinder", (0, -1.4, 0), "#16120f", 0.05, radius=3, height=0.03)]}


def fuel_tank(name, pos, color="#8f9a5a"):
    return {"name": name, "layer": STRUCTURE, "position": list(pos), "components": [
        {"type": "BoxCollider", "center": [0, 1.4, 0], "size": [2.6, 2.8, 5.2]}], "children": [
        still("Body", "cylinder", (0, 1.4, 0), color, rotation=(90, 0, 0), radius=1.3, height=5.0, segments=14),
        still("Band 1", "cylinder", (0, 1.4, -1.5), "#4a4f32", rotation=(90, 0, 0), radius=1.33, height=0.15, segments=14),
        still("Band 2", "cylinder", (0, 1.4, 1.5), "#4a4f32", rotation=(90, 0, 0), radius=1.33, height=0.15, segments=14),
        still("Cradle", "box", (0, 0.2, 0), "#4b4b45", size=[2.2, 0.4, 4.2]),
        still("Warning", "box", (1.31, 1.4, 0), "#f2b134", size=[0.02, 0.5, 1.2]),
    ]}


def archery_target(name, pos, yaw=0):
    """A straw boss on a stand: a hit raises the archery event."""
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": [
        shape("Stand L", "box", (-0.4, 0.7, 0.25), "#6b4e2e", rotation=(-12, 0, 0), size=[0.08, 1.5, 0.08]),
        shape("Stand R", "box", (0.4, 0.7, 0.25), "#6b4e2e", rotation=(-12, 0, 0), size=[0.08, 1.5, 0.08]),
        {"name": "Boss", "layer": BREAKABLE, "position": [0, 1.3, 0], "rotation": [80, 0, 0], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "material": lit("#d8c28a"), "radius": 0.6, "height": 0.18},
            {"type": "BoxCollider", "size": [1.2, 0.18, 1.2]}, {"type": "ArcheryDamage"}], "children": [
            shape("Blue", "cylinder", (0, 0.005, 0), "#3a6fb0", radius=0.45, height=0.18),
            shape("Red", "cylinder", (0, 0.01, 0), "#d9523b", radius=0.28, height=0.18),
            shape("Gold", "cylinder", (0, 0.015, 0), "#f2c230", radius=0.12, height=0.18)]},
    ]}


def target_boards(root, name, pos, count=4, spacing=1.6):
    """A row of boards the controller raises one at a time: the marksman's test."""
    kids = []
    for i in range(count):
        kids.append({"name": f"Board {i + 1}", "layer": BREAKABLE, "position": [spacing * (i - (count - 1) / 2), 0, 0],
                     "components": [{"type": "BoxCollider", "center": [0, 1.4, 0], "size": [0.9, 1.2, 0.12]},
                                    {"type": "BreakableObject", "hitPoints": 30}], "children": [
            {"name": "Face", "tag": "TargetBoard", "position": [0, 1.4, 0], "components": [
                {"type": "MeshRenderer", "mesh": "box", "material": lit("#f4f1e8"), "size": [0.9, 1.2, 0.05]},
                {"type": "BoardFlip"}], "children": [
                shape("Ring", "box", (0, 0, -0.01), "#d9523b", size=[0.55, 0.55, 0.06]),
                shape("Bull", "box", (0, 0, -0.02), "#1b1b14", size=[0.18, 0.18, 0.07])]},
            shape("Post", "box", (0, 0.4, 0), "#5b4630", size=[0.08, 0.8, 0.08])]})
    kids.append({"name": "Controller", "components": [
        {"type": "TargetBoardsController", "fpPlayer": "FPS Rig/Player", "maxDelay": 1.5}]})
    return {"name": name, "position": list(pos), "children": kids}


def detection_volume(name, pos, enemy, radius=2.6, color="#ffe9a0"):
    """A guard's searchlight on the ground: walking into its light is being caught."""
    return {"name": name, "layer": VOLUME, "position": list(pos), "components": [
        {"type": "MeshCollider", "mesh": "cylinder", "radius": radius, "height": 2.4, "isTrigger": True, "convex": True},
        {"type": "MeshRenderer", "mesh": "cylinder", "material": glow(color, 0.35), "isStatic": False,
         "castShadows": False, "radius": radius, "height": 0.03, "segments": 24},
        {"type": "EnemyActivated", "currentEnemy": enemy, "gameManager": GM}]}
