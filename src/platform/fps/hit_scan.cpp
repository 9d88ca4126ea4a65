/*
 * Traces a bullet as a ray, hands its damage to what it meets and plays the effects at the
 * stopping point. FireHitScan fills a ShotResult that SpawnImpact reads, so the damage has already
 * been dealt when the effects are chosen. SpreadDirection depends on neither and can bend the aim
 * beforehand. The emitters and the sound source sit in one kit, built on first use and shared by
 * all impacts.
 */
#include "platform/fps/hit_scan.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/named_clip.h"
#include "platform/core/random.h"
#include "platform/fps/bullet_decal.h"
#include "platform/fps/impact_surface.h"
#include "platform/render/particle_emitter.h"

namespace engine {

namespace {
const NamedClip kBodyHit("body_hit", "a shot into a body");
const NamedClip kBulletImpact("bullet_impact", "a shot into scenery");
}  // namespace

ShotResult FireHitScan(const vec3& origin, const vec3& direction, float range, LayerMask mask,
                       const DamageInfo& info, const GameObject* shooter, std::vector<RaycastHit>& scratch) {
  ShotResult r;
  if (glm::length(direction) < 1e-6f || range <= 0) return r;
  vec3 dir = glm::normalize(direction);
  Physics::RaycastAll(origin, dir, scratch, range, mask, QueryTriggerInteraction::Ignore);
  // The loop returns at the first hit that stops the bullet, so it relies on this order: unsorted,
  // a body behind a wall could take the blow first.
  Physics::SortByDistance(scratch);
  for (const RaycastHit& h : scratch) {
    GameObject* go = h.gameObject.get();
    if (!go) continue;
    if (shooter && go->transform().IsChildOf(&shooter->transform())) continue;
    DamageInfo blow = info;
    blow.point = h.point;
    blow.direction = dir;
    // Delivered before the foliage test, because whether the blow was taken decides if a leaf
    // stops the bullet.
    bool took = DeliverDamage(go, blow);
    // Leaves and grass do not stop a bullet unless they are something that can be shot
    // (fruit hanging in a tree).
    if (go->layer == FpsLayers::kFoliage && !took) continue;
    r.hit = true;
    r.tookDamage = took;
    r.flesh = go->CompareTag("Flesh");
    r.where = h;
    return r;
  }
  return r;
}

vec3 SpreadDirection(const vec3& direction, float degrees) {
  if (degrees <= 0) return direction;
  // Uniform over the cone's cap: cos of the angle uniform between cos(max) and 1.
  constexpr float kRad = 3.14159265358979f / 180.f;
  float cosMax = std::cos(degrees * kRad);
  // With 60 degrees cosMax is 0.5, and a draw of 0.5 gives c = 0.75, about 41 degrees off the
  // axis. Drawing the angle itself evenly would crowd shots toward the centre.
  float c = 1.f - Random::Value() * (1.f - cosMax);
  float s = std::sqrt(std::max(0.f, 1.f - c * c));
  float a = Random::Value() * 6.2831853f;
  vec3 d = glm::normalize(direction);
  // The cross product below shrinks to nothing when d is nearly parallel to the helper axis, so
  // steep directions switch to another one.
  vec3 up = std::fabs(d.y) < 0.99f ? kUp : kRight;
  vec3 x = glm::normalize(glm::cross(up, d));
  vec3 y = glm::cross(d, x);
  return glm::normalize(d * c + (x * std::cos(a) + y * std::sin(a)) * s);
}

namespace {

// One hidden object per scene with the emitters and the sound source of bullet impacts.
struct ImpactKit {
  Ref<GameObject> root;
  Ref<ParticleEmitter> dust, blood, sparks;
  Ref<AudioSource> sound;
};

ImpactKit& Kit() {
  static ImpactKit kit;
  // The static kit is reused until one of its references reads empty, and then all five are made
  // anew. With no active scene it is returned unfilled, which is why SpawnImpact tests each
  // reference.
  if (kit.root && kit.dust && kit.blood && kit.sparks && kit.sound) return kit;
  if (!Scene::Active()) return kit;
  GameObject* root = GameObject::Create("Impact Effects");
  auto make = [&](const char* name, const char* preset, int capacity) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&root->transform(), false);
    auto* e = go->AddComponent<ParticleEmitter>();
    e->preset = preset;
    e->maxParticles = capacity;
    e->ApplyPreset(preset);
    return e;
  };
  kit.root = root;
  kit.dust = make("Dust", "dust", 512);
  kit.blood = make("Blood", "blood", 256);
  kit.sparks = make("Sparks", "sparks", 256);
  auto* src = root->AddComponent<AudioSource>();
  src->playOnAwake = false;
  src->spatialBlend = 1;
  src->rolloffMode = AudioRolloffMode::Linear;
  src->maxDistance = 40;
  kit.sound = src;
  return kit;
}

}  // namespace

void SpawnImpact(const ShotResult& shot, const vec3& direction) {
  if (!shot.hit) return;
  ImpactKit& kit = Kit();
  const RaycastHit& h = shot.where;
  // A hit without a usable normal faces back along the shot instead.
  vec3 n = glm::length(h.normal) > 1e-4f ? h.normal : -direction;
  const bool metal = !shot.flesh && SurfaceOf(h.gameObject.get()) == SurfaceKind::Metal;
  auto burst = [&](const Ref<ParticleEmitter>& kind, int count) {
    if (ParticleEmitter* e = kind.get()) {
      e->transform().SetPositionAndRotation(h.point + n * 0.02f, FromToRotation(kUp, n));
      e->Emit(count);
    }
  };
  if (shot.flesh)
    burst(kit.blood, 10);
  else if (metal)
    burst(kit.sparks, 14), burst(kit.dust, 2);  // sparks with a wisp of grit
  else
    burst(kit.dust, 6);
  if (AudioSource* s = kit.sound.get()) {
    s->transform().SetPosition(h.point);
    if (AudioClip* c = (shot.flesh ? kBodyHit : kBulletImpact).get()) s->PlayOneShot(c, 0.6f);
  }
  // Holes go on static and moving scenery, not on bodies.
  GameObject* go = h.gameObject.get();
  // The layer tests also keep holes off bodies that lack the "Flesh" tag.
  if (!shot.flesh && go && go->layer != FpsLayers::kCharacter && go->layer != FpsLayers::kPlayer)
    if (RecyclePool* pool = RecyclePool::Instance()) pool->Place(h.point, n, go);
}

}  // namespace engine
