#pragma once
// The frame loop. One frame:
//   1. Input: input events, interface pointer dispatch               (hooks: Phase::Input)
//   2. fixed steps of 0.02 s of scaled time: FixedUpdate, then         (hooks: Phase::Physics)
//   3. Start for components that have not started, then Update
//   4. routines and timed calls that are due, then                     (hooks: Phase::Animate)
//      animation, tweens, navigation agents
//   5. LateUpdate, then rendering                                      (hooks: Phase::Render)
//      end of frame: deferred destroys, a requested scene change       (hooks: Phase::EndOfFrame)
// Platform modules plug into the phases with hooks; the game only writes components.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/method_call.h"

namespace engine {

enum class Phase { Input, Physics, Animate, Render, EndOfFrame, SceneUnload, SceneLoaded };

class Engine {
 public:
  static Engine& Get();

  // Advances one frame of `realDelta` seconds of real time.
  void Frame(double realDelta);

  // A hook runs in its phase in ascending `order`. Returns an id for RemoveHook.
  int AddHook(Phase phase, std::function<void()> fn, int order = 0);
  void RemoveHook(int id);

  // Replaces the active scene at the end of this frame with what `make` builds (null keeps
  // the current one). Used by the scene loader; `done` is told when the new scene is active.
  void RequestSceneChange(std::function<std::unique_ptr<Scene>()> make);
  bool SceneChangePending() const { return pendingScene_ != nullptr; }
  // Makes `scene` active now, destroying the previous one (start-up and tests).
  void SetActiveScene(std::unique_ptr<Scene> scene);
  // Destroys everything, including objects kept across loads (tests, shutdown).
  void Shutdown();

  // Awake/OnEnable for a freshly built hierarchy (used by the loader and Instantiate).
  void ActivateNew(GameObject* root);

  // Called by components and objects; not for game code.
  void OnComponentLive(Component* c);
  void OnComponentDead(Component* c);
  void ScheduleDestroy(Object* obj, double delay);
  void DestroyNow(Object* obj);

  // Timed calls, by method name (checked when the call is made) or typed. `matches` picks the
  // typed calls to cancel or look for; null with a null `method` means every call.
  void AddTimedCall(Component* c, const std::string& method, double delay, double rate);
  void AddTimedCall(Component* c, const MethodCall& call, double delay, double rate);
  void CancelTimedCalls(Component* c, const std::string* method);
  void CancelTimedCalls(Component* c, const std::function<bool(const MethodCall&)>& matches);
  bool HasTimedCall(const Component* c, const std::string& method) const;
  bool HasTimedCall(const Component* c, const std::function<bool(const MethodCall&)>& matches) const;

  size_t liveComponentCount() const;
  bool quitRequested = false;

 private:
  Engine();
  void RunHooks(Phase p);
  void RunTimedCalls();
  void FlushDestroys();
  void CompactLive();

  struct Hook {
    int id;
    Phase phase;
    int order;
    std::shared_ptr<const std::function<void()>> fn;  // shared so a frame runs it without a copy
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  std::vector<Component*> live_;
  std::vector<Component*> startQueue_;
  bool liveDirty_ = false;

  struct PendingDestroy {
    uint32_t slot, gen;
    double at;
  };
  std::vector<PendingDestroy> destroys_;

  struct TimedCall {
    uint32_t slot, gen;
    std::string method;  // empty for a typed call
    MethodCall call;
    double due, rate;
    bool cancelled = false;
  };
  std::vector<TimedCall> timed_;

  std::function<std::unique_ptr<Scene>()> pendingScene_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  double fixedAccumulator_ = 0;
  double smoothDelta_ = 0;
  friend class Scene;
};

}  // namespace engine
