#pragma once
// What a component implements to take a blow's amount when it needs nothing else of it (the
// game's breakables, archery targets, explosives, the third-person character). Shots, blades
// and blasts find it on the object they hit (platform/fps/damage.h); components that want the
// whole blow derive from DamageReceiver instead. Here in core so that a module below the
// weapons can take hits too.
namespace engine {

class DamageTaker {
 public:
  // Hit points, positive; once per blow that reaches the object.
  virtual void ApplyDamage(float amount) = 0;

 protected:
  ~DamageTaker() = default;
};

// What a target that can die implements so that whoever shoots at it can tell when to stop,
// without knowing its type (the third-person character).
class LivingTarget {
 public:
  virtual bool IsAlive() const = 0;

 protected:
  ~LivingTarget() = default;
};

}  // namespace engine
