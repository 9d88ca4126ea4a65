#include "platform/fps/weapon_models.h"

#include <memory>
#include <string>

#include <glm/gtx/quaternion.hpp>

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
  // Metal, wood and polymer, flat-shaded like the island's props; skin and sleeve for the arms.
  std::shared_ptr<Material> gunmetal = Paint("Gunmetal", {0.16f, 0.17f, 0.19f, 1});
  std::shared_ptr<Material> steel = Paint("Steel", {0.55f, 0.57f, 0.6f, 1});
  std::shared_ptr<Material> blade = Paint("Blade Steel", {0.72f, 0.74f, 0.77f, 1});
  std::shared_ptr<Material> wood = Paint("Stock Wood", {0.42f, 0.26f, 0.13f, 1});
  std::shared_ptr<Material> olive = Paint("Olive Drab", {0.3f, 0.34f, 0.2f, 1});
  std::shared_ptr<Material> tan = Paint("Tan Polymer", {0.62f, 0.54f, 0.38f, 1});
  std::shared_ptr<Material> polymer = Paint("Black Polymer", {0.09f, 0.09f, 0.1f, 1});
  std::shared_ptr<Material> glass = Paint("Scope Glass", {0.2f, 0.35f, 0.45f, 1});
  std::shared_ptr<Material> skin = Paint("Skin", {0.78f, 0.58f, 0.45f, 1});
  std::shared_ptr<Material> glove = Paint("Glove", {0.36f, 0.29f, 0.21f, 1});
  std::shared_ptr<Material> sleeve = Paint("Sleeve", {0.33f, 0.38f, 0.24f, 1});
  std::shared_ptr<Material> cuff = Paint("Cuff", {0.27f, 0.31f, 0.2f, 1});
};

Palette& Colours() {
  static Palette p;
  return p;
}

// Parts are placed in the model's space: +Z out of the barrel, +Y up, metres. They are gathered
// per material while a model is built and merged into one mesh per material at the end, so a
// gun in hand costs a draw per material (metal, wood, polymer, glove, sleeve), not per part.
struct ModelParts {
  std::vector<std::pair<std::shared_ptr<Material>, MeshData>> byMaterial;
  MeshData& For(const std::shared_ptr<Material>& mat) {
    for (auto& [m, d] : byMaterial)
      if (m == mat) return d;
    return byMaterial.emplace_back(mat, MeshData{}).second;
  }
};

ModelParts& Gathering() {
  static ModelParts parts;
  return parts;
}

// The transform from `go`'s space to the model root's (the parts' own objects are only frames).
mat4 ToModel(GameObject* go) {
  mat4 m(1);
  for (Transform* t = &go->transform(); t && t->gameObject()->name != "Model"; t = t->parent())
    m = glm::translate(mat4(1), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
        glm::scale(mat4(1), t->localScale()) * m;
  return m;
}

void Part(GameObject* model, const char* name, MeshData mesh, const std::shared_ptr<Material>& mat, vec3 pos,
          vec3 euler = vec3(0)) {
  (void)name;  // named for the reader: the part is merged into its material's mesh
  const mat4 local = glm::translate(mat4(1), pos) * glm::mat4_cast(EulerToQuat(euler));
  Gathering().For(mat).Append(mesh, ToModel(model) * local);
}

// Makes the model's meshes from what its parts gathered, one child per material.
void MergeParts(GameObject* model) {
  for (auto& [mat, data] : Gathering().byMaterial) {
    GameObject* p = GameObject::Create(mat->name);
    p->transform().SetParent(&model->transform(), false);
    auto* mr = p->AddComponent<MeshRenderer>();
    mr->SetMesh(std::move(data));
    mr->sharedMaterial = mat;
    mr->castShadows = false;
  }
  Gathering().byMaterial.clear();
}

void Box(GameObject* m, const char* n, vec3 size, const std::shared_ptr<Material>& mat, vec3 pos,
         vec3 e = vec3(0)) {
  Part(m, n, primitives::Box(size), mat, pos, e);
}

// A cylinder along +Z (the primitive stands along Y).
void Tube(GameObject* m, const char* n, float r, float len, const std::shared_ptr<Material>& mat, vec3 pos,
          int segments = 10) {
  Part(m, n, primitives::Cylinder(r, len, segments), mat, pos, vec3(90, 0, 0));
}

// A cylinder from `a` to `b`: fore-arms, upper arms and fingers.
void Limb(GameObject* m, const char* n, vec3 a, vec3 b, float r, const std::shared_ptr<Material>& mat) {
  const vec3 d = b - a;
  const float len = glm::length(d);
  const mat4 local =
      glm::translate(mat4(1), (a + b) * 0.5f) * glm::mat4_cast(glm::rotation(vec3(0, 1, 0), d / len));
  (void)n;
  Gathering().For(mat).Append(primitives::Cylinder(r, len, 7), ToModel(m) * local);
}

// A gloved hand closed round a grip at `at` (model space), its arm running back to the
// shoulder below the camera. `side` +1 is the right (trigger) hand, -1 the left.
void Hand(GameObject* m, const char* n, vec3 at, float side, float pitch = -15) {
  // A frame for the hand's pieces only: merged into the model and then dropped.
  GameObject* hand = GameObject::Create(n);
  hand->transform().SetParent(&m->transform(), false);
  hand->transform().SetLocalPosition(at);
  hand->transform().SetLocalEulerAngles(vec3(pitch, 0, 0));
  Palette& p = Colours();
  Box(hand, "Palm", {0.05f, 0.085f, 0.06f}, p.glove, {side * 0.022f, 0, -0.005f});
  Box(hand, "Fingers", {0.048f, 0.07f, 0.022f}, p.glove, {-side * 0.02f, -0.005f, 0.03f}, {0, 0, 0});
  Box(hand, "Thumb", {0.018f, 0.018f, 0.055f}, p.glove, {-side * 0.008f, 0.04f, 0.012f}, {0, side * 18, 0});
  Box(hand, "Knuckles", {0.02f, 0.075f, 0.05f}, p.glove, {-side * 0.036f, -0.003f, 0.01f});
  // Wrist, fore-arm and sleeve back toward the shoulder, off the screen's bottom corner.
  const vec3 wrist = at + vec3(side * 0.04f, -0.045f, -0.04f);
  const vec3 elbow = at + vec3(side * 0.11f, -0.2f, -0.3f);
  Limb(m, "Wrist", at + vec3(side * 0.03f, -0.02f, -0.02f), wrist, 0.024f, p.skin);
  Limb(m, "Cuff", wrist, wrist + (elbow - wrist) * 0.18f, 0.034f, p.cuff);
  Limb(m, "Fore-arm", wrist + (elbow - wrist) * 0.15f, elbow, 0.04f, p.sleeve);
  Limb(m, "Upper Arm", elbow, elbow + vec3(side * 0.05f, -0.15f, -0.25f), 0.05f, p.sleeve);
  hand->transform().SetParent(nullptr, false);
  Destroy(hand);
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
     "shot_pistol", 0.15f},
    {"Submachine Gun", WeaponKind::HitScan, 30, 120, 240, true, 0.075f, 17, 70, 2.4f, 0.7f, 1, 1.7f, 50, 0.7f,
     "shot_smg", 0.295f},
    {"Assault Rifle", WeaponKind::HitScan, 30, 90, 210, true, 0.11f, 30, 150, 1.6f, 0.25f, 1, 2.0f, 40, 1.0f,
     "shot_rifle", 0.555f},
    {"Shotgun", WeaponKind::HitScan, 8, 32, 64, false, 0.85f, 14, 40, 5.5f, 4.f, 9, 2.4f, 50, 3.5f,
     "shot_shotgun", 0.495f},
    {"Light Machine Gun", WeaponKind::HitScan, 100, 200, 400, true, 0.09f, 32, 150, 2.8f, 1.f, 1, 3.8f, 45,
     0.9f, "shot_machinegun", 0.605f},
    {"Sniper Rifle", WeaponKind::HitScan, 5, 25, 50, false, 1.2f, 120, 600, 3.5f, 0.f, 1, 2.6f, 18, 4.f,
     "shot_sniper", 0.745f},
    {"Grenades", WeaponKind::Grenade, 0, 4, 8, false, 1.0f, 0, 0, 0, 0, 1, 0, 65, 0, "", 0},
};

// Each gun is a handful of flat-shaded parts in the model's space (+Z out of the barrel),
// held by the arms, so the recoil, reload and switch motions move gun and hands together.
void BuildModel(int n, GameObject* m) {
  Palette& p = Colours();
  switch (n) {
    case 0:  // knife: grip with rings, guard, a clip-point blade with its bevel and spine
      Tube(m, "Handle", 0.016f, 0.11f, p.polymer, {0, 0, 0}, 8);
      for (float z : {-0.035f, 0.0f, 0.035f}) Tube(m, "Grip Ring", 0.018f, 0.008f, p.gunmetal, {0, 0, z}, 8);
      Tube(m, "Pommel", 0.019f, 0.014f, p.steel, {0, 0, -0.062f}, 8);
      Box(m, "Guard", {0.075f, 0.014f, 0.014f}, p.steel, {0, 0, 0.062f});
      Box(m, "Blade", {0.006f, 0.032f, 0.15f}, p.blade, {0, 0.002f, 0.145f});
      Box(m, "Edge", {0.004f, 0.012f, 0.15f}, p.steel, {0, -0.018f, 0.145f});
      Box(m, "Point", {0.006f, 0.03f, 0.045f}, p.blade, {0, -0.004f, 0.228f}, {-28, 0, 0});
      Hand(m, "Right Hand", {0, -0.01f, -0.01f}, 1, 75);  // a fist round the handle, blade ahead
      break;
    case 1:  // pistol: slide with sights and ejection port, frame, grip, trigger guard
      Box(m, "Slide", {0.032f, 0.034f, 0.19f}, p.gunmetal, {0, 0.022f, 0.05f});
      Box(m, "Frame", {0.03f, 0.02f, 0.15f}, p.polymer, {0, -0.003f, 0.04f});
      Tube(m, "Muzzle", 0.008f, 0.01f, p.steel, {0, 0.022f, 0.146f}, 8);
      Box(m, "Front Sight", {0.005f, 0.01f, 0.008f}, p.steel, {0, 0.043f, 0.135f});
      Box(m, "Rear Sight", {0.026f, 0.01f, 0.008f}, p.steel, {0, 0.043f, -0.035f});
      Box(m, "Ejection Port", {0.001f, 0.014f, 0.035f}, p.steel, {0.0165f, 0.026f, 0.05f});
      Box(m, "Grip", {0.032f, 0.11f, 0.048f}, p.polymer, {0, -0.055f, -0.02f}, {-15, 0, 0});
      Box(m, "Magazine Base", {0.034f, 0.012f, 0.052f}, p.gunmetal, {0, -0.11f, -0.036f}, {-15, 0, 0});
      Box(m, "Trigger Guard", {0.01f, 0.006f, 0.05f}, p.polymer, {0, -0.035f, 0.03f});
      Box(m, "Trigger", {0.006f, 0.02f, 0.006f}, p.steel, {0, -0.022f, 0.025f});
      Hand(m, "Right Hand", {0, -0.05f, -0.022f}, 1);
      Hand(m, "Left Hand", {-0.012f, -0.06f, -0.005f}, -1);
      break;
    case 2:  // submachine gun: compact receiver, stubby barrel, long straight magazine
      Box(m, "Receiver", {0.05f, 0.06f, 0.26f}, p.gunmetal, {0, 0.01f, 0.05f});
      Box(m, "Top Rail", {0.022f, 0.012f, 0.2f}, p.polymer, {0, 0.046f, 0.05f});
      Tube(m, "Barrel", 0.012f, 0.1f, p.steel, {0, 0.02f, 0.23f}, 8);
      Tube(m, "Muzzle", 0.016f, 0.03f, p.gunmetal, {0, 0.02f, 0.28f}, 8);
      Box(m, "Magazine", {0.028f, 0.16f, 0.034f}, p.gunmetal, {0, -0.09f, 0.09f});
      Box(m, "Grip", {0.035f, 0.1f, 0.04f}, p.polymer, {0, -0.06f, -0.04f}, {-15, 0, 0});
      Box(m, "Stock Strut", {0.012f, 0.012f, 0.16f}, p.steel, {0, 0.01f, -0.15f});
      Box(m, "Butt Plate", {0.03f, 0.07f, 0.015f}, p.polymer, {0, -0.01f, -0.23f});
      Hand(m, "Right Hand", {0, -0.055f, -0.045f}, 1);
      Hand(m, "Left Hand", {0, -0.06f, 0.09f}, -1, 0);
      break;
    case 3:  // assault rifle: receiver, carry rail, handguard, curved magazine, stock
      Box(m, "Receiver", {0.055f, 0.07f, 0.3f}, p.olive, {0, 0.01f, 0.0f});
      Box(m, "Top Rail", {0.024f, 0.014f, 0.34f}, p.polymer, {0, 0.052f, 0.05f});
      Box(m, "Rear Sight", {0.02f, 0.03f, 0.025f}, p.gunmetal, {0, 0.07f, -0.08f});
      Box(m, "Handguard", {0.06f, 0.06f, 0.2f}, p.polymer, {0, 0.012f, 0.25f});
      Tube(m, "Barrel", 0.011f, 0.2f, p.gunmetal, {0, 0.02f, 0.43f}, 8);
      Box(m, "Front Sight", {0.008f, 0.05f, 0.012f}, p.gunmetal, {0, 0.05f, 0.42f});
      Tube(m, "Flash Hider", 0.017f, 0.05f, p.gunmetal, {0, 0.02f, 0.53f}, 8);
      Box(m, "Magazine", {0.032f, 0.09f, 0.06f}, p.gunmetal, {0, -0.065f, 0.08f}, {8, 0, 0});
      Box(m, "Magazine Curve", {0.032f, 0.08f, 0.058f}, p.gunmetal, {0, -0.14f, 0.1f}, {24, 0, 0});
      Box(m, "Grip", {0.035f, 0.1f, 0.04f}, p.polymer, {0, -0.07f, -0.07f}, {-15, 0, 0});
      Box(m, "Stock", {0.045f, 0.07f, 0.2f}, p.polymer, {0, -0.005f, -0.25f});
      Box(m, "Butt", {0.048f, 0.11f, 0.03f}, p.polymer, {0, -0.02f, -0.36f});
      Hand(m, "Right Hand", {0, -0.065f, -0.075f}, 1);
      Hand(m, "Left Hand", {0, -0.04f, 0.26f}, -1, 0);
      break;
    case 4:  // shotgun: long barrel over its tube, wooden pump and stock
      Tube(m, "Barrel", 0.018f, 0.55f, p.gunmetal, {0, 0.03f, 0.22f}, 10);
      Tube(m, "Tube", 0.015f, 0.42f, p.gunmetal, {0, -0.008f, 0.17f}, 8);
      Box(m, "Bead", {0.006f, 0.008f, 0.006f}, p.steel, {0, 0.052f, 0.48f});
      Box(m, "Pump", {0.055f, 0.05f, 0.14f}, p.wood, {0, -0.008f, 0.24f});
      Box(m, "Receiver", {0.05f, 0.075f, 0.16f}, p.gunmetal, {0, 0.012f, -0.04f});
      Box(m, "Trigger Guard", {0.012f, 0.025f, 0.05f}, p.steel, {0, -0.035f, -0.06f});
      Box(m, "Wrist", {0.04f, 0.06f, 0.1f}, p.wood, {0, -0.025f, -0.16f}, {-10, 0, 0});
      Box(m, "Stock", {0.045f, 0.1f, 0.22f}, p.wood, {0, -0.05f, -0.3f}, {-4, 0, 0});
      Hand(m, "Right Hand", {0, -0.05f, -0.13f}, 1, -25);
      Hand(m, "Left Hand", {0, -0.04f, 0.24f}, -1, 0);
      break;
    case 5:  // light machine gun: heavy receiver, finned barrel, box magazine, carry handle
      Box(m, "Receiver", {0.07f, 0.09f, 0.42f}, p.gunmetal, {0, 0.01f, 0.03f});
      Box(m, "Feed Cover", {0.072f, 0.02f, 0.16f}, p.olive, {0, 0.064f, 0.02f});
      Tube(m, "Barrel", 0.018f, 0.34f, p.gunmetal, {0, 0.02f, 0.41f}, 8);
      for (int i = 0; i < 3; ++i)
        Tube(m, "Fin", 0.024f, 0.012f, p.steel, {0, 0.02f, 0.3f + 0.04f * float(i)}, 8);
      Tube(m, "Flash Hider", 0.022f, 0.05f, p.gunmetal, {0, 0.02f, 0.58f}, 8);
      Box(m, "Box Magazine", {0.11f, 0.1f, 0.12f}, p.olive, {-0.06f, -0.08f, 0.06f});
      Box(m, "Carry Handle", {0.015f, 0.03f, 0.12f}, p.polymer, {0, 0.09f, 0.16f});
      Box(m, "Bipod", {0.05f, 0.015f, 0.12f}, p.gunmetal, {0, -0.02f, 0.44f});
      Box(m, "Grip", {0.035f, 0.1f, 0.04f}, p.polymer, {0, -0.07f, -0.1f}, {-15, 0, 0});
      Box(m, "Stock", {0.05f, 0.09f, 0.2f}, p.polymer, {0, -0.01f, -0.27f});
      Hand(m, "Right Hand", {0, -0.065f, -0.105f}, 1);
      Hand(m, "Left Hand", {0.01f, -0.03f, 0.2f}, -1, 0);
      break;
    case 6:  // sniper rifle: wooden stock with cheek rest, long barrel and brake, scope on rings
      Box(m, "Fore-end", {0.05f, 0.055f, 0.32f}, p.wood, {0, -0.01f, 0.2f});
      Box(m, "Action", {0.045f, 0.05f, 0.18f}, p.gunmetal, {0, 0.025f, -0.02f});
      Box(m, "Wrist", {0.04f, 0.07f, 0.12f}, p.wood, {0, -0.03f, -0.14f}, {-12, 0, 0});
      Box(m, "Stock", {0.048f, 0.1f, 0.24f}, p.wood, {0, -0.04f, -0.3f});
      Box(m, "Cheek Rest", {0.046f, 0.025f, 0.14f}, p.wood, {0, 0.022f, -0.29f});
      Box(m, "Butt Pad", {0.05f, 0.105f, 0.02f}, p.polymer, {0, -0.04f, -0.43f});
      Tube(m, "Barrel", 0.012f, 0.5f, p.gunmetal, {0, 0.025f, 0.45f}, 8);
      Box(m, "Muzzle Brake", {0.034f, 0.026f, 0.05f}, p.gunmetal, {0, 0.025f, 0.72f});
      Tube(m, "Scope", 0.021f, 0.22f, p.polymer, {0, 0.09f, 0.0f}, 10);
      Tube(m, "Objective Bell", 0.03f, 0.07f, p.polymer, {0, 0.09f, 0.14f}, 10);
      Tube(m, "Eye Piece", 0.026f, 0.05f, p.polymer, {0, 0.09f, -0.13f}, 10);
      Tube(m, "Scope Glass", 0.027f, 0.004f, p.glass, {0, 0.09f, 0.177f}, 10);
      Tube(m, "Scope Glass Rear", 0.022f, 0.004f, p.glass, {0, 0.09f, -0.157f}, 10);
      Tube(m, "Turret", 0.012f, 0.03f, p.gunmetal, {0, 0.115f, 0.0f}, 8);
      Box(m, "Front Ring", {0.05f, 0.05f, 0.015f}, p.gunmetal, {0, 0.07f, 0.06f});
      Box(m, "Rear Ring", {0.05f, 0.05f, 0.015f}, p.gunmetal, {0, 0.07f, -0.06f});
      Box(m, "Bolt", {0.04f, 0.01f, 0.01f}, p.steel, {0.04f, 0.03f, -0.07f});
      Part(m, "Bolt Knob", primitives::Sphere(0.009f, 8, 6), p.steel, {0.062f, 0.028f, -0.07f});
      Box(m, "Magazine", {0.035f, 0.05f, 0.07f}, p.gunmetal, {0, -0.055f, 0.06f});
      Hand(m, "Right Hand", {0, -0.055f, -0.135f}, 1, -20);
      Hand(m, "Left Hand", {0, -0.05f, 0.22f}, -1, 0);
      break;
    default:  // grenade in hand
      Part(m, "Body", primitives::Sphere(0.045f, 10, 8), p.olive, {0, 0, 0.02f});
      Box(m, "Lever", {0.012f, 0.05f, 0.02f}, p.steel, {0, 0.045f, 0.02f});
      Tube(m, "Fuse", 0.014f, 0.02f, p.gunmetal, {0, 0.05f, 0.02f}, 8);
      Hand(m, "Right Hand", {0.01f, -0.03f, 0.0f}, 1, 0);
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
    MergeParts(model);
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
