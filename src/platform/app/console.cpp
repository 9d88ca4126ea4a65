#include "platform/app/console.h"

#include <charconv>
#include <cmath>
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
    if (t[i] == ']' && depth > 0) --depth;
    if (depth == 0 && (t[i] == ' ' || t[i] == '\t')) break;
  }
  target = t.substr(0, i);
  rest = i < t.size() ? Trim(t.substr(i)) : "";
}

// Words split at spaces; "double quotes" keep a word with spaces together (object paths such
// as "Canvas/Main Menu/Play Button").
std::vector<std::string> Words(const std::string& s) {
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
  const TypeInfo* type = nullptr;
  void* self = nullptr;          // the component, or null for static types
  GameObject* object = nullptr;  // GameObject[...] targets
  std::string member;
};

GameObject* FindObjectAnywhere(const std::string& path) {
  if (Scene* s = Scene::Active())
    if (GameObject* g = s->Find(path, true)) return g;
  if (Scene* p = Scene::Persistent()) return p->Find(path, true);
  return nullptr;
}

bool ResolveTarget(const std::string& expr, Target& t, std::string& err) {
  // Type[Path].member: the member follows the last dot outside the brackets.
  size_t close = expr.rfind(']');
  size_t dot = expr.rfind('.');
  if (dot == std::string::npos || (close != std::string::npos && dot < close))
    return err = "\"" + expr + "\" should look like Type.member or Type[Path].member", false;
  t.member = expr.substr(dot + 1);
  std::string head = expr.substr(0, dot), typeName = head, path;
  size_t open = head.find('[');
  if (open != std::string::npos) {
    if (head.back() != ']') return err = "\"" + expr + "\": missing ]", false;
    typeName = head.substr(0, open);
    path = head.substr(open + 1, head.size() - open - 2);
  }
  if (typeName == "GameObject") {
    t.object = FindObjectAnywhere(path);
    if (!t.object) return err = "no object \"" + path + "\"", false;
    return true;
  }
  t.type = TypeRegistry::Get().Find(typeName);
  if (!t.type) return err = "no type \"" + typeName + "\"", false;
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
      if (Scene* s = Scene::Active()) c = s->FindComponentOfType(*t.type, inactive);
      if (!c && Scene::Persistent()) c = Scene::Persistent()->FindComponentOfType(*t.type, inactive);
      if (c) break;
    }
    if (!c) return err = "no " + typeName + " in the scene", false;
  }
  t.self = c;
  return true;
}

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
      if (!set->is_number_integer() || set->get<int>() < 0 || set->get<int>() > 31)
        return err = "layer wants 0 to 31", false;
      g->layer = set->get<int>();
    }
  } else if (m == "position" || m == "localPosition" || m == "scale") {
    vec3 v = m == "position" ? tr.position() : m == "scale" ? tr.localScale() : tr.localPosition();
    if (get) *get = FieldTraits<vec3>::ToJson(v);
    if (set) {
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

bool Truthy(const Json& a, const std::string& op, const Json& b, bool& holds, std::string& err) {
  if (op == "contains") {
    if (a.is_string() && b.is_string())
      holds = a.get<std::string>().find(b.get<std::string>()) != std::string::npos;
    else if (a.is_string())
      holds = a.get<std::string>().find(b.dump()) != std::string::npos;
    else if (a.is_array()) {
      holds = false;
      for (auto& x : a) holds = holds || x == b;
    } else
      return err = "contains needs a text or a list", false;
    return true;
  }
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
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
    int c = a.get<std::string>().compare(b.get<std::string>());
    holds = op == "<" ? c < 0 : op == ">" ? c > 0 : op == "<=" ? c <= 0 : c >= 0;
  } else
    return err = "cannot compare " + a.dump() + " " + op + " " + b.dump(), false;
  return true;
}

std::string Show(const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

}  // namespace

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
  if (t.self) ctx.self = static_cast<Component*>(t.self)->gameObject();
  if (!f->set(t.self, value, ctx, err)) return err = expr + ": " + err, false;
  return true;
}

bool Console::Compare(const std::string& args, bool& holds, std::string& err) {
  std::string expr, rest, op, valueText;
  SplitTarget(args, expr, rest);
  SplitFirst(rest, op, valueText);
  if (expr.empty() || op.empty()) return err = "wants TARGET.member OP VALUE", false;
  Json actual;
  if (!Get(expr, actual, err)) return false;
  Json expected = ParseValue(valueText);
  if (!Truthy(actual, op, expected, holds, err)) return false;
  if (!holds) err = "expected " + expr + " " + op + " " + Show(expected) + ", got " + Show(actual);
  return true;
}

Console::Result Console::Execute(const std::string& rawLine) {
  Result r;
  std::string line = Trim(rawLine);
  if (line.empty() || line[0] == '#') return r;
  std::string cmd, rest;
  SplitFirst(line, cmd, rest);
  auto fail = [&](const std::string& msg) {
    r.ok = false;
    r.output = msg;
    return r;
  };
  auto count = [&](const std::string& s, double& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= 0;
  };

  if (cmd == "frames" || cmd == "wait") {
    double v = 0;
    if (!count(rest, v)) return fail(cmd + " wants a number, not \"" + rest + "\"");
    if (cmd == "frames") {
      r.framesToRun = int(v);
    } else if (v > 0) {
      if (Time::timeScale <= 0) return fail("wait: game time is stopped (Time.timeScale is 0); use frames");
      r.waitGameSeconds = v;
      r.framesToRun = 1;
    }
    return r;
  }
  if (cmd == "until") {
    // until TARGET OP VALUE [SECONDS]
    auto w = Words(rest);
    double limit = 60;
    std::string cond = rest;
    if (w.size() >= 4 && count(w.back(), limit)) cond = rest.substr(0, rest.rfind(w.back()));
    bool holds = false;
    std::string err;
    if (!Compare(cond, holds, err)) return fail(err);
    if (holds) return r;
    r.untilLine = cond;
    r.untilFramesLeft = int(std::lround(limit * 60.0));
    r.framesToRun = 1;
    return r;
  }
  if (cmd == "load") {
    double idx = -1;
    bool ok = count(rest, idx) ? SceneManager::LoadScene(int(idx)) : SceneManager::LoadScene(rest);
    if (!ok) return fail(SceneManager::lastError());
    r.framesToRun = 1;  // the change happens at the end of the next frame
    return r;
  }
  if (cmd == "get") {
    Json v;
    std::string err;
    if (!Get(rest, v, err)) return fail(err);
    r.output = Show(v);
    return r;
  }
  if (cmd == "set") {
    std::string expr, value, err;
    SplitTarget(rest, expr, value);
    if (!Set(expr, ParseValue(value), err)) return fail(err);
    return r;
  }
  if (cmd == "call") {
    std::string expr, argText, err;
    SplitTarget(rest, expr, argText);
    Target t;
    if (!ResolveTarget(expr, t, err)) return fail(err);
    if (t.object) {
      // Calls the method on every component of the object that has it.
      bool any = false;
      for (auto& c : t.object->components())
        if (c->CallMethod(t.member, ParseValue(argText))) any = true;
      if (!any) return fail("no component of \"" + t.object->Path() + "\" has a method " + t.member);
      return r;
    }
    const MethodInfo* m = t.type->FindMethod(t.member);
    if (!m) return fail(t.type->name + " has no method \"" + t.member + "\"");
    Json arg = ParseValue(argText);
    if (m->arg == ArgKind::String && !arg.is_string() && !arg.is_null()) arg = argText;
    FieldContext ctx;
    ctx.file = "console";
    Json result = m->call(t.self, arg, ctx, err);
    if (!err.empty()) return fail(expr + ": " + err);
    if (!result.is_null()) r.output = Show(result);
    return r;
  }
  if (cmd == "expect") {
    bool holds = false;
    std::string err;
    if (!Compare(rest, holds, err)) return fail(err);
    if (!holds) return fail(err);
    return r;
  }
  if (cmd == "log") {
    KM_LOG(rest);
    r.output = rest;
    return r;
  }
  if (cmd == "seed") {
    double v = 0;
    if (!count(rest, v)) return fail("seed wants a whole number");
    Random::Seed(uint64_t(v));
    return r;
  }
  if (cmd == "quit") {
    r.quit = true;
    return r;
  }
  if (cmd == "help") {
    r.output =
        "load NAME|INDEX, frames N, wait S, until TARGET OP VALUE [S], call TARGET.Method [ARG], get "
        "TARGET.field, set TARGET.field VALUE, expect TARGET.field OP VALUE, log TEXT, seed N, quit";
    for (const auto& e : ConsoleCommands::All()) r.output += "\n" + e.usage;
    return r;
  }
  if (const ConsoleCommands::Entry* e = ConsoleCommands::Find(cmd)) {
    std::string out;
    r.ok = e->handler(Words(rest), out);
    r.output = out;
    return r;
  }
  return fail("unknown command \"" + cmd + "\" (help lists them)");
}

}  // namespace engine
