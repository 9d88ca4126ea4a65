#pragma once
// Animation clips: keyframe curves on the transforms, active flags and reflected fields of an
// object and its children, plus events that call methods by name. Clips live in
// assets/clips/<name>.json or are built in code (tests, generated poses) and registered here.
//
// File format:
//   {"length": 1.0, "wrapMode": "Loop",
//    "curves": [{"path": "Hips/LegL", "property": "localRotation", "interpolation": "linear",
//                "keys": [[0, [-25, 0, 0]], [0.5, [25, 0, 0]], [1, [-25, 0, 0]]]}],
//    "events": [{"time": 0.5, "function": "Footstep", "arg": 1}]}
// Properties: localPosition, localRotation (Euler degrees; clips read from models keep a
// quaternion w, x, y, z, four values a key), localScale, active, or
// "<Component>.<field>" for any reflected float, int, bool, vector or colour field.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflection.h"

namespace engine {

// What happens when a clip's time runs past its end. Default defers to the player's setting.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// Parses "Once", "Loop", "PingPong", "ClampForever" or "Default"; false for anything else.
bool ParseWrapMode(const std::string& s, WrapMode& out);
const char* WrapModeName(WrapMode m);

enum class CurveProperty { LocalPosition, LocalRotation, LocalScale, Active, Field };

struct AnimationCurve {
  std::string path;  // child path from the animated object, "" = the object itself
  CurveProperty property = CurveProperty::LocalPosition;
  std::string componentType, field;  // for Field curves: "RectTransform", "anchoredPosition"
  bool step = false;                 // hold each key until the next (bools always step)
  bool isBool = false;               // keys were true/false
  int dim = 1;                       // values per key, 1 to 4
  std::vector<float> times;          // ascending seconds
  std::vector<float> values;         // dim values per key

  // Writes `dim` values at time `t` (clamped to the keys) into `out`.
  void Sample(float t, float* out) const;
};

struct AnimationEvent {
  float time = 0;        // seconds from the clip's start
  std::string function;  // bindable method called on the animated object's components
  Json arg;              // null: no argument
  std::string source;    // where a clip file names it ("clips/x.json: /events/2/function"), for errors
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;  // seconds
  WrapMode wrapMode = WrapMode::Default;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  // Reads a clip from JSON. On failure returns null and sets `err` to "<file>: <json path>: why".
  static std::shared_ptr<AnimationClip> FromJson(const Json& j, const std::string& name,
                                                 const std::string& file, std::string& err);

  // Code-built clips: add a curve of keys (each key: time then `dim` values).
  AnimationCurve& AddCurve(const std::string& path, CurveProperty property, int dim,
                           const std::vector<std::vector<float>>& keys, bool step = false);
  AnimationCurve& AddFieldCurve(const std::string& path, const std::string& componentDotField, int dim,
                                const std::vector<std::vector<float>>& keys, bool step = false);
  void AddEvent(float time, const std::string& function, const Json& arg = nullptr);
  // Sets `length` to the last key or event time when it is still 0.
  void FitLength();
};

// The clip library: clips by name, loaded once from assets/clips/<name>.json or added in code.
class Clips {
 public:
  // The named clip, loading it on first use. Null with `err` set when missing or bad.
  static std::shared_ptr<const AnimationClip> Find(const std::string& name, std::string& err);
  // Registers (or replaces) a clip made in code.
  static void Add(std::shared_ptr<AnimationClip> clip);
  // Names "<model>@<animation>" ("soldier@walk") are clips of a model file rather than of
  // clips/; the model library registers the reader of those here. The clip's own name is the
  // part after "@", so a player's state for "soldier@walk" is called "walk".
  using ModelClipReader = std::shared_ptr<AnimationClip> (*)(const std::string& model,
                                                             const std::string& animation, std::string& err);
  static void SetModelClipReader(ModelClipReader reader);
  // Forgets every clip (tests).
  static void Clear();
  // Folder holding clips/ and animators/. Defaults to the runner's assets folder, then the
  // KM_ASSETS environment variable, then "assets".
  static std::string AssetsDir();
  static void SetAssetsDir(const std::string& dir);
};

// True for asset names that stay inside the assets folder: words of letters, digits, "_", "-",
// " " and "." between single slashes, no "." or ".." parts.
bool IsSafeAssetName(const std::string& name);

// Reads a JSON file; null with `err` ("<file>: why") when missing or malformed.
bool ReadJsonFile(const std::string& file, Json& out, std::string& err);

}  // namespace engine
