/*
 * Plays named clips on one object by keeping one state per clip and blending the enabled ones
 * through a shared mixer. Binding comes first: it turns clip names into states when the scene's
 * fields load, or later from Awake or Start, and Advance does nothing until something is bound.
 * Play, CrossFade and Stop only change flags, times, weights and fade targets. The pose itself
 * changes when Advance steps the times, fires events and hands each state's wrapped time to the
 * mixer.
 */
#include "platform/animation/animation.h"

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

void Animation::Reflect(TypeBuilder<Animation>& t) {
  t.Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("wrapMode", &Animation::wrapMode)
      .Field("updateMode", &Animation::updateMode)
      .Method("Play", &Animation::CallPlay)
      .Method("CrossFade", &Animation::CallCrossFade)
      .Method("Stop", &Animation::CallStop)
      .Method("IsPlaying", &Animation::CallIsPlaying);
}
KM_REFLECT(Animation)

bool Animation::Bind(std::string& err) {
  const std::string where = "Animation on \"" + gameObject()->Path() + "\": ";
  WrapMode wm;
  if (!ParseWrapMode(wrapMode, wm))
    return err = where + "wrapMode \"" + wrapMode + "\" is not Default, Once, Loop, PingPong or ClampForever",
           bindFailed_ = true, false;
  if (updateMode != "Normal" && updateMode != "UnscaledTime")
    return err = where + "updateMode \"" + updateMode + "\" is not Normal or UnscaledTime",
           bindFailed_ = true, false;
  defaultWrap_ = wm;
  unscaled_ = updateMode == "UnscaledTime";
  // States and mixer are cleared together because each state stores an index into the mixer's
  // bindings.
  states_.clear();
  mixer_.Clear();
  std::vector<std::string> names = clips;
  // The default clip is appended only when the list lacks it, since AddClip refuses a second clip
  // of the same name.
  if (!clip.empty() && std::find(names.begin(), names.end(), clip) == names.end()) names.push_back(clip);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string why;
    auto c = Clips::Find(names[i], why);
    if (!c) return err = where + "clips/" + std::to_string(i) + ": " + why, bindFailed_ = true, false;
    if (!AddClip(c, why)) return err = where + why, bindFailed_ = true, false;
  }
  bound_ = true;
  bindFailed_ = false;
  return true;
}

bool Animation::AddClip(std::shared_ptr<const AnimationClip> c, std::string& err) {
  if (!c) return err = "no clip", false;
  if (GetState(c->name)) return err = "already holds a clip named \"" + c->name + "\"", false;
  // Binding comes before the state is made, so a clip that fails to bind leaves no state behind.
  int b = mixer_.Bind(c, gameObject(), err);
  if (b < 0) return false;
  auto s = std::make_unique<AnimationState>();
  s->name = c->name;
  s->clip = c;
  s->bound = b;
  // A wrap mode set in the clip wins over the player's default. If both say Default the state
  // keeps Default, which Advance plays as Once.
  s->wrapMode = c->wrapMode != WrapMode::Default ? c->wrapMode : defaultWrap_;
  states_.push_back(std::move(s));
  bound_ = true;
  return true;
}

bool Animation::OnFieldsLoaded(std::string& err) { return Bind(err); }

void Animation::Awake() {
  // A failed Bind has already reported its error, so it is not tried again here.
  if (bound_ || bindFailed_) return;
  std::string err;
  if (!Bind(err)) KM_ERROR(err);
}

void Animation::OnEnable() {
  AnimationSystem::Add(this);
  if (playAutomatically && !clip.empty() && GetState(clip)) Play(clip);
}

void Animation::Start() {
  // Tests for empty states rather than bound_, because Awake on a component with no clips listed
  // yet binds successfully with zero states.
  if (states_.empty() && (!clips.empty() || !clip.empty()) && !bindFailed_) {
    std::string err;
    if (!Bind(err)) KM_ERROR(err);
  }
  // The isPlaying check keeps a clip started earlier, by OnEnable or by game code, from being
  // replaced.
  if (playAutomatically && !isPlaying() && !clip.empty() && GetState(clip)) Play(clip);
}

void Animation::OnDisable() { AnimationSystem::Remove(this); }

AnimationState* Animation::GetState(const std::string& name) {
  for (auto& s : states_)
    if (s->name == name) return s.get();
  // A model clip's full name ("soldier_clips@walk") finds its state ("walk").
  if (const size_t at = name.find('@'); at != std::string::npos) {
    const std::string_view part = std::string_view(name).substr(at + 1);
    for (auto& s : states_)
      if (s->name == part) return s.get();
  }
  return nullptr;
}

AnimationState* Animation::Resolve(const std::string& name, const char* op) {
  const std::string& n = name.empty() ? clip : name;
  AnimationState* s = GetState(n);
  if (!s) KM_ERROR("Animation." << op << " on \"" << gameObject()->Path() << "\": no clip \"" << n << "\"");
  return s;
}

void Animation::StopState(AnimationState& s) {
  s.enabled = false;
  s.time = 0;
  s.weight = 0;
  s.fadeTarget = -1;
}

// Leaves the weight to the caller: Play sets it to 1, CrossFade to 0.
void Animation::StartState(AnimationState& s) {
  s.enabled = true;
  s.time = 0;
  s.fadeTarget = -1;
}

bool Animation::Play(const std::string& name) {
  AnimationState* s = Resolve(name, "Play");
  if (!s) return false;
  for (auto& o : states_)
    if (o.get() != s && o->layer == s->layer && o->enabled) StopState(*o);
  if (!s->enabled) StartState(*s);
  s->weight = 1;
  s->fadeTarget = -1;
  return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
  // Written as a negation so that NaN also falls back to Play, along with zero and negative
  // lengths that would spoil the division below.
  if (!(fadeLength > 0)) return Play(name);
  AnimationState* s = Resolve(name, "CrossFade");
  if (!s) return false;
  // A clip that is already enabled keeps its time and weight. One caught at weight 0.5 with a
  // fadeLength of 0.4 rises at 2.5 per second and is full after 0.2 seconds.
  if (!s->enabled) {
    StartState(*s);
    s->weight = 0;
  }
  s->fadeTarget = 1;
  s->fadeRate = 1 / fadeLength;
  for (auto& o : states_)
    if (o.get() != s && o->layer == s->layer && o->enabled) {
      o->fadeTarget = 0;
      o->fadeRate = 1 / fadeLength;
    }
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) StopState(*s);
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = Resolve(name, "Stop")) StopState(*s);
}

void Animation::Rewind(const std::string& name) {
  for (auto& s : states_)
    if (name.empty() || s->name == name) s->time = 0;
}

bool Animation::IsPlaying(const std::string& name) const {
  if (name.empty()) return isPlaying();
  for (auto& s : states_)
    if (s->name == name) return s->enabled;
  return false;
}

bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s->enabled) return true;
  return false;
}

void Animation::SetWrapMode(WrapMode mode) {
  // Overrides the modes that came from the clips too, and updates the text field so a later Bind
  // parses the same default.
  defaultWrap_ = mode;
  wrapMode = WrapModeName(mode);
  for (auto& s : states_) s->wrapMode = mode;
}

void Animation::Advance(double scaledDt, double unscaledDt) {
  if (!bound_) return;
  float dt = float(unscaled_ ? unscaledDt : scaledDt);
  mixer_.Begin();
  // By index: an event may add clips to this player.
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = *states_[i];
    if (!s.enabled) continue;
    // Events fire for the stretch played this frame; a time set by hand jumps without them.
    float from = s.time;
    s.time += dt * s.speed;
    if (s.fadeTarget >= 0) {
      float step = s.fadeRate * dt;
      // Snaps to the target once the rest fits in one step, so the weight cannot overshoot. At
      // rate 4 and dt 0.1 the weight goes 0, 0.4, 0.8, then exactly 1.
      if (std::abs(s.fadeTarget - s.weight) <= step) {
        s.weight = s.fadeTarget;
        s.fadeTarget = -1;
        if (s.weight <= 0) {
          StopState(s);
          continue;
        }
      } else {
        s.weight += s.fadeTarget > s.weight ? step : -step;
      }
    }
    mixer_.FireSpan(s.bound, from, s.time, s.wrapMode == WrapMode::Default ? WrapMode::Once : s.wrapMode);
    // An event fired just above may have stopped this very state, which must then add nothing to
    // the pose.
    if (!s.enabled) continue;
    const float L = s.length();
    WrapMode wm = s.wrapMode == WrapMode::Default ? WrapMode::Once : s.wrapMode;
    float t = s.time;
    bool finished = false;
    if (L <= 0) {
      t = 0;
      finished = wm == WrapMode::Once;
    } else if (wm == WrapMode::Loop) {
      // fmod keeps the sign, so with a negative speed a time of -0.25 in a 1 second clip becomes
      // 0.75.
      t = std::fmod(s.time, L);
      if (t < 0) t += L;
    } else if (wm == WrapMode::PingPong) {
      // Odd passes run backwards. For a 2 second clip, time 2.5 gives k = 1 and t = 0.5, which is
      // mirrored to 1.5.
      double k = std::floor(s.time / L);
      t = s.time - float(k * L);
      if (int64_t(k) & 1) t = L - t;
    } else {
      t = std::clamp(s.time, 0.f, L);
      finished = wm == WrapMode::Once && s.time >= L;
    }
    mixer_.Add(s.bound, t, s.weight, s.layer);
    // A clip played once lands on its last frame, then stops.
    if (finished) StopState(s);
  }
  mixer_.Apply();
}

}  // namespace engine
