#pragma once
// Shared set-up for the animation tests: a small rig built in code and a receiver component
// with the kinds of fields and methods clips drive.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace engine {

class AnimReceiver : public Component {
  KM_COMPONENT(AnimReceiver, Component)
 public:
  float shake = 0;
  vec2 anchoredPosition{0, 0};
  bool glowing = false;
  int steps = 0, lastStep = 0, hits = 0;
  void Footstep(int foot) {
    ++steps;
    lastStep = foot;
  }
  void Hit() { ++hits; }
};

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("Test", 0));
    root = GameObject::Create("Soldier");
    hips = GameObject::Create("Hips");
    hips->transform().SetParent(&root->transform(), false);
    leg = GameObject::Create("LegL");
    leg->transform().SetParent(&hips->transform(), false);
    receiver = root->AddComponent<AnimReceiver>();
  }
  void TearDown() override {
    Engine::Get().Shutdown();
    Clips::Clear();
    Time::Reset();
  }
  // Frames of 1/100 s (exact in binary-ish steps are not needed: tests allow a small slack).
  void Run(double seconds, double frame = 0.01) {
    int n = int(seconds / frame + 0.5);
    for (int i = 0; i < n; ++i) Engine::Get().Frame(frame);
  }
  // A clip moving the hips along x from `x0` to `x1` over `length` seconds.
  static std::shared_ptr<AnimationClip> Slide(const std::string& name, float length, float x0, float x1,
                                              WrapMode wrap = WrapMode::Default) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = wrap;
    c->AddCurve("Hips", CurveProperty::LocalPosition, 3, {{0, x0, 0, 0}, {length, x1, 0, 0}});
    Clips::Add(c);
    return c;
  }
  Animation* MakePlayer(std::initializer_list<std::string> names) {
    auto* a = root->AddComponent<Animation>();
    a->clips = names;
    a->playAutomatically = false;
    std::string err;
    EXPECT_TRUE(a->Bind(err)) << err;
    return a;
  }
  float HipsX() const { return hips->transform().localPosition().x; }

  GameObject *root = nullptr, *hips = nullptr, *leg = nullptr;
  AnimReceiver* receiver = nullptr;
};

}  // namespace engine
