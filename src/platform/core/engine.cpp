/*
 * Advances the game one frame at a time and keeps the lists that frame works from: hooks, live
 * components, components waiting for Start, pending destroys and timed calls. Callbacks may change
 * these lists while they are being walked, so loops go by index and removals mostly blank or flag
 * an entry, which is erased once the walk is over. Destroys and timed calls hold a slot and
 * generation instead of a pointer, so an entry whose object has gone is skipped. Destroys,
 * compaction and scene changes come late in the frame, in that order, after the component loops
 * have finished.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {

Engine& Engine::Get() {
  static Engine e;
  return e;
}

Engine::Engine() {
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // Set here because this scene never passes through SetActiveScene, which sets the flag for the
  // others.
  persistent_->activated_ = true;
}

int Engine::AddHook(Phase phase, std::function<void()> fn, int order) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, order, std::make_shared<const std::function<void()>>(std::move(fn))});
  // The sort is stable, so hooks of equal order run in the order they were added.
  std::stable_sort(hooks_.begin(), hooks_.end(),
                   [](const Hook& a, const Hook& b) { return a.order < b.order; });
  return id;
}

void Engine::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(Phase p) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == p) {
      auto fn = hooks_[i].fn;  // a hook may add or remove hooks; this keeps it alive meanwhile
      (*fn)();
    }
}

// updateIndex_ is the component's own position in live_, which lets OnComponentDead find it
// without a search. A component that is enabled again after its Start is not queued a second time.
void Engine::OnComponentLive(Component* c) {
  c->live_ = true;
  c->updateIndex_ = int32_t(live_.size());
  live_.push_back(c);
  if (!c->started_) startQueue_.push_back(c);
}

// The slot is nulled, not erased, because a frame loop may be walking live_ at this moment. A
// second call for the same component returns at once.
void Engine::OnComponentDead(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  if (c->updateIndex_ >= 0 && size_t(c->updateIndex_) < live_.size() && live_[c->updateIndex_] == c)
    live_[c->updateIndex_] = nullptr;
  c->updateIndex_ = -1;
  liveDirty_ = true;
  std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
}

// Closes the gaps in place, keeping the order, and renumbers what moves: [A, null, B] becomes [A,
// B] and B's index goes from 2 to 1. It must not run inside a loop over live_, which would then
// skip components.
void Engine::CompactLive() {
  if (!liveDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r)
    if (live_[r]) {
      live_[w] = live_[r];
      live_[w]->updateIndex_ = int32_t(w);
      ++w;
    }
  live_.resize(w);
  liveDirty_ = false;
}

size_t Engine::liveComponentCount() const {
  size_t n = 0;
  for (Component* c : live_) n += c ? 1 : 0;
  return n;
}

void Engine::Frame(double realDelta) {
  // A one-second stall counts as 0.25 s, and a negative delta as zero.
  realDelta = std::clamp(realDelta, 0.0, 0.25);
  Time::unscaledDeltaTime = realDelta;
  Time::unscaledTime += realDelta;
  Time::realtimeSinceStartup += realDelta;
  Time::deltaTime = realDelta * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::timeSinceLevelLoad += Time::deltaTime;
  // The first frame seeds the average; after that a new delta weighs one fifth, so 0.010 followed
  // by a 0.020 frame gives 0.012.
  smoothDelta_ = Time::frameCount == 0 ? Time::deltaTime : smoothDelta_ * 0.8 + Time::deltaTime * 0.2;
  Time::smoothDeltaTime = smoothDelta_;
  ++Time::frameCount;

  // 1. input and interface pointers
  RunHooks(Phase::Input);

  // 2. fixed steps
  fixedAccumulator_ += Time::deltaTime;
  int steps = 0;
  double frameDelta = Time::deltaTime;
  // The tiny tolerance keeps rounding from delaying a step that is due. With a step of 0.02, an
  // empty accumulator and a delta of 0.05, two steps run and 0.01 is carried over.
  while (fixedAccumulator_ + 1e-12 >= Time::fixedDeltaTime && steps < 10) {
    fixedAccumulator_ -= Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    Time::inFixedStep = true;
    // Code run inside a step reads the step length as deltaTime; the frame's own value is put back
    // after the loop.
    Time::deltaTime = Time::fixedDeltaTime;
    // Like Update, FixedUpdate waits for Start: a component added this frame starts in step 3.
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = live_[i]; c && c->started_) c->FixedUpdate();
    RunHooks(Phase::Physics);
    Time::inFixedStep = false;
    ++steps;
  }
  if (steps == 10) fixedAccumulator_ = 0;  // never spiral after a long stall
  Time::deltaTime = frameDelta;

  // 3. Start, then Update
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // The queue's size is read again on each pass, so a component that goes live during another's
    // Start is started in this same frame.
    Component* c = startQueue_[i];
    if (c && c->live_ && !c->started_) {
      // Set before the call, so that a component disabled and enabled again within its own Start
      // is not queued twice.
      c->started_ = true;
      c->Start();
    }
  }
  startQueue_.erase(
      std::remove_if(startQueue_.begin(), startQueue_.end(), [](Component* c) { return !c || c->started_; }),
      startQueue_.end());
  {
    size_t n = live_.size();
    // The count is taken beforehand: components that go live during this loop get their first
    // Update next frame.
    for (size_t i = 0; i < n; ++i)
      if (Component* c = live_[i]; c && c->started_) c->Update();
  }

  // 4. routines, timed calls, animation
  Routines::Tick();
  RunTimedCalls();
  RunHooks(Phase::Animate);

  // 5. LateUpdate, render, end of frame
  {
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = live_[i]; c && c->started_) c->LateUpdate();
  }
  RunHooks(Phase::Render);
  FlushDestroys();
  CompactLive();
  if (pendingScene_) {
    // Moved out and cleared before it is called, so a change requested while the new scene is
    // built or activated is kept for the next frame.
    auto make = std::move(pendingScene_);
    pendingScene_ = nullptr;
    std::unique_ptr<Scene> next = make();
    if (next) SetActiveScene(std::move(next));
  }
  RunHooks(Phase::EndOfFrame);
}

void Engine::ScheduleDestroy(Object* obj, double delay) {
  if (!obj || obj->destroying_) return;
  // An immediate destroy is flagged at once and later requests are ignored. A delayed one leaves
  // the flag unset, so an earlier destroy can still overtake it.
  if (delay <= 0) obj->destroying_ = true;
  destroys_.push_back({obj->InstanceId(), obj->Generation(), Time::time + std::max(0.0, delay)});
}

void Engine::DestroyNow(Object* obj) {
  if (auto* g = dynamic_cast<GameObject*>(obj)) {
    std::vector<GameObject*> subtree;
    detail::VisitDepthFirst(g, [&](GameObject* x) { subtree.push_back(x); });
    for (GameObject* x : subtree) x->destroying_ = true;
    // OnDisable for live components, then OnDestroy for every awoken one, children first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
      GameObject* x = *it;
      for (size_t i = 0; i < x->components_.size(); ++i) {
        Component* c = x->components_[i].get();
        // Read first, because OnComponentDead clears live_.
        bool wasLive = c->live_;
        Routines::StopAll(c);
        OnComponentDead(c);
        CancelTimedCalls(c, nullptr);
        if (wasLive) c->OnDisable();
        c->destroying_ = true;
      }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
      for (size_t i = 0; i < (*it)->components_.size(); ++i) {
        Component* c = (*it)->components_[i].get();
        if (c->awoken_) c->OnDestroy();
      }
    g->transform_.DetachFromParent();
    Scene* s = g->scene_;
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
      GameObject* x = *it;
      x->components_.clear();
      x->transform_.children_.clear();
      x->transform_.parent_ = nullptr;
      if (s) s->Free(x);
    }
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    GameObject* owner = c->owner_;
    bool wasLive = c->live_;
    Routines::StopAll(c);
    OnComponentDead(c);
    CancelTimedCalls(c, nullptr);
    c->destroying_ = true;
    if (wasLive) c->OnDisable();
    if (c->awoken_) c->OnDestroy();
    if (owner) {
      auto& v = owner->components_;
      // Looked up only after the callbacks, which may have changed the list. Erasing the entry
      // frees the component, so c must not be used afterwards.
      auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
      if (it != v.end()) v.erase(it);
    }
  }
}

void Engine::FlushDestroys() {
  // Callbacks may destroy more objects: loop until the due list is empty.
  for (size_t i = 0; i < destroys_.size(); ++i) {
    // A copy, since DestroyNow may schedule more destroys and move the vector. Slot 0 then marks
    // the entry as handled.
    PendingDestroy d = destroys_[i];
    if (d.at > Time::time) continue;
    destroys_[i].slot = 0;
    Object* o = Object::Lookup(d.slot, d.gen);
    if (o) DestroyNow(o);
  }
  std::erase_if(destroys_, [](const PendingDestroy& d) { return d.slot == 0; });
}

void Engine::AddTimedCall(Component* c, const std::string& method, double delay, double rate) {
  if (!c->GetType().FindMethod(method)) {
    KM_ERROR("Invoke: " << c->GetType().name << " has no bindable method \"" << method << "\"");
    return;
  }
  timed_.push_back({c->InstanceId(), c->Generation(), method, {}, Time::time + std::max(0.0, delay), rate});
}

void Engine::AddTimedCall(Component* c, const MethodCall& call, double delay, double rate) {
  timed_.push_back({c->InstanceId(), c->Generation(), {}, call, Time::time + std::max(0.0, delay), rate});
}

// Only flags the entries; RunTimedCalls erases them, so cancelling from inside a timed call does
// not shift the entries it is walking.
void Engine::CancelTimedCalls(Component* c, const std::string* method) {
  for (auto& t : timed_)
    if (t.slot == c->InstanceId() && t.gen == c->Generation() && (!method || t.method == *method))
      t.cancelled = true;
}

void Engine::CancelTimedCalls(Component* c, const std::function<bool(const MethodCall&)>& matches) {
  for (auto& t : timed_)
    if (t.slot == c->InstanceId() && t.gen == c->Generation() && t.call && matches(t.call))
      t.cancelled = true;
}

bool Engine::HasTimedCall(const Component* c, const std::string& method) const {
  for (auto& t : timed_)
    if (!t.cancelled && t.slot == c->InstanceId() && t.gen == c->Generation() && !t.call &&
        t.method == method)
      return true;
  return false;
}

bool Engine::HasTimedCall(const Component* c, const std::function<bool(const MethodCall&)>& matches) const {
  for (auto& t : timed_)
    if (!t.cancelled && t.slot == c->InstanceId() && t.gen == c->Generation() && t.call && matches(t.call))
      return true;
  return false;
}

void Engine::RunTimedCalls() {
  // Calls added while these run wait for the next frame, even with no delay.
  size_t n = timed_.size();
  for (size_t i = 0; i < n; ++i) {
    if (timed_[i].cancelled || timed_[i].due > Time::time) continue;
    auto* c = static_cast<Component*>(Object::Lookup(timed_[i].slot, timed_[i].gen));
    if (!c || c->IsDestroying()) {
      timed_[i].cancelled = true;
      continue;
    }
    // Settled before the call, so that a cancel made inside it holds. The due time moves by the
    // rate, not from the current time: due at 1.0 with rate 0.1 and run at 1.35, it is next due at
    // 1.1, catching up by one call a frame.
    if (timed_[i].rate > 0)
      timed_[i].due += timed_[i].rate;
    else
      timed_[i].cancelled = true;
    // Copy out: the call may add timed calls and move the vector.
    if (timed_[i].call) {
      const MethodCall call = timed_[i].call;
      call.Call();
    } else {
      const std::string method = timed_[i].method;
      c->CallMethod(method);
    }
  }
  std::erase_if(timed_, [](const TimedCall& t) { return t.cancelled; });
}

void Engine::RequestSceneChange(std::function<std::unique_ptr<Scene>()> make) {
  // A second request before the frame ends replaces the first.
  pendingScene_ = std::move(make);
}

void Engine::ActivateNew(GameObject* root) {
  if (root && root->activeInHierarchy()) root->PropagateActivation(true);
}

void Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
  if (active_) {
    RunHooks(Phase::SceneUnload);
    // A copy, because destroying a root changes the scene's own list.
    std::vector<GameObject*> roots = active_->roots();
    for (GameObject* r : roots) DestroyNow(r);
    active_.reset();
  }
  CompactLive();
  active_ = std::move(scene);
  Time::timeSinceLevelLoad = 0;
  if (!active_) return;
  active_->activated_ = true;
  std::vector<GameObject*> roots = active_->roots();
  for (GameObject* r : roots)
    if (!r->IsDestroying()) ActivateNew(r);
  RunHooks(Phase::SceneLoaded);
}

void Engine::Shutdown() {
  // A scene built for a change this frame asked for still holds objects: free them while the
  // object table is alive, not when this static engine is torn down after it.
  pendingScene_ = nullptr;
  // With no new scene this returns before the SceneLoaded hooks, though SceneUnload hooks still
  // run if a scene was active. Hooks stay registered after shutdown.
  SetActiveScene(nullptr);
  std::vector<GameObject*> roots = persistent_->roots();
  for (GameObject* r : roots) DestroyNow(r);
  CompactLive();
  destroys_.clear();
  timed_.clear();
  startQueue_.clear();
  Routines::Clear();
  fixedAccumulator_ = 0;
}

}  // namespace engine
