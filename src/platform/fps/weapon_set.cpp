/*
 * Keeps one weapon object active at a time and turns selection input into timed switches and
 * grenade throws. A switch has two steps: SelectWeapon lowers the weapon in hand and stores the
 * new number in pending_, and a later Update calls ArmNow when pendingAt_ is reached. A quick
 * throw steps through throwStage_ 1 and 2 in UpdateThrow and ends by arming the weapon kept in
 * returnTo_. Awake fills the list and adds the add-ons before Start hides the objects and arms the
 * first weapon.
 */
#include "platform/fps/weapon_set.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/grenade.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_models.h"

namespace engine {

void PlayerWeaponSet::Reflect(TypeBuilder<PlayerWeaponSet>& t) {
  t.Field("weaponOrder", &PlayerWeaponSet::weaponOrder)
      .Field("buildDefaultWeapons", &PlayerWeaponSet::buildDefaultWeapons)
      .Field("weaponAddOns", &PlayerWeaponSet::weaponAddOns)
      .Field("firstWeapon", &PlayerWeaponSet::firstWeapon)
      .Field("startOwned", &PlayerWeaponSet::startOwned)
      .Field("currentWeapon", &PlayerWeaponSet::currentWeapon)
      .Field("playerObj", &PlayerWeaponSet::playerObj)
      .Field("aimCamera", &PlayerWeaponSet::aimCamera)
      .Field("hudObject", &PlayerWeaponSet::hudObject)
      .Field("audio", &PlayerWeaponSet::audio)
      .Field("switchTime", &PlayerWeaponSet::switchTime)
      .Field("throwSpeed", &PlayerWeaponSet::throwSpeed)
      .Field("grenadeFuse", &PlayerWeaponSet::grenadeFuse)
      .Field("grenadeDamage", &PlayerWeaponSet::grenadeDamage)
      .Field("grenadeRadius", &PlayerWeaponSet::grenadeRadius)
      .Field("grenadeForce", &PlayerWeaponSet::grenadeForce)
      .Method("SelectWeapon", &PlayerWeaponSet::SelectWeapon)
      .Method("GiveAndArm", &PlayerWeaponSet::GiveAndArm)
      .Method("ThrowGrenadeNow", &PlayerWeaponSet::ThrowGrenadeNow);
}
KM_REFLECT(PlayerWeaponSet)

WeaponHandler* PlayerWeaponSet::Weapon(int n) const {
  if (n < 0 || n >= weaponCount()) return nullptr;
  GameObject* go = weaponOrder[size_t(n)].get();
  return go ? go->GetComponent<WeaponHandler>() : nullptr;
}

FpsInput* PlayerWeaponSet::input() const {
  GameObject* p = playerObj.get();
  return p ? p->GetComponent<FpsInput>() : nullptr;
}

PlayerCharacter* PlayerWeaponSet::character() const {
  GameObject* p = playerObj.get();
  return p ? p->GetComponent<PlayerCharacter>() : nullptr;
}

int PlayerWeaponSet::grenadeIndex() const {
  // An empty list asks for Weapon(-1), which is null, so the result is -1. grenadesLeft passes
  // that -1 on in the same way and gets 0.
  WeaponHandler* w = Weapon(weaponCount() - 1);
  return w && w->kind == WeaponKind::Grenade ? weaponCount() - 1 : -1;
}

int PlayerWeaponSet::grenadesLeft() const {
  WeaponHandler* g = Weapon(grenadeIndex());
  return g && g->owned ? g->ammo : 0;
}

double PlayerWeaponSet::lastShotStartTime() const {
  WeaponHandler* w = CurrentWeapon();
  // -16 is also what a fresh WeaponHandler starts with, so having no weapon reads the same as a
  // weapon that has not fired.
  return w ? w->shootStartTime : -16;
}

bool PlayerWeaponSet::silentShots() const {
  WeaponHandler* w = CurrentWeapon();
  return w && w->silentShots;
}

void PlayerWeaponSet::Awake() {
  if (weaponOrder.empty() && buildDefaultWeapons) BuildStandardWeapons(*this);
  for (auto& addOn : weaponAddOns) {
    GameObject* t = addOn.get();
    if (!t) continue;
    bool used = false;
    for (auto& w : weaponOrder)
      if (GameObject* go = w.get(); go && go->name == t->name) CopyComponents(t, go), used = true;
    if (!used) KM_WARN("PlayerWeaponSet: no weapon named \"" << t->name << "\" for its add-on");
  }
}

void PlayerWeaponSet::Start() {
  if (!playerObj)
    if (PlayerCharacter* pc = GameObject::FindObjectOfType<PlayerCharacter>()) playerObj = pc->gameObject();
  // Nothing is shown until the first weapon is armed.
  for (auto& r : weaponOrder)
    if (GameObject* go = r.get()) go->SetActive(false);
  currentWeapon = -1;
  for (int n : startOwned)
    if (WeaponHandler* w = Weapon(n)) w->owned = true;
  GiveAndArm(firstWeapon);
}

void PlayerWeaponSet::ArmNow(int n) {
  for (int i = 0; i < weaponCount(); ++i)
    if (GameObject* go = weaponOrder[size_t(i)].get()) go->SetActive(i == n);
  currentWeapon = n;
  pending_ = -1;
  if (WeaponHandler* w = Weapon(n)) w->Raise();
  if (PlayerCharacter* pc = character()) pc->currentWeaponHandler = Weapon(n);
}

void PlayerWeaponSet::GiveAndArm(int n) {
  // Records firstWeapon, not n, so that arming another number directly does not make Update arm
  // firstWeapon again. It is set before the lookup, so an unusable number is not retried every
  // frame.
  armedFirst_ = firstWeapon;
  WeaponHandler* w = Weapon(n);
  if (!w) {
    // A weapon number outside the list arms the first weapon there is.
    for (int i = 0; i < weaponCount() && !w; ++i)
      if ((w = Weapon(i)) && w->kind != WeaponKind::Grenade) n = i;
    if (!w) return;
  }
  w->owned = true;
  ArmNow(n);
}

bool PlayerWeaponSet::SelectWeapon(int n) {
  WeaponHandler* w = Weapon(n);
  // Refusing the pending number keeps a repeated request from restarting the timer. During a throw
  // nothing may be selected, because UpdateThrow will arm returnTo_ at its end.
  if (!w || !w->owned || n == currentWeapon || n == pending_ || throwing()) return false;
  if (WeaponHandler* cur = CurrentWeapon()) {
    cur->Lower(switchTime * 0.5f);
    pending_ = n;
    // With the default switchTime of 0.4, the old weapon gets 0.2 s to go down before Update arms
    // the new one.
    pendingAt_ = Time::time + switchTime * 0.5f;
  } else {
    ArmNow(n);
  }
  return true;
}

void PlayerWeaponSet::Cycle(int step) {
  int count = weaponCount();
  int g = grenadeIndex();
  // Counting from the pending weapon lets quick steps add up: with 1 in hand and 2 on its way,
  // another step forward picks 3 if it is owned.
  int from = pending_ >= 0 ? pending_ : currentWeapon;
  for (int i = 1; i < count; ++i) {
    // The remainder of a negative number is negative in C++, hence the second wrap. With 8
    // weapons, going back from 0 gives -1, then 7, which is the grenade entry and is skipped; the
    // next try gives 6.
    int n = ((from + step * i) % count + count) % count;
    if (n == g) continue;
    WeaponHandler* w = Weapon(n);
    if (w && w->owned) {
      SelectWeapon(n);
      return;
    }
  }
}

bool PlayerWeaponSet::ThrowGrenadeNow() {
  WeaponHandler* g = Weapon(grenadeIndex());
  GameObject* aim = aimCamera.get();
  if (!g || !g->owned || g->ammo <= 0 || !aim) return false;
  --g->ammo;
  vec3 dir = aim->transform().forward();
  vec3 from = aim->transform().position() + dir * 0.6f + aim->transform().right() * 0.15f;
  GrenadeSettings gs;
  gs.fuse = grenadeFuse;
  gs.damage = grenadeDamage;
  gs.radius = grenadeRadius;
  gs.force = grenadeForce;
  // The upward part is added in world space whatever the aim. A level throw at the default speed
  // leaves with 15 forward and 3.5 up.
  vec3 v = dir * throwSpeed + vec3(0, 3.5f, 0);
  SpawnGrenade(from, v, playerObj.get(), gs);
  // With another weapon in hand the grenade handler is inactive, and the read-out must go on
  // showing that weapon's rounds.
  if (g->isActiveAndEnabled()) g->ShowAmmo();
  return true;
}

void PlayerWeaponSet::UpdateThrow() {
  // Wind-up (the weapon goes down), the throw, then the weapon in hand comes back up.
  if (throwStage_ == 1 && Time::time >= throwAt_) {
    ThrowGrenadeNow();
    throwStage_ = 2;
    throwAt_ = Time::time + 0.45;
  } else if (throwStage_ == 2 && Time::time >= throwAt_) {
    throwStage_ = 0;
    if (returnTo_ >= 0) ArmNow(returnTo_);
    returnTo_ = -1;
  }
}

void PlayerWeaponSet::Update() {
  // The timers run before the early return below, so a switch or throw already under way still
  // finishes when the player is dead or has no input.
  if (firstWeapon != armedFirst_) GiveAndArm(firstWeapon);
  if (pending_ >= 0 && Time::time >= pendingAt_) ArmNow(pending_);
  UpdateThrow();

  FpsInput* in = input();
  PlayerCharacter* pc = character();
  if (!in || (pc && pc->dead())) return;

  int want = in->SelectedWeapon();
  if (want >= 0 && want != currentWeapon && want != pending_) SelectWeapon(want);

  bool next = in->selectNextPress || in->mouseWheel > 0.5f;
  bool prev = in->selectPrevPress || in->mouseWheel < -0.5f;
  if (next && !nextWasDown_) Cycle(+1);
  if (prev && !prevWasDown_) Cycle(-1);
  // Stored after use, so a wheel that stays past the threshold for several frames moves one
  // weapon, not one per frame.
  nextWasDown_ = next;
  prevWasDown_ = prev;

  bool gren = in->grenadeHold || in->selectGrenPress;
  if (gren && !grenadeWasDown_ && !throwing() && grenadesLeft() > 0 && currentWeapon != grenadeIndex()) {
    // If a switch was under way, its target is the weapon that comes back after the throw.
    returnTo_ = pending_ >= 0 ? pending_ : currentWeapon;
    if (WeaponHandler* cur = CurrentWeapon()) cur->Lower(0.2f);
    throwStage_ = 1;
    throwAt_ = Time::time + 0.3;
    if (WeaponHandler* g = Weapon(grenadeIndex())) g->PlayClip(g->fireClip);
  }
  // Updated even when the throw was refused, so holding the button does not throw later on its
  // own; it takes a new press.
  grenadeWasDown_ = gren;
}

}  // namespace engine
