"""Helpers for writing the game's scene files from Python.

The scenes are plain JSON (docs/scene-format.md); these scripts only save typing for the big
interface hierarchies. Run a script (python3 tools/scenes/menu.py) to rewrite its files under
assets/; the output is committed, the game never runs Python.
"""
import json
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

# A palette that reads on a phone in daylight: deep olive panels, warm accent, light text.
PANEL = "#1f2a1fe6"
PANEL_LIGHT = "#2e3d2ef2"
ACCENT = "#f2b134"
ACCENT_DARK = "#c98a1b"
DANGER = "#d9523b"
GOOD = "#5fae4e"
TEXT = "#f4f1e8"
TEXT_DIM = "#c8c3b0"
SHADOW = "#000000b0"


def save(relpath, doc, comment=None):
    if comment:
        doc = {"comment": comment, **doc}
    text = json.dumps(doc, indent=1)
    # Keep short number lists and pairs on one line.
    text = re.sub(r"\[\s*([-\d.e]+),\s*([-\d.e]+)(?:,\s*([-\d.e]+))?(?:,\s*([-\d.e]+))?\s*\]",
                  lambda m: "[" + ", ".join(g for g in m.groups() if g is not None) + "]", text)
    path = os.path.join(ROOT, "assets", relpath)
    with open(path, "w") as f:
        f.write(text + "\n")
    print("wrote", path)


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    anchor_max = anchor_max or anchor_min
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def node(name, components=None, children=None, active=True, **kw):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(color="#ffffff", sprite="none", raycast=False, **kw):
    c = {"type": "Image", "color": color, "sprite": sprite, "raycastTarget": raycast}
    c.update(kw)
    return c


def text(value, size=28, color=TEXT, align="middleCenter", bold=False, outline=True, **kw):
    # Every label may shrink to 70% of its size to fit its box: a translation can run longer
    # than the English.
    c = {"type": "Text", "text": value, "fontSize": size, "minFontSize": max(12, round(size * 0.7)), "color": color,
         "alignment": align, "bold": bold}
    if outline:
        c["outlineColor"] = SHADOW
    c.update(kw)
    return c


def binding(target, method, arg=None):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, r, label=None, icon=None, on_click=None, on_press=None, on_release=None, color=ACCENT,
           label_color="#1b1b14", size=30, sprite="roundedRect", radius=18, active=True, children=None):
    comps = [r, image(color, sprite, raycast=True, radius=radius), {"type": "Button",
             "pressedColor": "#c8c8c8", "onClick": on_click or [], "onPress": on_press or [],
             "onRelease": on_release or []}]
    kids = []
    if icon:
        kids.append(node("Icon", [stretch(14), image(label_color, icon, preserveAspect=True)]))
    if label:
        # One line: a longer translation shrinks rather than wraps.
        kids.append(node("Label", [stretch(6), text(label, size, label_color, bold=True, outline=False, wrap=False)]))
    kids += children or []
    return node(name, comps, kids, active=active)


def panel(name, r, children, color=PANEL, active=True, radius=28):
    return node(name, [r, image(color, "roundedRect", raycast=True, radius=radius)], children, active=active)


def canvas(name, children, order=0):
    return node(name, [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                        "sortingOrder": order}, stretch()], children)


def audio(name, clip, loop=False, volume=1.0):
    return node(name, [{"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": False,
                        "volume": volume, "spatialBlend": 0}])


# ----- water ------------------------------------------------------------------------------------
WATER_LAYER = 4  # the mirror leaves this layer out of its reflection, so water never shows itself
WATER_COLOR = "#2d6f8f"
# What the water mirrors: the ground, the trees, buildings and fences, and the soldiers. Small
# props (layer 0, cover, pickups) are left out: they cost a draw each in the reflection and
# hardly show in a rippled image.
REFLECT_LAYERS = (1 << 10) | (1 << 17) | (1 << 20) | (1 << 13)


def water(name, position, size, color=WATER_COLOR, alpha=0.85, reflect=True, texture_size=512,
          reflect_layers=REFLECT_LAYERS, **kw):
    """A flat sheet of water with the planar mirror: `size` is (width, length) in metres, its
    surface at `position`. Below 1, `alpha` lets the bed show through; reflect=False keeps the
    plain water (far puddles that would not show a reflection anyway)."""
    return node(name, [
        {"type": "MeshRenderer", "mesh": "plane", "size": [size[0], 0, size[1]], "castShadows": False,
         "material": {"shader": "Water", "color": color, "_Alpha": alpha}},
        {"type": "MirrorReflection", "m_TextureSize": texture_size, "enableMirrorReflection": reflect,
         "alpha": alpha, "m_ReflectLayers": reflect_layers},
    ], position=list(position), layer=WATER_LAYER, **kw)


# Each mission's rating marks: done within the par time (seconds of play), with at least this
# share of full health left, and with at least this share of shots on target. One star for a
# completion, two for two marks met, three for all three.
# The par times are a little over twice what the playtest bot takes on "Soldier".
RATINGS = {0: (60, 0.5, 0.3), 1: (60, 0.5, 0.3), 2: (120, 0.5, 0.3), 3: (110, 0.5, 0.3), 4: (200, 0.5, 0.3),
           5: (170, 0.5, 0.3), 6: (170, 0.5, 0.2), 7: (120, 0.5, 0.2), 8: (120, 0.5, 0.45), 9: (130, 0.5, 0.45)}


def rated(n, level):
    """A level's root with its rating marks (the MissionRating component)."""
    par, health, hits = RATINGS[n]
    level.setdefault("components", []).append(
        {"type": "MissionRating", "parTime": par, "minHealth": health, "minAccuracy": hits})
    return level
