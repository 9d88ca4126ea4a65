/*
 * Runs one text command at a time against the live scene and reports success, output and any
 * frames still to be run. Execute splits off the command word, looks up its registered entry and
 * passes the rest of the line to that handler. The commands that read, write, call or compare go
 * through ResolveTarget, which turns Type[Path].member into an object, a component or a static
 * type. No handler advances time itself: frames, wait, until and load record in the Result what
 * the caller is to run. The built-in commands register themselves during static initialisation.
 */
#include "platform/app/console.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/core/component.h"
#include "platform/core/console_commands.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/scene/scene_manager.h"

namespace engine {
namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Splits "word rest of line".
void SplitFirst(const std::string& s, std::string& first, std::string& rest) {
  std::string t = Trim(s);
  size_t sp = t.find_first_of(" \t");
  first = t.substr(0, sp);
  rest = sp == std::string::npos ? "" : Trim(t.substr(sp));
}

// Splits "TARGET rest": the target ends at the first space outside [brackets], so object
// paths with spaces work (GameObject[Canvas/Main Menu].active).
void SplitTarget(const std::string& s, std::string& target, std::string& rest) {
  std::string t = Trim(s);
  int depth = 0;
  size_t i = 0;
  for (; i < t.size(); ++i) {
    if (t[i] == '[') ++depth;
    // A stray ] does not take depth below zero, so later spaces still end the target.
    if (t[i] == ']' && depth > 0) --depth;
    if (depth == 0 && (t[i] == ' ' || t[i] == '\t')) break;
  }
  target = t.substr(0, i);
  rest = i < t.size() ? Trim(t.substr(i)) : "";
}

// Words split at spaces; "double quotes" keep a word with spaces together (object paths such
// as "Canvas/Main Menu/Play Button").
std::vector<std::string> Words(const std::string& s) {
  // The any flag, apart from w, lets "" produce an empty word. Quotes are dropped and may open
  // mid-word: a"b c"d is the single word ab cd. An unclosed quote runs to the end of the line.
  std::vector<std::string> out;
  std::string w;
  bool quoted = false, any = false;
  for (char ch : s) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (any) out.push_back(w);
      w.clear();
      any = false;
    } else {
      w += ch;
      any = true;
    }
  }
  if (any) out.push_back(w);
  return out;
}

// The target of an expression: a component, a static type, or an object.
struct Target {
  // Once resolved, exactly one of type and object is set; callers test object first and use type
  // otherwise.
  const TypeInfo* type = nullptr;
  void* self = nullptr;          // the component, or null for static types
  GameObject* object = nullptr;  // GameObject[...] targets
  std::string member;
};

// The active scene is searched first, so its object wins when both scenes have one at the same
// path.
GameObject* FindObjectAnywhere(const std::string& path) {
  if (Scene* s = Scene::Active())
    if (GameObject* g = s->Find(path, true)) return g;
  if (Scene* p = Scene::Persistent()) return p->Find(path, true);
  return nullptr;
}

// Fills t from text such as GameObject[Canvas/Main Menu].active. On false, t may be partly filled
// and must not be used.
bool ResolveTarget(const std::string& expr, Target& t, std::string& err) {
  // Type[Path].member: the member follows the last dot outside the brackets.
  size_t close = expr.rfind(']');
  size_t dot = expr.rfind('.');
  // Names may contain dots, so a last dot that lies before the closing bracket belongs to the path
  // and means that no member was given.
  if (dot == std::string::npos || (close != std::string::npos && dot < close))
    return err = "\"" + expr + "\" should look like Type.member or Type[Path].member", false;
  t.member = expr.substr(dot + 1);
  std::string head = expr.substr(0, dot), typeName = head, path;
  size_t open = head.find('[');
  if (open != std::string::npos) {
    if (head.back() != ']') return err = "\"" + expr + "\": missing ]", false;
    typeName = head.substr(0, open);
    // Leaves out both brackets: for HUD[Panel] the size is 10 and open is 3, so 10 - 3 - 2 = 5
    // characters, Panel.
    path = head.substr(open + 1, head.size() - open - 2);
  }
  // Handled before the registry lookup, because objects have a fixed set of members served by
  // ObjectMember.
  if (typeName == "GameObject") {
    t.object = FindObjectAnywhere(path);
    if (!t.object) return err = "no object \"" + path + "\"", false;
    return true;
  }
  t.type = TypeRegistry::Get().Find(typeName);
  if (!t.type) return err = "no type \"" + typeName + "\"", false;
  // Static types have no instance: self stays null and any path is ignored.
  if (t.type->isStatic) return true;
  Component* c = nullptr;
  if (!path.empty()) {
    GameObject* go = FindObjectAnywhere(path);
    if (!go) return err = "no object \"" + path + "\"", false;
    c = FindComponentByType(go, *t.type);
    if (!c) return err = "object \"" + path + "\" has no " + typeName, false;
  } else {
    // Prefer a component that is running; fall back to any.
    for (bool inactive : {false, true}) {
      // Both scenes are tried at each setting before the setting is relaxed, so a running
      // component in the persistent scene is preferred to an inactive one in the active scene.
      if (Scene* s = Scene::Active()) c = s->FindComponentOfType(*t.type, inactive);
      if (!c && Scene::Persistent()) c = Scene::Persistent()->FindComponentOfType(*t.type, inactive);
      if (c) break;
    }
    if (!c) return err = "no " + typeName + " in the scene", false;
  }
  t.self = c;
  return true;
}

// Reads or writes one member of an object, depending on which pointer is given. Console::Get
// passes get and Console::Set passes set, never both; activeInHierarchy relies on this, writing
// through get once it has refused a set.
bool ObjectMember(GameObject* g, const std::string& m, Json* get, const Json* set, std::string& err) {
  Transform& tr = g->transform();
  FieldContext ctx;
  if (m == "active") {
    if (get) *get = g->activeSelf();
    if (set) {
      if (!set->is_boolean()) return err = "active wants true or false", false;
      g->SetActive(set->get<bool>());
    }
  } else if (m == "activeInHierarchy") {
    if (set) return err = "activeInHierarchy is read-only", false;
    *get = g->activeInHierarchy();
  } else if (m == "name" || m == "tag") {
    std::string& s = m == "name" ? g->name : g->tag;
    if (get) *get = s;
    if (set) {
      if (!set->is_string()) return err = m + " wants a string", false;
      s = set->get<std::string>();
    }
  } else if (m == "layer") {
    if (get) *get = g->layer;
    if (set) {
      // The integer test comes first, so 3.5 is refused rather than cut to 3.
      if (!set->is_number_integer() || set->get<int>() < 0 || set->get<int>() > 31)
        return err = "layer wants 0 to 31", false;
      g->layer = set->get<int>();
    }
  } else if (m == "position" || m == "localPosition" || m == "scale") {
    vec3 v = m == "position" ? tr.position() : m == "scale" ? tr.localScale() : tr.localPosition();
    if (get) *get = FieldTraits<vec3>::ToJson(v);
    if (set) {
      // v already holds the current value and is applied only after parsing succeeds, so a bad
      // value leaves the transform unchanged.
      if (!FieldTraits<vec3>::FromJson(v, *set, ctx, err)) return false;
      if (m == "position")
        tr.SetPosition(v);
      else if (m == "scale")
        tr.SetLocalScale(v);
      else
        tr.SetLocalPosition(v);
    }
  } else if (m == "rotation") {
    if (get) *get = FieldTraits<vec3>::ToJson(tr.eulerAngles());
    if (set) {
      quat q;
      if (!FieldTraits<quat>::FromJson(q, *set, ctx, err)) return false;
      tr.SetRotation(q);
    }
  } else {
    return err =
               "objects have active, activeInHierarchy, name, tag, layer, position, localPosition, "
               "rotation and scale, not \"" +
               m + "\"",
           false;
  }
  return true;
}

// The return value says whether the two values could be compared at all; the answer itself is in
// holds, which means nothing after false.
bool Truthy(const Json& a, const std::string& op, const Json& b, bool& holds, std::string& err) {
  if (op == "contains") {
    if (a.is_string() && b.is_string())
      holds = a.get<std::string>().find(b.get<std::string>()) != std::string::npos;
    else if (a.is_string())
      holds = a.get<std::string>().find(b.dump()) != std::string::npos;
    else if (a.is_array()) {
      holds = false;
      // List items are compared exactly, without the tolerance numbers get below.
      for (auto& x : a) holds = holds || x == b;
    } else
      return err = "contains needs a text or a list", false;
    return true;
  }
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    // The tolerance grows with the larger value but never drops below 0.0001: 1000 and 1000.05
    // count as equal, since the tolerance there is about 0.1. Strict < and > ignore it, so 1.00005
    // both equals 1 and is greater than 1.
    double tol = 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    if (op == "==")
      holds = std::fabs(x - y) <= tol;
    else if (op == "!=")
      holds = std::fabs(x - y) > tol;
    else if (op == "<")
      holds = x < y;
    else if (op == ">")
      holds = x > y;
    else if (op == "<=")
      holds = x <= y + tol;
    else if (op == ">=")
      holds = x >= y - tol;
    else
      return err = "unknown comparison \"" + op + "\"", false;
    return true;
  }
  // Going through Truthy item by item gives vectors and colours the same tolerance as plain
  // numbers, nested lists included. Lists of different sizes fall through to the exact comparison
  // below, which finds them unequal.
  if (a.is_array() && b.is_array() && a.size() == b.size() && (op == "==" || op == "!=")) {
    bool same = true;
    for (size_t i = 0; i < a.size() && same; ++i) {
      bool h = false;
      if (!Truthy(a[i], "==", b[i], h, err)) return false;
      same = h;
    }
    holds = op == "==" ? same : !same;
    return true;
  }
  if (op == "==")
    holds = a == b;
  else if (op == "!=")
    holds = a != b;
  else if (a.is_string() && b.is_string() && (op == "<" || op == ">" || op == "<=" || op == ">=")) {
    // Text is ordered character by character, so "10" comes before "9".
    int c = a.get<std::string>().compare(b.get<std::string>());
    holds = op == "<" ? c < 0 : op == ">" ? c > 0 : op == "<=" ? c <= 0 : c >= 0;
  } else
    return err = "cannot compare " + a.dump() + " " + op + " " + b.dump(), false;
  return true;
}

// Strings are shown without the quotes that dump() would add.
std::string Show(const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

}  // namespace

// Text that is valid JSON takes its JSON type: 5 is a number, true a bool and "5" with its quotes
// a string. Empty text gives null, which Call passes on as no argument.
Json Console::ParseValue(const std::string& text) {
  std::string t = Trim(text);
  if (t.empty()) return nullptr;
  try {
    return Json::parse(t);
  } catch (...) {
    return t;  // a bare word reads as text: `set HUD[Panel].label Ready`
  }
}

bool Console::Get(const std::string& expr, Json& out, std::string& err) {
  Target t;
  if (!ResolveTarget(expr, t, err)) return false;
  if (t.object) return ObjectMember(t.object, t.member, &out, nullptr, err);
  const FieldInfo* f = t.type->FindField(t.member);
  if (!f) {
    // A method without an argument that returns a value reads like a field.
    const MethodInfo* m = t.type->FindMethod(t.member);
    if (m && m->arg == ArgKind::None) {
      FieldContext ctx;
      // Reading such a target runs the method, with whatever effects it has. Success is judged by
      // err being empty, so callers must not pass in an old message.
      out = m->call(t.self, nullptr, ctx, err);
      return err.empty();
    }
    return err = t.type->name + " has no field \"" + t.member + "\"", false;
  }
  out = f->get(t.self);
  return true;
}

bool Console::Set(const std::string& expr, const Json& value, std::string& err) {
  Target t;
  if (!ResolveTarget(expr, t, err)) return false;
  if (t.object) return ObjectMember(t.object, t.member, nullptr, &value, err);
  const FieldInfo* f = t.type->FindField(t.member);
  if (!f) return err = t.type->name + " has no field \"" + t.member + "\"", false;
  FieldContext ctx;
  ctx.file = "console";
  // self was stored from a Component pointer, so the cast back from void* is exact. Static types
  // have none and leave ctx.self as it was.
  if (t.self) ctx.self = static_cast<Component*>(t.self)->gameObject();
  if (!f->set(t.self, value, ctx, err)) return err = expr + ": " + err, false;
  return true;
}

// Splits text such as HUD[Panel].label == Ready into expression, operator and expected value. The
// target is read here to learn its type, so it must already exist when the condition is parsed.
// The operator is not checked until Check runs.
bool Console::ParseCondition(const std::string& args, Condition& c, std::string& err) {
  std::string rest, valueText;
  SplitTarget(args, c.expr, rest);
  SplitFirst(rest, c.op, valueText);
  if (c.expr.empty() || c.op.empty()) return err = "wants TARGET.member OP VALUE", false;
  Json actual;
  if (!Get(c.expr, actual, err)) return false;
  std::string t = Trim(valueText);
  if (t.empty()) return err = c.expr + " " + c.op + ": no value to compare with", false;
  try {
    c.expected = Json::parse(t);
  } catch (const std::exception&) {
    // Bare text stands for a string; for any other field it is a mistake, not a value.
    if (!actual.is_string())
      return err = c.expr + " " + c.op + ": \"" + t + "\" is not valid JSON for a " + actual.type_name(),
             false;
    c.expected = t;
  }
  return true;
}

// False means the condition could not be evaluated. A condition that is merely unmet returns true
// with holds false, and err then carries the expected and actual values.
bool Console::Check(const Condition& c, bool& holds, std::string& err) {
  Json actual;
  if (!Get(c.expr, actual, err)) return false;
  if (!Truthy(actual, c.op, c.expected, holds, err)) return false;
  if (!holds) err = "expected " + c.expr + " " + c.op + " " + Show(c.expected) + ", got " + Show(actual);
  return true;
}

// The target is read twice, once in ParseCondition and once in Check, so a method used as a target
// is called twice.
bool Console::Compare(const std::string& args, bool& holds, std::string& err) {
  Condition c;
  return ParseCondition(args, c, err) && Check(c, holds, err);
}

namespace {

// frames, until and the wait's frame budget stay within an hour of frames at 60 a second
// times a hundred, far beyond any test and well inside an int.
constexpr int kMaxFrames = 100 * 60 * 60 * 60;
constexpr double kMaxWaitFrames = 60 * 60 * 60;  // an hour of frames at 60 a second

void Fail(Console::Result& r, const std::string& msg) {
  r.ok = false;
  r.output = msg;
}

void Frames(const std::string& rest, Console::Result& r) {
  std::string err;
  if (!ParseConsoleInteger(rest, 0, kMaxFrames, r.framesToRun, err))
    return Fail(r, "frames wants a number of frames: " + err);
}

void Wait(const std::string& rest, Console::Result& r) {
  double v = 0;
  std::string err;
  if (!ParseConsoleNumber(rest, v, err) || v < 0 || v > kMaxFrames / 60.0)
    return Fail(r, "wait: " + (err.empty() ? "\"" + rest + "\" is out of range" : err));
  // Tested before the time scale, so wait 0 succeeds even while game time is stopped.
  if (v == 0) return;
  // This also guards the division below, which turns game seconds into frames: wait 2 at a time
  // scale of 0.5 is 2 / 0.5 * 60 = 240 frames.
  if (Time::timeScale <= 0) return Fail(r, "wait: game time is stopped (Time.timeScale is 0); use frames");
  // Under the pause dialog's time scale of 0.00001 a second of game time is 6 million frames
  // (over a minute of a headless run): a wait that needs more than an hour of frames at this
  // scale is refused at once. A resume step's 0.00001 s still waits its 60 frames.
  if (const double frames = v / Time::timeScale * 60.0; frames > kMaxWaitFrames) {
    std::ostringstream msg;
    msg << "wait: game time is nearly stopped (Time.timeScale is " << Time::timeScale << "): " << rest
        << " s would take " << std::llround(frames) << " frames; use frames";
    return Fail(r, msg.str());
  }
  r.waitGameSeconds = v;
  r.framesToRun = 1;
}

void Until(const std::string& rest, Console::Result& r) {
  // until TARGET OP VALUE [SECONDS]
  auto w = Words(rest);
  double limit = 60;
  std::string cond = rest, ignored;
  if (w.size() >= 4 && ParseConsoleNumber(w.back(), limit, ignored)) {
    if (limit < 0 || limit > kMaxFrames / 60.0) return Fail(r, "until: the time limit is out of range");
    cond = rest.substr(0, rest.rfind(w.back()));
  }
  bool holds = false;
  std::string err;
  if (!Console::Compare(cond, holds, err)) return Fail(r, err);
  // A condition that already holds succeeds without asking for a frame.
  if (holds) return;
  r.untilLine = cond;
  // The limit is counted in frames at 60 a second, not in game time, so it also runs out when the
  // time scale is 0. The default of 60 seconds gives 3600 frames.
  r.untilFramesLeft = int(std::lround(limit * 60.0));
  r.framesToRun = 1;
}

void Load(const std::string& rest, Console::Result& r) {
  // A word that reads as a number is a build index, and must be a valid one; else a name.
  double asNumber = 0;
  std::string err;
  bool ok = false;
  if (ParseConsoleNumber(rest, asNumber, err)) {
    int index = 0;
    // A number outside the index range, such as -1, fails here instead of being tried as a scene
    // name.
    if (!ParseConsoleInteger(rest, 0, std::numeric_limits<int>::max(), index, err))
      return Fail(r, "load: " + err);
    ok = SceneManager::LoadScene(index);
  } else {
    ok = SceneManager::LoadScene(rest);
  }
  if (!ok) return Fail(r, SceneManager::lastError());
  r.framesToRun = 1;  // the change happens at the end of the next frame
}

void GetCommand(const std::string& rest, Console::Result& r) {
  Json v;
  std::string err;
  if (!Console::Get(rest, v, err)) return Fail(r, err);
  r.output = Show(v);
}

void SetCommand(const std::string& rest, Console::Result& r) {
  std::string expr, value, err;
  SplitTarget(rest, expr, value);
  if (!Console::Set(expr, Console::ParseValue(value), err)) Fail(r, err);
}

// Three cases: an object target offers the call to its components, a component target calls on
// that instance, and a static type calls with a null self.
void Call(const std::string& rest, Console::Result& r) {
  std::string expr, argText, err;
  SplitTarget(rest, expr, argText);
  Target t;
  if (!ResolveTarget(expr, t, err)) return Fail(r, err);
  if (t.object) {
    // Calls the method on every component of the object that has it.
    bool any = false;
    for (auto& c : t.object->components())
      if (c->CallMethod(t.member, Console::ParseValue(argText))) any = true;
    // The loop above does not stop at the first match, so failure means that no component accepted
    // the call.
    if (!any) Fail(r, "no component of \"" + t.object->Path() + "\" has a method " + t.member);
    return;
  }
  const MethodInfo* m = t.type->FindMethod(t.member);
  if (!m) return Fail(r, t.type->name + " has no method \"" + t.member + "\"");
  Json arg = Console::ParseValue(argText);
  // A String method must receive text even when the text reads as something else: 42 parses as a
  // number, so the raw "42" is passed instead. Quoted text has already parsed to a string without
  // its quotes, and null still stands for no argument.
  if (m->arg == ArgKind::String && !arg.is_string() && !arg.is_null()) arg = argText;
  FieldContext ctx;
  ctx.file = "console";
  Json result = m->call(t.self, arg, ctx, err);
  if (!err.empty()) return Fail(r, expr + ": " + err);
  if (!result.is_null()) r.output = Show(result);
}

void Expect(const std::string& rest, Console::Result& r) {
  bool holds = false;
  std::string err;
  // Both ways to fail leave their reason in err: a comparison that could not be made, and one that
  // Check found not to hold.
  if (!Console::Compare(rest, holds, err) || !holds) Fail(r, err);
}

void Seed(const std::string& rest, Console::Result& r) {
  int64_t v = 0;
  std::string err;
  // The lower bound of 0 keeps the cast to uint64_t below from changing the value.
  if (!ParseConsoleInteger(rest, 0, std::numeric_limits<int64_t>::max(), v, err))
    return Fail(r, "seed: " + err);
  Random::Seed(uint64_t(v));
}

void Help(const std::string&, Console::Result& r) {
  for (const auto& e : ConsoleCommands::All()) r.output += (r.output.empty() ? "" : "\n") + e.usage;
}

// The constant exists for its initialiser, which does the registering; its value is not read. The
// calls are chained with &&, so if one AddLine returned false, the commands after it would not be
// registered.
[[maybe_unused]] const bool kBuiltIns =
    ConsoleCommands::AddLine("load", "load NAME|INDEX: change scene", &Load) &&
    ConsoleCommands::AddLine("frames", "frames N: advance N frames", &Frames) &&
    ConsoleCommands::AddLine("wait", "wait S: advance until S seconds of game time have passed", &Wait) &&
    ConsoleCommands::AddLine(
        "until", "until TARGET OP VALUE [S]: advance until it holds (fails after S s, 60)", &Until) &&
    ConsoleCommands::AddLine("call", "call TARGET.Method [ARG]", &Call) &&
    ConsoleCommands::AddLine("get", "get TARGET.field", &GetCommand) &&
    ConsoleCommands::AddLine("set", "set TARGET.field VALUE", &SetCommand) &&
    ConsoleCommands::AddLine("expect", "expect TARGET.field OP VALUE: OP is == != < > <= >= contains",
                             &Expect) &&
    ConsoleCommands::AddLine("log", "log TEXT",
                             [](const std::string& rest, Console::Result& r) {
                               KM_LOG(rest);
                               r.output = rest;
                             }) &&
    ConsoleCommands::AddLine("seed", "seed N: restart the random generator", &Seed) &&
    ConsoleCommands::AddLine("quit", "quit", [](const std::string&, Console::Result& r) { r.quit = true; }) &&
    ConsoleCommands::AddLine("help", "help", &Help);

}  // namespace

// Blank lines and lines starting with # return a Result as constructed, so scripts can hold
// comments and gaps. An unknown command is reported as a failure in the Result rather than thrown.
Console::Result Console::Execute(const std::string& rawLine) {
  Result r;
  std::string line = Trim(rawLine);
  if (line.empty() || line[0] == '#') return r;
  std::string cmd, rest;
  SplitFirst(line, cmd, rest);
  const ConsoleCommands::Entry* e = ConsoleCommands::Find(cmd);
  if (!e) {
    Fail(r, "unknown command \"" + cmd + "\" (help lists them)");
    return r;
  }
  // A line handler gets the rest of the line as typed, which keeps spaces inside brackets and the
  // quotes of JSON values, and fills the Result itself. The other kind gets the line split by
  // Words, with quotes removed, and reports just success and text.
  if (e->lineHandler) {
    e->lineHandler(rest, r);
  } else {
    std::string out;
    r.ok = e->handler(Words(rest), out);
    r.output = out;
  }
  return r;
}

}  // namespace engine
