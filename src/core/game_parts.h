#pragma once
// The small interfaces by which src/core reaches parts of the game built in libraries that sit
// above it (the controls, the soldiers, the front end, the in-level interface and its sounds):
// the callee implements the interface, the
// caller holds an ordinary reference and asks for the interface with Implementing<I>(). A
// reference to a component without it reads as empty, as a missing reference does.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

// The player's touch controls, as the game manager drives them (controls/InputControl).
class PlayerControls {
 public:
  virtual ~PlayerControls() = default;
  virtual void UseDirectionButtons() = 0;        // move with the buttons, not the joystick
  virtual void ArmWeaponNumber(int number) = 0;  // the weapon the level hands out, 1 to 6
  virtual void ReleaseMovement() = 0;            // the joystick lets go, as if the finger lifted
  virtual void ReleaseFire() = 0;                // no firing or melee until pressed again
  virtual void ReleaseSprint() = 0;
  // Every held on-screen button lets go, as if the fingers lifted: the direction buttons, fire,
  // sprint, jump, and crouch and zoom where they are held rather than toggled. For buttons
  // hidden mid-press, whose own release never comes.
  virtual void ReleaseHeldButtons() = 0;
};

// A level's wave release, held while the player walks to the wave's destination
// (npc/EnemyActivationController).
class WaveRelease {
 public:
  virtual ~WaveRelease() = default;
  virtual void NextWave() = 0;
};

// A guard that an alarm can send off (npc/AI).
class GuardOrders {
 public:
  virtual ~GuardOrders() = default;
  // Patrol the waypoint group on `route` (none: stand), or keep the route at a run.
  virtual void PatrolRoute(engine::GameObject* route) = 0;
  virtual void RunOnPatrol() = 0;
};

// The level selection, whose loading panel shows while a level loads (frontend/LevelSelection).
class LoadingPanelOwner {
 public:
  virtual ~LoadingPanelOwner() = default;
  virtual engine::GameObject* loadingPanel() const = 0;
};

// The in-level interface as the level flow drives it (ui/HUD). Outcomes, the pause and the
// objective's hand-overs go through the level session, which the interface observes; these
// are what the flow shows on it directly.
class LevelScreen {
 public:
  virtual ~LevelScreen() = default;
  virtual void ShowObjectiveDialogue() = 0;
  virtual void ShowWarning() = 0;  // "You Are Required to Complete Your Task"
  virtual void ShowWarning(const std::string& text) = 0;
  virtual void switchControls() = 0;  // first person <-> third person, controls re-applied
  // The wave walk: every control but move-forward hidden and the go-to-next-position sign up
  // (true), or the sign down and the touch hint back (false).
  virtual void ShowWalkToNextPosition(bool on) = 0;
  virtual bool LoadingShown() const = 0;  // the loading panel is up
  virtual void BackKeyPressed() = 0;
};

// The sounds the level flow plays (ui/SoundManager).
class GameSounds {
 public:
  virtual ~GameSounds() = default;
  virtual void PlayButtonClickedSound() = 0;
  virtual void PlayApplePick() = 0;
  virtual void PlayMeatPick() = 0;
};

template <class I>
I* Implementing(engine::Component* c) {
  return dynamic_cast<I*>(c);
}
template <class I, class T>
I* Implementing(const engine::Ref<T>& r) {
  return dynamic_cast<I*>(r.get());
}

}  // namespace game
