#include "platform/fps/damage.h"

namespace engine {

void DamageReceiver::Reflect(TypeBuilder<DamageReceiver>& t) {}
KM_REFLECT(DamageReceiver)

namespace {

// The game's receivers only expose a bindable "ApplyDamage(float)"; anything else of that name
// (no argument, a string) is not a damage entry point and is left alone.
const MethodInfo* ApplyDamageMethod(const Component& c) {
  const MethodInfo* m = c.GetType().FindMethod("ApplyDamage");
  return m && m->arg == ArgKind::Float ? m : nullptr;
}

bool Takes(const Component& c) {
  if (c.IsDestroying() || !c.isActiveAndEnabled()) return false;
  return c.GetType().IsA(DamageReceiver::StaticType()) || ApplyDamageMethod(c);
}

}  // namespace

bool DeliverDamage(GameObject* hitObject, const DamageInfo& info) {
  if (!hitObject) return false;
  for (Transform* t = &hitObject->transform(); t; t = t->parent()) {
    GameObject* go = t->gameObject();
    bool any = false;
    for (auto& c : go->components()) any = any || Takes(*c);
    if (!any) continue;
    // A receiver may destroy or deactivate things while it takes the blow, so walk by index
    // and look at each component again before calling it.
    Ref<GameObject> keep(go);
    bool took = false;
    for (size_t i = 0; keep && i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (!Takes(*c)) continue;
      if (c->GetType().IsA(DamageReceiver::StaticType())) {
        static_cast<DamageReceiver*>(c)->TakeDamage(info);
        took = true;
      } else if (const MethodInfo* m = ApplyDamageMethod(*c)) {
        FieldContext ctx;
        ctx.self = go;
        std::string err;
        m->call(c, Json(info.amount), ctx, err);
        took = true;
      }
    }
    return took;
  }
  return false;
}

}  // namespace engine
