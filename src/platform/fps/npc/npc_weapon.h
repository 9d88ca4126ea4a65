#pragma once
// A soldier's rifle. Fire() sends one bullet from the soldier's eye toward its brain's last
// visible target position, thrown off by `inaccuracy`, through the physics world: the first
// solid thing it meets stops it (never through a wall), and the player or a soldier it hits
// takes the damage with this soldier as the attacker. Between shots the weapon waits
// `fireInterval`; an empty magazine reloads over `reloadTime`, during which Fire() does nothing.
// Each shot plays the shot sound (in the effects group), flashes the muzzle and draws a tracer.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics.h"

namespace engine {

class AudioClip;
class AudioSource;
class MeshRenderer;
class NpcBrain;
class ParticleEmitter;

class NpcWeapon : public Component {
  KM_COMPONENT(NpcWeapon, Component)
 public:
  float damage = 8;                    // hit points per bullet
  float range = 60;                    // metres
  float inaccuracy = 2.5f;             // half-angle of the cone the bullets scatter in, degrees
  float fireInterval = 0.25f;          // least seconds between two shots
  int magazineSize = 30;               // bullets per magazine; 0 or less: never reloads
  int ammo = -1;                       // bullets left (-1: a full magazine at the first frame or shot)
  float reloadTime = 2.f;              // seconds
  std::string shotSound = "shot_npc";  // clip names in assets/sounds.json ("" for silence)
  std::string reloadSound = "reload";
  Ref<AudioSource> audioSource;           // plays the sounds; one is added when empty
  Ref<ParticleEmitter> muzzleFlash;       // flashed each shot; one is made at the muzzle when empty
  vec3 muzzleOffset{0.25f, -0.1f, 0.6f};  // muzzle from the eye in the soldier's axes, metres
  bool tracer = true;                     // draw a streak along each bullet's path
  float tracerTime = 0.05f;               // seconds it shows
  float tracerWidth = 0.025f;             // metres
  Color tracerColor{1.f, 0.85f, 0.4f, 1.f};
  LayerMask hitMask;    // what bullets hit; the NPC shot layers by default
  Ref<NpcBrain> brain;  // the soldier's brain; the one on this object when empty
  // Factors the game puts on `damage` and `inaccuracy` (its difficulty), 1 unless it does. Not
  // scene fields: a copy starts at 1 and its owner sets them again.
  float damageScale = 1;
  float spreadScale = 1;

  NpcWeapon();
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // One shot at the brain's lastVisibleTargetPosition. False (nothing happens) while
  // disabled, reloading, within fireInterval of the last shot, or with an empty magazine
  // (which starts the reload).
  bool Fire();
  // Starts a reload now (false when already reloading or the magazine is full).
  bool Reload();
  bool reloading() const;
  // The last bullet: whether it stopped on something, and where.
  bool lastShotHit() const { return lastHitValid_; }
  const RaycastHit& lastHit() const { return lastHit_; }
  vec3 lastShotDirection() const { return lastDir_; }
  int shotsFired() const { return shotsFired_; }

 private:
  vec3 Spread(const vec3& dir) const;
  void Effects(const vec3& from, const vec3& to);
  void FinishReload();
  uint32_t hitLayers() const { return hitMask.value; }
  void SetHitLayers(uint32_t v) { hitMask = LayerMask(v); }

  double lastShot_ = -1e9;
  double reloadEnd_ = -1;
  bool reloading_ = false;
  double tracerUntil_ = -1;
  Ref<GameObject> tracerObj_;
  Ref<AudioClip> shotClip_, reloadClip_;
  std::vector<RaycastHit> scratch_;
  RaycastHit lastHit_;
  bool lastHitValid_ = false;
  vec3 lastDir_{0, 0, 1};
  int shotsFired_ = 0;
};

}  // namespace engine
