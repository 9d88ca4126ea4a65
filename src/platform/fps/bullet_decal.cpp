/*
 * Places bullet holes from a pool that grows on demand up to its capacity and then reuses slots in
 * turn. Place takes or rebuilds a decal, moves its holder under the surface and orients it there.
 * The pool itself is found or created through Instance, which remembers it for later calls.
 */
#include "platform/fps/bullet_decal.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/mesh_data.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

void BulletDecal::Reflect(TypeBuilder<BulletDecal>& t) {
  t.Field("holder", &BulletDecal::holder).Field("placedTime", &BulletDecal::placedTime);
}
KM_REFLECT(BulletDecal)

void BulletDecal::OnDestroy() {}

void RecyclePool::Reflect(TypeBuilder<RecyclePool>& t) {
  t.Field("capacity", &RecyclePool::capacity).Field("decalSize", &RecyclePool::decalSize);
}
KM_REFLECT(RecyclePool)

namespace {
Ref<RecyclePool>& Shared() {
  static Ref<RecyclePool> pool;
  return pool;
}
}  // namespace

RecyclePool* RecyclePool::Instance() {
  if (RecyclePool* p = Shared().get(); p && !p->IsDestroying()) return p;
  if (RecyclePool* found = GameObject::FindObjectOfType<RecyclePool>(true)) {
    Shared() = found;
    return found;
  }
  // With no active scene there is nowhere to create a pool, so callers must expect null.
  if (!Scene::Active()) return nullptr;
  GameObject* go = GameObject::Create("Recycle Pool");
  RecyclePool* p = go->AddComponent<RecyclePool>();
  Shared() = p;
  return p;
}

void RecyclePool::OnDestroy() {
  // Only the remembered pool clears the reference; destroying another one leaves it intact.
  if (Shared().get() == this) Shared().reset();
}

BulletDecal* RecyclePool::Make() {
  // The holder carries the position on the surface; the decal under it carries the quad.
  GameObject* holder = GameObject::Create("Decal Holder");
  holder->transform().SetParent(&transform(), false);
  GameObject* quad = GameObject::Create("Bullet Decal");
  quad->transform().SetParent(&holder->transform(), false);
  auto* mr = quad->AddComponent<MeshRenderer>();
  mr->SetMesh(primitives::Plane(vec2(1), 1));
  mr->castShadows = false;
  // One material serves every decal, so changing it recolours them all.
  static std::shared_ptr<Material> mat = [] {
    auto m = std::make_shared<Material>("Unlit");
    m->name = "Bullet Hole";
    m->SetColor("_Color", Color{0.06f, 0.05f, 0.05f, 1});
    return m;
  }();
  mr->sharedMaterial = mat;
  // The size is read only when a decal is made; later changes to decalSize do not resize existing
  // ones.
  quad->transform().SetLocalScale(vec3(decalSize, 1, decalSize));
  auto* d = quad->AddComponent<BulletDecal>();
  d->holder = holder;
  holder->SetActive(false);
  return d;
}

int RecyclePool::inUse() const {
  int n = 0;
  for (const auto& r : decals_)
    if (BulletDecal* d = r.get(); d && d->placedTime >= 0 && d->holder && d->holder->activeSelf()) ++n;
  return n;
}

BulletDecal* RecyclePool::Place(const vec3& point, const vec3& normal, GameObject* surface) {
  // The lower bound of 1 guarantees a slot, so the modulo below never divides by zero.
  int cap = std::clamp(capacity, 1, 1024);
  // A decal whose surface was destroyed went with it; make a new one in its slot.
  BulletDecal* d = nullptr;
  if (int(decals_.size()) < cap) {
    d = Make();
    decals_.push_back(d);
  } else {
    // Slots were filled in order, so cycling through them reuses the oldest placement: with 64
    // slots, the 65th hole takes slot 0.
    next_ %= decals_.size();
    d = decals_[next_].get();
    if (!d || d->IsDestroying() || !d->holder) {
      d = Make();
      decals_[next_] = d;
    }
    ++next_;
  }
  GameObject* holder = d->holder.get();
  // A reused decal may have been handed back inactive.
  holder->SetActive(true);
  d->gameObject()->SetActive(true);
  holder->transform().SetParent(surface ? &surface->transform() : nullptr, true);
  // A near-zero normal cannot be normalized, so the decal faces up instead.
  vec3 n = glm::length(normal) > 1e-4f ? glm::normalize(normal) : kUp;
  // The quad faces +Y: turn +Y onto the normal, and lift it a hair off the surface.
  holder->transform().SetPositionAndRotation(point + n * 0.01f, FromToRotation(kUp, n));
  d->placedTime = Time::time;
  return d;
}

}  // namespace engine
