// Engine state reachable from scene files and the console: `get Time.timeScale`.
#include "platform/core/reflection.h"
#include "platform/core/time.h"

namespace engine {
namespace {
[[maybe_unused]] const bool kTimeRegistered = [] {
  StaticTypeBuilder("Time")
      .Field("timeScale", &Time::timeScale)
      .Field("time", &Time::time)
      .Field("unscaledTime", &Time::unscaledTime)
      .Field("deltaTime", &Time::deltaTime)
      .Field("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .Field("smoothDeltaTime", &Time::smoothDeltaTime)
      .Field("fixedDeltaTime", &Time::fixedDeltaTime)
      .Field("timeSinceLevelLoad", &Time::timeSinceLevelLoad)
      .Field("frameCount", &Time::frameCount);
  return true;
}();
}  // namespace
}  // namespace engine
