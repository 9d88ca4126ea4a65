"""Where missions 7 to 10 (levels 6 to 9) sit, and where their players start.

(centre x, centre z, half width, half length) of the level's home pad, and the spawn marker's
position local to the level object. levels.py reads these into PLACES and SPAWN_LOCAL; kept in a
file of their own so that levels.py and the level files (level6.py ...) can both read them
without importing each other. Level 8's canyon runs past the island's east shore.
"""
PLACES = {6: (-84, -12, 16, 30), 7: (-30, 84, 14, 40), 8: (160, -60, 16, 22), 9: (10, 86, 18, 30)}
# Metres a level's ground stands above the island's highest point under it: the pass's gorge
# must cut down through its own rock, not into the island's hills.
LIFT = {7: 7.0}
SPAWNS = {6: (-11, 0, -26), 7: (0, 0, -36), 8: (0, 0, -18), 9: (0, 0, -26)}
