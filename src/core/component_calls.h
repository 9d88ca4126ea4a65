#pragma once
// Calls and field writes by name on components whose classes live in other parts of the game
// (or in the shooter framework) and that the caller need not include. A missing component,
// field or method is skipped, as a missing reference is everywhere in the game.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

// Writes a registered field; false when the component is missing or has no such field.
bool SetFieldByName(engine::Component* c, const std::string& field, const engine::Json& value);
// Reads a registered field into `out`; false when missing.
bool GetFieldByName(engine::Component* c, const std::string& field, engine::Json& out);
// Calls a bindable method; false when the component is missing or has no such method.
bool CallByName(engine::Component* c, const std::string& method, const engine::Json& arg = nullptr);
// The first component of `go` whose type has the named field or method.
engine::Component* FindComponentWith(engine::GameObject* go, const std::string& member);
// The first component of `go` of the named registered type (or a subclass).
engine::Component* FindComponentNamed(engine::GameObject* go, const std::string& typeName);

}  // namespace game
