#pragma once
// Turning the view. LookController sits on the camera rig (the parent of the player camera):
// its yaw and pitch values are what the player aims for; every frame they are clamped to the
// limits and the rig turns smoothly toward them, and the player object turns with the yaw so
// that walking follows the view.
//
// Anything may move the values: the touch relay adds drag steps, a desktop mapping adds mouse
// motion. Yaw grows to the right, pitch grows upward (degrees). If something else turns the rig
// or the player object (a spawn marker, an automatic walk), the controller takes that facing
// over as its new yaw and pitch instead of snapping back.
//
// Touch events: the game's look relay raises LookTouchEvents (a screen position in pixels,
// origin bottom-left); the controller sets touchMoving on each move and clears it on the end.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace engine {

struct LookTouchEvents {
  static inline Event<vec2> onTouchBeginEvent;
  static inline Event<vec2> onTouchMovEvent;
  static inline Event<vec2> onTouchEndEvent;
};

class LookController : public Component {
  KM_COMPONENT(LookController, Component)
 public:
  float yaw = 0;                      // degrees, grows to the right
  float pitch = 0;                    // degrees, grows upward
  float roll = 0;                     // degrees of tilt of the rig (the player's fall when dying)
  float minYaw = -360, maxYaw = 360;  // a span of 720 or more means no yaw limit
  float minPitch = -80, maxPitch = 80;
  float smoothing = 0.04f;  // seconds to close most of the gap; 0 turns at once
  // Limits per level: entries of (minYaw, maxYaw, minPitch, maxPitch); see ApplyLevelLimits.
  std::vector<vec4> levelLimits;
  Ref<GameObject> playerObj;  // turned with the yaw; the rig's parent's player when empty
  bool touchMoving = false;   // a look drag is moving
  bool thirdPerson = false;   // an orbit view is active (the first-person camera clears it)
  bool lookEnabled = true;    // false freezes the values (death, cut scenes)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // Adds a turn in degrees (yaw right, pitch up), clamped to the limits.
  void AddLook(float yawDelta, float pitchDelta);
  // Sets the limits now; the current values are clamped into them.
  void SetLimits(const vec4& yawPitchLimits);
  // Applies entry `level` of levelLimits (nothing when there is none).
  void ApplyLevelLimits(int level);
  // Points the view at yaw/pitch at once, without smoothing.
  void SnapTo(float yawDegrees, float pitchDegrees);
  // How far the view turned this frame, degrees (for sway and roll).
  vec2 lookDelta() const { return delta_; }

  void OnTouchBegin(vec2 p);
  void OnTouchMoved(vec2 p);
  void OnTouchEnd(vec2 p);

 private:
  void Clamp();
  void Apply(bool instant);
  void AdoptOutsideTurns();

  float shownYaw_ = 0, shownPitch_ = 0;
  quat wroteRig_{1, 0, 0, 0}, wrotePlayer_{1, 0, 0, 0};
  bool wrote_ = false;
  vec2 delta_{0};
};

}  // namespace engine
