#pragma once
// On-screen diagnostics a scene can carry: the water demo panel (FrameCount: frames per second
// over an interval, sliders for the sun's colour and the water material), a smoothed frame-time
// read-out (FPSDisplay) and an interval-averaged frame-rate counter (FPS). Nothing else refers
// to them; each acts only on what it is given or finds in the scene.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "render/mirror_reflection.h"

namespace engine {
class Text;
}

namespace game {

class FrameCount : public engine::Component {
  KM_COMPONENT(FrameCount, engine::Component)
 public:
  engine::Ref<engine::Light> directLight;
  engine::Ref<MirrorReflection> mirrorReflection;  // the first one in the scene, found on waking
  engine::MaterialRef oceanMat;                    // unset: the mirror's water material
  float frameCount = 0;
  int lastFrameCount = 0, currenFrameCount = 0;
  float intevalTime = 1;
  engine::Color lightColor{1, 1, 1, 1};
  float labelFontSize = 25;
  engine::Color labelColor{1, 1, 1, 1};
  float reflectionIntensity = 0.3f;
  float shoreLineIntensity = 4.8f;
  float alpha = 0.7f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  // Frames since the last measurement over the interval (the first one counts from the start).
  void GetFrameCount();
  // The panel's rows, top to bottom; called once a frame while the debug panels draw.
  void DrawPanel();

 private:
  int panel_ = -1;
};

class FPSDisplay : public engine::Component {
  KM_COMPONENT(FPSDisplay, engine::Component)
 public:
  float deltaTime = 0;  // smoothed frame time, seconds
  void Update() override;
  void LateUpdate() override;  // writes the text on this object

 private:
  engine::Ref<engine::Text> text_;
};

class FPS : public engine::Component {
  KM_COMPONENT(FPS, engine::Component)
 public:
  float updateInterval = 0.5f;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Text> text_;
};

// "16.7 ms (60 fps)" for a frame time in seconds; no frame rate while time stands still.
void FormatFrameTime(char* out, int size, float seconds);

}  // namespace game
