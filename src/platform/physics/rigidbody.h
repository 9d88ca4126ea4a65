#pragma once
// A body moved by the physics world. Its colliders are the solid colliders on its object and on
// descendants that have no Rigidbody of their own; they form one compound shape. A dynamic body
// writes its pose back to its transform after each physics step; setting the transform teleports
// it. A kinematic body is moved only through its transform and pushes dynamic bodies aside.
//
// Fields may be set at any time (scene files, the console, code); the world applies them before
// the next physics step.
#include <memory>

#include "platform/core/component.h"

namespace engine {

namespace physics_internal {
struct BodyState;
class World;
}  // namespace physics_internal

enum class ForceMode {
  Force,           // newtons, over the next step
  Acceleration,    // m/s², over the next step, mass ignored
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once, mass ignored
};

class Rigidbody : public Component {
  KM_COMPONENT(Rigidbody, Component)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1.f;  // kilograms, above 0
  float drag = 0.f;  // linear damping per second, 0 = none
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;  // moved by its transform only; switch freely at run time

  vec3 velocity() const;  // m/s
  void SetVelocity(vec3 v);
  vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(vec3 w);
  vec3 position() const;  // the body's position (its object's world position)

  void AddForce(const vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `center`. The push points from `center` lowered by
  // `upwardsModifier` metres to the body's centre (so a positive modifier lifts the body), and
  // falls off linearly from full `strength` at the centre to 0 at `radius` metres, measured to the
  // nearest point of the body's colliders (a radius of 0 or less means no falloff). `mode` as
  // for AddForce; Impulse makes the strength newton-seconds.
  void AddExplosionForce(float strength, const vec3& center, float radius, float upwardsModifier = 0.f,
                         ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

  physics_internal::BodyState* physicsState() const { return state_.get(); }

 private:
  friend class physics_internal::World;
  std::unique_ptr<physics_internal::BodyState> state_;
  vec3 pendingVelocity_{0}, pendingAngular_{0};
};

}  // namespace engine
