#pragma once
// What the player's character and weapons tell the interface: the game's in-level interface
// implements it on the object they hold as `hudObject`.
namespace engine {

class PlayerReadout {
 public:
  virtual ~PlayerReadout() = default;
  virtual void ShowPlayerHealth(float hitPoints) = 0;
  // Rounds in the magazine and in reserve (both 0 for a melee weapon).
  virtual void ShowPlayerAmmo(int magazine, int reserve) = 0;
};

}  // namespace engine
