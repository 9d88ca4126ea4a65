"""The pieces every level file builds with: the shooter's layers, the island's terrain under the
pads, blocks, shapes, triggers, fences, sandbags, crates, figures and soldiers, the weathers,
and where each mission sits (PLACES, origin, spawn). The level files (levels.py, level0_props.py,
level2.py ... level9.py, places.py, outdoors.py) import from here, and this file imports none
of them, so no level script imports another in a circle.
"""
import math

import late_places
from scenegen import *

# Layers the shooter cares about (see src/platform/fps/damage.h).
GROUND, COVER, VOLUME, BREAKABLE, STRUCTURE, FOLIAGE = 10, 11, 15, 19, 20, 17
CHARACTER = 13  # people and figures of people: the crosshair turns red over an "Enemy" one
GM = {"path": "GameManager", "component": "GameManager"}

# ----- the island's terrain, so the pads sit on it -------------------------------------------

_COLS, _CELL, _HILLS, _ORIGIN = 64, 4.0, 9.0, -128.0


def _grid_height(x, z):
    px, pz = x * _CELL, z * _CELL
    n = (0.55 * math.sin(px * 0.045 + 0.7) * math.cos(pz * 0.038 + 0.3) + 0.3 * math.sin(px * 0.11 + pz * 0.07) +
         0.15 * math.cos(pz * 0.19 - px * 0.05))
    w = _COLS * _CELL
    cx, cz = (px / w - 0.5) * 2, (pz / w - 0.5) * 2
    edge = min(max(math.sqrt(cx * cx + cz * cz), 0.0), 1.0)
    return _HILLS * (0.5 + 0.5 * n) * edge


def terrain_height(wx, wz):
    """Height of the island's terrain at a world point (bilinear between grid points)."""
    gx, gz = (wx - _ORIGIN) / _CELL, (wz - _ORIGIN) / _CELL
    x0, z0 = int(math.floor(gx)), int(math.floor(gz))
    fx, fz = gx - x0, gz - z0
    h00, h10 = _grid_height(x0, z0), _grid_height(x0 + 1, z0)
    h01, h11 = _grid_height(x0, z0 + 1), _grid_height(x0 + 1, z0 + 1)
    return (h00 * (1 - fx) + h10 * fx) * (1 - fz) + (h01 * (1 - fx) + h11 * fx) * fz


def terrain_span(cx, cz, hw, hl):
    hs = [terrain_height(cx + x, cz + z) for x in range(int(-hw), int(hw) + 1, 2)
          for z in range(int(-hl), int(hl) + 1, 2)]
    return min(hs), max(hs)


# ----- building blocks ------------------------------------------------------------------------

def lit(color):
    return {"shader": "Lit", "color": color}


def block(name, pos, size, color, layer=None, collider=True, static=True, rotation=None, mesh="box", **kw):
    comps = [{"type": "MeshRenderer", "mesh": mesh, "material": lit(color), "isStatic": static, "size": list(size)}]
    if collider:
        comps.append({"type": "BoxCollider", "size": list(size)})
    o = {"name": name, "position": list(pos)}
    if rotation:
        o["rotation"] = list(rotation)
    if layer is not None:
        o["layer"] = layer
    o["components"] = comps
    o.update(kw)
    return o


def model_look(name, model, pos=(0, 0, 0), scale=None, rotation=None, shadows=True):
    """A model from assets/models (made by tools/art) drawn at `pos`, scaled by `scale` (x, y, z):
    the look of a prop whose collider stays on its own object. It never moves, so its meshes join
    the level's static batches."""
    o = {"name": name, "position": [round(v, 4) for v in pos],
         "components": [{"type": "ModelInstance", "model": model, "castShadows": shadows, "isStatic": True}]}
    if scale is not None:
        o["scale"] = [round(v, 4) for v in scale]
    if rotation:
        o["rotation"] = list(rotation)
    return o


def collider_block(name, pos, size, layer=None, rotation=None):
    """A box collider with nothing drawn (its model is a child)."""
    o = {"name": name, "position": list(pos), "components": [{"type": "BoxCollider", "size": list(size)}]}
    if rotation:
        o["rotation"] = list(rotation)
    if layer is not None:
        o["layer"] = layer
    return o


def shape(name, mesh, pos, color, rotation=None, static=False, **dims):
    """A drawn part without a collider; static=True for parts that never move, which the
    renderer merges per material (a fence of posts is then a draw or two, not one per post)."""
    c = {"type": "MeshRenderer", "mesh": mesh, "material": lit(color), "isStatic": static}
    c.update(dims)
    o = {"name": name, "position": list(pos), "components": [c]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def trigger(name, pos, size, components, layer=VOLUME, **kw):
    return {"name": name, "layer": layer, "position": list(pos),
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(size)}] + components, **kw}


def pad(name, hw, hl, top_drop, color):
    """The level's ground: a slab whose top is at the level's origin, reaching down below the
    lowest terrain under it so no gap shows at the edges."""
    thick = top_drop + 0.6
    return block(name, (0, -thick / 2, 0), (2 * hw, thick, 2 * hl), color, layer=GROUND)


def fence(hw, hl, gaps=()):
    """Wooden rails around a pad (a low wall to the player: the motor cannot jump 1.1 m)."""
    parts = []
    wood = "#7a5a3a"
    for i, (pos, size) in enumerate([((0, 0.55, -hl), (2 * hw, 1.1, 0.15)), ((0, 0.55, hl), (2 * hw, 1.1, 0.15)),
                                     ((-hw, 0.55, 0), (0.15, 1.1, 2 * hl)), ((hw, 0.55, 0), (0.15, 1.1, 2 * hl))]):
        parts.append(block(f"Rail {i + 1}", pos, size, wood, layer=STRUCTURE))
    for i, z in enumerate(range(int(-hl), int(hl) + 1, 4)):
        for side in (-1, 1):
            parts.append(shape(f"Post {i + 1}{'LR'[side > 0]}", "box", (side * hw, 0.7, z), "#5e4329",
                               size=[0.22, 1.4, 0.22], static=True))
    return {"name": "Fence", "children": parts}


def sandbags(name, pos, length, height=0.9, rotation=None):
    """A low wall of sandbags: cover to crouch behind and shoot over, a metre-long model of
    staggered bags repeated along it."""
    n = max(1, round(length))
    step = length / n
    rows = [model_look(f"Bags {i + 1}", "sandbags", (-length / 2 + step * (i + 0.5), 0, 0), (step, height / 0.9, 1))
            for i in range(n)]
    o = {"name": name, "layer": COVER, "position": list(pos),
         "components": [{"type": "BoxCollider", "center": [0, height / 2, 0], "size": [length, height, 0.5]}],
         "children": rows}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def crate(name, pos, s=1.0, rotation=None):
    o = collider_block(name, (pos[0], pos[1] + s / 2, pos[2]), (s, s, s), layer=COVER, rotation=rotation)
    o["children"] = [model_look("Look", "crate", (0, -s / 2, 0), (s, s, s))]
    return o


def figure(name, pos, friendly, hit_points=50):
    """A cardboard figure on a stand: two pistol hits break one. Named "Enemy ..." it counts as a
    kill, anything else as a friend."""
    paint = "#3d6fb0" if friendly else "#7e2f25"
    ring = "#f4f1e8" if friendly else "#f2b134"
    return {"name": name, "layer": CHARACTER, "position": list(pos), "components": [
        {"type": "BoxCollider", "center": [0, 1.0, 0], "size": [0.9, 1.9, 0.2]},
        {"type": "BreakableObject", "hitPoints": hit_points},
        {"type": "ParticleEmitter", "preset": "dust", "emitOnEnable": False, "burstCount": 40},
        {"type": "AudioSource", "clip": "break_wood", "playOnAwake": False, "spatialBlend": 1, "maxDistance": 60},
    ], "children": [
        shape("Stand", "box", (0, 0.05, 0.15), "#5e4329", size=[0.8, 0.1, 0.5]),
        shape("Board", "box", (0, 1.0, 0), "#c9a877", size=[0.9, 1.9, 0.04]),
        shape("Head", "sphere", (0, 1.62, -0.03), paint, radius=0.2, segments=10, rings=6),
        shape("Torso", "box", (0, 1.05, -0.03), paint, size=[0.62, 0.78, 0.02]),
        shape("Legs", "box", (0, 0.4, -0.03), paint, size=[0.42, 0.55, 0.02]),
        shape("Ring", "cylinder", (0, 1.1, -0.05), ring, rotation=(90, 0, 0), radius=0.14, height=0.01, segments=12),
    ]}


def enemy_soldier(name, pos, facing=180, active=False, template="Enemy", hold=8.0, ai=None):
    """An enemy soldier copied from the soldier templates (tools/scenes/soldiers.py). Released
    ones hunt the player; `hold` is how far short of the player (along its path) the soldier
    stops running, so that riflemen take up a firing position instead of crowding the foot of
    a wall they cannot climb."""
    comps = [{"type": "NavMeshAgent", "stoppingDistance": hold}]
    if ai:
        comps.append(dict({"type": "AI"}, **ai))
    return {"name": name, "template": template, "active": active, "position": list(pos),
            "rotation": [0, facing, 0], "components": comps}


def finish_area(pos, size=(6, 4)):
    return {"name": "Finishing Area", "position": list(pos), "children": [
        shape("Marking", "box", (0, 0.02, 0), "#e9e2c9", size=[size[0], 0.04, size[1]]),
        shape("Inner", "box", (0, 0.03, 0), "#c9b98e", size=[size[0] - 0.4, 0.04, size[1] - 0.4]),
        block("Flag Pole", (size[0] / 2 - 0.3, 2, size[1] / 2 - 0.3), (0.12, 4, 0.12), "#d8d8d8", layer=STRUCTURE),
        shape("Flag", "box", (size[0] / 2 - 0.9, 3.6, size[1] / 2 - 0.3), "#c43a2a", size=[1.1, 0.7, 0.03]),
    ]}


# ----- weather and time of day ------------------------------------------------------------------

# Each mission's sky, rain, haze and sun (LevelWeather on the level object; the game manager
# applies it when the level starts). The player mostly faces +z, so the suns stand behind him or to his side.
WEATHER = {
    # A clear, cool early morning: a low warm sun, long shadows, a pale golden haze.
    "morning": dict(sky="Day", ambientLight="#c9c2b4", fogColor="#e8d9bf", fogDensity=0.007,
                    sunRotation=[18, 62, 0], sunColor="#ffd7a8", sunIntensity=1.05),
    # Midday on the hill: a high white sun, clear air.
    "midday": dict(sky="Day", ambientLight="#e4d4b7", fogColor="#c4d3df", fogDensity=0.004,
                   sunRotation=[62, 20, 0], sunColor="#fff6e6", sunIntensity=1.1),
    # Afternoon in the valley: haze hangs over the river.
    "afternoon haze": dict(sky="Day", ambientLight="#d7ccb8", fogColor="#bccbd6", fogDensity=0.009,
                           sunRotation=[40, -35, 0], sunColor="#fff0d6", sunIntensity=1.0),
    # Grey drizzle under the pines.
    "drizzle": dict(sky="Overcast", precipitation="rain", ambientLight="#8f8a7f", fogColor="#9aa3a3",
                    fogDensity=0.012, sunRotation=[55, 30, 0], sunColor="#f0f0ea", sunIntensity=1.0),
    # Late afternoon on the farm: a low golden sun over the orchard.
    "golden hour": dict(sky="Day", ambientLight="#d6bfa0", fogColor="#e9cfa6", fogDensity=0.006,
                        sunRotation=[22, 35, 0], sunColor="#ffc98a", sunIntensity=1.15),
    # A bright, breezy afternoon on the coast: a cool sea haze over the concrete.
    "sea breeze": dict(sky="Day", ambientLight="#d3d6d4", fogColor="#b4c8d4", fogDensity=0.008,
                       sunRotation=[46, -30, 0], sunColor="#fff4e2", sunIntensity=1.1),
    # Night in the camp: rain around the camera, dark wet clouds, a weak blue moon.
    # The camera opens up for the dark and the filmic curve keeps the lamps' cores soft.
    "night rain": dict(sky="Night", precipitation="rain", ambientLight="#6f7fa3", fogColor="#1b222c",
                       fogDensity=0.017, sunRotation=[42, 35, 0], sunColor="#9db3da", sunIntensity=0.6,
                       exposure=1.8, toneMapping="Filmic"),
    # Afternoon in the mountain pass: a warm sun over grey rock.
    "pass afternoon": dict(sky="Day", ambientLight="#d9cbb0", fogColor="#c9cfd4", fogDensity=0.007,
                           sunRotation=[42, 35, 0], sunColor="#ffe2b8", sunIntensity=1.05),
    # A clear morning on the canyon's rim: the haze is thin so the eye (and the camera's 400 m
    # far plane) reaches the far wall 300 m away.
    "canyon morning": dict(sky="Day", ambientLight="#e4d4b7", fogColor="#d9d2c4", fogDensity=0.0016,
                           sunRotation=[42, 35, 0], sunColor="#fff0d8", sunIntensity=1.15),
    # A bright evening under the summit: a warm amber haze.
    "summit evening": dict(sky="Day", ambientLight="#f0d2b0", fogColor="#e8c9a8", fogDensity=0.006,
                           sunRotation=[42, 35, 0], sunColor="#ffcf98", sunIntensity=1.0),
}


def weather(name):
    """The level object's LevelWeather component for one of the WEATHER settings."""
    return dict({"type": "LevelWeather", "precipitation": "none"}, **WEATHER[name])


# ----- the missions ---------------------------------------------------------------------------

# Where each level sits on the island (pad centre) and its half sizes. Levels 0 and 1 use the
# two clearings in the woods, levels 2 to 5 their own places (tools/scenes/level2.py ...); the
# others have a small pad until their missions are built.
PLACES = [(-8, -24, 8, 20), (-76, 46, 8, 20), (52, -60, 14, 30), (70, 12, 12, 26), (-60, -70, 16, 26),
          (64, 64, 16, 24), (-84, -12, 8, 8), (-30, 84, 8, 8), (86, -30, 8, 8), (10, 86, 8, 8)]
SPAWN_LOCAL = [(0, 0, -16), (0, 0, -17), (0, 0, -14), (2, 0, -23), (0, 0, -22), (0, 0, -20)] + [(0, 0, -5)] * 4
EYE = 1.4  # the player's body centre above the ground at spawn


def origin(level):
    cx, cz, hw, hl = PLACES[level]
    lo, hi = terrain_span(cx, cz, hw, hl)
    top = round(hi + 0.08, 2)
    return (cx, top, cz), round(top - lo, 2)


def spawn(level):
    """World position of a level's spawn marker."""
    (x, y, z), _ = origin(level)
    sx, sy, sz = SPAWN_LOCAL[level]
    return [x + sx, round(y + sy + EYE, 2), z + sz]


# Missions 7 to 10 have places of their own (tools/scenes/late_places.py).
for _n, _place in late_places.PLACES.items():
    PLACES[_n], SPAWN_LOCAL[_n] = _place, late_places.SPAWNS[_n]
_terrain_origin = origin


def origin(level):
    """A level's origin, raised where its ground stands high over the island (a mountain pass)."""
    (x, y, z), drop = _terrain_origin(level)
    lift = late_places.LIFT.get(level, 0)
    return (x, round(y + lift, 2), z), round(drop + lift, 2)
