#pragma once
// Binds clips to an object's hierarchy and blends their samples into it. Shared by the legacy
// Animation player and the Animator state machine: both collect (clip, time, weight, layer)
// contributions each frame and hand them here.
//
// Blending: layers from the highest down; within a layer the weights add up (normalised when
// they pass 1); a layer takes its share of what the layers above left over, so a higher layer
// at full weight overrides everything below. Rotations blend as quaternions; bools and step
// curves take the value with the largest weight. A property no contribution animates is left
// alone, and a value equal to the one written last time is not written again.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/core/game_object.h"

namespace engine {

class PoseMixer {
 public:
  // Resolves the clip's curve paths and properties under `root` and its event names on
  // `root`'s components. Returns the bound index, or -1 with `err` naming the clip, the curve
  // or event index and what is missing. Not during Apply.
  int Bind(std::shared_ptr<const AnimationClip> clip, GameObject* root, std::string& err);
  void Clear();

  size_t boundCount() const { return bound_.size(); }
  const AnimationClip& clip(int bound) const { return *bound_[size_t(bound)].clip; }

  // Per frame: Begin, Add for every playing clip, then Apply. Add never allocates once the
  // mixer has seen as many contributions as it gets now.
  void Begin() { contributions_.clear(); }
  void Add(int bound, float clipTime, float weight, int layer);
  // Blends and writes. Skips the whole pass when the contributions equal last frame's.
  void Apply();
  // Forces the next Apply to sample and write even when nothing changed (after a rebind).
  void Invalidate() { lastValid_ = false; }

  // Calls the bound clip's events whose time lies in [from, to) of clip time, and those at
  // exactly the clip's end when `includeEnd`. Calls go to components that still exist.
  void FireEvents(int bound, float from, float to, bool includeEnd);
  // Calls the events of the stretch [from, to) of a player's unwrapped time: a loop or
  // ping-pong fires each pass it crossed (at most a few when a long frame skips many), a clip
  // that ends fires its end events once. Nothing fires when time stands still or runs back.
  void FireSpan(int bound, float from, float to, WrapMode wrap);

 private:
  enum class Kind { Position, Rotation, Scale, Active, Field };
  struct Channel {
    Kind kind;
    Ref<GameObject> object;
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    int dim = 3;
    bool isBool = false;
    bool isInt = false;
    Json scratch;  // the value in the field's JSON shape, rewritten in place
    float last[4] = {0, 0, 0, 0};
    bool written = false;
    // Accumulation for the current Apply.
    float acc[4];
    quat accQ;
    float total, bestWeight, best[4];
    bool bestIsQuat = false;  // best holds a (w, x, y, z) key, not Euler degrees
  };
  struct Target {
    Ref<Component> component;
    const MethodInfo* method;
  };
  struct Bound {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<int> channelOfCurve;
    std::vector<std::vector<Target>> eventTargets;
  };
  struct Contribution {
    int bound;
    float time, weight;
    int layer;
    bool operator==(const Contribution&) const = default;
  };

  int FindOrAddChannel(Kind kind, GameObject* obj, Component* comp, const FieldInfo* field, int dim,
                       bool isBool, bool isInt, const Json& shape);
  void Accumulate(Channel& ch, const AnimationCurve& curve, float t, float w);
  void Write(Channel& ch);

  std::vector<Channel> channels_;
  std::vector<Bound> bound_;
  std::vector<Contribution> contributions_, last_;
  bool lastValid_ = false;
};

}  // namespace engine
