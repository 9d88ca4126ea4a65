#include "platform/tween/tween.h"

#include <algorithm>
#include <vector>

#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {

struct Running {
  uint32_t id = 0;
  Ref<GameObject> obj;
  Axis axis = Axis::X;
  bool moveFrom = false;
  bool started = false;  // the delay is over and `from` is known
  float from = 0, to = 0;
  double duration = 0, delayLeft = 0, elapsed = 0;
  Ease ease = Ease::OutCubic;
  bool realTime = false;
  MethodCall call;
  Ref<GameObject> callTarget;
  std::string method;
  Json arg;
};

struct Library {
  std::vector<Running> tweens;
  TweenPositionAccess access;
  uint32_t nextId = 1;
  int hook = 0;
  bool ticking = false;
};

Library& Lib() {
  static Library lib;
  return lib;
}

float AxisValue(const vec3& p, Axis a) { return a == Axis::X ? p.x : a == Axis::Y ? p.y : p.z; }

// The world position through the installed access when it handles the object, else the
// Transform's. `viaAccess` tells the writer which way to go back.
vec3 ReadPosition(GameObject* go, bool& viaAccess) {
  const TweenPositionAccess& acc = Lib().access;
  vec3 p;
  viaAccess = acc.get && acc.set && acc.get(go, p);
  return viaAccess ? p : go->transform().position();
}

float ReadAxis(GameObject* go, Axis a) {
  bool via;
  return AxisValue(ReadPosition(go, via), a);
}

void WriteAxis(GameObject* go, Axis a, float v) {
  bool via;
  vec3 p = ReadPosition(go, via);
  (a == Axis::X ? p.x : a == Axis::Y ? p.y : p.z) = v;
  if (via)
    Lib().access.set(go, p);
  else
    go->transform().SetPosition(p);
}

bool HasMethod(GameObject* go, const std::string& method) {
  for (auto& c : go->components())
    if (!c->IsDestroying() && c->GetType().FindMethod(method)) return true;
  return false;
}

void Tick();

uint32_t Start(GameObject* obj, Axis axis, float value, float duration, const CompletionCall& done,
               const TweenOptions& opt, bool moveFrom) {
  const char* what = moveFrom ? "Tween.MoveFrom" : "Tween.MoveTo";
  if (!obj || obj->IsDestroying()) {
    KM_ERROR(what << ": no object to move");
    return 0;
  }
  if (!(duration >= 0) || !(opt.delay >= 0)) {
    KM_ERROR(what << " on \"" << obj->Path() << "\": duration and delay must be 0 or more");
    return 0;
  }
  GameObject* target = done.target ? done.target : obj;
  if (!done.method.empty() && !HasMethod(target, done.method)) {
    KM_ERROR(what << " on \"" << obj->Path() << "\": no component of \"" << target->Path()
                  << "\" has a method \"" << done.method << "\"");
    return 0;
  }
  Library& lib = Lib();
  if (!lib.hook) lib.hook = Engine::Get().AddHook(Phase::Animate, &Tick, 10);

  // The newest request for an axis wins: an exit slide started while the entrance is still
  // running must not fight it for the same coordinate.
  for (Running& r : lib.tweens)
    if (r.id && r.obj.get() == obj && r.axis == axis) r.id = 0;

  Running r;
  r.id = lib.nextId++;
  if (lib.nextId == 0) lib.nextId = 1;
  r.obj = obj;
  r.axis = axis;
  r.moveFrom = moveFrom;
  r.duration = duration;
  r.delayLeft = opt.delay;
  r.ease = opt.ease;
  r.realTime = opt.ignoreTimeScale;
  r.call = done.call;
  r.callTarget = target;
  r.method = done.method;
  r.arg = done.arg;
  if (moveFrom) {
    r.from = value;
    r.to = ReadAxis(obj, axis);
    r.started = true;
    WriteAxis(obj, axis, value);
  } else {
    r.to = value;
  }
  lib.tweens.push_back(std::move(r));
  return lib.tweens.back().id;
}

void Tick() {
  Library& lib = Lib();
  lib.ticking = true;
  // Completion calls may start new tweens (push_back) or stop others: walk by index over the
  // tweens that existed at the start of the frame, and finish the list afterwards.
  size_t n = lib.tweens.size();
  for (size_t i = 0; i < n; ++i) {
    Running* r = &lib.tweens[i];
    if (!r->id) continue;
    GameObject* go = r->obj.get();
    if (!go || go->IsDestroying()) {
      r->id = 0;  // the object is gone: end quietly
      continue;
    }
    double dt = r->realTime ? Time::unscaledDeltaTime : Time::deltaTime;
    if (r->delayLeft > 0) {
      r->delayLeft -= dt;
      if (r->delayLeft > 0) continue;
      dt = -r->delayLeft;  // the part of this frame after the delay
      r->delayLeft = 0;
    }
    if (!r->started) {
      r->from = ReadAxis(go, r->axis);
      r->started = true;
    }
    r->elapsed += dt;
    bool finished = r->elapsed >= r->duration;
    // The last frame writes the target itself, not the curve's value at 1, so the object
    // lands exactly on the coordinate asked for.
    float v = finished
                  ? r->to
                  : r->from + (r->to - r->from) * Tween::Evaluate(r->ease, float(r->elapsed / r->duration));
    WriteAxis(go, r->axis, v);
    if (!finished) continue;
    r->id = 0;
    if (r->call) {
      const MethodCall call = r->call;  // copy out: the call may add tweens and move the vector
      call.Call();
      continue;
    }
    if (r->method.empty()) continue;
    GameObject* target = r->callTarget.get();
    if (!target || target->IsDestroying()) continue;
    // Copy out: the call may add tweens and move the vector.
    std::string method = std::move(r->method);
    Json arg = std::move(r->arg);
    target->SendMessage(method, arg);
  }
  std::erase_if(lib.tweens, [](const Running& t) { return t.id == 0; });
  lib.ticking = false;
}

[[maybe_unused]] const bool kConsole =
    ConsoleCommands::Add("tween", "tween count: how many tweens are waiting or moving",
                         [](const std::vector<std::string>& args, std::string& out) {
                           if (args.size() != 1 || args[0] != "count") {
                             out = "usage: tween count";
                             return false;
                           }
                           out = std::to_string(Tween::Count());
                           return true;
                         });

}  // namespace

uint32_t Tween::MoveFrom(GameObject* obj, Axis axis, float value, float duration, const CompletionCall& done,
                         const TweenOptions& options) {
  return Start(obj, axis, value, duration, done, options, true);
}

uint32_t Tween::MoveTo(GameObject* obj, Axis axis, float value, float duration, const CompletionCall& done,
                       const TweenOptions& options) {
  return Start(obj, axis, value, duration, done, options, false);
}

int Tween::Stop(GameObject* obj) {
  int n = 0;
  for (Running& r : Lib().tweens)
    if (r.id && obj && r.obj.get() == obj) {
      r.id = 0;
      ++n;
    }
  return n;
}

bool Tween::Stop(uint32_t id) {
  if (!id) return false;
  for (Running& r : Lib().tweens)
    if (r.id == id) {
      r.id = 0;
      return true;
    }
  return false;
}

bool Tween::IsTweening(const GameObject* obj) {
  for (const Running& r : Lib().tweens)
    if (r.id && obj && r.obj.get() == obj) return true;
  return false;
}

int Tween::Count() {
  int n = 0;
  for (const Running& r : Lib().tweens)
    if (r.id && r.obj.get() && !r.obj->IsDestroying()) ++n;
  return n;
}

void Tween::Clear() {
  Library& lib = Lib();
  if (lib.ticking) {
    for (Running& r : lib.tweens) r.id = 0;
  } else {
    lib.tweens.clear();
  }
}

void Tween::SetPositionAccess(const TweenPositionAccess& access) { Lib().access = access; }

float Tween::Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) * (-2 * t + 2) / 2;
    case Ease::OutCubic:
    default: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
  }
}

}  // namespace engine
