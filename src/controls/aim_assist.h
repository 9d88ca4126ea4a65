#pragma once
// Aim assist's pull: how far to turn the view toward the nearest enemy soldier near the
// crosshair. Only a finger's and a pad's look ask for it (TouchScriptVela::MoveFrom), never the
// mouse, and only while the player's "aimAssist" option is on.
#include "platform/core/math.h"

namespace engine {
class Transform;
}

namespace game {

// Yaw and pitch, degrees (yaw to the right, pitch up), that turn `eye` toward the enemy nearest
// to the crosshair within PlayerOptions::kAimAssistConeDegrees and kAimAssistRange that it can
// see, each limited to `limit` degrees; zero when there is none.
engine::vec2 AimAssistPull(const engine::Transform& eye, float limit);

}  // namespace game
