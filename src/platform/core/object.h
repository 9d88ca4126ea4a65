#pragma once
// Every scene object and component is an Object with a slot in one table; `Ref<T>` holds the
// slot and its generation, so a reference to something destroyed reads as empty instead of
// dangling. Never keep a raw pointer to a scene object across frames: keep a Ref.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/check.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Stable for the object's life; never reused while any Ref could still match it.
  uint32_t InstanceId() const { return slot_; }
  uint32_t Generation() const { return generation_; }
  // True from the Destroy call until the object is freed at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  // The live object in a slot, or null when the generation no longer matches.
  static Object* Lookup(uint32_t slot, uint32_t generation);
  static Object* LookupById(uint32_t slot);  // whatever lives in the slot now, or null

 protected:
  bool destroying_ = false;
  friend class Engine;
  friend class GameObject;

 private:
  uint32_t slot_;
  uint32_t generation_;
};

// A weak handle. Empty when default-made, when made from null, and once its target is freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit by design, refs are assigned from pointers everywhere
    if (p) {
      slot_ = static_cast<const Object*>(p)->InstanceId();
      gen_ = static_cast<const Object*>(p)->Generation();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (gen_ == 0) return nullptr;
    return static_cast<T*>(Object::Lookup(slot_, gen_));
  }
  // Dereferencing an empty handle is a programmer's error: test the handle (or use get()) first.
  T* operator->() const {
    T* p = get();
    KM_CHECK(p != nullptr);
    return p;
  }
  T& operator*() const {
    T* p = get();
    KM_CHECK(p != nullptr);
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { slot_ = gen_ = 0; }
  uint32_t slot() const { return slot_; }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;  // 0 = empty; live generations start at 1
};

}  // namespace engine
