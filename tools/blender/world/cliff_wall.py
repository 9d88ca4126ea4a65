"""A cliff section 8 m wide, 6 m high and 3 m deep, to line canyons and passes: several faceted
rock masses leaning together, stepped back as they rise, in warm and grey stone. Its collider
stays the wall's box in the level; this is only its look."""
# gltfpack: -kn
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _world  # noqa: E402

_kit = _world._kit

WARM = [(0.55, 0.44, 0.33), (0.60, 0.49, 0.36), (0.49, 0.39, 0.30), (0.64, 0.54, 0.41), (0.45, 0.37, 0.30)]
mat, _ = _world.start("cliff_wall")
masses = [((-2.6, 0, 0.0), (3.6, 4.2, 3.0), 1), ((0.2, 0, 0.2), (3.8, 5.4, 3.2), 2), ((2.9, 0, -0.1), (3.2, 4.6, 3.0), 3),
          ((-1.4, 3.0, -0.5), (3.4, 3.2, 2.4), 4), ((1.8, 3.4, -0.6), (3.6, 2.8, 2.2), 5), ((0.0, 0, 1.1), (2.4, 1.6, 1.6), 6)]
rocks = [_world.facet_rock(f"mass{i}", mat, size, seed=seed, detail=1, roughness=0.3, palette=WARM, at=at)
         for i, (at, size, seed) in enumerate(masses)]
_kit.join("cliff_wall", rocks)
_world.finish()
