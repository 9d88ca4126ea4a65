#include "platform/fps/weapon_models.h"

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/mesh_data.h"
#include "platform/fps/damage.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"

namespace engine {

void SetLayerRecursively(GameObject* go, int layer) {
  if (!go) return;
  go->layer = layer;
  for (Transform* c : go->transform().children()) SetLayerRecursively(c->gameObject(), layer);
}

namespace {

std::shared_ptr<Material> Paint(const char* name, Color c) {
  auto m = std::make_shared<Material>("Lit");
  m->name = name;
  m->SetColor("_Color", c);
  return m;
}

struct Palette {
  std::shared_ptr<Material> gunmetal = Paint("Gunmetal", {0.16f, 0.17f, 0.19f, 1});
  std::shared_ptr<Material> steel = Paint("Steel", {0.55f, 0.57f, 0.6f, 1});
  std::shared_ptr<Material> wood = Paint("Stock Wood", {0.42f, 0.26f, 0.13f, 1});
  std::shared_ptr<Material> olive = Paint("Olive Drab", {0.3f, 0.34f, 0.2f, 1});
  std::shared_ptr<Material> tan = Paint("Tan Polymer", {0.62f, 0.54f, 0.38f, 1});
  std::shared_ptr<Material> glass = Paint("Scope Glass", {0.2f, 0.35f, 0.45f, 1});
};

Palette& Colours() {
  static Palette p;
  return p;
}

// Parts are placed in the model's space: +Z out of the barrel, +Y up, metres.
void Part(GameObject* model, const char* name, MeshData mesh, const std::shared_ptr<Material>& mat, vec3 pos,
          vec3 euler = vec3(0)) {
  GameObject* p = GameObject::Create(name);
  p->transform().SetParent(&model->transform(), false);
  p->transform().SetLocalPosition(pos);
  p->transform().SetLocalRotation(EulerToQuat(euler));
  auto* mr = p->AddComponent<MeshRenderer>();
  mr->SetMesh(std::move(mesh));
  mr->sharedMaterial = mat;
  mr->castShadows = false;
}

void Box(GameObject* m, const char* n, vec3 size, const std::shared_ptr<Material>& mat, vec3 pos,
         vec3 e = vec3(0)) {
  Part(m, n, primitives::Box(size), mat, pos, e);
}

// A cylinder along +Z (the primitive stands along Y).
void Tube(GameObject* m, const char* n, float r, float len, const std::shared_ptr<Material>& mat, vec3 pos) {
  Part(m, n, primitives::Cylinder(r, len, 10), mat, pos, vec3(90, 0, 0));
}

struct WeaponStats {
  const char* name;
  WeaponKind kind;
  int clip, ammo, maxAmmo;
  bool automatic;
  float interval, damage, range, spread, zoomSpread;
  int pellets;
  float reload, zoomFov, kick;
  const char* sound;
  float muzzleZ;  // where the barrel ends, metres along +Z
};

const WeaponStats kStandardWeapons[] = {
    {"Knife", WeaponKind::Melee, 0, 0, 0, false, 0.5f, 50, 1.8f, 0, 0, 1, 0, 65, 0, "melee_swoosh", 0},
    {"Pistol", WeaponKind::HitScan, 12, 48, 96, false, 0.18f, 28, 80, 1.4f, 0.3f, 1, 1.3f, 50, 1.6f,
     "shot_pistol", 0.2f},
    {"Submachine Gun", WeaponKind::HitScan, 30, 120, 240, true, 0.075f, 17, 70, 2.4f, 0.7f, 1, 1.7f, 50, 0.7f,
     "shot_smg", 0.3f},
    {"Assault Rifle", WeaponKind::HitScan, 30, 90, 210, true, 0.11f, 30, 150, 1.6f, 0.25f, 1, 2.0f, 40, 1.0f,
     "shot_rifle", 0.45f},
    {"Shotgun", WeaponKind::HitScan, 8, 32, 64, false, 0.85f, 14, 40, 5.5f, 4.f, 9, 2.4f, 50, 3.5f,
     "shot_shotgun", 0.48f},
    {"Light Machine Gun", WeaponKind::HitScan, 100, 200, 400, true, 0.09f, 32, 150, 2.8f, 1.f, 1, 3.8f, 45,
     0.9f, "shot_machinegun", 0.5f},
    {"Sniper Rifle", WeaponKind::HitScan, 5, 25, 50, false, 1.2f, 120, 600, 3.5f, 0.f, 1, 2.6f, 18, 4.f,
     "shot_sniper", 0.62f},
    {"Grenades", WeaponKind::Grenade, 0, 4, 8, false, 1.0f, 0, 0, 0, 0, 1, 0, 65, 0, "", 0},
};

void BuildModel(int n, GameObject* m) {
  Palette& p = Colours();
  switch (n) {
    case 0:  // knife: handle, guard and blade, held point forward
      Box(m, "Handle", {0.03f, 0.035f, 0.12f}, p.gunmetal, {0, 0, 0});
      Box(m, "Guard", {0.07f, 0.015f, 0.015f}, p.steel, {0, 0, 0.065f});
      Box(m, "Blade", {0.008f, 0.03f, 0.17f}, p.steel, {0, 0.004f, 0.16f});
      break;
    case 1:  // pistol
      Box(m, "Slide", {0.035f, 0.035f, 0.2f}, p.gunmetal, {0, 0.02f, 0.05f});
      Box(m, "Grip", {0.032f, 0.11f, 0.045f}, p.gunmetal, {0, -0.05f, -0.02f}, {-15, 0, 0});
      Box(m, "Trigger Guard", {0.01f, 0.025f, 0.05f}, p.steel, {0, -0.015f, 0.02f});
      break;
    case 2:  // submachine gun
      Box(m, "Receiver", {0.05f, 0.06f, 0.28f}, p.gunmetal, {0, 0.01f, 0.05f});
      Tube(m, "Barrel", 0.012f, 0.1f, p.steel, {0, 0.02f, 0.24f});
      Box(m, "Magazine", {0.03f, 0.14f, 0.035f}, p.gunmetal, {0, -0.08f, 0.08f});
      Box(m, "Grip", {0.035f, 0.1f, 0.04f}, p.tan, {0, -0.06f, -0.04f}, {-15, 0, 0});
      Box(m, "Stock", {0.03f, 0.04f, 0.14f}, p.gunmetal, {0, 0, -0.14f});
      break;
    case 3:  // assault rifle
      Box(m, "Receiver", {0.055f, 0.07f, 0.4f}, p.olive, {0, 0.01f, 0.05f});
      Tube(m, "Barrel", 0.013f, 0.22f, p.gunmetal, {0, 0.02f, 0.34f});
      Box(m, "Handguard", {0.06f, 0.06f, 0.18f}, p.tan, {0, 0.01f, 0.2f});
      Box(m, "Magazine", {0.035f, 0.15f, 0.06f}, p.gunmetal, {0, -0.09f, 0.1f}, {12, 0, 0});
      Box(m, "Grip", {0.035f, 0.1f, 0.04f}, p.gunmetal, {0, -0.07f, -0.05f}, {-15, 0, 0});
      Box(m, "Stock", {0.045f, 0.08f, 0.2f}, p.tan, {0, -0.01f, -0.25f});
      Box(m, "Sight", {0.02f, 0.03f, 0.05f}, p.gunmetal, {0, 0.06f, 0.0f});
      break;
    case 4:  // shotgun
      Tube(m, "Barrel", 0.02f, 0.55f, p.gunmetal, {0, 0.03f, 0.2f});
      Tube(m, "Tube", 0.017f, 0.42f, p.gunmetal, {0, -0.01f, 0.16f});
      Box(m, "Pump", {0.055f, 0.05f, 0.13f}, p.wood, {0, -0.01f, 0.22f});
      Box(m, "Receiver", {0.05f, 0.07f, 0.16f}, p.gunmetal, {0, 0.01f, -0.04f});
      Box(m, "Stock", {0.045f, 0.09f, 0.28f}, p.wood, {0, -0.03f, -0.24f}, {-6, 0, 0});
      break;
    case 5:  // light machine gun
      Box(m, "Receiver", {0.07f, 0.09f, 0.45f}, p.gunmetal, {0, 0.01f, 0.05f});
      Tube(m, "Barrel", 0.018f, 0.32f, p.gunmetal, {0, 0.02f, 0.42f});
      Box(m, "Box Magazine", {0.1f, 0.1f, 0.11f}, p.olive, {-0.05f, -0.08f, 0.06f});
      Box(m, "Carry Handle", {0.015f, 0.03f, 0.12f}, p.gunmetal, {0, 0.075f, 0.12f});
      Box(m, "Grip", {0.035f, 0.1f, 0.04f}, p.gunmetal, {0, -0.07f, -0.08f}, {-15, 0, 0});
      Box(m, "Stock", {0.05f, 0.09f, 0.2f}, p.gunmetal, {0, -0.01f, -0.27f});
      break;
    case 6:  // sniper rifle
      Box(m, "Stock", {0.05f, 0.09f, 0.62f}, p.olive, {0, -0.02f, -0.02f});
      Tube(m, "Barrel", 0.014f, 0.45f, p.gunmetal, {0, 0.02f, 0.48f});
      Tube(m, "Scope", 0.025f, 0.28f, p.gunmetal, {0, 0.085f, 0.05f});
      Tube(m, "Scope Glass", 0.022f, 0.01f, p.glass, {0, 0.085f, -0.09f});
      Box(m, "Bolt", {0.05f, 0.012f, 0.012f}, p.steel, {0.04f, 0.03f, -0.05f});
      Box(m, "Magazine", {0.035f, 0.06f, 0.07f}, p.gunmetal, {0, -0.08f, 0.08f});
      break;
    default:  // grenade in hand
      Part(m, "Body", primitives::Sphere(0.045f, 10, 8), p.olive, {0, 0, 0.02f});
      Box(m, "Lever", {0.012f, 0.05f, 0.02f}, p.steel, {0, 0.045f, 0.02f});
      break;
  }
}

ParticleEmitter* Emitter(GameObject* parent, const char* name, const char* preset, vec3 pos, int capacity) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetParent(&parent->transform(), false);
  go->transform().SetLocalPosition(pos);
  auto* e = go->AddComponent<ParticleEmitter>();
  e->preset = preset;
  e->maxParticles = capacity;
  e->ApplyPreset(preset);
  return e;
}

}  // namespace

void BuildStandardWeapons(PlayerWeaponSet& set) {
  set.weaponOrder.clear();
  int i = 0;
  for (const WeaponStats& s : kStandardWeapons) {
    GameObject* w = GameObject::Create(s.name);
    w->transform().SetParent(&set.transform(), false);
    // Held low and to the right of the eye.
    w->transform().SetLocalPosition(vec3(0.2f, -0.22f, 0.62f));
    GameObject* model = GameObject::Create("Model");
    model->transform().SetParent(&w->transform(), false);
    BuildModel(i, model);
    auto* h = w->AddComponent<WeaponHandler>();
    h->weaponName = s.name;
    h->kind = s.kind;
    h->owned = i == 0;
    h->bulletsPerClip = s.clip;
    h->bulletsLeft = s.clip;
    h->ammo = s.ammo;
    h->maxAmmo = s.maxAmmo;
    h->automatic = s.automatic;
    h->fireInterval = s.interval;
    h->damage = s.damage;
    h->range = s.range;
    h->spread = s.spread;
    h->zoomSpread = s.zoomSpread;
    h->pellets = s.pellets;
    h->reloadTime = s.reload;
    h->zoomFOV = s.zoomFov;
    h->canZoom = s.kind == WeaponKind::HitScan;
    h->recoilKick = s.kick;
    h->recoilBack = s.kick * 0.015f;
    h->fireSound = s.sound;
    h->model = model;
    if (s.kind == WeaponKind::Melee) {
      h->meleeDamage = s.damage;
      h->meleeRange = s.range;
      h->meleeInterval = s.interval;
      h->automatic = true;
    }
    if (s.kind == WeaponKind::HitScan) {
      h->muzzleFlash = Emitter(model, "Muzzle Flash", "muzzleFlash", vec3(0, 0.02f, s.muzzleZ + 0.02f), 32);
      // Half a metre from the eye the world-sized flash would fill the screen: the player's own
      // is a small bright burst at the barrel.
      h->muzzleFlash->settings().sizeStart = 0.03f;
      h->muzzleFlash->settings().sizeEnd = 0.09f;
      ParticleEmitter* shells = Emitter(model, "Shells", "dust", vec3(0.03f, 0.03f, 0.02f), 16);
      auto& st = shells->settings();
      st.direction = vec3(1, 0.6f, -0.2f);
      st.spread = 15;
      st.speedMin = 1.2f;
      st.speedMax = 1.8f;
      st.gravity = 9.8f;
      st.lifeMin = st.lifeMax = 0.6f;
      st.sizeStart = st.sizeEnd = 0.012f;
      st.colorStart = Color{0.85f, 0.65f, 0.25f, 1};
      st.colorEnd = Color{0.85f, 0.65f, 0.25f, 1};
      h->shells = shells;
    }
    SetLayerRecursively(w, FpsLayers::kWeaponView);
    set.weaponOrder.push_back(w);
    ++i;
  }
}

}  // namespace engine
