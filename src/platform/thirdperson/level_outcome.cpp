#include "platform/thirdperson/level_outcome.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace engine {

namespace {

const FieldInfo* StateField(const char* name) {
  const TypeInfo* t = TypeRegistry::Get().Find(LevelOutcome::kState);
  return t && t->isStatic ? t->FindField(name) : nullptr;
}

bool Write(const char* name, const Json& value) {
  const FieldInfo* f = StateField(name);
  if (!f || !f->set) return false;
  FieldContext ctx;
  std::string err;
  if (f->set(nullptr, value, ctx, err)) return true;
  KM_LOG("LevelOutcome: " << LevelOutcome::kState << "." << name << ": " << err);
  return false;
}

}  // namespace

bool LevelOutcome::IsLevelFailed() {
  const FieldInfo* f = StateField(kFailedField);
  if (!f || !f->get) return false;
  Json v = f->get(nullptr);
  return v.is_boolean() && v.get<bool>();
}

float LevelOutcome::EffectsVolume() {
  const FieldInfo* f = StateField(kEffectsVolumeField);
  if (!f || !f->get) return 1.f;
  Json v = f->get(nullptr);
  return v.is_number() ? std::clamp(v.get<float>(), 0.f, 1.f) : 1.f;
}

bool LevelOutcome::Fail(const std::string& reason) {
  // The first outcome of a level wins: a second failure must not replace the reason shown.
  if (IsLevelFailed()) return false;
  Write(kReasonField, reason);
  Write(kFailedField, true);
  GameObject* manager = GameObject::FindWithTag(kManagerTag);
  if (!manager) {
    KM_LOG("LevelOutcome: no object tagged " << kManagerTag << " to fail the level (" << reason << ")");
    return false;
  }
  return manager->SendMessage(kFailHandler) > 0;
}

}  // namespace engine
