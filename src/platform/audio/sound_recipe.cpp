// Reading the values of a sound's recipe: each wrong one fails with its JSON pointer.
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/audio/sound_bank.h"
#include "platform/audio/synth_dsp.h"

namespace engine::synth {

// Throws rather than returning, and the readers below rely on that: each uses its iterator right
// after a failed check would have left, with no else branch.
void Fail(const std::string& pointer, const std::string& what) { throw RecipeError{pointer, what}; }

// Stops at the first key not in `known`, so one misspelt key fails the whole object. `ptr` is the
// pointer of `obj` itself.
void CheckKeys(const Json& obj, const std::string& ptr, std::initializer_list<const char*> known) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Fail(ptr + "/" + it.key(), "unknown key \"" + it.key() + "\"");
  }
}

// A missing key is reported at the parent, since the child has no place of its own. The result
// refers into `parent`, which must outlive it.
const Json& RequireObject(const Json& parent, const std::string& ptr, const char* key) {
  auto it = parent.find(key);
  if (it == parent.end()) Fail(ptr, std::string("missing \"") + key + "\"");
  if (!it->is_object()) Fail(ptr + "/" + key, "expected an object");
  return *it;
}

double Num(const Json& obj, const std::string& ptr, const char* key, double def, double lo, double hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) Fail(ptr + "/" + key, "expected a number");
  double v = it->get<double>();
  // Written as a negated "inside" test so that NaN, which compares false with everything, fails
  // too. An absent key has already returned `def`, unchecked against the range.
  if (!(v >= lo && v <= hi)) {
    std::ostringstream os;
    os << "must be from " << lo << " to " << hi << " (is " << v << ")";
    Fail(ptr + "/" + key, os.str());
  }
  return v;
}

std::string Str(const Json& obj, const std::string& ptr, const char* key, const std::string& def) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_string()) Fail(ptr + "/" + key, "expected a string");
  return it->get<std::string>();
}

bool Flag(const Json& obj, const std::string& ptr, const char* key, bool def) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_boolean()) Fail(ptr + "/" + key, "expected true or false");
  return it->get<bool>();
}

// Text goes through ParseNote and skips the 1 to 20000 check; a number is taken as hertz. A note
// parsed as MIDI 69 gives 440 Hz, while the plain number 69 means 69 Hz.
double Freq(const Json& obj, const std::string& ptr, const char* key, double def) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (it->is_string()) {
    double midi;
    if (!ParseNote(it->get<std::string>(), midi))
      Fail(ptr + "/" + key, "not a note name: \"" + it->get<std::string>() + "\"");
    return MidiToHz(midi);
  }
  return Num(obj, ptr, key, def, 1, 20000);
}

}  // namespace engine::synth
