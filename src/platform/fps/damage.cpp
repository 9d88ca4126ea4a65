#include "platform/fps/damage.h"

namespace engine {

void DamageReceiver::Reflect(TypeBuilder<DamageReceiver>& t) {}
KM_REFLECT(DamageReceiver)

namespace {

// The game's own takers implement DamageTaker; a bindable method that happens to be called
// "ApplyDamage" is not a damage entry point.
DamageTaker* TakerOf(Component& c) { return dynamic_cast<DamageTaker*>(&c); }

bool Takes(Component& c) {
  if (c.IsDestroying() || !c.isActiveAndEnabled()) return false;
  return c.GetType().IsA(DamageReceiver::StaticType()) || TakerOf(c);
}

const DamageInfo* g_blow = nullptr;

}  // namespace

const DamageInfo* BlowBeingDelivered() { return g_blow; }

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
      } else if (DamageTaker* taker = TakerOf(*c)) {
        // A chain (a blast set off by this blow) delivers blows of its own inside the call.
        const DamageInfo* outer = g_blow;
        g_blow = &info;
        taker->ApplyDamage(info.amount);
        g_blow = outer;
        took = true;
      }
    }
    return took;
  }
  return false;
}

}  // namespace engine
