#pragma once
// State-machine controller assets: parameters, states playing clips, and transitions between
// them on parameter conditions or exit times. Files live in assets/animators/<name>.json:
//
//   {"parameters": [{"name": "Walk", "type": "bool", "default": false},
//                   {"name": "Die", "type": "trigger"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "idle", "speed": 1, "loop": true}, ...],
//    "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.2,
//                     "conditions": [{"param": "Walk", "mode": "if"}]},
//                    {"from": "Any", "to": "Dead", "conditions": [{"param": "Die", "mode": "if"}]},
//                    {"from": "Shoot", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}]}
//
// Condition modes: bools and triggers "if" / "ifNot" (triggers "if" only); floats "greater" /
// "less"; ints "greater", "less", "equals", "notEquals". A transition needs a condition or an
// exit time (normalised time of the source state, 1 = the end of its clip).
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/clip.h"

namespace engine {

enum class ParamType { Bool, Trigger, Float, Int };

struct AnimatorParameter {
  std::string name;
  ParamType type = ParamType::Bool;
  float defaultFloat = 0;  // bools and triggers: 0 or 1; ints: whole numbers
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int param = -1;  // index into the controller's parameters
  ConditionMode mode = ConditionMode::If;
  float value = 0;
};

struct AnimatorTransition {
  int from = -1;  // state index, -1 = any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state
  float duration = 0;  // seconds of cross-fade
};

struct AnimatorStateDef {
  std::string name;
  std::string clipName;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1;
  bool loop = true;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones first, then in file order
  int defaultState = 0;

  int FindState(const std::string& n) const;
  int FindParameter(const std::string& n) const;

  // Reads a controller and loads its clips. Null with `err` = "<file>: <json path>: why".
  static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& name,
                                                      const std::string& file, std::string& err);
};

// Controllers by name, loaded once from assets/animators/<name>.json or added in code.
class AnimatorControllers {
 public:
  static std::shared_ptr<const AnimatorController> Find(const std::string& name, std::string& err);
  static void Add(std::shared_ptr<AnimatorController> c);
  static void Clear();
};

}  // namespace engine
