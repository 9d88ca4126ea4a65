"""One metre of sandbag wall, 0.9 m high: three staggered rows of stuffed bags in two tans."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

mat, p = _world.start("sandbags")
for r in range(3):
    y = 0.15 + r * 0.3
    n = 2 - (r % 2)
    for i in range(n):
        x = -0.25 + i * 0.5 + 0.25 * (r % 2)
        colour = (0.70, 0.63, 0.45) if (i + r) % 2 else (0.65, 0.58, 0.40)
        p.ball(0.17, (x, y, 0), colour, scale=(1.5, 0.9, 1.3), segments=7, rings=4)
p.mesh("sandbags")
_world.finish()
