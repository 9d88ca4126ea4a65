#pragma once
// The state-machine animation player: a controller asset (assets/animators/<name>.json) of
// states that play clips, parameters the game sets, and transitions between states on those
// parameters. The soldier's controller, for example, walks on "Walk" and shoots on "Attacking".
//
// Advances in the Animate phase (order 0): transitions are checked after the game's Update, so
// a trigger set in Update takes effect in the same frame. Disabling the component freezes it;
// enabling it again starts over in the default state (parameters keep their values).
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/pose_mixer.h"
#include "platform/core/component.h"

namespace engine {

class Animator : public Component {
  KM_COMPONENT(Animator, Component)
 public:
  // Scene fields.
  std::string controller;             // controller asset name
  std::string updateMode = "Normal";  // "Normal" (scaled time) or "UnscaledTime"
  float speed = 1;                    // playback rate of every state

  // Swaps the controller by name and starts in its default state. Parameters that exist in
  // both controllers with the same type keep their values. False (error logged) when the
  // controller cannot be loaded or bound; the old one keeps playing then. Called from an
  // animation event of this player, the swap happens at the end of its frame step.
  bool SetController(const std::string& name);
  const std::string& runtimeAnimatorController() const { return controller; }

  // Parameters. An unknown name or a name of another type is logged once and ignored.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);  // stays set until a transition consumes it
  void ResetTrigger(const std::string& name);
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps straight to a state, from its start; false for an unknown state.
  bool Play(const std::string& stateName);
  // The state playing (the source while a transition runs); "" without a controller.
  const std::string& currentStateName() const;
  // Time in the current state over its clip's length; 1.5 = halfway through a loop's 2nd pass.
  float normalizedTime() const;
  bool IsInTransition() const { return next_ >= 0; }
  const AnimatorController* controllerAsset() const { return ctrl_.get(); }

  bool OnFieldsLoaded(std::string& err) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;  // loads a controller named after the component was added in code
  void OnDisable() override;

  // Advances by this frame's time and writes the pose: the Animate phase calls it.
  void Advance(double scaledDt, double unscaledDt);

 private:
  bool Load(const std::string& name, std::string& err);
  int Param(const std::string& name, ParamType type, const char* op) const;
  bool Holds(const AnimatorCondition& c) const;
  void EvaluateTransitions(bool anyOnly);
  void BeginTransition(int to, float duration);
  float SampleTime(int state, float t) const;
  float Normalized(int state, float t) const;
  void Restart();
  void CallSetTrigger(std::string n) { SetTrigger(n); }
  void CallResetTrigger(std::string n) { ResetTrigger(n); }
  bool CallPlay(std::string n) { return Play(n); }
  bool CallSetController(std::string n) { return SetController(n); }
  std::string CallCurrentState() { return currentStateName(); }
  float CallNormalizedTime() { return normalizedTime(); }

  std::shared_ptr<const AnimatorController> ctrl_;
  PoseMixer mixer_;
  std::vector<int> bound_;     // mixer index of each state's clip
  std::vector<float> params_;  // bools and triggers as 0/1, ints as whole numbers
  int cur_ = -1, next_ = -1;
  float curTime_ = 0, nextTime_ = 0;  // seconds of clip time
  float transElapsed_ = 0, transDuration_ = 0;
  bool unscaled_ = false, failed_ = false, ticking_ = false;
  std::string pending_;  // a swap asked for during this player's own step
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
