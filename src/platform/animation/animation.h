#pragma once
// The legacy clip player: a set of named clips on one object, played, cross-faded and stopped
// by name. Each clip has a state (speed, wrap mode, layer, weight, time). States on the same
// layer blend while a cross-fade runs; a higher layer overrides the ones below.
//
//   auto* anim = soldier->GetComponent<Animation>();
//   anim->GetState("run")->speed = 1.5f;
//   anim->CrossFade("run");
//
// Advances in the Animate phase (order 0) with the scaled frame time, or the real frame time
// with updateMode "UnscaledTime" (interface animation that must run while the game is paused).
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/pose_mixer.h"
#include "platform/core/component.h"

namespace engine {

// Playback of one clip inside an Animation. Owned by the Animation; the pointer stays valid
// while the Animation lives.
struct AnimationState {
  std::string name;
  float speed = 1;  // clip seconds per second of frame time; 0 holds the pose
  WrapMode wrapMode = WrapMode::Default;
  int layer = 0;         // higher layers override lower ones
  float weight = 0;      // 0 to 1; set by Play and CrossFade, may be set by hand
  float time = 0;        // seconds from the start; keeps growing for loops
  bool enabled = false;  // playing

  float length() const { return clip ? clip->length : 0; }
  // time / length (1.5 = halfway through the second pass of a loop); 0 for an empty clip.
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }

 private:
  friend class Animation;
  std::shared_ptr<const AnimationClip> clip;
  int bound = -1;
  float fadeTarget = -1;  // < 0: no fade running
  float fadeRate = 0;     // weight per second
};

class Animation : public Component {
  KM_COMPONENT(Animation, Component)
 public:
  // Scene fields.
  std::vector<std::string> clips;     // clip asset names this player holds
  std::string clip;                   // the default clip (played automatically, Play(""))
  bool playAutomatically = true;      // play the default clip when enabled
  std::string wrapMode = "Default";   // for states whose clip says Default: Once, Loop, ...
  std::string updateMode = "Normal";  // "Normal" (scaled time) or "UnscaledTime"

  // Plays a clip at full weight and stops the others on its layer. A clip that is already
  // playing keeps its time; one that is not starts from 0. "" plays the default clip.
  // False (and an error in the log) for an unknown name.
  bool Play(const std::string& name = "");
  // Fades the clip in and the other clips on its layer out over `fadeLength` seconds.
  bool CrossFade(const std::string& name, float fadeLength = 0.3f);
  // Stops every clip (the pose stays where it is) and rewinds them.
  void Stop();
  void Stop(const std::string& name);
  // Sets the named clip's time back to 0 (all clips for "").
  void Rewind(const std::string& name = "");
  bool IsPlaying(const std::string& name) const;  // "" = any clip
  bool isPlaying() const;                         // any clip playing
  // The state of a clip by its name; a model clip's full name ("soldier_clips@walk") finds "walk".
  AnimationState* GetState(const std::string& name);
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }
  // Sets every state's wrap mode (and the player's default for clips added later).
  void SetWrapMode(WrapMode mode);

  // Adds a clip (a library clip or one built in code) under its own name. False with `err`
  // when it cannot be bound to this object. Not from inside this player's own events.
  bool AddClip(std::shared_ptr<const AnimationClip> c, std::string& err);
  // Loads the listed clips and binds them to this object; run by the scene loader, and on
  // Awake for objects built in code. Fails on a missing clip, child, field or event method.
  bool Bind(std::string& err);

  bool OnFieldsLoaded(std::string& err) override;
  void Awake() override;
  void OnEnable() override;
  // Binds clips listed after the component was added in code, then plays the default clip
  // when nothing plays yet.
  void Start() override;
  void OnDisable() override;

  // Advances by `dt` seconds and writes the pose: the Animate phase calls it.
  void Advance(double scaledDt, double unscaledDt);

 private:
  bool CallPlay(std::string name) { return Play(name); }
  bool CallCrossFade(std::string name) { return CrossFade(name); }
  void CallStop() { Stop(); }
  bool CallIsPlaying(std::string name) { return IsPlaying(name); }
  AnimationState* Resolve(const std::string& name, const char* op);
  void StopState(AnimationState& s);
  void StartState(AnimationState& s);

  std::vector<std::unique_ptr<AnimationState>> states_;
  PoseMixer mixer_;
  WrapMode defaultWrap_ = WrapMode::Default;
  bool unscaled_ = false;
  bool bound_ = false;
  bool bindFailed_ = false;
};

}  // namespace engine
