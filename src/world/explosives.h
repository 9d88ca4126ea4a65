#pragma once
// The game's own hazards. ExplosiveObject1 is a barrel or charge: when its hit points run out it
// waits a short fuse, then blows up once, damaging and pushing what it has a clear line to, and
// vanishes when its sound is over. Mine kills the player who steps on it and fails the mission.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/damage_taker.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

namespace engine {
class AudioSource;
class Collider;
class MeshRenderer;
}  // namespace engine

namespace game {

class GameManager;

class ExplosiveObject1 : public engine::Component, public engine::DamageTaker {
  KM_COMPONENT(ExplosiveObject1, engine::Component)
 public:
  float hitPoints = 100;
  float explosionDamage = 200;                      // at the centre
  float damageDelay = 0.2f;                         // seconds from the fatal hit to the blast
  float explosionDamageAmt = 0;                     // for the receiver being processed
  float blastForce = 15;                            // push per kilogram of the receiver
  engine::Ref<engine::GameObject> explosionEffect;  // its children are the blast's particles
  float explosionHeight = 0.4f;
  float shockwaveHeight = 0.45f;  // for the child named "Shockwave"
  float radius = 7;
  // Layer numbers the blast searches and its line of sight sees. The explosive's own collider
  // must be on one of them: a receiver is reached only when the line from it meets that first.
  std::vector<int> blastMask;
  engine::Ref<engine::GameObject> scorchMark;  // left on the ground where it went off (optional)
  bool detonated = false;
  bool audioPlayed = false;
  engine::RaycastHit hit;

  bool OnFieldsLoaded(std::string& err) override;
  void Start() override;
  void FixedUpdate() override;
  // Takes a hit of `damage`; 0 or below lights the fuse, once. Weapons, grenades and other
  // blasts reach it through the framework's damage delivery.
  void ApplyDamage(float damage) override;
  engine::Routine Detonate();
  // How many receivers took damage in the blast (for tests and the console).
  int damagedCount() { return damaged_; }

 private:
  void PlayEffects(const engine::vec3& at);
  void HideBody();
  void Damage(engine::GameObject* receiver, float amount);
  bool FirstHitOnLine(engine::Collider* receiver, const engine::vec3& from, const engine::vec3& to);
  engine::LayerMask mask_;
  engine::Transform* myTransform_ = nullptr;
  std::vector<engine::Collider*> receivers_;  // reused: the blast loop allocates nothing
  std::vector<engine::RaycastHit> lineHits_;
  int damaged_ = 0;
};

class Mine : public engine::Component {
  KM_COMPONENT(Mine, engine::Component)
 public:
  engine::Ref<engine::GameObject> explosion;  // the effect, inactive until used
  engine::Ref<engine::AudioSource> audio_;
  engine::Ref<engine::MeshRenderer> mesh_;
  engine::Ref<engine::GameObject> redLight;
  engine::Ref<engine::GameObject> commandoParent;  // the character it kills, hidden when it goes off
  engine::Ref<GameManager> gameManager;
  bool once = false;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void ExplosionEffect(const engine::vec3& position);
};

// Blinks the object's renderers on and off: a mine's light, a warning lamp.
class BlinkingLight : public engine::Component {
  KM_COMPONENT(BlinkingLight, engine::Component)
 public:
  float onTime = 0.15f;   // seconds lit
  float offTime = 0.85f;  // seconds dark
  void Update() override;
  bool lit() const { return lit_; }

 private:
  double phase_ = 0;
  bool lit_ = true;
};

}  // namespace game
