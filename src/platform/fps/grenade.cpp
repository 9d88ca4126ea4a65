/*
 * Builds thrown grenades, runs their fuses and works out their blasts. SpawnGrenade assembles the
 * body and copies the settings in, Start turns the fuse into a deadline, and Update calls Explode
 * when it passes. Explode announces the explosion, lets Blast push bodies and deliver damage,
 * leaves the effects on a separate object and destroys the grenade. Blast can also be called
 * without a grenade.
 */
#include "platform/fps/grenade.h"

#include <algorithm>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/named_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/mesh_data.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"

namespace engine {

namespace {
const NamedClip kExplosionSound("explosion", "the grenade's blast");
}  // namespace

void Grenade::Reflect(TypeBuilder<Grenade>& t) {
  t.Field("fuse", &Grenade::fuse)
      .Field("damage", &Grenade::damage)
      .Field("radius", &Grenade::radius)
      .Field("force", &Grenade::force)
      .Field("thrower", &Grenade::thrower)
      .Field("exploded", &Grenade::exploded)
      .Method("Explode", &Grenade::Explode);
}
KM_REFLECT(Grenade)

namespace {

// The object that would take a blow for `go`: itself or the nearest parent with a receiver;
// null when nothing up the chain can take damage.
GameObject* ReceiverOf(GameObject* go) {
  // Colliders on different children of one body lead to the same object here, which lets Blast
  // recognise a receiver it has already handled.
  for (Transform* t = &go->transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      if (c->IsDestroying()) continue;
      if (c->GetType().IsA(DamageReceiver::StaticType()) || dynamic_cast<DamageTaker*>(c.get()))
        return t->gameObject();
    }
  }
  return nullptr;
}

// Walls, ground and cover shield from a blast; bodies and props do not.
constexpr LayerMask kShieldMask = LayerMask((1u << FpsLayers::kDefault) | (1u << FpsLayers::kGround) |
                                            (1u << FpsLayers::kCover) | (1u << FpsLayers::kStructure));

// True when the first thing on the shield layers between the two points is not part of the target.
// A null targetRoot makes whatever is hit count as a shield.
bool Shielded(const vec3& center, const vec3& target, const GameObject* targetRoot) {
  RaycastHit hit;
  if (!Physics::Linecast(center, target, hit, kShieldMask, QueryTriggerInteraction::Ignore)) return false;
  GameObject* h = hit.gameObject.get();
  // Hitting the target itself (a crate on the cover layer) is no shield.
  return !(h && targetRoot && h->transform().IsChildOf(&targetRoot->transform()));
}

void BlastEffects(const vec3& center) {
  // A separate object is needed because Explode destroys the grenade straight afterwards, which
  // would take an emitter or audio source on it along. This one goes after 4 seconds.
  GameObject* fx = GameObject::Create("Explosion");
  fx->transform().SetPosition(center + vec3(0, 0.3f, 0));
  auto* e = fx->AddComponent<ParticleEmitter>();
  e->preset = "explosion";
  e->maxParticles = 200;
  e->ApplyPreset("explosion");
  e->Emit(90);
  auto* src = fx->AddComponent<AudioSource>();
  src->playOnAwake = false;
  src->spatialBlend = 1;
  src->rolloffMode = AudioRolloffMode::Linear;
  src->maxDistance = 120;
  if (AudioClip* c = kExplosionSound.get()) src->PlayOneShot(c, 1);
  Destroy(fx, 4.0);
}

}  // namespace

int Blast(const vec3& center, float radius, float damage, float force, GameObject* attacker,
          const GameObject* ignore, LayerMask mask) {
  // Also keeps the falloff below from dividing by zero.
  if (radius <= 0) return 0;
  std::vector<Collider*> found;
  // The caller's mask can only narrow kBlastMask, never widen it; the default of all bits leaves
  // it whole.
  Physics::OverlapSphere(center, radius, found, LayerMask(mask.value & FpsLayers::kBlastMask.value),
                         QueryTriggerInteraction::Ignore);
  // Hold everything by reference: a blow may destroy objects (a chain of explosives).
  std::vector<Ref<Collider>> cols(found.begin(), found.end());
  // These two lists serve only to spot repeats: their pointers are compared, never followed.
  std::vector<GameObject*> hurt;
  std::vector<Rigidbody*> pushed;
  int count = 0;
  for (const Ref<Collider>& ref : cols) {
    Collider* c = ref.get();
    if (!c) continue;
    GameObject* go = c->gameObject();
    if (ignore && go->transform().IsChildOf(&ignore->transform())) continue;
    vec3 nearest = c->ClosestPoint(center);
    float d = glm::length(nearest - center);
    // With radius 7 and damage 160, a collider whose nearest point is 3.5 m away gets 0.5, so 80
    // points.
    float falloff = std::clamp(1.f - d / radius, 0.f, 1.f);
    GameObject* receiver = ReceiverOf(go);
    const GameObject* root = receiver ? receiver : go;
    // A collider is spared only if both its middle and its nearest point are hidden, so a body
    // partly out of cover is still hit. The second line stops 5% short of the surface: for a point
    // 4 m away it ends 0.2 m before it.
    if (Shielded(center, c->bounds().center(), root) &&
        Shielded(center, nearest + (center - nearest) * 0.05f, root))
      continue;
    // Pushing comes before the receiver test so that loose bodies that take no damage still fly,
    // and each body is pushed once however many colliders it has.
    if (Rigidbody* rb = c->attachedRigidbody();
        rb && !rb->isKinematic && std::find(pushed.begin(), pushed.end(), rb) == pushed.end()) {
      pushed.push_back(rb);
      // Scaling by mass makes force a speed change: 12 on a 0.4 kg body is an impulse of 4.8,
      // again 12 m/s before distance weakens it.
      rb->AddExplosionForce(force * rb->mass, center, radius, 1.f, ForceMode::Impulse);
    }
    // The first collider of a receiver to get past the shield test settles its blow; later ones
    // are passed over.
    if (!receiver || std::find(hurt.begin(), hurt.end(), receiver) != hurt.end()) continue;
    hurt.push_back(receiver);
    float amount = damage * falloff;
    if (amount < 1.f) continue;
    DamageInfo info;
    info.amount = amount;
    info.attacker = attacker;
    info.explosion = true;
    info.point = nearest;
    vec3 away = nearest - center;
    // A zero-length vector cannot be normalized, so a blast right at the surface point counts as
    // pushing upward.
    info.direction = glm::length(away) > 1e-4f ? glm::normalize(away) : kUp;
    if (DeliverDamage(receiver, info)) ++count;
  }
  return count;
}

// The fuse is read once, here; changing it later does not move the deadline.
void Grenade::Start() { fuseEnd_ = Time::time + fuse; }

void Grenade::Update() {
  if (!exploded && Time::time >= fuseEnd_) Explode();
}

int Grenade::Explode() {
  if (exploded) return 0;
  // Set before listeners and blows run, so a call to Explode from inside them returns 0 instead of
  // starting a second blast.
  exploded = true;
  vec3 c = transform().position();
  // The grenade's own body is out of the world before the blast looks around.
  if (Collider* col = GetComponent<Collider>()) col->SetEnabled(false);
  Explosions::onBlast.Raise(c, radius);
  // The thrower is credited but not ignored, so players can be hurt by their own grenade.
  int n = Blast(c, radius, damage, force, thrower.get(), gameObject());
  BlastEffects(c);
  Destroy(gameObject());
  return n;
}

GameObject* SpawnGrenade(const vec3& position, const vec3& velocity, GameObject* thrower,
                         const GrenadeSettings& s) {
  GameObject* g = GameObject::Create("Grenade");
  // This layer is in neither the shot masks nor kBlastMask, so shots pass through a grenade and
  // other blasts do not push it.
  g->layer = FpsLayers::kProjectile;
  g->transform().SetPosition(position);
  auto* mr = g->AddComponent<MeshRenderer>();
  mr->SetMesh(primitives::Sphere(0.07f, 10, 8));
  // Made on the first throw and shared by every grenade after it; a change to it shows on all of
  // them.
  static std::shared_ptr<Material> mat = [] {
    auto m = std::make_shared<Material>("Lit");
    m->name = "Grenade";
    m->SetColor("_Color", Color{0.25f, 0.32f, 0.2f, 1});
    return m;
  }();
  mr->sharedMaterial = mat;
  g->AddComponent<SphereCollider>()->radius = 0.07f;
  auto* rb = g->AddComponent<Rigidbody>();
  rb->mass = 0.4f;
  rb->drag = 0.1f;
  rb->angularDrag = 0.5f;
  rb->SetVelocity(velocity);
  auto* gr = g->AddComponent<Grenade>();
  gr->fuse = s.fuse;
  gr->damage = s.damage;
  gr->radius = s.radius;
  gr->force = s.force;
  gr->thrower = thrower;
  // Thrown from inside the player's capsule: the two never collide.
  if (thrower)
    if (Collider* body = thrower->GetComponent<Collider>())
      Physics::IgnoreCollision(*g->GetComponent<Collider>(), *body);
  return g;
}

}  // namespace engine
