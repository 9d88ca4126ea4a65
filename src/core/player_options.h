#pragma once
// The player's own options: look sensitivity per input, inverted look, aim assist, pad rumble, hold
// or toggle for crouch, sprint and zoom, the on-screen controls' opacity and handedness. They
// live in the stored settings under the keys below and are read where they act, every time, so
// a change in the settings panel (or the console's `prefs set`) takes effect at once.
#include <string>

namespace game {

enum class LookSource { Touch, Mouse, Gamepad };

// How a control that can be held behaves: held down for as long as it is pressed, or flipped
// on by one press and off by the next.
enum class PressMode { Hold = 0, Toggle = 1 };

// Zoom has a third way, the game's standard one: the on-screen button toggles, the right mouse
// button and the left trigger hold.
enum class ZoomMode { Standard = 0, Hold = 1, Toggle = 2 };

struct PlayerOptions {
  // Keys of the stored settings (ints unless marked float).
  static inline const std::string kLookTouch = "lookSensitivityTouch";  // float, multiplier
  static inline const std::string kLookMouse = "lookSensitivityMouse";  // float, multiplier
  static inline const std::string kLookPad = "lookSensitivityPad";      // float, multiplier
  static inline const std::string kInvertLook = "invertLook";           // 0 off, 1 on
  static inline const std::string kAimAssist = "aimAssist";            // 0 off, 1 on (default); touch and pad
  static inline const std::string kPadRumble = "padRumble";            // 0 off, 1 on (default)
  static inline const std::string kCrouchMode = "crouchMode";          // PressMode
  static inline const std::string kSprintMode = "sprintMode";          // PressMode
  static inline const std::string kZoomMode = "zoomMode";              // ZoomMode
  static inline const std::string kControlOpacity = "controlOpacity";  // float, 0.2..1
  static inline const std::string kLeftHanded = "leftHanded";          // 0 off, 1 mirrored
  static inline const std::string kFrameRateCap = "frameRateCap";      // 30, 60 or 0 (none)
  static inline const std::string kRenderScale = "renderScale";        // 0 Auto, or 100, 85, 70 (%)

  static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 4.f;
  static constexpr float kMinOpacity = 0.2f;
  // Aim assist, for a finger and a pad (never the mouse): how much of the look is left while
  // the crosshair crosses an enemy's body, and the pull toward an enemy near the crosshair:
  // within kAimAssistConeDegrees of it and kAimAssistRange metres, the view turns toward him
  // by up to kAimAssistPull of each look step, so it follows the player's own aim and never
  // aims by itself.
  static constexpr float kAimAssistSlowdown = 0.6f;
  static constexpr float kAimAssistConeDegrees = 5;
  static constexpr float kAimAssistRange = 80;
  static constexpr float kAimAssistPull = 0.3f;

  // Multiplier of the look speed for one input, clamped to the range above (1 when unset).
  static float LookSensitivity(LookSource source);
  static bool InvertLook();
  static bool AimAssist();
  static bool PadRumble();
  static PressMode Crouch();
  static PressMode Sprint();
  static ZoomMode Zoom();
  static float ControlOpacity();
  static bool LeftHanded();
};

}  // namespace game
