#pragma once
// Shapes the particle emitter on the same object into one part of a blast: "fireball" (a hot
// orange ball that rises and fades), "smoke" (dark, slow, growing), "shockwave" (a fast flat
// ring of dust along the ground), "debris" (dark chips thrown up that fall back). Set when the
// object wakes, so a scene names the look instead of spelling out every particle setting.
#include <string>

#include "platform/core/component.h"

namespace game {

class ParticleLook : public engine::Component {
  KM_COMPONENT(ParticleLook, engine::Component)
 public:
  std::string look = "fireball";
  bool OnFieldsLoaded(std::string& err) override;
  void Awake() override;
  // Whether `name` is one of the looks above.
  static bool Known(const std::string& name);
};

}  // namespace game
