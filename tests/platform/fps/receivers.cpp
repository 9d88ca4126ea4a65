/*
 * Registers the test receivers with reflection; the names given as strings are what a lookup by
 * name finds, so they must match what callers ask for, spelling included.
 */
#include "platform/fps/receivers.h"

namespace engine::test {

void RecordingReceiver::Reflect(TypeBuilder<RecordingReceiver>& t) {}
KM_REFLECT(RecordingReceiver)

void GameBreakable::Reflect(TypeBuilder<GameBreakable>& t) {
  t.Method("ApplyDamage", &GameBreakable::ApplyDamage);
}
KM_REFLECT(GameBreakable)

void ReadoutRecorder::Reflect(TypeBuilder<ReadoutRecorder>& t) {
  t.Method("UpdateHealthBar", &ReadoutRecorder::UpdateHealthBar)
      .Method("UpdateBulletsInMagzine", &ReadoutRecorder::UpdateBulletsInMagzine);
}
KM_REFLECT(ReadoutRecorder)

}  // namespace engine::test
