#pragma once
// A prop that takes hits and breaks when its hit points run out: crates, bottles, cardboard
// figures. Breaking bursts particles, plays its sound, frees the bullet holes and arrows stuck
// in it and removes the object. One whose name contains "Enemy" counts as an enemy kill, any
// other as the death of a friend.
#include "platform/core/component.h"
#include "platform/core/damage_taker.h"
#include "platform/core/event.h"
#include "platform/render/particle_emitter.h"

namespace game {

class BreakableObject : public engine::Component, public engine::DamageTaker {
  KM_COMPONENT(BreakableObject, engine::Component)
 public:
  bool isRequiredEnemy = true;
  float hitPoints = 150;
  engine::Ref<engine::ParticleEmitter> breakParticles;
  bool broken = false;
  bool isGotBullet = false;

  void Start() override;
  // Takes a hit of `damage` hit points; 0 or below breaks the object once.
  void ApplyDamage(float damage) override;
  bool isBulletDetected() { return isGotBullet; }
  engine::Routine DetectBroken();

 private:
  void FreeStuckThings();
  void LeaveEffectsBehind();
  void ReportPlayerHit(bool wasBroken);
};

}  // namespace game
