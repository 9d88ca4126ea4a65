#pragma once
// A later call of one method of one component, held by its C++ type instead of by name: a timed
// call from code (`Invoke(&Store::HideDialogue, 1.5)`) or a tween's completion. The compiler
// checks the method exists; the call reaches nothing once the component is destroyed, like a Ref.
#include <cstring>
#include <type_traits>

#include "platform/core/object.h"

namespace engine {

class Component;

class MethodCall {
 public:
  MethodCall() = default;
  template <class T>
  MethodCall(T* target, void (T::*method)()) : target_(static_cast<Object*>(target)) {
    static_assert(std::is_base_of_v<Component, T>, "methods of components only");
    static_assert(sizeof(method) <= sizeof(key_), "a member function pointer this large is not kept");
    std::memcpy(key_, &method, sizeof(method));
    thunk_ = [](Object* o, const unsigned char* key) {
      void (T::*m)();
      std::memcpy(&m, key, sizeof(m));
      (static_cast<T*>(o)->*m)();
    };
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  // The component, or null once it is gone.
  Object* target() const { return target_.get(); }
  // Calls the method; false when the component is gone or being destroyed.
  bool Call() const {
    Object* o = target_.get();
    if (!thunk_ || !o || o->IsDestroying()) return false;
    thunk_(o, key_);
    return true;
  }
  // Whether this is a call of `method` (any target).
  template <class T>
  bool Calls(void (T::*method)()) const {
    unsigned char key[sizeof(key_)] = {};
    std::memcpy(key, &method, sizeof(method));
    return thunk_ && std::memcmp(key, key_, sizeof(key_)) == 0;
  }

 private:
  Ref<Object> target_;
  void (*thunk_)(Object*, const unsigned char*) = nullptr;
  unsigned char key_[16] = {};
};

}  // namespace engine
