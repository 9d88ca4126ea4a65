/*
 * Runs a controller's state machine on one object and poses the object from the clips of its
 * states. Load binds every state's clip and sets up the parameter values, which the game then
 * changes through the setters. Each Advance moves the clip times, fires events, checks transitions
 * against the parameters and mixes one state, or two during a blend. cur_ and next_ index the
 * controller's states, so the controller must not change in the middle of a step; SetController
 * puts such a swap off until the end.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller)
      .Field("updateMode", &Animator::updateMode)
      .Field("speed", &Animator::speed)
      .Method("CurrentState", &Animator::CallCurrentState)
      .Method("NormalizedTime", &Animator::CallNormalizedTime)
      .Method("SetTrigger", &Animator::CallSetTrigger)
      .Method("ResetTrigger", &Animator::CallResetTrigger)
      .Method("Play", &Animator::CallPlay)
      .Method("SetController", &Animator::CallSetController);
}
KM_REFLECT(Animator)

bool Animator::Load(const std::string& name, std::string& err) {
  const std::string where = "Animator on \"" + gameObject()->Path() + "\": ";
  if (updateMode != "Normal" && updateMode != "UnscaledTime")
    return err = where + "updateMode \"" + updateMode + "\" is not Normal or UnscaledTime", false;
  auto c = AnimatorControllers::Find(name, err);
  if (!c) return err = where + err, false;
  // Bind into a fresh mixer first, so a controller that does not fit leaves the old one running.
  PoseMixer mixer;
  std::vector<int> bound;
  for (auto& s : c->states) {
    std::string why;
    // Bound in state order, one binding per state even when two share a clip, so bound_[i] belongs
    // to state i.
    int b = mixer.Bind(s.clip, gameObject(), why);
    if (b < 0) return err = where + "controller \"" + name + "\" state \"" + s.name + "\": " + why, false;
    bound.push_back(b);
  }
  std::vector<float> params;
  for (auto& p : c->parameters) {
    float v = p.defaultFloat;
    // ctrl_ and params_ are still the old pair here. The type has to match because all values are
    // stored as floats: an old Int 3 must not turn up as a Bool.
    if (ctrl_) {
      int old = ctrl_->FindParameter(p.name);
      if (old >= 0 && ctrl_->parameters[size_t(old)].type == p.type) v = params_[size_t(old)];
    }
    params.push_back(v);
  }
  // Nothing from here on can fail, so the old controller is replaced as a whole or not at all.
  // Restart comes last, since it reads the new default state and invalidates the new mixer.
  ctrl_ = std::move(c);
  mixer_ = std::move(mixer);
  bound_ = std::move(bound);
  params_ = std::move(params);
  // name may be a reference to this very field, as when Awake calls Load; assigning a string to
  // itself leaves it unchanged.
  controller = name;
  unscaled_ = updateMode == "UnscaledTime";
  failed_ = false;
  Restart();
  return true;
}

bool Animator::SetController(const std::string& name) {
  // True here means only that the swap is queued; if loading fails later, that is just logged. A
  // second request in the same step replaces the first.
  if (ticking_) {
    pending_ = name;
    return true;
  }
  std::string err;
  if (!Load(name, err)) {
    KM_ERROR(err);
    return false;
  }
  return true;
}

bool Animator::OnFieldsLoaded(std::string& err) {
  // No controller is not an error, as code may name one later.
  if (controller.empty()) return true;
  if (!Load(controller, err)) {
    // Keeps Awake and Start from loading again and repeating the error.
    failed_ = true;
    return false;
  }
  return true;
}

void Animator::Awake() {
  if (ctrl_ || failed_ || controller.empty()) return;
  std::string err;
  if (!Load(controller, err)) {
    failed_ = true;
    KM_ERROR(err);
  }
}

void Animator::OnEnable() {
  AnimationSystem::Add(this);
  // With no controller loaded yet this leaves cur_ at -1, and Advance does nothing until a Load
  // succeeds.
  Restart();
}

void Animator::Start() {
  if (ctrl_ || failed_ || controller.empty()) return;
  std::string err;
  if (!Load(controller, err)) {
    failed_ = true;
    KM_ERROR(err);
  }
}

void Animator::OnDisable() { AnimationSystem::Remove(this); }

void Animator::Restart() {
  cur_ = ctrl_ ? ctrl_->defaultState : -1;
  next_ = -1;
  curTime_ = nextTime_ = transElapsed_ = transDuration_ = 0;
  mixer_.Invalidate();
}

// Gives the index into params_, or -1 when the name or type does not match; setters then do
// nothing and getters return false or 0.
int Animator::Param(const std::string& name, ParamType type, const char* op) const {
  if (ctrl_) {
    int i = ctrl_->FindParameter(name);
    if (i >= 0 && ctrl_->parameters[size_t(i)].type == type) return i;
  }
  // Once per name: the game sets parameters every frame and one mistake must not flood the log.
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.push_back(name);
    KM_WARN("Animator." << op << " on \"" << gameObject()->Path() << "\": controller \"" << controller
                        << "\" has no parameter \"" << name << "\" of that type");
  }
  return -1;
}

void Animator::SetBool(const std::string& n, bool v) {
  if (int i = Param(n, ParamType::Bool, "SetBool"); i >= 0) params_[size_t(i)] = v ? 1.f : 0.f;
}
bool Animator::GetBool(const std::string& n) const {
  int i = Param(n, ParamType::Bool, "GetBool");
  return i >= 0 && params_[size_t(i)] != 0;
}
void Animator::SetTrigger(const std::string& n) {
  if (int i = Param(n, ParamType::Trigger, "SetTrigger"); i >= 0) params_[size_t(i)] = 1;
}
void Animator::ResetTrigger(const std::string& n) {
  if (int i = Param(n, ParamType::Trigger, "ResetTrigger"); i >= 0) params_[size_t(i)] = 0;
}
void Animator::SetFloat(const std::string& n, float v) {
  if (int i = Param(n, ParamType::Float, "SetFloat"); i >= 0) params_[size_t(i)] = v;
}
float Animator::GetFloat(const std::string& n) const {
  int i = Param(n, ParamType::Float, "GetFloat");
  return i >= 0 ? params_[size_t(i)] : 0.f;
}
void Animator::SetInteger(const std::string& n, int v) {
  // A float holds whole numbers exactly up to 16,777,216; larger values may be rounded.
  if (int i = Param(n, ParamType::Int, "SetInteger"); i >= 0) params_[size_t(i)] = float(v);
}
int Animator::GetInteger(const std::string& n) const {
  int i = Param(n, ParamType::Int, "GetInteger");
  return i >= 0 ? int(params_[size_t(i)]) : 0;
}
bool Animator::HasParameter(const std::string& n) const { return ctrl_ && ctrl_->FindParameter(n) >= 0; }

bool Animator::Play(const std::string& stateName) {
  int s = ctrl_ ? ctrl_->FindState(stateName) : -1;
  if (s < 0) {
    KM_ERROR("Animator.Play on \"" << gameObject()->Path() << "\": no state \"" << stateName << "\"");
    return false;
  }
  // Drops a running blend without finishing it. Parameters stay as they are, so a transition that
  // already holds can leave this state at the next check.
  cur_ = s;
  next_ = -1;
  curTime_ = 0;
  return true;
}

const std::string& Animator::currentStateName() const {
  // Static, because the function returns a reference and needs an empty string that outlives the
  // call.
  static const std::string kNone;
  return ctrl_ && cur_ >= 0 ? ctrl_->states[size_t(cur_)].name : kNone;
}

// Not wrapped, so 3 s into a 2 s loop is 1.5, and an exit time of 1.5 waits for the second pass.
// An empty clip counts as finished.
float Animator::Normalized(int state, float t) const {
  float L = ctrl_->states[size_t(state)].clip->length;
  return L > 0 ? t / L : 1.f;
}

float Animator::normalizedTime() const { return ctrl_ && cur_ >= 0 ? Normalized(cur_, curTime_) : 0.f; }

float Animator::SampleTime(int state, float t) const {
  const AnimatorStateDef& s = ctrl_->states[size_t(state)];
  float L = s.clip->length;
  if (L <= 0) return 0;
  // At 5 s in a 2 s clip, a looping state samples 1 s and any other holds the end at 2 s. Negative
  // times in a loop count back from its end.
  if (s.loop) {
    float r = std::fmod(t, L);
    return r < 0 ? r + L : r;
  }
  return std::clamp(t, 0.f, L);
}

bool Animator::Holds(const AnimatorCondition& c) const {
  float v = params_[size_t(c.param)];
  switch (c.mode) {
    case ConditionMode::If:
      return v != 0;
    case ConditionMode::IfNot:
      return v == 0;
    case ConditionMode::Greater:
      return v > c.value;
    case ConditionMode::Less:
      return v < c.value;
    case ConditionMode::Equals:
      return v == c.value;
    case ConditionMode::NotEquals:
      return v != c.value;
  }
  return false;
}

void Animator::BeginTransition(int to, float duration) {
  // A cut without a blend. It also means that a blend started here has a duration above zero,
  // which Advance divides by.
  if (duration <= 0) {
    cur_ = to;
    curTime_ = 0;
    next_ = -1;
    return;
  }
  next_ = to;
  nextTime_ = 0;
  transElapsed_ = 0;
  transDuration_ = duration;
}

// Any-state transitions come first in the controller's list, then the current state's own, each
// in file order; the first whose conditions all hold is taken and consumes its triggers. While a
// transition runs only any-state transitions are looked at, so a death can cut a walk-to-run
// blend short.
void Animator::EvaluateTransitions(bool anyOnly) {
  for (const AnimatorTransition& t : ctrl_->transitions) {
    // A negative from marks an any-state transition.
    if (t.from >= 0 && (anyOnly || t.from != cur_)) continue;
    // Without this, a condition that stays true, such as a Bool, would restart its target state
    // every frame.
    if (t.from < 0 && (t.to == cur_ || t.to == next_)) continue;
    if (t.hasExitTime && Normalized(cur_, curTime_) < t.exitTime) continue;
    // Starts true, so a transition without conditions is taken as soon as its exit time allows.
    bool ok = true;
    for (const AnimatorCondition& c : t.conditions) ok = ok && Holds(c);
    if (!ok) continue;
    // Triggers are cleared only once all conditions hold; one that waits for a second condition
    // stays set for later frames.
    for (const AnimatorCondition& c : t.conditions)
      if (ctrl_->parameters[size_t(c.param)].type == ParamType::Trigger) params_[size_t(c.param)] = 0;
    // If walk is blending into run when death cuts in, run carries on from its own time as the
    // source and walk drops out at once.
    if (next_ >= 0) {  // interrupting: the blend's target becomes the source
      cur_ = next_;
      curTime_ = nextTime_;
      next_ = -1;
    }
    BeginTransition(t.to, t.duration);
    return;
  }
}

void Animator::Advance(double scaledDt, double unscaledDt) {
  if (!ctrl_ || cur_ < 0) return;
  ticking_ = true;
  // The player's speed scales blends as well as clips: at speed 2 a 0.3 s blend takes 0.15 s. A
  // state's own speed affects only its clip.
  float dt = float((unscaled_ ? unscaledDt : scaledDt) * speed);
  auto wrapOf = [&](int s) {
    return ctrl_->states[size_t(s)].loop ? WrapMode::Loop : WrapMode::ClampForever;
  };

  float from = curTime_;
  curTime_ += dt * ctrl_->states[size_t(cur_)].speed;
  // Comes before the transition check, so events in the stretch just played still fire when this
  // step leaves the state.
  mixer_.FireSpan(bound_[size_t(cur_)], from, curTime_, wrapOf(cur_));
  if (next_ >= 0) {
    float nf = nextTime_;
    nextTime_ += dt * ctrl_->states[size_t(next_)].speed;
    mixer_.FireSpan(bound_[size_t(next_)], nf, nextTime_, wrapOf(next_));
    transElapsed_ += dt;
    if (transElapsed_ >= transDuration_) {
      cur_ = next_;
      curTime_ = nextTime_;
      next_ = -1;
    }
  }
  // An event may have swapped the controller or jumped to a state: all indices stay valid
  // because swaps wait for the end of this step.
  EvaluateTransitions(next_ >= 0);

  mixer_.Begin();
  if (next_ >= 0) {
    // The weights add up to 1: 0.1 s into a 0.4 s blend the source has 0.75 and the target 0.25. A
    // blend begun in this step starts with the target at 0.
    float p = std::clamp(transElapsed_ / transDuration_, 0.f, 1.f);
    mixer_.Add(bound_[size_t(cur_)], SampleTime(cur_, curTime_), 1 - p, 0);
    mixer_.Add(bound_[size_t(next_)], SampleTime(next_, nextTime_), p, 0);
  } else {
    mixer_.Add(bound_[size_t(cur_)], SampleTime(cur_, curTime_), 1, 0);
  }
  mixer_.Apply();
  ticking_ = false;
  // Runs after ticking_ is cleared, or SetController would only queue the name again. The new
  // controller is first sampled in the next Advance.
  if (!pending_.empty()) {
    std::string name = std::move(pending_);
    pending_.clear();
    SetController(name);
  }
}

}  // namespace engine
