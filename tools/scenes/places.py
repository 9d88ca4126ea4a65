"""Building blocks the missions from level 2 on share: ground pieces, trees, huts, bridges,
barrels, mines, water, way markers, and the slots where props that are still being built go.

Everything here returns plain scene-object dictionaries (docs/scene-format.md) with positions
local to the level object. The level files (level2.py ... level5.py) put them together.
"""
import math

import scenegen

from level_kit import (BREAKABLE, CHARACTER, COVER, EYE, FOLIAGE, GM, GROUND, STRUCTURE, VOLUME, block, collider_block, crate, enemy_soldier,
                    model_look,
                    lit, sandbags, shape, trigger)

WOOD, DARK_WOOD, ROPE = "#8a6a44", "#5e4329", "#c9b27a"
CONCRETE, ROOF, CANVAS = "#a7a59c", "#6b4a36", "#7b7a52"


def ground(name, x0, x1, z0, z1, top, bottom, color):
    """A slab of walkable ground from x0..x1, z0..z1 whose top is at `top`, reaching down to
    `bottom` (below the island's terrain under the level)."""
    h = top - bottom
    return block(name, ((x0 + x1) / 2, bottom + h / 2, (z0 + z1) / 2), (x1 - x0, h, z1 - z0), color, layer=GROUND)


def ramp(name, x, z, width, length, rise, color, yaw=0):
    """A walkable slope `length` long (along its own z) that climbs `rise` metres, its low end
    at z - length/2 and its top at y = rise."""
    angle = math.degrees(math.atan2(rise, length))
    run = math.hypot(rise, length)
    return block(name, (x, rise / 2 - 0.15, z), (width, 0.3, run), color, layer=GROUND, rotation=(-angle, yaw, 0))


def water(name, pos, size, color="#2f6f86", **kw):
    """A sheet of water with the mirror reflection (the render work's helper)."""
    return scenegen.water(name, pos, size, color=color, **kw)


def tree(name, pos, height=6.0, crown=2.2, trunk="#5b4632", leaves="#3f6b35", collider=True):
    """A broadleaf tree whose trunk stops players, soldiers and bullets."""
    x, y, z = pos
    o = {"name": name, "layer": FOLIAGE, "position": [x, y, z],
         "children": [model_look("Look", "tree_round", scale=(crown / 2.2, height / 6.0, crown / 2.2))]}
    if collider:
        o["components"] = [{"type": "BoxCollider", "center": [0, height * 0.3, 0], "size": [0.5, height * 0.6, 0.5]}]
    return o


def fruit_tree(name, pos, apples=(), height=4.2):
    """An orchard tree: a round crown, and apples that drop when shot (FallingFruit)."""
    x, y, z = pos
    kids = [
        shape("Trunk", "cylinder", (0, height * 0.3, 0), "#6a4e34", radius=0.18, height=height * 0.6, segments=8),
        shape("Crown", "sphere", (0, height * 0.72, 0), "#4f7f38", radius=1.5, segments=10, rings=7),
    ]
    for i, (ax, ay, az) in enumerate(apples):
        kids.append({"name": f"Apple {i + 1}", "position": [ax, ay, az], "components": [
            {"type": "MeshRenderer", "mesh": "sphere", "material": lit("#c8382a"), "isStatic": False,
             "radius": 0.11, "segments": 8, "rings": 5},
            {"type": "SphereCollider", "radius": 0.12},
            {"type": "FallingFruit", "mass": 0.2}]})
    return {"name": name, "layer": FOLIAGE, "position": [x, y, z],
            "components": [{"type": "BoxCollider", "center": [0, height * 0.3, 0], "size": [0.4, height * 0.6, 0.4]}],
            "children": kids}


def rock(name, pos, r=1.0, color="#8b8778"):
    return {"name": name, "layer": COVER, "position": list(pos),
            "components": [{"type": "SphereCollider", "radius": r * 0.9}],
            "children": [shape("Stone", "sphere", (0, 0, 0), color, radius=r, segments=7, rings=5)]}


def hut(name, pos, w, d, h, wall="#b29a74", roof=ROOF, yaw=0, door_side=None, door_width=1.6):
    """A closed building: four walls (a doorway `door_width` wide on `door_side` "front"/"back"
    if given, 0.6 m below the eaves) and a pitched roof."""
    t = 0.25
    if door_side is None:
        # A closed hut is the hut model stretched to size; its walls stay as colliders.
        parts = [collider_block(f"Wall {side}", (0, h / 2, z), (w, h, t), layer=STRUCTURE)
                 for side, z in (("back", d / 2), ("front", -d / 2))]
        parts += [collider_block(f"Wall {side}", (x, h / 2, 0), (t, h, d), layer=STRUCTURE)
                  for side, x in (("left", -w / 2), ("right", w / 2))]
        parts.append(model_look("Look", "hut", scale=(w / 4.0, h / 2.6, d / 3.0)))
        return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": parts}
    walls = []
    for side, z in (("back", d / 2), ("front", -d / 2)):
        if door_side == side:
            seg = (w - door_width) / 2
            for k, sx in enumerate((-w / 2 + seg / 2, w / 2 - seg / 2)):
                walls.append(block(f"Wall {side} {k + 1}", (sx, h / 2, z), (seg, h, t), wall, layer=STRUCTURE))
            walls.append(block(f"Lintel {side}", (0, h - 0.3, z), (door_width, 0.6, t), wall, layer=STRUCTURE))
        else:
            walls.append(block(f"Wall {side}", (0, h / 2, z), (w, h, t), wall, layer=STRUCTURE))
    for side, x in (("left", -w / 2), ("right", w / 2)):
        walls.append(block(f"Wall {side}", (x, h / 2, 0), (t, h, d), wall, layer=STRUCTURE))
    pitch = 28
    half = w / 2 / math.cos(math.radians(pitch))
    rise = math.tan(math.radians(pitch)) * w / 4
    walls.append(shape("Roof L", "box", (-w / 4, h + rise, 0), roof, rotation=(0, 0, pitch), size=[half + 0.3, 0.15, d + 0.5]))
    walls.append(shape("Roof R", "box", (w / 4, h + rise, 0), roof, rotation=(0, 0, -pitch), size=[half + 0.3, 0.15, d + 0.5]))
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": walls}


def tent(name, pos, yaw=0, color=CANVAS):
    return {"name": name, "layer": STRUCTURE, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "center": [0, 0.9, 0], "size": [2.6, 1.8, 3.2]}],
            "children": [model_look("Look", "tent", scale=(2.6 / 3.2, 1.9 / 2.2, 3.4 / 4.0))]}


def rope_bridge(name, x, z0, z1, y=-0.1, width=1.8):
    """Planks hung between posts from z0 to z1 with rope rails: the only dry way across. The
    rails are low walls to the player, so walking off the side takes a deliberate step past
    their ends."""
    length = z1 - z0
    kids = [block("Deck", (0, 0, 0), (width, 0.12, length), WOOD, layer=GROUND)]
    n = int(length / 0.6)
    for i in range(n):
        kids.append(shape(f"Plank {i + 1}", "box", (0, 0.07, -length / 2 + 0.3 + i * length / n),
                          "#9b7b50" if i % 2 else "#87683f", size=[width + 0.1, 0.04, 0.4]))
    for side in (-1, 1):
        sx = side * (width / 2 + 0.05)
        kids.append(shape(f"Rope {'LR'[side > 0]}", "box", (sx, 0.9, 0), ROPE, size=[0.05, 0.05, length]))
        kids.append(block(f"Rail {'LR'[side > 0]}", (sx, 0.5, 0), (0.08, 1.0, length), ROPE, layer=STRUCTURE,
                          collider=True))
        for k, pz in enumerate((-length / 2, length / 2)):
            kids.append(block(f"Post {'LR'[side > 0]}{k + 1}", (sx, 0.4, pz), (0.2, 1.6, 0.2), DARK_WOOD,
                              layer=STRUCTURE))
    return {"name": name, "position": [x, y, (z0 + z1) / 2], "children": kids}


def breakable_crate(name, pos, s=1.1):
    """Wooden cover that splinters after enough hits or a barrel's blast."""
    x, y, z = pos
    return {"name": name, "layer": BREAKABLE, "position": [x, y + s / 2, z], "components": [
        {"type": "BoxCollider", "size": [s, s, s]},
        {"type": "BreakableObject", "hitPoints": 120},
        {"type": "ParticleEmitter", "preset": "dust", "emitOnEnable": False, "burstCount": 40},
        {"type": "AudioSource", "clip": "break_wood", "playOnAwake": False, "spatialBlend": 1, "maxDistance": 60},
    ], "children": [shape("Box", "box", (0, 0, 0), "#a47a45", size=[s, s, s]),
                    shape("Band", "box", (0, 0, 0), "#6e5230", size=[s + 0.02, 0.12, s + 0.02])]}


EXPLOSIVE, PICKUP = 9, 12


def _emitter(name, look, count):
    return {"name": name, "components": [{"type": "ParticleEmitter", "preset": "explosion", "maxParticles": count},
                                         {"type": "ParticleLook", "look": look}]}


def blast_effects(name):
    """The blast's particles (fireball, smoke, a ring of dust, flying chips), placed where a
    barrel or a mine goes off."""
    return {"name": name, "children": [_emitter("Fireball", "fireball", 80), _emitter("Smoke", "smoke", 64),
                                       _emitter("Shockwave", "shockwave", 180), _emitter("Debris", "debris", 72)]}


def barrel(name, pos, model="barrel"):
    """An explosive barrel (ExplosiveObject1): shot to 0 it blasts everything near it, enemies,
    their breakable cover and the player; returns the barrel and its blast effects. `model` is
    its look (the red barrel or the olive fuel drum), which the blast hides with it."""
    x, y, z = pos
    return [{"name": name, "layer": EXPLOSIVE, "position": [x, y + 0.5, z], "components": [
        {"type": "BoxCollider", "size": [0.64, 1.0, 0.64]},
        {"type": "ExplosiveObject1", "hitPoints": 40, "radius": 6, "explosionDamage": 220,
         "explosionEffect": f"../{name} Blast", "scorchMark": "./Scorch",
         "blastMask": [EXPLOSIVE, COVER, BREAKABLE, 8, CHARACTER, FOLIAGE, 0]},
        {"type": "AudioSource", "clip": "explosion", "playOnAwake": False, "spatialBlend": 1, "maxDistance": 150},
    ], "children": [{"name": "Look", "components": [{"type": "ModelInstance", "model": model}]},
                    {"name": "Scorch", "active": False, "position": [0, -0.49, 0], "components": [
                        {"type": "MeshRenderer", "mesh": "cylinder", "material": lit("#1a1714"), "isStatic": False,
                         "castShadows": False, "radius": 1.6, "height": 0.02}]}]},
            blast_effects(f"{name} Blast")]


def mine(name, pos):
    """A buried mine with its blinking light: the player stepping on it blows up and the mission
    is lost ("Oh shit! You lost your health."); soldiers walk over it. Returns the mine and its
    blast effects."""
    x, y, z = pos
    return [{"name": name, "layer": VOLUME, "position": [x, y, z], "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.3, 0], "size": [1.1, 0.6, 1.1]},
        {"type": "Mine", "explosion": f"../{name} Blast", "audio_": {"path": ".", "component": "AudioSource"},
         "mesh_": {"path": "./Body", "component": "MeshRenderer"}, "redLight": "./Red Light", "gameManager": GM},
        {"type": "AudioSource", "clip": "explosion", "playOnAwake": False, "spatialBlend": 1}],
        "children": [
            shape("Body", "cylinder", (0, 0.045, 0), "#4a5236", radius=0.3, height=0.09, segments=12),
            shape("Cap", "cylinder", (0, 0.11, 0), "#30351f", radius=0.12, height=0.05, segments=10),
            {"name": "Red Light", "position": [0.06, 0.15, 0], "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "material": {"shader": "Lit", "color": "#ff2a1a",
                                                                        "emission": "#ff2a1a"},
                 "isStatic": False, "radius": 0.045}, {"type": "BlinkingLight"}]}]},
            blast_effects(f"{name} Blast")]


def apple(name, pos):
    """An apple to pick up: walking into it eats it (the apple sound)."""
    x, y, z = pos
    return {"name": name, "layer": PICKUP, "position": [x, y + 0.6, z], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [0.6, 0.6, 0.6]}, {"type": "PickUp"},
        {"type": "Rotate", "rot": [0, 60, 0]}], "children": [
        shape("Fruit", "sphere", (0, 0, 0), "#c8261c", radius=0.16, segments=10, rings=7),
        shape("Stem", "cylinder", (0, 0.17, 0), "#4a3320", radius=0.015, height=0.08, segments=6),
        shape("Leaf", "box", (0.04, 0.19, 0), "#3f8f2e", rotation=(0, 30, 20), size=[0.09, 0.015, 0.05])]}


def sign(name, pos, color="#f2b134", yaw=0):
    """A warning board on a post."""
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "children": [
        shape("Post", "box", (0, 0.6, 0), DARK_WOOD, size=[0.1, 1.2, 0.1]),
        shape("Board", "box", (0, 1.2, -0.06), color, size=[0.8, 0.5, 0.04]),
        shape("Skull", "sphere", (0, 1.22, -0.09), "#2a2a2a", radius=0.1, segments=8, rings=5)]}


def destination(name, pos, yaw=0):
    """Where the player is walked between waves: a marker on the ground; its rotation is the
    facing the camera takes for the next fight. The marker sits at the height of the player's
    body centre (the walk ends within a metre of it); its ring lies on the ground below."""
    x, y, z = pos
    return {"name": name, "position": [x, y + EYE, z], "rotation": [0, yaw, 0], "children": [
        shape("Ring", "cylinder", (0, 0.02 - EYE, 0), "#f2b134", radius=0.8, height=0.03, segments=16),
        shape("Centre", "cylinder", (0, 0.03 - EYE, 0), "#6e5230", radius=0.6, height=0.03, segments=16)]}


def warning(name, pos, size, alert):
    """A warning zone: 0 explosives, 1 gunfire, 2 out of bounds."""
    return trigger(name, pos, size, [{"type": "WarningAlert", "gameManager": GM, "currentAlert": alert}])


def slot(name, pos, component, **data):
    """Where a prop that is still being built goes: an empty marker named after it, holding in
    `data` what the prop will be set up with (kept in the generator, not in the scene). Replace
    the body of the matching place_* function once the component exists."""
    return {"name": name, "position": list(pos)}


def wall(name, pos, size, color=CONCRETE, rotation=None):
    return block(name, pos, size, color, layer=STRUCTURE, rotation=rotation)


def low_wall(name, pos, length, height=1.0, color=CONCRETE, yaw=0):
    return block(name, (pos[0], pos[1] + height / 2, pos[2]), (length, height, 0.4), color, layer=COVER,
                 rotation=(0, yaw, 0) if yaw else None)



def ammo_box(name, pos):
    """Rounds for the next fight, waiting where the player is walked to: stepping on the box
    takes them (once)."""
    x, y, z = pos
    return {"name": name, "layer": VOLUME, "position": [x, y, z], "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, 0], "size": [1.6, 1.2, 1.6]},
        {"type": "FpsPickup", "amount": 120, "respawnTime": 0, "spinSpeed": 0}],
        "children": [shape("Box", "box", (0, 0.2, 0), "#556b2f", size=[0.8, 0.4, 0.45]),
                     shape("Lid", "box", (0, 0.42, 0), "#44561f", size=[0.84, 0.05, 0.49]),
                     shape("Stripe", "box", (0, 0.2, -0.23), "#f2b134", size=[0.5, 0.08, 0.01])]}


__all__ = [n for n in dir() if not n.startswith("_")]
