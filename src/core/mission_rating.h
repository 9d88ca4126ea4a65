#pragma once
// A mission's rating: one to three stars for a completed mission, from the time it took, the
// health left and the shots that hit. Each level's root in its level file carries a
// MissionRating with that mission's marks; one star for finishing, two when two of the three
// marks are met, three when all are.
#include <string>

#include "platform/core/component.h"

namespace game {

// How a completed mission went.
struct MissionResult {
  double seconds = 0;  // game time in play, from the objective's OK to the last kill
  float health = 1;    // share of full health left, 0 to 1
  int shotsFired = 0;  // the player's bullet shots
  int shotsHit = 0;    // those that struck something that takes damage
  // Share of shots that hit; a mission won without a shot misses nothing (1).
  float accuracy() const { return shotsFired > 0 ? float(shotsHit) / float(shotsFired) : 1.f; }
};

class MissionRating : public engine::Component {
  KM_COMPONENT(MissionRating, engine::Component)
 public:
  static constexpr float kParTime = 180, kMinHealth = 0.5f, kMinAccuracy = 0.4f;
  float parTime = kParTime;          // seconds: done within this is the time mark
  float minHealth = kMinHealth;      // share of full health left for the health mark, 0 to 1
  float minAccuracy = kMinAccuracy;  // share of shots that hit for the aim mark, 0 to 1

  bool OnFieldsLoaded(std::string& err) override;
  // The marks `r` meets (0 to 3) and the stars they earn (1 to 3).
  int Marks(const MissionResult& r) const;
  int Stars(const MissionResult& r) const;
  // The same for marks given as numbers (a level whose file has no MissionRating gets the
  // component's defaults).
  static int StarsFor(const MissionResult& r, float parTime, float minHealth, float minAccuracy);
};

}  // namespace game
