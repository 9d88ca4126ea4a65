#include "world/explosives.h"

#include <algorithm>
#include <vector>

#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/fps/hazards/hazards.h"
#include "platform/fps/player_character.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene_loader.h"
#include "platform/fps/player_readout.h"
#include "world/breakable_object.h"

namespace game {

namespace {
// How far a mine's blast is felt (the shake and the ring): it does no damage of its own.
constexpr float kFeltRadius = 7;
}  // namespace

using engine::Collider;
using engine::FpsLayers;
using engine::GameObject;
using engine::vec3;

namespace {

// Fires the emitter's own burstCount at once. A null object or one without an emitter is skipped,
// so callers pass children unchecked.
void Burst(GameObject* go) {
  if (!go) return;
  if (auto* e = go->GetComponent<engine::ParticleEmitter>()) e->Emit(e->burstCount);
}

// A reference that is already set wins over the search by tag. The result may still be null, so
// callers test it.
GameManager* FindGameManager(const engine::Ref<GameManager>& set) {
  if (GameManager* gm = set.get()) return gm;
  GameObject* go = GameObject::FindWithTag("GameManager");
  return go ? go->GetComponent<GameManager>() : nullptr;
}

}  // namespace

// ----- ExplosiveObject1 -------------------------------------------------------------------

void ExplosiveObject1::Reflect(engine::TypeBuilder<ExplosiveObject1>& t) {
  t.Field("hitPoints", &ExplosiveObject1::hitPoints)
      .Field("explosionDamage", &ExplosiveObject1::explosionDamage)
      .Field("damageDelay", &ExplosiveObject1::damageDelay)
      .Field("explosionDamageAmt", &ExplosiveObject1::explosionDamageAmt)
      .Field("blastForce", &ExplosiveObject1::blastForce)
      .Field("explosionEffect", &ExplosiveObject1::explosionEffect)
      .Field("explosionHeight", &ExplosiveObject1::explosionHeight)
      .Field("shockwaveHeight", &ExplosiveObject1::shockwaveHeight)
      .Field("radius", &ExplosiveObject1::radius)
      .Field("blastMask", &ExplosiveObject1::blastMask)
      .Field("scorchMark", &ExplosiveObject1::scorchMark)
      .Field("detonated", &ExplosiveObject1::detonated)
      .Field("audioPlayed", &ExplosiveObject1::audioPlayed)
      .Method("ApplyDamage", &ExplosiveObject1::ApplyDamage)
      .Method("damagedCount", &ExplosiveObject1::damagedCount);
}
KM_REFLECT(ExplosiveObject1)

bool ExplosiveObject1::OnFieldsLoaded(std::string& err) {
  // A mask of no layers is allowed (the blast then reaches nothing), but it is almost always a
  // slip of the scene's author.
  bool any = false;
  // The same range test as in Start: numbers outside 0 to 31 are ignored there, so a list such as
  // {-1, 40} counts as empty here.
  for (int l : blastMask) any = any || (l >= 0 && l < 32);
  if (!any)
    KM_WARN(engine::SceneLoader::CheckingAt()
            << "/blastMask: no layers: the blast of \"" << gameObject()->name << "\" will reach nothing");
  // Only a warning: err stays untouched and the object loads.
  return true;
}

void ExplosiveObject1::Start() {
  myTransform_ = &transform();
  // Room for a crowded blast up front, so going off reaches the heap only in a rare big one.
  receivers_.reserve(256);
  lineHits_.reserve(16);
  // Folds the layer numbers into one bit mask, so {8, 11} becomes 0x900 and duplicates merge.
  // Changing blastMask afterwards has no effect until Start runs again.
  uint32_t bits = 0;
  for (int l : blastMask)
    if (l >= 0 && l < 32) bits |= 1u << l;
  mask_ = engine::LayerMask(bits);
}

void ExplosiveObject1::ApplyDamage(float damage) {
  // Hit points go on falling after the fuse is lit; only the flag stops a second blast. From 100,
  // two hits of 60 leave 40 and then -20, and the second one lights the fuse.
  hitPoints -= damage;
  if (hitPoints <= 0 && !detonated) {
    detonated = true;
    StartCoroutine(Detonate());
  }
}

// The barrel goes with its hoops, its warning signs and whatever else is painted on it; the
// effects it carries (particles, the scorch mark) are not drawn by mesh renderers and stay.
void ExplosiveObject1::HideBody() {
  std::vector<engine::MeshRenderer*> parts;
  gameObject()->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
  const engine::Transform* fx = explosionEffect ? &explosionEffect->transform() : nullptr;
  for (engine::MeshRenderer* r : parts)
    if (!fx || !r->transform().IsChildOf(fx)) r->SetEnabled(false);
}

// Moves and fires the direct children only. The effect's root keeps its place, and an emitter on
// the root itself is not fired.
void ExplosiveObject1::PlayEffects(const vec3& at) {
  GameObject* fx = explosionEffect.get();
  if (!fx) return;
  for (engine::Transform* child : fx->transform().children()) {
    GameObject* go = child->gameObject();
    const float h = go->name == "Shockwave" ? shockwaveHeight : explosionHeight;
    child->SetPosition(at + vec3(0, h, 0));
    child->SetRotation(engine::quat(1, 0, 0, 0));
    Burst(go);
  }
}

void ExplosiveObject1::Damage(GameObject* go, float amount) {
  switch (go->layer) {
    case FpsLayers::kFoliage:
      if (auto* fruit = go->GetComponent<engine::FallingFruit>()) fruit->ApplyDamage(amount);
      break;
    case FpsLayers::kPlayer:
      if (auto* player = go->GetComponent<engine::PlayerCharacter>()) {
        // No attacker; the way the blast travelled tells the interface where it came from.
        engine::DamageInfo info;
        info.amount = amount;
        info.explosion = true;
        info.point = go->transform().position();
        const vec3 away = info.point - myTransform_->position();
        info.direction = glm::length(away) > 1e-4f ? glm::normalize(away) : vec3(0);
        player->TakeDamage(info);
      }
      break;
    case FpsLayers::kBreakable:
    case FpsLayers::kExplosive:
      if (auto* b = go->GetComponent<BreakableObject>())
        b->ApplyDamage(amount);
      else if (auto* prop = go->GetComponent<engine::ExplosiveProp>())
        prop->ApplyDamage(amount);
      else if (auto* mine = go->GetComponent<engine::MineCharge>())
        mine->ApplyDamage(amount);
      else if (auto* next = go->GetComponent<ExplosiveObject1>())
        next->ApplyDamage(amount);  // a neighbouring barrel lights its own fuse
      else
        return;
      break;
    case FpsLayers::kCharacter: {
      // Soldiers caught in the blast are hurt like a grenade hurts them.
      engine::DamageInfo info;
      info.amount = amount;
      info.explosion = true;
      info.point = go->transform().position();
      if (!engine::DeliverDamage(go, info)) return;
      break;
    }
    default:
      return;
  }
  ++damaged_;
}

engine::Routine ExplosiveObject1::Detonate() {
  co_await engine::WaitForSeconds(damageDelay);
  if (!myTransform_) Start();
  const vec3 center = myTransform_->position();
  PlayEffects(center);
  if (GameObject* scorch = scorchMark.get()) {
    // The mark stays on the ground after the barrel is gone.
    scorch->transform().SetParent(nullptr, true);
    scorch->transform().SetPosition(vec3(center.x, scorch->transform().position().y, center.z));
    scorch->SetActive(true);
  }
  engine::Explosions::onBlast.Raise(center, radius);
  HideBody();
  if (auto* a = gameObject()->GetComponent<engine::AudioSource>()) {
    const float scale = float(engine::Time::timeScale);
    a->pitch = engine::Random::Range(0.75f * scale, scale);
    a->Play();
  }
  // Without a sound the explosive goes at the next step instead of staying for ever.
  audioPlayed = true;

  engine::Physics::OverlapSphere(center, radius, receivers_, mask_, engine::QueryTriggerInteraction::Ignore);
  Collider* own = gameObject()->GetComponent<Collider>();
  const size_t n = receivers_.size();
  for (size_t k = 0; k < n; ++k) {
    Collider* c = receivers_[k];
    GameObject* go = c->gameObject();
    const bool self = &c->transform() == myTransform_ || c->transform().IsChildOf(myTransform_);
    const vec3 at = c->transform().position();
    if (!self && own && FirstHitOnLine(c, at, center) && hit.collider.get() == own) {
      const float d = glm::distance(center, at);
      explosionDamageAmt = explosionDamage * std::clamp(1.f - d / radius, 0.f, 1.f);
      if (explosionDamageAmt >= 1) Damage(go, explosionDamageAmt);
      if (engine::Rigidbody* rb = c->attachedRigidbody())
        rb->AddExplosionForce(blastForce * rb->mass, center, radius, 3.0f, engine::ForceMode::Impulse);
    }
    // Also when the last one is the explosive itself: the collider goes with the blast.
    if (k + 1 == n && own) own->SetEnabled(false);
  }
}

// The first collider on the line from the receiver to the explosive, not counting the
// receiver itself: the line starts at its origin, often inside or on its own collider.
bool ExplosiveObject1::FirstHitOnLine(Collider* receiver, const vec3& from, const vec3& to) {
  // The nearest hit is enough unless the line starts on the receiver's own surface.
  if (!engine::Physics::Linecast(from, to, hit, mask_, engine::QueryTriggerInteraction::Ignore)) return false;
  // Something other than the receiver is nearest, so hit already holds the answer.
  if (hit.collider.get() != receiver) return true;
  const vec3 d = to - from;
  const float len = glm::length(d);
  // Receiver and centre coincide: there is no direction to cast in, and dividing by len would give
  // unusable values.
  if (len < 1e-4f) return false;
  engine::Physics::RaycastAll(from, d / len, lineHits_, len, mask_, engine::QueryTriggerInteraction::Ignore);
  const engine::RaycastHit* first = nullptr;
  // Takes the smallest distance without relying on the order of the hits. With the receiver at 0,
  // a wall at 2 and the barrel at 5, the wall is chosen and the caller spares the receiver.
  for (const engine::RaycastHit& h : lineHits_)
    if (h.collider.get() != receiver && (!first || h.distance < first->distance)) first = &h;
  if (!first) return false;
  hit = *first;
  return true;
}

void ExplosiveObject1::FixedUpdate() {
  // Idle until Detonate has started the sound; from then on it polls every physics step.
  if (!audioPlayed) return;
  auto* a = gameObject()->GetComponent<engine::AudioSource>();
  if (!a || !a->isPlaying()) engine::Destroy(gameObject());
}

// ----- Mine -------------------------------------------------------------------------------

void Mine::Reflect(engine::TypeBuilder<Mine>& t) {
  t.Field("explosion", &Mine::explosion)
      .Field("audio_", &Mine::audio_)
      .Field("mesh_", &Mine::mesh_)
      .Field("redLight", &Mine::redLight)
      .Field("commandoParent", &Mine::commandoParent)
      .Field("gameManager", &Mine::gameManager)
      .Field("once", &Mine::once);
}
KM_REFLECT(Mine)

// The level the mine fails is its game manager's, found once here when the scene left it
// unset; a world without one (the props yard) fails the running level, if any.
void Mine::Start() {
  if (!gameManager) gameManager = FindGameManager(gameManager);
  if (!gameManager && !LevelSession::Running())
    KM_WARN("Mine \"" << gameObject()->name
                      << "\": no game manager (tag \"GameManager\") and no level running: "
                      << "stepping on it fails nothing");
}

void Mine::OnTriggerEnter(Collider& other) {
  GameObject* go = other.gameObject();
  KM_LOG(go->tag << " " << go->name);
  if (go->tag != "Player" || once) return;
  // Set before anything else happens, so a second entry cannot fail the level twice.
  once = true;
  if (GameObject* c = commandoParent.get()) c->SetActive(false);
  if (engine::MeshRenderer* m = mesh_.get()) m->SetEnabled(false);
  if (GameObject* l = redLight.get()) l->SetActive(false);
  ExplosionEffect(transform().position());
}

void Mine::ExplosionEffect(const vec3& position) {
  engine::Explosions::onBlast.Raise(position, kFeltRadius);
  if (GameObject* fx = explosion.get()) {
    fx->transform().SetPosition(position);
    fx->SetActive(true);
    Burst(fx);
    for (engine::Transform* child : fx->transform().children()) Burst(child->gameObject());
  }
  if (engine::AudioSource* a = audio_.get()) a->Play();  // an effect: it follows the effects volume
  LevelSession* level = gameManager ? &gameManager->session() : LevelSession::Running();
  // The mine leaves the hit points alone, but the player is dead: the bar says so.
  if (level && !level->hasOutcome())
    if (GameManager* gm = FindGameManager(gameManager))
      if (auto* readout = dynamic_cast<engine::PlayerReadout*>(gm->uiHandlerScript.get()))
        readout->ShowPlayerHealth(0);
  if (level) level->Fail("Oh shit! You lost your health.");
}

// ----- BlinkingLight ------------------------------------------------------------------------

void BlinkingLight::Reflect(engine::TypeBuilder<BlinkingLight>& t) {
  t.Field("onTime", &BlinkingLight::onTime).Field("offTime", &BlinkingLight::offTime);
}
KM_REFLECT(BlinkingLight)

void BlinkingLight::Update() {
  // The floor of 0.02 s keeps the divisor of fmod above zero; with both times at 0 the phase would
  // turn into NaN.
  const double period = std::max(0.02, double(onTime) + double(offTime));
  // The remainder carries over, so the rhythm does not drift: with a period of 1 s, 0.95 plus a
  // frame of 0.1 gives 0.05, which is lit again.
  phase_ = std::fmod(phase_ + engine::Time::deltaTime, period);
  const bool now = phase_ < onTime;
  // Renderers are touched only when the state changes. As lit_ begins true, they are expected to
  // start enabled.
  if (now == lit_) return;
  lit_ = now;
  for (auto& c : gameObject()->components())
    if (c->GetType().IsA(engine::MeshRenderer::StaticType())) c->SetEnabled(lit_);
}

}  // namespace game
