"""Parts placed in the game's own frame (metres, +X right, +Y up, +Z forward) for the model
scripts: boxes with bevelled edges, tubes along +Z, balls, limbs between two points, gathered
and joined into one mesh each. `place` turns a game position and rotation (Euler degrees,
applied Z, then X, then Y, as the game does) into Blender's frame: game (x, y, z) is Blender
(x, -z, y), which the glTF exporter writes back as (x, y, z), the numbers the game's model
reader takes as they are, so +X stays the model's right.

Colours are palette names (`PALETTE` here, then `_kit.PALETTE`) or RGB triples, painted into the
vertices, so a whole model draws with one material.
"""
import math

import _kit
import bpy  # noqa: F401
from mathutils import Matrix, Vector

# From the game's frame to Blender's: x -> x, z -> -y, y -> z (a turn, not a mirror).
M = Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))


def to_blender(x, y, z):
    """A game-frame point in Blender's frame."""
    return M @ Vector((x, y, z))

PALETTE = {
    "glove": (0.30, 0.24, 0.17), "glove_dark": (0.22, 0.17, 0.12), "skin": (0.80, 0.60, 0.46),
    "sleeve": (0.31, 0.36, 0.22), "sleeve_dark": (0.24, 0.28, 0.17), "cuff": (0.26, 0.30, 0.19),
    "polymer": (0.09, 0.09, 0.10), "gunmetal": (0.16, 0.17, 0.19), "steel": (0.52, 0.54, 0.57),
    "blade": (0.74, 0.76, 0.79), "wood": (0.44, 0.27, 0.13), "wood_dark": (0.32, 0.19, 0.09),
    "olive": (0.30, 0.34, 0.20), "tan": (0.62, 0.54, 0.38), "glass": (0.18, 0.34, 0.46),
    "brass": (0.78, 0.60, 0.26), "red": (0.62, 0.12, 0.08),
}


def rgb(name):
    if not isinstance(name, str):
        return tuple(name)
    return PALETTE.get(name) or _kit.PALETTE[name]


def game_rotation(euler_deg):
    """The game's Euler angles (degrees, applied Z, then X, then Y) as a Blender rotation."""
    x, y, z = (math.radians(a) for a in euler_deg)
    r = Matrix.Rotation(y, 3, "Y") @ Matrix.Rotation(x, 3, "X") @ Matrix.Rotation(z, 3, "Z")
    return M @ r @ M.inverted()


def place(obj, at=(0, 0, 0), euler=(0, 0, 0)):
    obj.matrix_world = Matrix.Translation(to_blender(*at)) @ game_rotation(euler).to_4x4()
    return obj


class Parts:
    """Parts gathered for one mesh; `mesh()` joins them."""

    def __init__(self, mat):
        self.mat = mat
        self.objs = []

    def add(self, obj, at, euler):
        place(obj, at, euler)
        self.objs.append(obj)
        return obj

    def box(self, size, at, colour, euler=(0, 0, 0), bevel=0.003):
        """A box of game size (x, y, z) with softly bevelled edges."""
        sx, sy, sz = size
        b = min(bevel, 0.3 * min(size))
        return self.add(_kit.box("part", (sx, sz, sy), rgb=rgb(colour), mat=self.mat, bevel=b, segments=1),
                        at, euler)

    def tube(self, radius, length, at, colour, euler=(0, 0, 0), segments=12, radius2=None, smooth=True):
        """A cylinder along the game's +Z (a cone frustum with `radius2` at its front end)."""
        obj = _kit.cylinder("part", radius, length, rgb=rgb(colour), mat=self.mat, segments=segments, axis="Y",
                            radius2=radius2, smooth=smooth)
        return self.add(obj, at, euler)

    def ball(self, radius, at, colour, scale=(1, 1, 1), segments=8, rings=5):
        """A faceted ball: flat-shaded, since the smooth normals of a sphere's poles (many faces
        round one vertex) come out a little different on every run."""
        sx, sy, sz = scale
        return self.add(_kit.sphere("part", radius, rgb=rgb(colour), mat=self.mat, segments=segments, rings=rings,
                                    scale=(sx, sz, sy), smooth=False), at, (0, 0, 0))

    def limb(self, a, b, radius, colour, radius2=None, segments=8):
        """A rounded cylinder from game point `a` to `b` (fore-arms, fingers)."""
        a, b = Vector(a), Vector(b)
        d = b - a
        length = d.length
        # The rotation that takes +Z onto d, as game Euler angles: pitch about X, then yaw about Y.
        yaw = math.degrees(math.atan2(d.x, d.z))
        pitch = -math.degrees(math.atan2(d.y, math.hypot(d.x, d.z)))
        obj = self.tube(radius, length, tuple((a + b) / 2), colour, (pitch, yaw, 0), segments, radius2)
        return obj

    def mesh(self, name, parent=None):
        obj = point_colours(_kit.join(name, self.objs))
        if parent is not None:
            world = obj.matrix_world.copy()
            obj.parent = parent
            obj.matrix_world = world
        self.objs = []
        return obj



def point_colours(obj, layer="Col", game_space=True):
    """Moves the face-corner colours of `obj` onto its vertices, read as colours of the game's
    space. Blender 3.4's glTF exporter reads face-corner colours by vertex number, so a model of
    many parts comes out in a few wrong colours; vertex colours it reads right. Every vertex takes the colour of its corners (the
    parts never share a vertex; a mesh whose faces differ in colour splits them apart first).
    With `game_space` False the colours keep the meaning _kit.color() gave them (the soldiers)."""
    mesh = obj.data
    src = mesh.color_attributes.get(layer)
    if src is None or src.domain == "POINT":
        return obj
    rgba = [(1.0, 1.0, 1.0, 1.0)] * len(mesh.vertices)
    for loop in mesh.loops:
        rgba[loop.vertex_index] = tuple(src.data[loop.index].color)
    mesh.color_attributes.remove(src)
    dst = mesh.color_attributes.new(layer, "BYTE_COLOR", "POINT")
    # The palettes are in the game's colour space (as the levels' colours are): stored as they
    # are, the file holds their linear values and the reader brings them back unchanged.
    for i, c in enumerate(rgba):
        if game_space:
            dst.data[i].color_srgb = c
        else:
            dst.data[i].color = c
    mesh.color_attributes.active_color = dst
    mesh.color_attributes.render_color_index = mesh.color_attributes.find(layer)
    return obj


def split_faces(obj):
    """Gives every face vertices of its own (a flat-shaded mesh looks the same), so that each can
    keep its own vertex colour."""
    import bmesh

    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.split_edges(bm, edges=list(bm.edges))
    bm.to_mesh(obj.data)
    bm.free()
    return obj
