/*
 * Reads animation clips from JSON, samples their curves and keeps a shared library of clips by
 * name. Clips::Find answers from the library first; otherwise a name with '@' goes to the
 * installed model clip reader, and a plain name becomes a file under the assets folder that is
 * parsed by AnimationClip::FromJson. Parsing stops at the first problem and returns null with a
 * message naming the file and, for format errors, the JSON path. Clips can also be built in code
 * with AddCurve, AddFieldCurve, AddEvent and FitLength, then registered with Clips::Add.
 */
#include "platform/animation/clip.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/module.h"
#include "platform/core/json_read.h"

namespace engine {

// Matches the exact spelling, case included, and leaves `out` untouched when nothing matches.
bool ParseWrapMode(const std::string& s, WrapMode& out) {
  static const std::pair<const char*, WrapMode> kNames[] = {{"Default", WrapMode::Default},
                                                            {"Once", WrapMode::Once},
                                                            {"Loop", WrapMode::Loop},
                                                            {"PingPong", WrapMode::PingPong},
                                                            {"ClampForever", WrapMode::ClampForever}};
  for (auto& [n, m] : kNames)
    if (s == n) return out = m, true;
  return false;
}

const char* WrapModeName(WrapMode m) {
  switch (m) {
    case WrapMode::Once:
      return "Once";
    case WrapMode::Loop:
      return "Loop";
    case WrapMode::PingPong:
      return "PingPong";
    case WrapMode::ClampForever:
      return "ClampForever";
    default:
      return "Default";
  }
}

// Writes `dim` floats, so `out` must have room for that many. Values lie flat, component d of key
// k at k * dim + d. Times outside the keys hold the first or last value, and a curve without keys
// gives zeros.
void AnimationCurve::Sample(float t, float* out) const {
  size_t n = times.size();
  if (n == 0) {
    for (int d = 0; d < dim; ++d) out[d] = 0;
    return;
  }
  if (t <= times.front() || n == 1) {
    for (int d = 0; d < dim; ++d) out[d] = values[d];
    return;
  }
  if (t >= times.back()) {
    for (int d = 0; d < dim; ++d) out[d] = values[(n - 1) * dim + d];
    return;
  }
  // First key after t; the segment is [i - 1, i].
  size_t i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  // The returns above leave t strictly between the first and last key times, so i runs from 1 to n
  // - 1 and both pointers stay inside the values.
  const float* a = &values[(i - 1) * dim];
  const float* b = &values[i * dim];
  // Holds the earlier key until the next one is reached. Bools take this path too, as blending 0
  // and 1 would yield values that are neither.
  if (step || isBool) {
    for (int d = 0; d < dim; ++d) out[d] = a[d];
    return;
  }
  // Keys (1, 10) and (3, 20) at t = 1.5 give u = 0.25 and the value 12.5. Where two keys share a
  // time, the search has already moved past both, so the value jumps to the later one at that
  // time.
  float span = times[i] - times[i - 1];
  float u = span > 0 ? (t - times[i - 1]) / span : 1.f;
  for (int d = 0; d < dim; ++d) out[d] = a[d] + (b[d] - a[d]) * u;
}

namespace {

std::string Where(const std::string& file, const std::string& pointer) {
  return file + ": " + pointer + ": ";
}

int DimOf(CurveProperty p) {
  switch (p) {
    case CurveProperty::LocalPosition:
    case CurveProperty::LocalRotation:
    case CurveProperty::LocalScale:
      return 3;
    case CurveProperty::Active:
      return 1;
    default:
      return 0;  // fields: taken from the keys
  }
}

// Reads one key value into `out`, setting `dim` on the first key and checking it afterwards.
bool ReadKeyValue(const Json& v, AnimationCurve& c, bool first, std::vector<float>& out, std::string& why) {
  int dim;
  bool isBool = false;
  // Four slots match the largest array accepted below.
  float tmp[4];
  if (v.is_boolean()) {
    dim = 1;
    isBool = true;
    tmp[0] = v.get<bool>() ? 1.f : 0.f;
  } else if (v.is_number()) {
    dim = 1;
    tmp[0] = v.get<float>();
  } else if (v.is_array() && !v.empty() && v.size() <= 4) {
    dim = int(v.size());
    for (int d = 0; d < dim; ++d) {
      if (!v[d].is_number()) return why = "expected numbers in the key value", false;
      tmp[d] = v[d].get<float>();
    }
  } else {
    return why = "expected a number, a bool or an array of 1 to 4 numbers", false;
  }
  // The first key fixes the curve's dimension and kind. Later keys must agree, because Sample
  // steps through the flat values with one fixed stride.
  if (first) {
    // Field curves accept 1 to 4 values here, since the size of the field they drive is not known
    // while parsing.
    if (c.property != CurveProperty::Field && DimOf(c.property) != dim)
      return why = "expected " + std::to_string(DimOf(c.property)) + " value(s) per key", false;
    c.dim = dim;
    c.isBool = isBool;
  } else if (dim != c.dim || isBool != c.isBool) {
    return why = "every key of a curve must have the same kind of value", false;
  }
  for (int d = 0; d < dim; ++d) out.push_back(tmp[d]);
  return true;
}

bool ParseProperty(const std::string& s, AnimationCurve& c) {
  // Returns false only when the text is neither a built-in property nor a Component.field pair.
  // Both rotation spellings select the same property and take three numbers per key.
  if (s == "localPosition")
    c.property = CurveProperty::LocalPosition;
  else if (s == "localRotation" || s == "localEulerAngles")
    c.property = CurveProperty::LocalRotation;
  else if (s == "localScale")
    c.property = CurveProperty::LocalScale;
  else if (s == "active")
    c.property = CurveProperty::Active;
  else {
    // Splits at the first dot, so "Light.intensity" gives component "Light" and field "intensity",
    // and any later dots stay in the field. A text with nothing before or after that dot is
    // refused.
    size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= s.size()) return false;
    c.property = CurveProperty::Field;
    c.componentType = s.substr(0, dot);
    c.field = s.substr(dot + 1);
  }
  return true;
}

}  // namespace

namespace {
std::shared_ptr<AnimationClip> ParseAnimationClip(const Json& j, const std::string& name,
                                                  const std::string& file, std::string& err) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  if (!j.is_object()) return err = Where(file, "") + "expected an object", nullptr;
  // A misspelled top-level key is an error instead of being silently ignored. Keys inside curves
  // and events are not checked this way.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "length" && it.key() != "wrapMode" && it.key() != "curves" && it.key() != "events")
      return err = Where(file, "/" + it.key()) + "unknown key", nullptr;
  if (j.contains("length")) {
    if (!j["length"].is_number() || j["length"].get<float>() < 0)
      return err = Where(file, "/length") + "expected a number of seconds, 0 or more", nullptr;
    clip->length = j["length"].get<float>();
  }
  if (j.contains("wrapMode")) {
    if (!j["wrapMode"].is_string() || !ParseWrapMode(j["wrapMode"].get<std::string>(), clip->wrapMode))
      return err = Where(file, "/wrapMode") + "expected Once, Loop, PingPong, ClampForever or Default",
             nullptr;
  }
  // Latest key or event time seen so far; it becomes the length when the file gives none.
  float lastTime = 0;
  if (j.contains("curves")) {
    const Json& cs = j["curves"];
    if (!cs.is_array()) return err = Where(file, "/curves") + "expected an array", nullptr;
    for (size_t i = 0; i < cs.size(); ++i) {
      std::string at = "/curves/" + std::to_string(i);
      const Json& cj = cs[i];
      if (!cj.is_object()) return err = Where(file, at) + "expected an object", nullptr;
      AnimationCurve c;
      if (cj.contains("path")) {
        if (!cj["path"].is_string()) return err = Where(file, at + "/path") + "expected a string", nullptr;
        c.path = cj["path"].get<std::string>();
      }
      if (!cj.contains("property") || !cj["property"].is_string() ||
          !ParseProperty(cj["property"].get<std::string>(), c))
        return err = Where(file, at + "/property") +
                     "expected localPosition, localRotation, localScale, active or Component.field",
               nullptr;
      if (cj.contains("interpolation")) {
        const Json& ip = cj["interpolation"];
        if (ip == "step")
          c.step = true;
        else if (ip != "linear")
          return err = Where(file, at + "/interpolation") + "expected \"linear\" or \"step\"", nullptr;
      }
      if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
        return err = Where(file, at + "/keys") + "expected an array of [time, value] keys", nullptr;
      const Json& ks = cj["keys"];
      for (size_t k = 0; k < ks.size(); ++k) {
        std::string kat = at + "/keys/" + std::to_string(k);
        const Json& kj = ks[k];
        if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number())
          return err = Where(file, kat) + "expected [time, value]", nullptr;
        float t = kj[0].get<float>();
        if (t < 0) return err = Where(file, kat + "/0") + "key time is negative", nullptr;
        // Equal times are allowed: two keys at the same time make a sudden jump in a linear curve.
        if (!c.times.empty() && t < c.times.back())
          return err = Where(file, kat + "/0") + "key times must not go backwards", nullptr;
        std::string why;
        if (!ReadKeyValue(kj[1], c, k == 0, c.values, why))
          return err = Where(file, kat + "/1") + why, nullptr;
        c.times.push_back(t);
        lastTime = std::max(lastTime, t);
      }
      // The dimension check alone would accept the number 1 as an active key, so the kind is
      // checked as well.
      if (c.property == CurveProperty::Active && !c.isBool)
        return err = Where(file, at + "/keys") + "active keys must be true or false", nullptr;
      clip->curves.push_back(std::move(c));
    }
  }
  if (j.contains("events")) {
    const Json& es = j["events"];
    if (!es.is_array()) return err = Where(file, "/events") + "expected an array", nullptr;
    for (size_t i = 0; i < es.size(); ++i) {
      std::string at = "/events/" + std::to_string(i);
      const Json& ej = es[i];
      if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() || ej["time"].get<float>() < 0)
        return err = Where(file, at + "/time") + "expected a time in seconds, 0 or more", nullptr;
      if (!ej.contains("function") || !ej["function"].is_string() ||
          ej["function"].get<std::string>().empty())
        return err = Where(file, at + "/function") + "expected a method name", nullptr;
      // The last member records the file and JSON path the event came from; AddEvent leaves it
      // empty.
      AnimationEvent e{ej["time"].get<float>(), ej["function"].get<std::string>(),
                       ej.contains("arg") ? ej["arg"] : Json(), file + ": " + at + "/function"};
      lastTime = std::max(lastTime, e.time);
      clip->events.push_back(std::move(e));
    }
  }
  // Tests for the key, not for zero, so an explicit length of 0 is kept even when keys lie later.
  if (!j.contains("length")) clip->length = lastTime;
  // Has to wait until the length is settled, and runs before the sort so that the index in the
  // message is still the event's position in the file. With a length of 1, an event at 1.5 is
  // refused, whereas curve keys past the length are accepted.
  for (size_t i = 0; i < clip->events.size(); ++i)
    if (clip->events[i].time > clip->length)
      return err = Where(file, "/events/" + std::to_string(i) + "/time") + "past the clip's length", nullptr;
  // A stable sort keeps events that share a time in file order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}
}  // namespace

// The parser checks types before reading; the catch turns anything it missed into an error
// message instead of an escaping exception.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& name,
                                                       const std::string& file, std::string& err) {
  try {
    return ParseAnimationClip(j, name, file, err);
  } catch (const Json::exception& e) {
    err = file + ": " + e.what();
    return nullptr;
  }
}

// Each entry of `keys` is a time followed by its values. Missing numbers become 0 and extra ones
// are dropped: {0.5, 1} with dim 3 is stored as time 0.5 and values 1, 0, 0. The times are neither
// sorted nor checked here, yet Sample searches them by bisection, so pass them in ascending order.
AnimationCurve& AnimationClip::AddCurve(const std::string& path, CurveProperty property, int dim,
                                        const std::vector<std::vector<float>>& keys, bool step) {
  AnimationCurve c;
  c.path = path;
  c.property = property;
  c.dim = std::clamp(dim, 1, 4);
  c.step = step;
  // Marks the curve as bool, as true and false keys in a file would, so Sample never blends it.
  c.isBool = property == CurveProperty::Active;
  for (auto& k : keys) {
    c.times.push_back(k.empty() ? 0.f : k[0]);
    for (int d = 0; d < c.dim; ++d) c.values.push_back(size_t(d + 1) < k.size() ? k[d + 1] : 0.f);
  }
  curves.push_back(std::move(c));
  return curves.back();
}

AnimationCurve& AnimationClip::AddFieldCurve(const std::string& path, const std::string& componentDotField,
                                             int dim, const std::vector<std::vector<float>>& keys,
                                             bool step) {
  AnimationCurve& c = AddCurve(path, CurveProperty::Field, dim, keys, step);
  // Uses the same split as clip files, so code and files name a component's field in the same way.
  ParseProperty(componentDotField, c);
  return c;
}

// Inserts after events with an equal time, which keeps the list sorted and gives the same order as
// the parser's stable sort. The clip's length does not change.
void AnimationClip::AddEvent(float time, const std::string& function, const Json& arg) {
  AnimationEvent e{time, function, arg, {}};
  auto it = std::upper_bound(events.begin(), events.end(), time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events.insert(it, std::move(e));
}

// Does nothing once a length is set. Otherwise the clip ends at its latest key or event: curves
// ending at 1.2 and 0.8 with an event at 1.5 give 1.5. Only the last key of each curve is read,
// which relies on ascending times.
void AnimationClip::FitLength() {
  if (length > 0) return;
  for (auto& c : curves)
    if (!c.times.empty()) length = std::max(length, c.times.back());
  for (auto& e : events) length = std::max(length, e.time);
}

bool ReadJsonFile(const std::string& file, Json& out, std::string& err) {
  return ReadJsonData(file, out, err);
}

namespace {

struct Library {
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  std::string assetsDir;
  Clips::ModelClipReader modelClips = nullptr;
};
// Built on first use, so clips can be added from another file's static initialisers whatever order
// those run in.
Library& Lib() {
  static Library lib;
  return lib;
}

}  // namespace

// Asset names come from scene files, so they must stay inside the assets folder: plain words
// separated by single slashes, no "..", no absolute paths.
bool IsSafeAssetName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  std::stringstream ss(name);
  std::string part;
  size_t parts = 0;
  while (std::getline(ss, part, '/')) {
    ++parts;
    // An empty part means a leading or doubled slash, as in "/a" or "a//b".
    if (part.empty() || part == "." || part == "..") return false;
    // isalnum is undefined for negative values, and a plain char can be negative, hence the cast.
    for (char ch : part)
      if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == ' ' || ch == '.'))
        return false;
  }
  // getline yields no empty part after a final slash, so "walk/" passes the loop and has to be
  // caught here.
  return parts > 0 && name.back() != '/';
}

// Only successes are stored. A clip that failed to load is tried again on the next call, so a
// corrected file is picked up without clearing the library.
std::shared_ptr<const AnimationClip> Clips::Find(const std::string& name, std::string& err) {
  Library& lib = Lib();
  auto it = lib.clips.find(name);
  if (it != lib.clips.end()) return it->second;
  // The text before the first '@' and the text after it go to the reader separately:
  // "soldier_clips@walk" is passed as "soldier_clips" and "walk". The result is stored under the
  // full name, so clips called "walk" from different models stay apart.
  if (const size_t at = name.find('@'); at != std::string::npos) {
    if (!lib.modelClips) return err = "clip \"" + name + "\": no model library to read it from", nullptr;
    auto clip = lib.modelClips(name.substr(0, at), name.substr(at + 1), err);
    if (!clip) return err = "clip \"" + name + "\": " + err, nullptr;
    lib.clips[name] = clip;
    return clip;
  }
  // The name has to be checked before it is built into a file path below.
  if (!IsSafeAssetName(name)) return err = "clip \"" + name + "\": not a valid clip name", nullptr;
  std::string file = AssetsDir() + "/clips/" + name + ".json";
  Json j;
  if (!ReadJsonFile(file, j, err)) {
    err = "clip \"" + name + "\": " + err;
    return nullptr;
  }
  auto clip = AnimationClip::FromJson(j, name, file, err);
  // FromJson's message already starts with the file, so no clip name is put in front of it.
  if (!clip) return nullptr;
  lib.clips[name] = clip;
  return clip;
}

// Replaces any clip stored under the same name; players already holding the old one keep it
// through their own shared pointer. A null clip is ignored.
void Clips::Add(std::shared_ptr<AnimationClip> clip) {
  if (clip) Lib().clips[clip->name] = std::move(clip);
}

// Forgets the clips but keeps the assets folder and the model clip reader, so the next Find loads
// afresh.
void Clips::Clear() { Lib().clips.clear(); }

void Clips::SetModelClipReader(ModelClipReader reader) { Lib().modelClips = reader; }

// The first non-empty source wins: the folder set in code, then the module context, then the
// KM_ASSETS environment variable, then "assets" relative to the working directory.
std::string Clips::AssetsDir() {
  Library& lib = Lib();
  if (!lib.assetsDir.empty()) return lib.assetsDir;
  if (!Modules::Context().assetsDir.empty()) return Modules::Context().assetsDir;
  if (const char* env = std::getenv("KM_ASSETS"); env && *env) return env;
  return "assets";
}

// An empty `dir` returns to the other sources. Clips already in the library stay there, so after a
// change of folder they are read again only once Clear has run.
void Clips::SetAssetsDir(const std::string& dir) { Lib().assetsDir = dir; }

}  // namespace engine
