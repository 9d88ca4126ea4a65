#pragma once
// A free-for-all for trying soldiers out in numbers: when its scene starts, the arena bakes its
// ground into a navmesh, sets the soldiers of each side out around that side's camp and sends
// them running at the battlefield, where they meet and fight by their factions. The stress
// scene and its benchmark use it; the missions place their soldiers themselves.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace game {

class NpcArena : public engine::Component {
  KM_COMPONENT(NpcArena, engine::Component)
 public:
  std::vector<engine::Ref<engine::GameObject>> templates;  // one soldier template per side
  std::vector<int> factions;                               // each side's faction, same order
  std::vector<std::string> names;                          // each side's soldier name; none: the template's
  std::vector<engine::Ref<engine::GameObject>> camps;      // where each side starts
  static constexpr int kMaxCount = 1000;                   // the most soldiers an arena sets out
  int count = 200;        // soldiers in all (0 to kMaxCount), dealt to the sides in turn
  float campRadius = 10;  // metres around the camp
  engine::Ref<engine::GameObject> battlefield;  // where the sides run to; none: they stay
  float battleRadius = 12;                      // metres around the battlefield
  engine::Ref<engine::GameObject> ground;       // baked at start; none: this object
  int seed = 1;                                 // the same arena every run

  void Start() override;
  bool OnFieldsLoaded(std::string& err) override;
  // The soldiers set out, in the order they were made.
  const std::vector<engine::GameObject*>& soldiers() const { return soldiers_; }

 private:
  std::vector<engine::GameObject*> soldiers_;
};

}  // namespace game
