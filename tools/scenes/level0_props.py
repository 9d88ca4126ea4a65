"""Level 0's training props: the target-board field beside the shooting lane, the bright-up
overlay the drill opens under, the spinning windsock and radar, and the finishing area's
trigger.

- The board field: boards on frames that a TargetBoardsController flips up and down at random
  (and keeps up while the player stands near them). One pistol shot breaks a board; the boards
  are "Enemy" targets that do not count toward the drill's two kills.
- The bright-up overlay: a black full-screen sheet under the interface that fades out over the
  first 850 frames, so the morning brightens over the parade ground.
- The finish: walking into the painted finishing area at the far end completes the drill.
"""
from level_kit import BREAKABLE, GM, STRUCTURE, VOLUME, block, shape, trigger

PLAYER = "FPS Rig/Player"  # the gameplay scene's player body (tools/scenes/gameplay.py)
BOARD_FACE_Y = (1.25, 1.55, 1.85)  # face heights of the front, middle and back rows


def place_target_board(name, pos, row, shown=True):
    """A round target on a frame. The frame's object takes the hits (its box and BreakableObject);
    the face tagged "TargetBoard" is what the controller shows and hides, rings and all."""
    x, y, z = pos
    face_y = BOARD_FACE_Y[row]
    # A square board that turns about its post to face the range when it comes up (BoardFlip),
    # painted with the rings of a target.
    face = shape("Face", "box", (0, face_y, 0), "#f4f1e8", size=[0.9, 0.9, 0.04])
    face["tag"] = "TargetBoard"
    face["components"].append({"type": "BoardFlip"})
    face["children"] = [
        shape("Ring", "cylinder", (0, 0, -0.025), "#d9523b", rotation=(90, 0, 0), radius=0.34, height=0.01,
              segments=20),
        shape("White", "cylinder", (0, 0, -0.032), "#f4f1e8", rotation=(90, 0, 0), radius=0.22, height=0.01,
              segments=20),
        shape("Bull", "cylinder", (0, 0, -0.039), "#1b1b14", rotation=(90, 0, 0), radius=0.09, height=0.01,
              segments=14)]
    if not shown:
        for part in [face] + face["children"]:
            part["components"][0]["enabled"] = False
    box = {"type": "BoxCollider", "center": [0, face_y, 0], "size": [0.9, 0.9, 0.12], "enabled": shown}
    return {"name": name, "layer": BREAKABLE, "position": [x, y, z], "components": [
        box,
        {"type": "BreakableObject", "hitPoints": 25, "isRequiredEnemy": False},
        {"type": "ParticleEmitter", "preset": "dust", "emitOnEnable": False, "burstCount": 30},
        {"type": "AudioSource", "clip": "break_wood", "playOnAwake": False, "spatialBlend": 1, "maxDistance": 60},
    ], "children": [
        shape("Post", "box", (0, (face_y - 0.45) / 2, 0.06), "#5e4329", size=[0.1, face_y - 0.45, 0.1]),
        shape("Foot", "box", (0, 0.04, 0.06), "#5e4329", size=[0.7, 0.08, 0.12]),
        face]}


def place_board_field():
    """Boards in three staggered rows left of the lane, each row higher than the one before so
    every board shows from the firing line; every other one starts down."""
    rows = [(9.4, (-7.0, -5.5)), (11.2, (-6.3, -4.8)), (13.0, (-7.0, -5.5))]
    boards, k = [], 0
    for row, (z, xs) in enumerate(rows):
        for x in xs:
            k += 1
            boards.append(place_target_board(f"Enemy Target Board {k}", (x, 0, z), row, shown=k % 2 == 1))
    controller = {"name": "Board Controller",
                  "components": [{"type": "TargetBoardsController", "fpPlayer": PLAYER, "maxDelay": 2}]}
    return {"name": "Target Board Field", "children": boards + [controller]}


def place_bright_up(name):
    """The black sheet the drill opens under, on its own canvas below the interface (which stays
    readable over it); it lets every tap through and goes away when the fade ends."""
    return {"name": name, "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": -50},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "Image", "color": "#000000", "sprite": "none", "raycastTarget": False},
        {"type": "BrightUp"}]}


def place_spinner(name, pos, look, rot):
    """A pivot that turns `rot` degrees a second about its axes (Rotate); `look` hangs under it."""
    return {"name": name, "position": list(pos), "components": [{"type": "Rotate", "rot": list(rot)}],
            "children": look}


def place_finish_trigger(name, pos, size):
    """The finishing area's trigger, the size of the painted area: the player walking in
    completes the drill (LevelFinish)."""
    x, y, z = pos
    return trigger(name, (x, y, z), (size[0] - 0.4, 2, size[1] - 0.4), [{"type": "LevelFinish", "gameManager": GM}],
                   layer=VOLUME)


def slots():
    windsock = place_spinner("Windsock Pivot", (7.2, 4.8, -18.5), [
        shape("Windsock", "cone", (-0.6, 0, 0), "#e8762c", rotation=(0, 0, 90), radius=0.25, height=1.2, segments=8),
        shape("Band", "cylinder", (-0.35, 0, 0), "#f4f1e8", rotation=(0, 0, 90), radius=0.2, height=0.12, segments=8)], (0, 25, 0))
    radar = [block("Radar Mast", (-7.2, 1.5, -18.5), (0.3, 3, 0.3), "#8f8d85", layer=STRUCTURE),
             place_spinner("Radar Dish", (-7.2, 3.1, -18.5), [
                 shape("Dish", "box", (0, 0.3, 0), "#c8c8c8", rotation=(-20, 0, 0), size=[1.6, 0.7, 0.08]),
                 shape("Feed", "box", (0, 0.3, -0.4), "#3a3a3a", size=[0.08, 0.08, 0.6])], (0, 60, 0))]
    return [place_board_field(),
            place_bright_up("Bright Up Overlay"),
            {"name": "Spinning Props", "children": [windsock] + radar},
            place_finish_trigger("Finish Trigger", (-4, 1, 17.5), (6, 4))]
