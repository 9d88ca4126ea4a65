"""Shared helpers for the model scripts in tools/blender/<group>/<name>.py.

Every model script is run by tools/art as

    blender -b --factory-startup -P tools/blender/<group>/<name>.py -- <out>/<name>.glb

and starts with

    import sys, os; sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
    import _kit

Conventions of the game (docs/soldier-rig.md): metres, Y up, +Z forward, +X right. Blender is
Z up; the glTF exporter turns Blender's +Z into the file's +Y and Blender's -Y into the file's
+Z, so scripts model in Blender space with the front of a model facing Blender's -Y. `game()` converts a game-space (x, y, z) into Blender space
for scripts that would rather think in the game's axes. The game's right is +X in the file (so
a soldier's rifle hand is modelled on Blender's +X), which keeps the file's coordinates the
game's without a mirror.

Colours live in the vertices (COLOR_0) and in a small shared palette of materials; the game
multiplies the material's base colour by the vertex colour.
"""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

# The shared palette: name -> colour as the eye sees it (sRGB, 0..1); color() hands Blender the
# linear values it keeps, and the game's reader turns them back. Models use these names so that the
# whole island reads as one set; add new entries at the end.
PALETTE = {
    "white": (0.92, 0.92, 0.90),
    "black": (0.06, 0.06, 0.07),
    "steel": (0.32, 0.34, 0.37),
    "gunmetal": (0.16, 0.17, 0.19),
    "wood": (0.45, 0.30, 0.17),
    "wood_dark": (0.30, 0.19, 0.10),
    "skin": (0.86, 0.66, 0.52),
    "skin_dark": (0.55, 0.38, 0.27),
    "olive": (0.34, 0.38, 0.22),
    "olive_dark": (0.22, 0.25, 0.14),
    "khaki": (0.62, 0.55, 0.38),
    "sand": (0.76, 0.69, 0.50),
    "enemy_grey": (0.36, 0.37, 0.40),
    "enemy_dark": (0.20, 0.21, 0.24),
    "ally_blue": (0.24, 0.33, 0.46),
    "ally_dark": (0.14, 0.19, 0.28),
    "leather": (0.28, 0.20, 0.13),
    "red": (0.70, 0.14, 0.10),
    "green": (0.28, 0.45, 0.20),
    "rock": (0.47, 0.46, 0.43),
    "canvas": (0.55, 0.52, 0.40),
    "brass": (0.74, 0.58, 0.26),
}


def args():
    """The arguments after `--` on Blender's command line."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def out_path():
    """The .glb path the script must write (first argument after `--`)."""
    a = args()
    if not a:
        raise SystemExit("usage: blender -b --factory-startup -P script.py -- out.glb")
    return a[0]


def reset():
    """An empty scene: no objects, meshes, materials, actions or armatures left over."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for coll in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.actions,
                 bpy.data.armatures, bpy.data.cameras, bpy.data.lights):
        for item in list(coll):
            coll.remove(item)
    scene = bpy.context.scene
    scene.render.fps = 30
    scene.frame_start = 0
    scene.frame_end = 0
    return scene


def game(x, y, z):
    """A game-space point (X right, Y up, Z forward) in Blender space."""
    return Vector((x, -z, y))


def _linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def color(name_or_rgb):
    """A palette name, an (r, g, b) triple or a "#rrggbb" string (as the eye sees it), as the
    linear (r, g, b, 1) tuple Blender keeps."""
    if isinstance(name_or_rgb, str) and name_or_rgb.startswith("#"):
        h = name_or_rgb
        rgb = tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    else:
        rgb = PALETTE[name_or_rgb] if isinstance(name_or_rgb, str) else name_or_rgb
    return (_linear(rgb[0]), _linear(rgb[1]), _linear(rgb[2]), 1.0)


def material(name="base", base=(1.0, 1.0, 1.0), emissive=None, roughness=0.8, metallic=0.0):
    """A principled material, reused by name. `base` is a palette name or an RGB triple; the
    game multiplies it by the vertex colours. `emissive`, when given, is an RGB triple."""
    mat = bpy.data.materials.get(name)
    if mat is not None:
        return mat
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = color(base)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    if emissive is not None:
        bsdf.inputs["Emission"].default_value = color(emissive)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    # One-sided: the game culls back faces, and the export says so.
    mat.use_backface_culling = True
    return mat


def _bm_to_object(bm, name, mat, rgb, smooth, parent=None):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    if mat is not None:
        mesh.materials.append(mat)
    paint(obj, rgb)
    shade(obj, smooth)
    if parent is not None:
        obj.parent = parent
    return obj


def paint(obj, rgb, layer="Col"):
    """Sets every vertex colour (face corners) of `obj` to `rgb` (palette name or triple)."""
    mesh = obj.data
    attr = mesh.color_attributes.get(layer)
    if attr is None:
        attr = mesh.color_attributes.new(layer, "BYTE_COLOR", "CORNER")
    c = color(rgb)
    for d in attr.data:
        d.color = c
    return obj


def shade(obj, smooth, angle_deg=40.0):
    """Smooth shading (with an auto-smooth angle so hard edges stay hard) or flat shading."""
    mesh = obj.data
    for p in mesh.polygons:
        p.use_smooth = bool(smooth)
    mesh.use_auto_smooth = bool(smooth)
    mesh.auto_smooth_angle = math.radians(angle_deg)
    return obj


def box(name, size, at=(0, 0, 0), rgb="white", mat=None, bevel=0.0, segments=1, smooth=False,
        parent=None):
    """A box of `size` (x, y, z, Blender axes) centred at `at`, optionally with bevelled edges."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges) + list(bm.verts), offset=bevel, segments=segments,
                        affect="EDGES", profile=0.5)
    bmesh.ops.translate(bm, vec=Vector(at), verts=bm.verts)
    return _bm_to_object(bm, name, mat, rgb, smooth or bevel > 0, parent)


def cylinder(name, radius, depth, at=(0, 0, 0), rgb="white", mat=None, segments=12, axis="Z",
             radius2=None, smooth=True, parent=None):
    """A capped cylinder (or cone frustum with `radius2`) along `axis`, centred at `at`."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius,
                          radius2=radius if radius2 is None else radius2, depth=depth)
    if axis == "X":
        bmesh.ops.rotate(bm, cent=(0, 0, 0), matrix=Matrix.Rotation(math.pi / 2, 3, "Y"),
                         verts=bm.verts)
    elif axis == "Y":
        bmesh.ops.rotate(bm, cent=(0, 0, 0), matrix=Matrix.Rotation(math.pi / 2, 3, "X"),
                         verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(at), verts=bm.verts)
    return _bm_to_object(bm, name, mat, rgb, smooth, parent)


def sphere(name, radius, at=(0, 0, 0), rgb="white", mat=None, segments=12, rings=8,
           scale=(1, 1, 1), smooth=True, parent=None):
    """A UV sphere (or ellipsoid with `scale`) centred at `at`."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=radius)
    bmesh.ops.scale(bm, vec=Vector(scale), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(at), verts=bm.verts)
    return _bm_to_object(bm, name, mat, rgb, smooth, parent)


def empty(name, at=(0, 0, 0), parent=None):
    """A named empty: an attachment point ("muzzle", "hand_R", "sight") in the exported file."""
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = Vector(at)
    if parent is not None:
        obj.parent = parent
    return obj


def join(name, objects):
    """Merges `objects` (meshes) into one object called `name` and returns it."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    return obj


def armature(name, bones):
    """An armature from a list of (bone, parent or None, head, tail) in Blender space, parents
    before children. Returns the armature object."""
    data = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, parent, head, tail in bones:
        b = data.edit_bones.new(bname)
        b.head = Vector(head)
        b.tail = Vector(tail)
        if parent is not None:
            b.parent = data.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return obj


def bind_rigid(mesh_obj, arm_obj, bone):
    """Parents every vertex of `mesh_obj` fully to `bone` of `arm_obj` (a vertex group of
    weight 1), for hard-surface parts that move with one bone."""
    g = mesh_obj.vertex_groups.new(name=bone)
    g.add([v.index for v in mesh_obj.data.vertices], 1.0, "REPLACE")
    return g


def skin(mesh_obj, arm_obj):
    """Adds the armature modifier and parents the mesh to the armature (weights already set)."""
    mod = mesh_obj.modifiers.new("Armature", "ARMATURE")
    mod.object = arm_obj
    mesh_obj.parent = arm_obj
    return mod


def export(path=None, animations=True, skins=True):
    """Writes the scene as a glTF binary with the settings every model shares: Y up, vertex
    colours, normals, no cameras or lights, custom properties as extras (an action's "wrapMode"
tells the game how its clip wraps), actions as separate animations. The
    result is the same bytes on every run."""
    path = path or out_path()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_yup=True,
        export_apply=True,
        export_normals=True,
        export_colors=True,
        export_texcoords=False,
        export_tangents=False,
        export_materials="EXPORT",
        export_cameras=False,
        export_lights=False,
        export_extras=True,
        export_skins=skins,
        export_animations=animations,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_step=1,
        export_def_bones=True,
        export_optimize_animation_size=False,
        export_current_frame=False,
        use_selection=False,
    )
    return path
