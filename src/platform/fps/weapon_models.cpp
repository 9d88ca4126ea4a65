#include "platform/fps/weapon_models.h"

#include <memory>
#include <string>

#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/fps/damage.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/render/model_instance.h"
#include "platform/render/particle_emitter.h"

namespace engine {

void SetLayerRecursively(GameObject* go, int layer) {
  if (!go) return;
  go->layer = layer;
  for (Transform* c : go->transform().children()) SetLayerRecursively(c->gameObject(), layer);
}

namespace {

struct WeaponStats {
  const char* name;
  WeaponKind kind;
  int clip, ammo, maxAmmo;
  bool automatic;
  float interval, damage, range, spread, zoomSpread;
  int pellets;
  float reload, zoomFov, kick;
  const char* sound;
  const char* art;   // models/<art>.glb: the gun in the hands, with its "muzzle" and its clips
  const char* blow;  // the model's clip for a melee blow or a throw ("" for the guns)
};

const WeaponStats kStandardWeapons[] = {
    {"Knife", WeaponKind::Melee, 0, 0, 0, false, 0.5f, 50, 1.8f, 0, 0, 1, 0, 65, 0, "melee_swoosh",
     "fp_knife", "strike"},
    {"Pistol", WeaponKind::HitScan, 12, 48, 96, false, 0.18f, 28, 80, 1.4f, 0.3f, 1, 1.3f, 50, 1.6f,
     "shot_pistol", "fp_pistol", ""},
    {"Submachine Gun", WeaponKind::HitScan, 30, 120, 240, true, 0.075f, 17, 70, 2.4f, 0.7f, 1, 1.7f, 50, 0.7f,
     "shot_smg", "fp_submachine_gun", ""},
    {"Assault Rifle", WeaponKind::HitScan, 30, 90, 210, true, 0.11f, 30, 150, 1.6f, 0.25f, 1, 2.0f, 40, 1.0f,
     "shot_rifle", "fp_assault_rifle", ""},
    {"Shotgun", WeaponKind::HitScan, 8, 32, 64, false, 0.85f, 14, 40, 5.5f, 4.f, 9, 2.4f, 50, 3.5f,
     "shot_shotgun", "fp_shotgun", ""},
    {"Light Machine Gun", WeaponKind::HitScan, 100, 200, 400, true, 0.09f, 32, 150, 2.8f, 1.f, 1, 3.8f, 45,
     0.9f, "shot_machinegun", "fp_light_machine_gun", ""},
    {"Sniper Rifle", WeaponKind::HitScan, 5, 25, 50, false, 1.2f, 120, 600, 3.5f, 0.f, 1, 2.6f, 18, 4.f,
     "shot_sniper", "fp_sniper_rifle", ""},
    {"Grenades", WeaponKind::Grenade, 0, 4, 8, false, 1.0f, 0, 0, 0, 0, 1, 0, 65, 0, "", "fp_grenade",
     "throw"},
};

// The weapon's model under `model`: its nodes as objects, and its clips on an Animation there.
// A model that does not load leaves the weapon working but unseen, with the error in the log.
Animation* BuildModel(const WeaponStats& s, GameObject* model) {
  auto* inst = model->AddComponent<ModelInstance>();
  inst->model = s.art;
  inst->castShadows = false;
  std::string err;
  if (!inst->OnFieldsLoaded(err)) {
    KM_ERROR("weapons: " << s.name << ": " << err);
    return nullptr;
  }
  auto* anim = model->AddComponent<Animation>();
  anim->playAutomatically = false;
  const std::string art = s.art;
  if (*s.blow) {
    anim->clips = {art + "@" + s.blow};
  } else {
    anim->clips = {art + "@fire", art + "@reload"};
  }
  if (!anim->Bind(err)) {
    KM_ERROR("weapons: " << s.name << ": " << err);
    return nullptr;
  }
  return anim;
}

GameObject* FindChild(GameObject* root, const std::string& name) {
  for (Transform* c : root->transform().children()) {
    if (c->gameObject()->name == name) return c->gameObject();
    if (GameObject* g = FindChild(c->gameObject(), name)) return g;
  }
  return nullptr;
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
    Animation* anim = BuildModel(s, model);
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
    if (anim) {
      h->animation = anim;
      // The player names each clip after the model's animation ("fire", "reload", ...).
      if (*s.blow) {
        (s.kind == WeaponKind::Melee ? h->meleeClip : h->fireClip) = s.blow;
      } else {
        h->fireClip = "fire";
        h->reloadClip = "reload";
      }
    }
    if (s.kind == WeaponKind::Melee) {
      h->meleeDamage = s.damage;
      h->meleeRange = s.range;
      h->meleeInterval = s.interval;
      h->automatic = true;
    }
    if (s.kind == WeaponKind::HitScan) {
      // At the barrel's end: the model's "muzzle" point, which moves with its recoil.
      GameObject* muzzle = FindChild(model, "muzzle");
      h->muzzleFlash = Emitter(muzzle ? muzzle : model, "Muzzle Flash", "muzzleFlash", vec3(0, 0, 0.02f), 32);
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
