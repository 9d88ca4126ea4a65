#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the engine between Update and
// LateUpdate. Inside a routine:
//   co_await WaitForSeconds(2);          // scaled time
//   co_await WaitForSecondsRealtime(1);  // real time
//   co_await NextFrame();
//   co_await WaitUntil([&] { return done; });
//   co_await Attack();                   // a nested routine: starts it, waits for its end
//   co_await handle;                     // waits for a routine started earlier
// Nothing resumes in the frame in which it suspended.
//
// Soldiers start short routines on every shot and turn, so a start must not reach the heap once
// the game has warmed up: routine frames come from a pool of size classes (RoutineFrames) and the
// scheduler reuses its bookkeeping. Routines are started, resumed and destroyed on the main
// thread only; the pool has no locks.
#include "platform/core/coroutine.h"
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class Component;
struct RoutineState;

// Free lists of routine frames, one per size class of 64 bytes up to 4 KiB. A frame that ends
// goes back to its class and the next routine of that size takes it; larger frames go straight to
// the heap. Frames are aligned as the global operator new aligns them. The cached frames are
// given back by Trim (the scheduler's Clear calls it) and at exit. Under the address sanitizer a
// cached frame is poisoned, so a routine used after its end is still reported.
class RoutineFrames {
 public:
  static constexpr size_t kGrain = 64;
  static constexpr size_t kLargest = 4096;

  struct Stats {
    uint64_t fresh = 0;     // pooled frames taken from the heap
    uint64_t reused = 0;    // frames handed out again from a free list
    uint64_t unpooled = 0;  // frames too large for the pool
    size_t live = 0;        // frames in use now, pooled or not
    size_t cached = 0;      // frames waiting on the free lists
    size_t cachedBytes = 0;
  };

  static void* Allocate(size_t size);
  static void Free(void* frame, size_t size) noexcept;
  static Stats GetStats();
  static void Trim() noexcept;  // gives every cached frame back to the heap
};

struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    static void* operator new(size_t size) { return RoutineFrames::Allocate(size); }
    static void operator delete(void* frame, size_t size) noexcept { RoutineFrames::Free(frame, size); }
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();

  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

  // Awaiting a routine inside another starts it under the same owner and waits for its end.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// Pooled frames are aligned for any ordinary type, as the global operator new's are.
static_assert(alignof(Routine::promise_type) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
static_assert(RoutineFrames::kGrain % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0);

enum class WaitKind { None, Seconds, Realtime, Frame, Until, Routine };

struct RoutineState {
  uint32_t id = 0;
  Component* owner = nullptr;
  Routine::Handle handle;
  WaitKind wait = WaitKind::None;
  double until = 0;
  int64_t waitFrame = 0;
  const std::function<bool()>* predicate = nullptr;  // the awaited WaitUntil's, in the frame
  uint32_t waitingFor = 0;
  bool running = false;
  bool done = false;
};

struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Awaiting a handle waits until that routine has finished or was stopped.
struct AwaitRoutine {
  RoutineHandle target;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline AwaitRoutine operator co_await(RoutineHandle h) { return AwaitRoutine{h}; }

// The engine's routine scheduler.
class Routines {
 public:
  static RoutineHandle Start(Component* owner, Routine routine);
  static void Stop(RoutineHandle h);
  static void StopAll(Component* owner);
  static bool IsRunning(RoutineHandle h);
  // Resumes every routine whose wait is over. Called once per frame by the engine.
  static void Tick();
  static size_t Count();
  static void Clear();  // drops every routine (scene teardown, tests)
};

}  // namespace engine
