#pragma once
// A transport helicopter built by the game's own mesh code when it wakes: a rounded cabin with
// its glass, an open side door, a tapering tail boom with fin and tail rotor, skids, and the main
// rotor. Both rotors turn at their own rate in scaled time. The cut scenes fly it about by
// moving its object.
#include "platform/core/component.h"
#include "platform/core/mesh_data.h"

namespace game {

class HelicopterModel : public engine::Component {
  KM_COMPONENT(HelicopterModel, engine::Component)
 public:
  engine::Color bodyColor{0.29f, 0.34f, 0.2f, 1};  // olive drab
  engine::Color trimColor{0.17f, 0.19f, 0.13f, 1};
  float mainRotorSpeed = 900;  // degrees per second
  float tailRotorSpeed = 1600;

  void Awake() override;
  void Update() override;

  // The body (everything that does not turn) and the rotors, in the model's own space: metres,
  // nose along +Z, the skids' soles at y = 0.
  static engine::MeshData BuildBody(const engine::Color& body, const engine::Color& trim);
  static engine::MeshData BuildMainRotor(const engine::Color& trim);
  static engine::MeshData BuildTailRotor(const engine::Color& trim);

 private:
  engine::Ref<engine::GameObject> mainRotor_, tailRotor_;
};

}  // namespace game
