#pragma once
// A scene with one canvas, builders for rectangles and controls, and fingers that go through
// the same per-frame pointer list the input module fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace engine::test {

// Records what the dispatcher and bindings deliver to it.
class Recorder : public Component, public PointerHandler {
  KM_COMPONENT(Recorder, Component)
 public:
  std::vector<std::string> log;  // "down", "up", "click", "begin", "drag", "end", "Hit:<arg>"
  std::vector<PointerData> drags;
  PointerData lastBegin, lastEnd;
  void OnPointerDown(const PointerData&) override { log.push_back("down"); }
  void OnPointerUp(const PointerData&) override { log.push_back("up"); }
  void OnPointerClick(const PointerData&) override { log.push_back("click"); }
  void OnBeginDrag(const PointerData& e) override {
    log.push_back("begin");
    lastBegin = e;
  }
  void OnDrag(const PointerData& e) override {
    log.push_back("drag");
    drags.push_back(e);
  }
  void OnEndDrag(const PointerData& e) override {
    log.push_back("end");
    lastEnd = e;
  }
  void Hit() { log.push_back("Hit"); }
  void Count(int n) { log.push_back("Count:" + std::to_string(n)); }
  void Value(float v) { values.push_back(v); }
  std::vector<float> values;
};

// A bindable receiver without pointer handling (so it does not take presses).
class Target : public Component {
  KM_COMPONENT(Target, Component)
 public:
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Say(std::string s) { calls.push_back("Say:" + s); }
  void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
  void Value(float v) { calls.push_back("Value:" + std::to_string(v)); }
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A child rectangle: anchors, pivot, position and size in canvas units.
  GameObject* MakeRect(const std::string& name, GameObject* parent, vec2 anchorMin, vec2 anchorMax,
                       vec2 pivot, vec2 pos, vec2 size);
  // A centred rectangle of `size` at `pos` from the parent's centre with an Image.
  GameObject* Box(const std::string& name, GameObject* parent, vec2 pos, vec2 size);
  // Fingers: queued for the next frame, delivered by the same list the input module fills.
  void Finger(int id, PointerPhase phase, vec2 at) { pending_.push_back({id, phase, at}); }
  void Frame() { Engine::Get().Frame(1.0 / 60); }
  vec2 Centre(GameObject* go) { return PlaceObject(go).ScreenRect().center(); }
  bool Console(const std::string& line, std::string& out);

  GameObject* canvas = nullptr;

 private:
  std::vector<PointerEvent> pending_;
  int hook_ = 0;
};

}  // namespace engine::test
