/*
 * Sets the shared clock values back to their defaults; a 0.02 step means 50 physics steps per
 * scaled second.
 */
#include "platform/core/time.h"

namespace engine {

void Time::Reset() {
  timeScale = 1.0;
  time = unscaledTime = deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.0;
  fixedDeltaTime = 0.02;
  fixedTime = timeSinceLevelLoad = realtimeSinceStartup = 0.0;
  frameCount = 0;
  inFixedStep = false;
}

}  // namespace engine
