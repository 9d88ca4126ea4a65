/*
 * Validates a mission's three thresholds on loading and turns a result into marks and stars. Both
 * the component's own rating and the static one count through MarksFor, so they cannot disagree.
 */
#include "core/mission_rating.h"

#include <cmath>

namespace game {

void MissionRating::Reflect(engine::TypeBuilder<MissionRating>& t) {
  t.Field("parTime", &MissionRating::parTime)
      .Field("minHealth", &MissionRating::minHealth)
      .Field("minAccuracy", &MissionRating::minAccuracy);
}
KM_REFLECT(MissionRating)

bool MissionRating::OnFieldsLoaded(std::string& err) {
  // The negated test catches NaN as well as zero and below; infinity needs the separate check.
  if (!(parTime > 0) || !std::isfinite(parTime))
    return err = "parTime: " + std::to_string(parTime) + " is not a number of seconds above 0", false;
  if (!(minHealth >= 0 && minHealth <= 1))
    return err = "minHealth: " + std::to_string(minHealth) + " is not a share from 0 to 1", false;
  if (!(minAccuracy >= 0 && minAccuracy <= 1))
    return err = "minAccuracy: " + std::to_string(minAccuracy) + " is not a share from 0 to 1", false;
  return true;
}

namespace {
int MarksFor(const MissionResult& r, float parTime, float minHealth, float minAccuracy) {
  // Meeting a threshold exactly counts. With the defaults, 150 s, 0.3 health and 5 hits from 10
  // shots give 1 + 0 + 1 = 2.
  return int(r.seconds <= parTime) + int(r.health >= minHealth) + int(r.accuracy() >= minAccuracy);
}
}  // namespace

int MissionRating::Marks(const MissionResult& r) const {
  return MarksFor(r, parTime, minHealth, minAccuracy);
}

int MissionRating::Stars(const MissionResult& r) const {
  return StarsFor(r, parTime, minHealth, minAccuracy);
}

int MissionRating::StarsFor(const MissionResult& r, float parTime, float minHealth, float minAccuracy) {
  const int marks = MarksFor(r, parTime, minHealth, minAccuracy);
  // Zero marks and one mark both earn one star.
  return marks >= 3 ? 3 : marks == 2 ? 2 : 1;
}

}  // namespace game
