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
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Component;
struct RoutineState;

struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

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

enum class WaitKind { None, Seconds, Realtime, Frame, Until, Routine };

struct RoutineState {
  uint32_t id = 0;
  Component* owner = nullptr;
  Routine::Handle handle;
  WaitKind wait = WaitKind::None;
  double until = 0;
  int64_t waitFrame = 0;
  std::function<bool()> predicate;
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
