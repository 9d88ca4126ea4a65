"""Writes assets/levels/level6.json .. level9.json, missions 7 to 10, from their generators
(level6.py ... level9.py). levels.py calls main() after the earlier missions.

Run: python3 tools/scenes/levels.py   (or gameplay.py, which writes the levels and the scene)
"""
from scenegen import rated, save

TITLES = {6: "the night camp in the rain", 7: "the mountain pass", 8: "the canyon ridge", 9: "the island summit"}


def main():
    import level6
    import level7
    import level8
    import level9
    for n, module in ((6, level6), (7, level7), (8, level8), (9, level9)):
        save(f"levels/level{n}.json", {"objects": [rated(n, module.build())]},
             comment=f"Mission {n + 1}: {TITLES[n]}. Written by tools/scenes/level{n}.py.")
