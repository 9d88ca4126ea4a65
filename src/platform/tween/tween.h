#pragma once
// Tweens: move an object along one world axis from or to a coordinate over a duration, then
// call a method. The slide-in and slide-out of the game's dialog panels are built on it.
//
// Positions are world-space coordinates. Screen-overlay interface objects move in pixels once the
// interface toolkit has installed its position access (SetPositionAccess). Only the named axis is written
// each frame; the other two stay whatever they are, so other code may move them meanwhile. Tweens advance in
// the Animate phase (order 10) in scaled time unless asked to ignore the time scale; a time scale of 0
// freezes them.
#include <cstdint>
#include <string>

#include "platform/core/math.h"
#include "platform/core/method_call.h"
#include "platform/core/reflection.h"

namespace engine {

class GameObject;

// Which world axis a tween moves.
enum class Axis { X, Y, Z };

// Easing curves. OutCubic (1 - (1 - t)^3) is the library default: quick start, gentle landing.
enum class Ease { Linear, OutCubic, InOutCubic, OutQuad };

// What runs once when a tween ends by reaching its coordinate. Code gives a typed `call`
// (`CompletionCall{.call = {this, &Panel::Hide}}`); a name (`method`, called on every component
// of `target` that has it) is for names that come as data, and is checked when the tween
// starts. Null target = the moved object; no call and an empty method = nothing.
struct CompletionCall {
  GameObject* target = nullptr;
  std::string method;
  Json arg;  // null for methods without an argument
  MethodCall call;
};

// Optional settings of one tween.
struct TweenOptions {
  double delay = 0;              // seconds before the move starts (same clock as the tween)
  Ease ease = Ease::OutCubic;    // curve of the move
  bool ignoreTimeScale = false;  // true: real time, keeps moving while the game is paused
};

// How tweens read and write an object's world position. The interface toolkit can install one
// so that panels on a screen-overlay canvas (whose place comes from their rectangle, not their
// Transform) move in screen pixels. `get` returns false for objects it does not handle; those
// move through their Transform.
struct TweenPositionAccess {
  bool (*get)(GameObject* obj, vec3& worldPosition) = nullptr;
  void (*set)(GameObject* obj, const vec3& worldPosition) = nullptr;
};

// Static front of the tween library. Not thread-safe: main thread only, like the whole game.
class Tween {
 public:
  // Moves `obj` on `axis` from `value` to where it stands now. The object jumps to `value` at
  // once (also during a delay), so a panel never flashes at its resting place. Returns an id
  // (0 when the request is refused: null object, negative duration or an unknown method).
  static uint32_t MoveFrom(GameObject* obj, Axis axis, float value, float duration,
                           const CompletionCall& onComplete = {}, const TweenOptions& options = {});
  // Moves `obj` on `axis` from where it stands when the move starts (after the delay) to `value`.
  static uint32_t MoveTo(GameObject* obj, Axis axis, float value, float duration,
                         const CompletionCall& onComplete = {}, const TweenOptions& options = {});
  // Ends every tween of `obj` where it is, without completion calls. Returns how many ended.
  static int Stop(GameObject* obj);
  // Ends one tween by id without its completion call; false when it is not running.
  static bool Stop(uint32_t id);
  static bool IsTweening(const GameObject* obj);
  // Tweens waiting or moving now.
  static int Count();
  // Ends all tweens at once without calls (tests, scene changes).
  static void Clear();
  // Installs (or, with an empty one, removes) the position access for interface objects.
  static void SetPositionAccess(const TweenPositionAccess& access);
  // The curve value of `ease` at `t` in [0, 1]; exact 0 at 0 and exact 1 at 1.
  static float Evaluate(Ease ease, float t);
};

}  // namespace engine
