#pragma once
// A call an interface control makes when something happens to it: a method by name on every
// component of the target object that has it, with an optional fixed argument. In a scene file:
//   "onClick": [{"target": "World/HUD", "method": "PauseButtonClicked"},
//               {"target": "Player", "method": "moveForward", "arg": "Down"}]
// Names are checked when the scene loads; an unknown method fails the load.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace engine {

struct UiBinding {
  Ref<GameObject> target;
  std::string method;
  Json arg;  // null: none (or, for value bindings, the control's value)
};

template <>
struct FieldTraits<UiBinding> {
  static Json ToJson(const UiBinding& b);
  static bool FromJson(UiBinding& b, const Json& j, FieldContext& c, std::string& e);
};

// Checks every binding of a list: the target exists, some component on it has the method, and
// a fixed argument fits the method. `what` names the list in the message ("onClick").
bool ResolveBindings(const std::vector<UiBinding>& list, const char* what, std::string& err);
// Calls each binding; `value` is passed to bindings without a fixed argument (null for none).
void InvokeBindings(const std::vector<UiBinding>& list, const Json& value = nullptr);

}  // namespace engine
