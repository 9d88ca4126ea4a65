/*
 * Turns the object each frame in proportion to the elapsed time, so its rate is independent of
 * frame rate.
 */
#include "world/rotate.h"

#include "platform/core/time.h"

namespace game {

using engine::GameObject;

void Rotate::Reflect(engine::TypeBuilder<Rotate>& t) {
  t.Field("rot", &Rotate::rot).Field("speed", &Rotate::speed);
}
KM_REFLECT(Rotate)

void Rotate::Update() { transform().Rotate(rot * speed * float(engine::Time::deltaTime)); }

}  // namespace game
