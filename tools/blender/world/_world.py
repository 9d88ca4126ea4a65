"""The island's props: faceted rocks and cliffs with colour varying face by face, and the
helpers every world model shares. Models stand on their origin (the ground at y = 0), metres,
+Z their front, in the game's frame (tools/blender/_parts.py); one material, the colours in the
vertices, flat shading where the island is flat-shaded."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import _kit  # noqa: E402
import bmesh  # noqa: E402
import bpy  # noqa: E402
from _parts import Parts, place, point_colours, rgb, split_faces  # noqa: E402,F401
from mathutils import Vector  # noqa: E402

PALETTE_ROCK = [(0.47, 0.46, 0.43), (0.52, 0.50, 0.46), (0.42, 0.41, 0.39), (0.56, 0.53, 0.47), (0.38, 0.37, 0.36)]


def start(name):
    _kit.reset()
    mat = _kit.material("prop", "white", roughness=0.9)
    return mat, Parts(mat)


def facet_rock(name, mat, size, seed, detail=2, roughness=0.22, palette=PALETTE_ROCK, flat_base=True, at=(0, 0, 0)):
    """A rock: an icosphere of game size (x, y, z) pushed in and out at random, flat-shaded, each
    face a shade of stone (darker low down, moss-free); its base cut flat to sit on the ground."""
    rnd = random.Random(seed)
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=detail, radius=1.0)
    for v in bm.verts:
        v.co *= 1.0 + rnd.uniform(-roughness, roughness)
    sx, sy, sz = size
    for v in bm.verts:
        x, y, z = v.co  # Blender frame: game (-x, z, y)
        v.co = Vector((x * sx / 2, y * sz / 2, max(z, -0.35 if flat_base else -1.0) * sy / 2 + (sy / 2 * 0.35 if flat_base else 0)))
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    mesh.materials.append(mat)
    _kit.paint(obj, palette[0])  # the colour layer every part has, so joins keep it
    attr = mesh.color_attributes["Col"]
    for poly in mesh.polygons:
        base = palette[rnd.randrange(len(palette))]
        height = max(0.0, min(1.0, poly.center.z / max(sy, 1e-3)))
        k = (0.82 + 0.25 * height) * rnd.uniform(0.93, 1.07)
        c = (base[0] * k, base[1] * k, base[2] * k, 1.0)
        for li in poly.loop_indices:
            attr.data[li].color = c
    _kit.shade(obj, False)
    point_colours(split_faces(obj))
    place(obj, at)
    return obj


def finish():
    _kit.export()
