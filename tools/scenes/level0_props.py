"""Level 0's training props: the target-board field beside the shooting lane, the bright-up
overlay's anchor, the spinning windsock and radar, and the finishing area's trigger. The
windsock and radar turn (Rotate); the boards, the overlay and the finish are places still to
be filled (the board controller and the finish come with the drill's cut scenes): each place_*
function returns the object as the level holds it today, and its body adds the component when
it is wired (the names and positions stay, so scripts and scenes keep working).
"""
from levels import STRUCTURE, block, shape


def place_target_board(name, pos):
    """A target board on its frame; the target-board controller goes on it when it lands."""
    x, y, z = pos
    return {"name": name, "position": [x, y, z], "children": [
        shape("Frame", "box", (0, 0.6, 0.05), "#5e4329", size=[0.12, 1.2, 0.12]),
        shape("Board", "cylinder", (0, 1.35, 0), "#f4f1e8", rotation=(90, 0, 0), radius=0.45, height=0.05, segments=20),
        shape("Ring", "cylinder", (0, 1.35, -0.03), "#d9523b", rotation=(90, 0, 0), radius=0.3, height=0.02, segments=20),
        shape("Bull", "cylinder", (0, 1.35, -0.045), "#1b1b14", rotation=(90, 0, 0), radius=0.1, height=0.02,
              segments=14)]}


def place_bright_up(name):
    """The anchor of the bright-up overlay that flashes a board when it is hit."""
    return {"name": name}


def place_spinner(name, pos, look, rot):
    """A pivot that turns `rot` degrees a second about its axes (Rotate); `look` hangs under it."""
    return {"name": name, "position": list(pos), "components": [{"type": "Rotate", "rot": list(rot)}],
            "children": look}


def place_finish_trigger(name, pos, size):
    """Where the finishing area's trigger goes once the drill's finish is built: a marker the
    size of the painted area (no collider yet, so walking in does not end the drill early)."""
    return {"name": name, "position": list(pos), "scale": [size[0], 1, size[1]]}


def slots():
    boards = [place_target_board(f"Target Board {i + 1}", (-6.5 + i * 1.6, 0, 8.5 + (i % 2) * 1.2)) for i in range(3)]
    windsock = place_spinner("Windsock Pivot", (7.2, 4.8, -18.5), [
        shape("Windsock", "cone", (-0.6, 0, 0), "#e8762c", rotation=(0, 0, 90), radius=0.25, height=1.2, segments=8),
        shape("Band", "cylinder", (-0.35, 0, 0), "#f4f1e8", rotation=(0, 0, 90), radius=0.2, height=0.12, segments=8)], (0, 25, 0))
    radar = [block("Radar Mast", (-7.2, 1.5, -18.5), (0.3, 3, 0.3), "#8f8d85", layer=STRUCTURE),
             place_spinner("Radar Dish", (-7.2, 3.1, -18.5), [
                 shape("Dish", "box", (0, 0.3, 0), "#c8c8c8", rotation=(-20, 0, 0), size=[1.6, 0.7, 0.08]),
                 shape("Feed", "box", (0, 0.3, -0.4), "#3a3a3a", size=[0.08, 0.08, 0.6])], (0, 60, 0))]
    return [{"name": "Target Board Field", "children": boards + [place_bright_up("Bright Up Overlay")]},
            {"name": "Spinning Props", "children": [windsock] + radar},
            place_finish_trigger("Finish Trigger", (-4, 1, 17.5), (6, 4))]
