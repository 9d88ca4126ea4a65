#pragma once
// Bullet holes. A decal is a small dark quad on a holder object; the holder is parented to the
// surface that was hit, so a hole in a moving crate moves with it. RecyclePool keeps a fixed
// number of them and reuses the oldest when a new hole is needed. Objects that break hand
// their decals back: parent the holder under RecyclePool::Instance()'s object and deactivate it.
#include <vector>

#include "platform/core/component.h"

namespace engine {

class BulletDecal : public Component {
  KM_COMPONENT(BulletDecal, Component)
 public:
  Ref<GameObject> holder;  // the object parented to the surface (this decal's parent)
  double placedTime = -1;  // scaled time it was put down; -1 while in the pool
  void OnDestroy() override;
};

class RecyclePool : public Component {
  KM_COMPONENT(RecyclePool, Component)
 public:
  int capacity = 64;        // decals kept, 1..1024
  float decalSize = 0.09f;  // metres across

  // The shared pool of the active scene, made on first use.
  static RecyclePool* Instance();

  // Puts a decal at `point` facing along `normal` on `surface` (may be null: the world),
  // reusing the oldest when all are out. Returns the decal.
  BulletDecal* Place(const vec3& point, const vec3& normal, GameObject* surface);
  // Decals in use (placed and not handed back).
  int inUse() const;
  int made() const { return int(decals_.size()); }

  void OnDestroy() override;

 private:
  BulletDecal* Make();
  std::vector<Ref<BulletDecal>> decals_;
  size_t next_ = 0;
};

}  // namespace engine
