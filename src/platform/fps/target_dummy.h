#pragma once
// A target on a practice range: takes hits until its hit points run out, then tips over
// backwards about its base, waits, and stands up again with full hit points.
#include "platform/fps/damage.h"

namespace engine {

class TargetDummy : public DamageReceiver {
  KM_COMPONENT(TargetDummy, DamageReceiver)
 public:
  float hitPoints = 100;
  float maxHitPoints = 100;
  float resetDelay = 3;    // seconds lying down before it stands again
  float fallTime = 0.35f;  // seconds to tip over
  int hitsTaken = 0;
  int timesDowned = 0;
  bool down = false;
  Ref<GameObject> body;  // the part that tips over (this object when empty)

  void Start() override;
  void Update() override;
  void TakeDamage(const DamageInfo& info) override;
  // Stands up at once with full hit points.
  void ResetDummy();

 private:
  float fall_ = 0;  // 0 standing .. 1 lying
  double downAt_ = 0;
  quat upright_{1, 0, 0, 0};
  float fallSide_ = 1;
};

}  // namespace engine
