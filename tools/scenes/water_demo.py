"""Writes assets/scenes/water-demo.json: the island's lake seen up close with the water panel
(sun colour, water material, reflection on and off) and both frame-rate read-outs."""
from scenegen import *

camera = node("Main Camera", [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 400},
                              {"type": "AudioListener"}],
              tag="MainCamera", position=[6, 5.5, 8], rotation=[9, 12, 0])

# Something bright over the water, so the reflection is easy to judge.
marker = node("Red Marker", [{"type": "MeshRenderer", "mesh": "box", "size": [1.2, 1.2, 1.2],
                              "material": {"shader": "Lit", "color": "#d9523b"}}],
              position=[14, 3.2, 24])

readouts = canvas("Diagnostics", [
    node("Frame Time", [rect((1, 1), pos=(-170, -30), size=(320, 40)),
                        text("", 24, align="middleRight"), {"type": "FPSDisplay"}]),
    node("Frame Rate", [rect((1, 1), pos=(-170, -70), size=(320, 40)),
                        text("", 24, align="middleRight"), {"type": "FPS"}]),
])

doc = {
    "statics": {"RenderSettings": {"skybox": "Day", "fog": True, "fogMode": "ExponentialSquared",
                                   "fogDensity": 0.006, "fogColor": "#c4d3df"}},
    "objects": [
        camera,
        {"include": "levels/island.json"},
        marker,
        node("Water Panel", [{"type": "FrameCount",
                              "directLight": {"path": "Island/Sun", "component": "Light"}}]),
        readouts,
    ],
}
save("scenes/water-demo.json", doc,
     comment="The water panel and frame-rate read-outs over the island's lake. Written by tools/scenes/water_demo.py.")
