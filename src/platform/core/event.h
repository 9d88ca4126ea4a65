#pragma once
// Static multicast events: a list of callbacks held by the emitting class. Listeners subscribe
// by target and method and remove themselves the same way. Raising calls every listener in
// subscription order; a listener that unsubscribes (itself or another) while the event is being
// raised is skipped from then on, and one added during the raise is first called next time.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  template <class T>
  void Add(T* target, void (T::*method)(Args...)) {
    entries_.push_back(
        {target, Key(method), MakeFn([target, method](Args... a) { (target->*method)(a...); })});
  }
  template <class T>
  void Remove(T* target, void (T::*method)(Args...)) {
    RemoveKey(target, Key(method));
  }
  // Free functions and lambdas, identified by a tag chosen by the caller.
  void Add(const void* tag, std::function<void(Args...)> fn) {
    if (fn) entries_.push_back({tag, {}, MakeFn(std::move(fn))});
  }
  void Remove(const void* tag) { RemoveKey(tag, {}); }
  // Drops every listener of `target`.
  void RemoveAll(const void* target) {
    for (auto& e : entries_)
      if (e.target == target) e.fn = nullptr;
    Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.fn = nullptr;
    Compact();
  }

  void Raise(Args... args) {
    ++raising_;
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (entries_[i].fn) {
        // Shared, not copied: the entry may be cleared by the call itself, and copying the
        // callback would allocate on every raise.
        std::shared_ptr<const Fn> fn = entries_[i].fn;
        (*fn)(args...);
      }
    }
    --raising_;
    Compact();
  }

  size_t Count() const {
    size_t c = 0;
    for (auto& e : entries_) c += e.fn ? 1 : 0;
    return c;
  }
  bool Has(const void* target) const {
    for (auto& e : entries_)
      if (e.fn && e.target == target) return true;
    return false;
  }

 private:
  using Fn = std::function<void(Args...)>;
  template <class F>
  static std::shared_ptr<const Fn> MakeFn(F&& f) {
    return std::make_shared<const Fn>(std::forward<F>(f));
  }
  using MethodKey = std::vector<unsigned char>;
  template <class M>
  static MethodKey Key(M m) {
    MethodKey k(sizeof(M));
    std::memcpy(k.data(), &m, sizeof(M));
    return k;
  }
  void RemoveKey(const void* target, const MethodKey& key) {
    for (auto& e : entries_)
      if (e.fn && e.target == target && e.key == key) {
        e.fn = nullptr;
        break;
      }
    Compact();
  }
  void Compact() {
    if (raising_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
  }
  struct Entry {
    const void* target;
    MethodKey key;
    std::shared_ptr<const Fn> fn;
  };
  std::vector<Entry> entries_;
  int raising_ = 0;
};

}  // namespace engine
