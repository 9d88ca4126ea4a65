#pragma once
// Plays the mission in front of it the way a player does: shoots what it sees with a human's
// reaction time and unsteady aim, reloads, zooms the sniper rifle at range, shoots barrels
// beside enemies, crouches and uses a health pack when hurt, walks the navmesh to the mission's
// markers and the things it has to shoot, and follows the game's "go to the next position" walk.
// Everything it does goes through the on-screen controls (Fingers); everything it knows comes
// from what it sees (Eyes).
#include <cstdint>
#include <random>
#include <string>

#include "bot/eyes.h"
#include "bot/fingers.h"
#include "platform/navigation/nav_mesh.h"

namespace bot {

struct MissionStats {
  int shots = 0;  // rounds that left the magazine (its read-out went down)
  int hits = 0;   // of them, fired with the crosshair on the target
};

class Soldier {
 public:
  void Begin(uint64_t seed);
  // One frame of play; call only while the level is being played.
  void Frame();
  // Lifts every finger (a dialog opened, the mission ended).
  void LetGo();

  const MissionStats& stats() const { return stats_; }
  // Grows whenever the mission moves on (a kill, a marker reached, the target board field
  // cleared, a new stretch of ground covered): the hang watch reads it.
  int progress() const { return progress_; }
  const char* doing() const { return doing_; }
  Fingers& fingers() { return fingers_; }
  Eyes& eyes() { return eyes_; }

 private:
  struct Target {
    Thing thing;
    double seenAt = -1;      // game time it was last seen
    double reactAt = 0;      // when the bot reacts to it (reaction time after first sight)
    engine::vec2 wobble{0};  // aim error, degrees (yaw, pitch)
  };

  engine::GameObject* Control(int index) const;
  engine::GameObject* Pad(const char* arrow) const;
  void Hold(engine::GameObject* c, bool on);
  void ReleaseMoves();

  void Perceive();
  bool Fight();
  bool Shoot(const Target& t, float distance);
  void ReadShots();
  bool OnTarget() const;
  void Recover();
  void StopFiring();
  bool Walk();
  bool Explore();
  bool ThirdPerson();
  bool GoTo(const engine::vec3& goal, float arrive, bool crouched);
  engine::vec3 AroundHazards(const engine::vec3& feet, const engine::vec3& next,
                             const engine::vec3& goal) const;
  bool FindCrossing(const engine::vec3& goal, engine::vec3& out);
  bool PickSearchSpot(engine::vec3& out);
  bool FindVantage(const engine::vec3& target, const engine::GameObject* who, engine::vec3& out);
  // Turns the view toward a direction at a human rate. Returns the angle still to go, degrees.
  float Turn(float yaw, float pitch, float degPerSecond);
  void Zoom(bool on);
  void PushLever();

  float Rand(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

  Eyes eyes_;
  Fingers fingers_;
  std::mt19937 rng_;
  MissionStats stats_;
  int progress_ = 0;
  const char* doing_ = "starting";

  int frame_ = 0;
  Target target_;
  engine::Ref<engine::GameObject> lastEnemy_;
  engine::vec3 lastEnemyAt_{0};
  double lastEnemySeen_ = -100;
  int fireFrame_ = 0;
  bool firing_ = false;
  bool aimedAtPress_ = false;
  int lastMag_ = -1, lastKills_ = -1;
  double reloadAt_ = 0, zoomAt_ = 0, packAt_ = 0, scanStart_ = -1;
  bool leverPushed_ = false;
  bool thirdPerson_ = false;
  int leverStep_ = -1;
  float health_ = 1, lastHealth_ = 1;
  double hurtAt_ = -100;
  float pxPerDeg_ = 5;

  engine::NavPath path_;
  engine::vec3 pathGoal_{1e9f};
  double pathAt_ = -100;
  engine::vec3 stuckFrom_{0};
  double stuckAt_ = 0;
  int stuckTries_ = 0;
  double unstickUntil_ = 0;
  std::vector<engine::Ref<engine::GameObject>> reached_;
  engine::Ref<engine::GameObject> vantageFor_;
  engine::vec3 vantage_{0};
  double vantageAt_ = -100;
  bool hasVantage_ = false;
  engine::vec3 crossing_{0};
  bool hasCrossing_ = false, crossingTried_ = false, onCrossing_ = false;
  engine::vec3 search_{0};
  bool hasSearch_ = false;
  double searchAt_ = -100;
  std::vector<engine::vec3> walked_;  // the bot's trail, a point every few metres
  engine::vec3 bestGround_{0};
  float bestGroundDistance_ = 1e9f;
};

}  // namespace bot
