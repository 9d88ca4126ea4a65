#pragma once
// What the bot can see and know, as a player would: the interface's read-outs and dialogs, its
// own view, and what is on screen in front of it (in the camera's view and not hidden behind
// anything, tested with the physics world's own ray casts). It never writes anything.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace engine {
class GameObject;
class Camera;
class Text;
}  // namespace engine
namespace game {
class HUD;
}

namespace bot {

// Things worth a shot, by what they look like.
enum class Mark { Enemy, Figure, Barrel, Board, Archery, Tree };
// Places worth walking to: the mission's markers and the food it asks for.
enum class Place { Food, Checkpoint, DemandingFinish, Finish };

struct Thing {
  engine::Ref<engine::GameObject> object;
  Mark mark = Mark::Enemy;
  engine::vec3 point{0};  // where to aim: the middle of its body
  float radius = 0.5f;    // rough size, metres
};

// Ground to keep out of, as it shows: water, a guard's searchlight, a tripwire, a mine.
struct Hazard {
  engine::vec3 min{0}, max{0};  // its volume's box
};

struct Spot {
  engine::Ref<engine::GameObject> object;
  Place place = Place::Finish;
  engine::vec3 point{0};
};

class Eyes {
 public:
  // Looks around the level again (on the bot's perception cadence, not every frame): the
  // candidates in the level and the interface's objects.
  void Refresh();

  game::HUD* hud() const { return hud_.get(); }
  engine::Camera* camera() const;
  engine::vec3 eye() const;
  engine::vec3 forward() const;
  engine::vec3 feet() const;  // the player's position
  // The ground the player stands on: where the navmesh is asked about him. His position is
  // his eye, and beside a ramp the ramp's surface can be nearer to it than the ground below.
  engine::vec3 footing() const;

  // Interface read-outs.
  float health() const;  // 0..1 from the health bar
  bool Kills(int& done, int& needed) const;
  bool Magazine(int& inGun, int& spare) const;
  bool Shown(const engine::Ref<engine::GameObject>& go) const;
  bool InPlay() const;  // the on-screen fire control is up: the level is being played
  bool scoped() const;  // the sniper scope overlay is up

  // On screen: inside the view and nothing in front of it (the player's own body aside).
  bool OnScreen(const engine::vec3& point) const;
  bool Clear(const engine::vec3& from, const engine::vec3& to, const engine::GameObject* target) const;
  bool Visible(const Thing& t) const { return OnScreen(t.point) && InSight(t); }
  // In view from anywhere around (a glance over the shoulder), nothing in front of it.
  // A soldier counts when any of his chest, head or middle shows (behind sandbags, the head).
  bool InSight(const Thing& t) const;
  // The part of a soldier's body that shows, to aim at; false when none does.
  bool ShowingPart(const Thing& t, engine::vec3& at) const;

  const std::vector<Thing>& things() const { return things_; }
  const std::vector<Spot>& spots() const { return spots_; }
  const std::vector<Hazard>& hazards() const { return hazards_; }
  // Whether the aim point of a thing is still there (it may have broken or fallen).
  static bool Alive(const Thing& t);

 private:
  template <class T>
  void AddSpots(Place p);
  template <class T>
  void AddHazards();
  engine::Ref<game::HUD> hud_;
  engine::Ref<engine::GameObject> player_;
  std::vector<Thing> things_;
  std::vector<Spot> spots_;
  std::vector<Hazard> hazards_;
  mutable std::vector<engine::RaycastHit> hits_;
};

// The middle of an object's body: its first solid collider's bounds, else its position.
engine::vec3 BodyPoint(engine::GameObject& go, float* radius = nullptr);
// The middle of a marker's volume.
engine::vec3 MarkerPoint(engine::GameObject& go);
// "12/48" read as two numbers.
bool ReadPair(const engine::Text* text, int& a, int& b);

}  // namespace bot
