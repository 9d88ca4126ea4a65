/*
 * Turns controller JSON into AnimatorController objects and keeps the finished ones in a shared
 * map keyed by name. When AnimatorControllers::Find misses the map, it checks the name, reads the
 * file, passes the JSON to FromJson and stores the result, so later calls return the same object.
 * Parsing runs in a fixed order: parameters, states, default state, transitions. Later sections
 * name entries of earlier ones, and those names are stored as vector indices. The first problem
 * ends the parse with null and a message in err, and nothing is stored.
 */
#include "platform/animation/animator_controller.h"

#include <map>

namespace engine {

// Linear search, first match wins. The parser uses the result both to detect duplicates (0 or more
// means the name is taken) and to turn names into indices, so reordering states after parsing
// would make defaultState and the transitions point at the wrong entries.
int AnimatorController::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return int(i);
  return -1;
}

namespace {

std::string Where(const std::string& file, const std::string& pointer) {
  return file + ": " + pointer + ": ";
}

// Writes m only on a match; the comma expression assigns it and then yields true. Names are
// compared exactly, so "IfNot" is refused where "ifNot" is accepted.
bool ParseMode(const std::string& s, ConditionMode& m) {
  static const std::pair<const char*, ConditionMode> kModes[] = {
      {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
      {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals}};
  for (auto& [n, v] : kModes)
    if (s == n) return m = v, true;
  return false;
}

// Int is defined by exclusion while the other types list their modes. A mode added to the enum
// would therefore be accepted for ints at once, but refused for bools, triggers and floats until
// it is listed here.
bool ModeFits(ParamType t, ConditionMode m) {
  switch (t) {
    case ParamType::Bool:
      return m == ConditionMode::If || m == ConditionMode::IfNot;
    case ParamType::Trigger:
      return m == ConditionMode::If;
    case ParamType::Float:
      return m == ConditionMode::Greater || m == ConditionMode::Less;
    case ParamType::Int:
      return m != ConditionMode::If && m != ConditionMode::IfNot;
  }
  return false;
}

}  // namespace

namespace {
std::shared_ptr<AnimatorController> ParseAnimatorController(const Json& j, const std::string& name,
                                                            const std::string& file, std::string& err) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  // The comma operator stores the message in err first and then returns the null pointer; every
  // failure exit below has this shape.
  if (!j.is_object()) return err = Where(file, "") + "expected an object", nullptr;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "parameters" && it.key() != "states" && it.key() != "defaultState" &&
        it.key() != "transitions")
      return err = Where(file, "/" + it.key()) + "unknown key", nullptr;

  if (j.contains("parameters")) {
    const Json& ps = j["parameters"];
    if (!ps.is_array()) return err = Where(file, "/parameters") + "expected an array", nullptr;
    for (size_t i = 0; i < ps.size(); ++i) {
      std::string at = "/parameters/" + std::to_string(i);
      const Json& pj = ps[i];
      if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string() ||
          pj["name"].get<std::string>().empty())
        return err = Where(file, at + "/name") + "expected a parameter name", nullptr;
      AnimatorParameter p;
      p.name = pj["name"].get<std::string>();
      // Lookups return the first match, so a second parameter with the same name could never be
      // reached by a condition.
      if (c->FindParameter(p.name) >= 0)
        return err = Where(file, at + "/name") + "parameter \"" + p.name + "\" is declared twice", nullptr;
      // A missing type means bool. If the key holds something other than a string, value() throws
      // and FromJson reports it.
      std::string type = pj.value("type", std::string("bool"));
      if (type == "bool")
        p.type = ParamType::Bool;
      else if (type == "trigger")
        p.type = ParamType::Trigger;
      else if (type == "float")
        p.type = ParamType::Float;
      else if (type == "int")
        p.type = ParamType::Int;
      else
        return err = Where(file, at + "/type") + "expected bool, trigger, float or int", nullptr;
      if (pj.contains("default")) {
        const Json& d = pj["default"];
        if (p.type == ParamType::Bool || p.type == ParamType::Trigger) {
          if (!d.is_boolean()) return err = Where(file, at + "/default") + "expected true or false", nullptr;
          p.defaultFloat = d.get<bool>() ? 1.f : 0.f;
        } else {
          // An int default has to be written as a JSON integer: 2 passes, 2.5 and 2.0 do not. The
          // value is still stored as a float, like the default of every other type.
          if (!d.is_number() || (p.type == ParamType::Int && !d.is_number_integer()))
            return err = Where(file, at + "/default") + "expected a number", nullptr;
          p.defaultFloat = d.get<float>();
        }
      }
      c->parameters.push_back(std::move(p));
    }
  }

  // At least one state is required because defaultState stays 0 when the file does not set it, and
  // that index must exist.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    return err = Where(file, "/states") + "expected an array of at least one state", nullptr;
  const Json& ss = j["states"];
  for (size_t i = 0; i < ss.size(); ++i) {
    std::string at = "/states/" + std::to_string(i);
    const Json& sj = ss[i];
    if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() ||
        sj["name"].get<std::string>().empty())
      return err = Where(file, at + "/name") + "expected a state name", nullptr;
    AnimatorStateDef s;
    s.name = sj["name"].get<std::string>();
    // Transitions test their "from" text against "Any" before looking up states, so a state with
    // this name could never be the source of one.
    if (s.name == "Any")
      return err = Where(file, at + "/name") + "\"Any\" names every state; pick another", nullptr;
    if (c->FindState(s.name) >= 0)
      return err = Where(file, at + "/name") + "state \"" + s.name + "\" is declared twice", nullptr;
    if (!sj.contains("clip") || !sj["clip"].is_string())
      return err = Where(file, at + "/clip") + "expected a clip name", nullptr;
    s.clipName = sj["clip"].get<std::string>();
    std::string why;
    // Goes through the clip library, so states naming the same clip share one object. Clips loaded
    // here stay in that library even if a later error discards the controller.
    s.clip = Clips::Find(s.clipName, why);
    if (!s.clip) return err = Where(file, at + "/clip") + why, nullptr;
    if (sj.contains("speed")) {
      if (!sj["speed"].is_number()) return err = Where(file, at + "/speed") + "expected a number", nullptr;
      s.speed = sj["speed"].get<float>();
    }
    // The clip's wrap mode supplies the starting value: Loop and PingPong give true; Once,
    // ClampForever and Default give false. An explicit "loop" key then overrides it.
    s.loop = s.clip->wrapMode == WrapMode::Loop || s.clip->wrapMode == WrapMode::PingPong;
    if (sj.contains("loop")) {
      if (!sj["loop"].is_boolean())
        return err = Where(file, at + "/loop") + "expected true or false", nullptr;
      s.loop = sj["loop"].get<bool>();
    }
    c->states.push_back(std::move(s));
  }

  // Resolved after the states loop, since FindState searches what has been added so far. A failed
  // lookup leaves -1 in defaultState, but that controller is never returned.
  if (j.contains("defaultState")) {
    if (!j["defaultState"].is_string() ||
        (c->defaultState = c->FindState(j["defaultState"].get<std::string>())) < 0)
      return err = Where(file, "/defaultState") + "expected the name of a state", nullptr;
  }

  if (j.contains("transitions")) {
    const Json& ts = j["transitions"];
    if (!ts.is_array()) return err = Where(file, "/transitions") + "expected an array", nullptr;
    // Transitions are sorted into two lists so that the any-state ones can be placed first while
    // both groups keep their file order.
    std::vector<AnimatorTransition> any, own;
    for (size_t i = 0; i < ts.size(); ++i) {
      std::string at = "/transitions/" + std::to_string(i);
      const Json& tj = ts[i];
      if (!tj.is_object()) return err = Where(file, at) + "expected an object", nullptr;
      AnimatorTransition t;
      std::string from = tj.value("from", std::string());
      // The "Any" test short-circuits the lookup and leaves from at its default of -1. A missing
      // "from" becomes an empty string, which matches no state because empty state names were
      // refused above.
      if (from != "Any" && (t.from = c->FindState(from)) < 0)
        return err = Where(file, at + "/from") + "no state \"" + from + "\" (or \"Any\")", nullptr;
      if (from == "Any") t.from = -1;
      std::string to = tj.value("to", std::string());
      if ((t.to = c->FindState(to)) < 0)
        return err = Where(file, at + "/to") + "no state \"" + to + "\"", nullptr;
      if (tj.contains("hasExitTime")) {
        if (!tj["hasExitTime"].is_boolean())
          return err = Where(file, at + "/hasExitTime") + "expected true or false", nullptr;
        t.hasExitTime = tj["hasExitTime"].get<bool>();
      }
      if (tj.contains("exitTime")) {
        if (!tj["exitTime"].is_number() || tj["exitTime"].get<float>() < 0)
          return err = Where(file, at + "/exitTime") + "expected a normalised time, 0 or more", nullptr;
        t.exitTime = tj["exitTime"].get<float>();
      }
      if (tj.contains("duration")) {
        if (!tj["duration"].is_number() || tj["duration"].get<float>() < 0)
          return err = Where(file, at + "/duration") + "expected seconds, 0 or more", nullptr;
        t.duration = tj["duration"].get<float>();
      }
      if (tj.contains("conditions")) {
        const Json& cs = tj["conditions"];
        if (!cs.is_array()) return err = Where(file, at + "/conditions") + "expected an array", nullptr;
        for (size_t k = 0; k < cs.size(); ++k) {
          std::string cat = at + "/conditions/" + std::to_string(k);
          const Json& cj = cs[k];
          AnimatorCondition cond;
          // A condition that is not an object yields an empty name. No parameter has one, so the
          // lookup fails and returns before cj.value() is called on a non-object below.
          std::string param = cj.is_object() ? cj.value("param", std::string()) : std::string();
          if ((cond.param = c->FindParameter(param)) < 0)
            return err = Where(file, cat + "/param") + "no parameter \"" + param + "\"", nullptr;
          // The default "if" suits only bools and triggers, so a condition on a float or int has
          // to name its mode. ParseMode runs first so that ModeFits sees the parsed mode, and the
          // parameter index is already known to be valid.
          std::string mode = cj.value("mode", std::string("if"));
          if (!ParseMode(mode, cond.mode) || !ModeFits(c->parameters[size_t(cond.param)].type, cond.mode))
            return err = Where(file, cat + "/mode") + "mode \"" + mode + "\" does not suit parameter \"" +
                         param + "\"",
                   nullptr;
          // Comparing modes require a value. For "if" and "ifNot" it is optional, but still has to
          // be a number when given.
          if (cj.contains("value")) {
            if (!cj["value"].is_number())
              return err = Where(file, cat + "/value") + "expected a number", nullptr;
            cond.value = cj["value"].get<float>();
          } else if (cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot) {
            return err = Where(file, cat + "/value") + "this mode compares with a value", nullptr;
          }
          t.conditions.push_back(cond);
        }
      }
      // Without either the transition would fire every frame.
      if (t.conditions.empty() && !t.hasExitTime)
        return err = Where(file, at) + "a transition needs conditions or an exit time", nullptr;
      (t.from < 0 ? any : own).push_back(std::move(t));
    }
    // File order Idle to Walk, Any to Dead, Shoot to Idle becomes Any to Dead, Idle to Walk, Shoot
    // to Idle.
    c->transitions = std::move(any);
    c->transitions.insert(c->transitions.end(), own.begin(), own.end());
  }
  return c;
}
}  // namespace

// The parser checks types before reading; the catch turns anything it missed into an error
// message instead of an escaping exception.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& name,
                                                                 const std::string& file, std::string& err) {
  try {
    return ParseAnimatorController(j, name, file, err);
  } catch (const Json::exception& e) {
    err = file + ": " + e.what();
    return nullptr;
  }
}

namespace {
// A function-local static is built on first use, so the map is ready even if another file's static
// initialiser calls Add.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Lib() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> lib;
  return lib;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllers::Find(const std::string& name,
                                                                    std::string& err) {
  auto it = Lib().find(name);
  if (it != Lib().end()) return it->second;
  // Checked after the map lookup, so only names that become part of a file path must pass; a
  // controller registered through Add may have any name.
  if (!IsSafeAssetName(name))
    return err = "controller \"" + name + "\": not a valid controller name", nullptr;
  std::string file = Clips::AssetsDir() + "/animators/" + name + ".json";
  Json j;
  if (!ReadJsonFile(file, j, err)) {
    err = "controller \"" + name + "\": " + err;
    return nullptr;
  }
  // On failure nothing is stored, so the next Find for this name reads the file again.
  auto c = AnimatorController::FromJson(j, name, file, err);
  if (!c) return nullptr;
  Lib()[name] = c;
  return c;
}

// Replaces any controller of the same name; holders of the old one keep it through their
// shared_ptr. std::move is only a cast here, so c->name is still readable when the key is looked
// up.
void AnimatorControllers::Add(std::shared_ptr<AnimatorController> c) {
  if (c) Lib()[c->name] = std::move(c);
}

// Leaves the clip library alone. In the same way, clearing the clips does not affect stored
// controllers, whose states hold their own references to them.
void AnimatorControllers::Clear() { Lib().clear(); }

}  // namespace engine
