#pragma once
// Stand-ins used by several shooter tests: a receiver that records its blows, a game-style
// component that only has a bindable ApplyDamage(float), and an interface object that records
// the read-outs it is sent.
#include <string>
#include <vector>

#include "platform/fps/player_readout.h"
#include "platform/fps/damage.h"

namespace engine::test {

class RecordingReceiver : public DamageReceiver {
  KM_COMPONENT(RecordingReceiver, DamageReceiver)
 public:
  std::vector<DamageInfo> blows;
  float total() const {
    float t = 0;
    for (auto& b : blows) t += b.amount;
    return t;
  }
  void TakeDamage(const DamageInfo& info) override { blows.push_back(info); }
};

class GameBreakable : public Component, public DamageTaker {
  KM_COMPONENT(GameBreakable, Component)
 public:
  float taken = 0;
  int calls = 0;
  void ApplyDamage(float amount) override {
    taken += amount;
    ++calls;
  }
};

class ReadoutRecorder : public Component, public PlayerReadout {
  KM_COMPONENT(ReadoutRecorder, Component)
 public:
  std::vector<float> health;
  std::vector<std::vector<int>> bullets;
  void UpdateHealthBar(float hp) { health.push_back(hp); }
  void UpdateBulletsInMagzine(std::vector<int> counts) { bullets.push_back(counts); }
  void ShowPlayerHealth(float hp) override { UpdateHealthBar(hp); }
  void ShowPlayerAmmo(int magazine, int reserve) override { UpdateBulletsInMagzine({magazine, reserve}); }
};

}  // namespace engine::test
