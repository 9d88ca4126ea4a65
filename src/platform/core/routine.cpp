#include "platform/core/routine.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

#if defined(__SANITIZE_ADDRESS__)
#define KM_ROUTINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KM_ROUTINE_ASAN 1
#endif
#endif
#ifdef KM_ROUTINE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {
// Frame times are summed in doubles, so sixty steps of 1/60 s can land a hair short of a whole
// second. Without this slack a one-second wait would end a frame late, and a countdown of
// one-second waits would drift a frame a step. It is far below the shortest scaled frame (the
// pause's 0.00001 time scale gives steps of about 1.7e-7 s).
constexpr double kWaitSlack = 1e-9;
}  // namespace

// ---- Routine frames ----

namespace {

constexpr size_t kFrameClasses = RoutineFrames::kLargest / RoutineFrames::kGrain;

// A cached frame's first bytes link it to the next one of its class.
struct FreeFrame {
  FreeFrame* next;
};

struct FramePool {
  FreeFrame* free[kFrameClasses] = {};
  RoutineFrames::Stats stats;
  bool closed = false;  // the run is over: frames go straight to the heap and back
};
// Constant-initialised and trivially destructible, so routines destroyed by other static
// destructors, after FrameCacheAtExit has run, still find it.
constinit FramePool g_frames;

size_t FrameClass(size_t size) { return (size + RoutineFrames::kGrain - 1) / RoutineFrames::kGrain - 1; }
size_t ClassBytes(size_t c) { return (c + 1) * RoutineFrames::kGrain; }

void Poison(void* p, size_t n) {
#ifdef KM_ROUTINE_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}
void Unpoison(void* p, size_t n) {
#ifdef KM_ROUTINE_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}

struct FrameCacheAtExit {
  ~FrameCacheAtExit() {
    RoutineFrames::Trim();
    g_frames.closed = true;
  }
} g_frameCacheAtExit;

}  // namespace

void* RoutineFrames::Allocate(size_t size) {
  FramePool& p = g_frames;
  if (p.closed) return ::operator new(size);
  if (size == 0 || size > kLargest) {
    void* f = ::operator new(size);
    ++p.stats.unpooled;
    ++p.stats.live;
    return f;
  }
  const size_t c = FrameClass(size);
  if (FreeFrame* f = p.free[c]) {
    Unpoison(f, ClassBytes(c));
    p.free[c] = f->next;
    ++p.stats.reused;
    --p.stats.cached;
    p.stats.cachedBytes -= ClassBytes(c);
    ++p.stats.live;
    return f;
  }
  void* f = ::operator new(ClassBytes(c));
  ++p.stats.fresh;
  ++p.stats.live;
  return f;
}

void RoutineFrames::Free(void* frame, size_t size) noexcept {
  if (!frame) return;
  FramePool& p = g_frames;
  if (p.closed) {
    ::operator delete(frame);
    return;
  }
  --p.stats.live;
  if (size == 0 || size > kLargest) {
    ::operator delete(frame);
    return;
  }
  const size_t c = FrameClass(size);
  FreeFrame* f = static_cast<FreeFrame*>(frame);
  f->next = p.free[c];
  p.free[c] = f;
  ++p.stats.cached;
  p.stats.cachedBytes += ClassBytes(c);
  Poison(f, ClassBytes(c));
}

RoutineFrames::Stats RoutineFrames::GetStats() { return g_frames.stats; }

void RoutineFrames::Trim() noexcept {
  FramePool& p = g_frames;
  for (size_t c = 0; c < kFrameClasses; ++c) {
    while (FreeFrame* f = p.free[c]) {
      Unpoison(f, ClassBytes(c));
      p.free[c] = f->next;
      ::operator delete(f);
    }
  }
  p.stats.cached = 0;
  p.stats.cachedBytes = 0;
}

// ---- The scheduler ----

namespace {

// Live routines by id. Ids keep counting up (a handle never names a later routine), so they are
// looked up in an open-addressed table that reuses its slots instead of a node per routine.
class IdTable {
 public:
  RoutineState* Find(uint32_t id) const {
    if (id == 0 || slots_.empty()) return nullptr;
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      if (slots_[i].id == id) return slots_[i].state;
      if (slots_[i].id == 0) return nullptr;
    }
  }
  void Insert(uint32_t id, RoutineState* state) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(id);
    while (slots_[i].id != 0 && slots_[i].id != id) i = (i + 1) & Mask();
    if (slots_[i].id == 0) ++count_;
    slots_[i] = {id, state};
  }
  void Erase(uint32_t id) {
    if (id == 0 || slots_.empty()) return;
    size_t i = Home(id);
    while (slots_[i].id != id) {
      if (slots_[i].id == 0) return;
      i = (i + 1) & Mask();
    }
    // Shift later entries of the probe run back into the hole, so no tombstones pile up.
    for (size_t j = (i + 1) & Mask(); slots_[j].id != 0; j = (j + 1) & Mask()) {
      const size_t home = Home(slots_[j].id);
      if (((j - home) & Mask()) >= ((j - i) & Mask())) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = {};
    --count_;
  }
  void Clear() {
    for (Slot& s : slots_) s = {};
    count_ = 0;
  }

 private:
  struct Slot {
    uint32_t id = 0;
    RoutineState* state = nullptr;
  };
  size_t Mask() const { return slots_.size() - 1; }
  size_t Home(uint32_t id) const { return size_t(id * 2654435769u) & Mask(); }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.id != 0) Insert(s.id, s.state);
  }
  std::vector<Slot> slots_;  // a power of two long, at most half full
  size_t count_ = 0;
};

struct Scheduler {
  std::vector<RoutineState*> states;  // in the order they started
  std::vector<RoutineState*> spare;   // reset, ready for the next start
  // Where the states live. Blocks are never moved or freed before exit: a state is reached by
  // pointer from its routine's promise and from a tick in progress.
  std::vector<std::unique_ptr<RoutineState[]>> blocks;
  IdTable byId;
  uint32_t nextId = 1;
  bool ticking = false;
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

RoutineState* NewState(Scheduler& s) {
  if (s.spare.empty()) {
    constexpr size_t kBlock = 64;
    s.blocks.push_back(std::make_unique<RoutineState[]>(kBlock));
    // Room for every state, so giving one back never allocates.
    const size_t all = s.blocks.size() * kBlock;
    if (s.spare.capacity() < all) s.spare.reserve(std::max(all, 2 * s.spare.capacity()));
    for (size_t i = kBlock; i-- > 0;) s.spare.push_back(&s.blocks.back()[i]);
  }
  RoutineState* st = s.spare.back();
  s.spare.pop_back();
  return st;
}

void Recycle(Scheduler& s, RoutineState* st) {
  *st = RoutineState{};
  s.spare.push_back(st);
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
  st.predicate = nullptr;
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
    RoutineState* st = s.states[r];
    if (st->done && !st->running) {
      s.byId.Erase(st->id);
      Recycle(s, st);
      continue;
    }
    s.states[w++] = st;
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
  st->predicate = &predicate;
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
  RoutineState* st = NewState(s);
  st->id = s.nextId++;
  if (s.nextId == 0) s.nextId = 1;
  st->owner = owner;
  st->handle = h;
  h.promise().state = st;
  s.byId.Insert(st->id, st);
  s.states.push_back(st);
  RoutineHandle handle{st->id};
  ResumeState(*st);
  // A routine that ended without waiting gives its state back at once (when it is still the last
  // one: it started no routine that outlives it), rather than at the next compaction.
  if (st->done && !st->running && !s.ticking && !s.states.empty() && s.states.back() == st) {
    s.byId.Erase(st->id);
    s.states.pop_back();
    Recycle(s, st);
  }
  return handle;
}

void Routines::Stop(RoutineHandle h) {
  RoutineState* st = S().byId.Find(h.id);
  if (!st) return;
  Finish(*st);
  Compact();
}

void Routines::StopAll(Component* owner) {
  for (RoutineState* st : S().states)
    if (st->owner == owner && !st->done) Finish(*st);
  Compact();
}

bool Routines::IsRunning(RoutineHandle h) {
  const RoutineState* st = S().byId.Find(h.id);
  return st && !st->done;
}

void Routines::Tick() {
  Scheduler& s = S();
  s.ticking = true;
  size_t n = s.states.size();  // routines started during the tick wait for the next one
  for (size_t i = 0; i < n; ++i) {
    RoutineState& st = *s.states[i];  // states stay put while the list grows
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
        // The predicate lives in the routine's frame. Marked as running, the frame outlasts the
        // call even if the predicate stops the routine; it is freed below.
        st.running = true;
        ready = !st.predicate || (*st.predicate)();
        st.running = false;
        break;
      case WaitKind::Routine:
        ready = !IsRunning(RoutineHandle{st.waitingFor});
        break;
    }
    if (ready) ResumeState(st);
  }
  // Routines stopped while running are freed now that they have suspended.
  for (RoutineState* st : s.states)
    if (st->done && st->handle && !st->running) {
      st->handle.destroy();
      st->handle = {};
    }
  s.ticking = false;
  Compact();
}

size_t Routines::Count() {
  size_t n = 0;
  for (const RoutineState* st : S().states) n += st->done ? 0 : 1;
  return n;
}

void Routines::Clear() {
  Scheduler& s = S();
  for (RoutineState* st : s.states) {
    // A routine that is running now (a teardown from inside one) keeps its state until it
    // returns to the scheduler; the state is then simply not reused.
    if (st->running) continue;
    if (st->handle) st->handle.destroy();
    Recycle(s, st);
  }
  s.states.clear();
  s.byId.Clear();
  RoutineFrames::Trim();
}

}  // namespace engine
