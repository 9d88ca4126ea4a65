#include "platform/core/routine.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {
// Frame times are summed in doubles, so sixty steps of 1/60 s can land a hair short of a whole
// second. Without this slack a one-second wait would end a frame late, and a countdown of
// one-second waits would drift a frame a step. It is far below the shortest scaled frame (the
// pause's 0.00001 time scale gives steps of about 1.7e-7 s).
constexpr double kWaitSlack = 1e-9;
}  // namespace

namespace {

struct Scheduler {
  std::vector<std::unique_ptr<RoutineState>> states;
  std::unordered_map<uint32_t, RoutineState*> byId;
  uint32_t nextId = 1;
  bool ticking = false;
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

void Finish(RoutineState& st) {
  st.done = true;
  st.wait = WaitKind::None;
  st.predicate = nullptr;
  if (st.handle && !st.running) {
    st.handle.destroy();
    st.handle = {};
  }
}

// Runs a routine until its next wait or its end.
void ResumeState(RoutineState& st) {
  if (st.done || !st.handle) return;
  st.wait = WaitKind::None;
  st.running = true;
  st.handle.resume();
  st.running = false;
  if (st.done || st.handle.done()) Finish(st);
}

void Compact() {
  Scheduler& s = S();
  if (s.ticking) return;
  size_t w = 0;
  for (size_t r = 0; r < s.states.size(); ++r) {
    if (s.states[r]->done && !s.states[r]->running) {
      s.byId.erase(s.states[r]->id);
      continue;
    }
    if (w != r) s.states[w] = std::move(s.states[r]);
    ++w;
  }
  s.states.resize(w);
}

RoutineState* Current(Routine::Handle h) { return h.promise().state; }

}  // namespace

void Routine::promise_type::unhandled_exception() {
  KM_ERROR("a routine threw; it is stopped");
  if (state) state->done = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  RoutineState* ps = Current(parent);
  RoutineHandle child = Routines::Start(ps ? ps->owner : nullptr, std::move(*this));
  if (!Routines::IsRunning(child)) return false;  // finished at once: carry on without a frame's wait
  ps->wait = WaitKind::Routine;
  ps->waitingFor = child.id;
  ps->waitFrame = Time::frameCount;
  return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  RoutineState* st = Current(h);
  st->wait = WaitKind::Seconds;
  st->until = Time::time + seconds;
  st->waitFrame = Time::frameCount;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  RoutineState* st = Current(h);
  st->wait = WaitKind::Realtime;
  st->until = Time::unscaledTime + seconds;
  st->waitFrame = Time::frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineState* st = Current(h);
  st->wait = WaitKind::Frame;
  st->waitFrame = Time::frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  RoutineState* st = Current(h);
  st->wait = WaitKind::Until;
  st->predicate = predicate;
  st->waitFrame = Time::frameCount;
}

bool AwaitRoutine::await_ready() const noexcept { return !Routines::IsRunning(target); }

void AwaitRoutine::await_suspend(Routine::Handle h) const {
  RoutineState* st = Current(h);
  st->wait = WaitKind::Routine;
  st->waitingFor = target.id;
  st->waitFrame = Time::frameCount;
}

RoutineHandle Routines::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  Scheduler& s = S();
  auto st = std::make_unique<RoutineState>();
  st->id = s.nextId++;
  if (s.nextId == 0) s.nextId = 1;
  st->owner = owner;
  st->handle = h;
  h.promise().state = st.get();
  RoutineState* raw = st.get();
  s.byId[raw->id] = raw;
  s.states.push_back(std::move(st));
  RoutineHandle handle{raw->id};
  ResumeState(*raw);
  return handle;
}

void Routines::Stop(RoutineHandle h) {
  auto it = S().byId.find(h.id);
  if (it == S().byId.end()) return;
  Finish(*it->second);
  Compact();
}

void Routines::StopAll(Component* owner) {
  for (auto& st : S().states)
    if (st->owner == owner && !st->done) Finish(*st);
  Compact();
}

bool Routines::IsRunning(RoutineHandle h) {
  auto it = S().byId.find(h.id);
  return it != S().byId.end() && !it->second->done;
}

void Routines::Tick() {
  Scheduler& s = S();
  s.ticking = true;
  size_t n = s.states.size();  // routines started during the tick wait for the next one
  for (size_t i = 0; i < n; ++i) {
    RoutineState& st = *s.states[i];
    if (st.done || st.running || st.waitFrame >= Time::frameCount) continue;
    bool ready = false;
    switch (st.wait) {
      case WaitKind::None:
        ready = true;
        break;
      case WaitKind::Seconds:
        ready = Time::time >= st.until - kWaitSlack;
        break;
      case WaitKind::Realtime:
        ready = Time::unscaledTime >= st.until - kWaitSlack;
        break;
      case WaitKind::Frame:
        ready = true;
        break;
      case WaitKind::Until:
        ready = !st.predicate || st.predicate();
        break;
      case WaitKind::Routine:
        ready = !IsRunning(RoutineHandle{st.waitingFor});
        break;
    }
    if (ready) ResumeState(st);
  }
  // Routines stopped while running are freed now that they have suspended.
  for (auto& st : s.states)
    if (st->done && st->handle && !st->running) {
      st->handle.destroy();
      st->handle = {};
    }
  s.ticking = false;
  Compact();
}

size_t Routines::Count() {
  size_t n = 0;
  for (auto& st : S().states) n += st->done ? 0 : 1;
  return n;
}

void Routines::Clear() {
  Scheduler& s = S();
  for (auto& st : s.states)
    if (st->handle && !st->running) st->handle.destroy();
  s.states.clear();
  s.byId.clear();
}

}  // namespace engine
