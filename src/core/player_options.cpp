/*
 * Reads the player's options from the stored settings at each call and keeps no copy. Switches and
 * modes pass through Choice, which falls back to a default, while the float options are clamped to
 * their range.
 */
#include "core/player_options.h"

#include <algorithm>

#include "platform/settings/settings.h"

namespace game {

using engine::Settings;

namespace {
// A stored value out of range (a hand-edited file) reads as the default, not as something odd.
int Choice(const std::string& key, int count, int def) {
  // With count 3 and default 0, a stored 2 stays 2, while 3 or -1 reads as 0. The enum casts below
  // rely on this range.
  const int v = Settings::GetInt(key, def);
  return v >= 0 && v < count ? v : def;
}
}  // namespace

float PlayerOptions::LookSensitivity(LookSource source) {
  const std::string& key = source == LookSource::Touch   ? kLookTouch
                           : source == LookSource::Mouse ? kLookMouse
                                                         : kLookPad;
  // An out-of-range number moves to the nearest bound here: 10 reads as 4, and 0 as 0.25.
  return std::clamp(Settings::GetFloat(key, 1.f), kMinSensitivity, kMaxSensitivity);
}

bool PlayerOptions::InvertLook() { return Choice(kInvertLook, 2, 0) == 1; }
bool PlayerOptions::AimAssist() { return Choice(kAimAssist, 2, 1) == 1; }
bool PlayerOptions::PadRumble() { return Choice(kPadRumble, 2, 1) == 1; }
PressMode PlayerOptions::Crouch() { return PressMode(Choice(kCrouchMode, 2, 0)); }
PressMode PlayerOptions::Sprint() { return PressMode(Choice(kSprintMode, 2, 0)); }
ZoomMode PlayerOptions::Zoom() { return ZoomMode(Choice(kZoomMode, 3, 0)); }
float PlayerOptions::ControlOpacity() {
  return std::clamp(Settings::GetFloat(kControlOpacity, 1.f), kMinOpacity, 1.f);
}
bool PlayerOptions::LeftHanded() { return Choice(kLeftHanded, 2, 0) == 1; }

}  // namespace game
