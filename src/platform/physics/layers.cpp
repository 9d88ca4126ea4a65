/*
 * Keeps one process-wide table of 32 layer names and a 32 by 32 collision matrix, which the
 * LayerMask name lookups and the Layers functions share. Loading goes from file to text to JSON to
 * a separate table, which replaces the shared one only once the whole input has passed. Matrix
 * writes set both halves, so a pair reads the same in either order.
 */
#include "platform/physics/layers.h"

#include "platform/core/globals.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/json_read.h"

namespace engine {

namespace {

struct Table {
  std::array<std::string, 32> names;
  std::array<uint32_t, 32> collides;  // bit b of row a: layers a and b collide
  Table() { Clear(); }
  void Clear() {
    names.fill("");
    names[0] = "Default";
    collides.fill(0xFFFFFFFFu);
  }
};

// Built on the first call, so code running during static initialization can already use the table.
Table& T() {
  static Table t;
  return t;
}

// A layer given as a number or a name; -1 with a message when it is neither.
int ParseLayer(const nlohmann::json& v, const Table& t, const std::string& where, std::string& err) {
  // A number written as 2.0 is not an integer to the JSON library and ends at the last message.
  if (v.is_number_integer()) {
    int n = v.get<int>();
    if (n < 0 || n > 31) {
      err = where + ": layer " + std::to_string(n) + " is outside 0..31";
      return -1;
    }
    return n;
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // The lowest layer wins when two share a name. An empty string matches nothing, though unnamed
    // layers hold "".
    for (int i = 0; i < 32; ++i)
      if (!s.empty() && t.names[i] == s) return i;
    err = where + ": no layer named \"" + s + "\"";
    return -1;
  }
  err = where + ": expected a layer number or name";
  return -1;
}

}  // namespace

LayerMask LayerMask::Of(std::initializer_list<int> layers) {
  // Starts from no bits, so an empty list gives a mask that matches nothing, unlike a
  // default-constructed LayerMask.
  uint32_t bits = 0;
  for (int l : layers)
    if (l >= 0 && l < 32) bits |= 1u << l;
  return LayerMask(bits);
}

int LayerMask::NameToLayer(const std::string& name) {
  // Without this check, "" would match the first unnamed layer.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (T().names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? T().names[layer] : std::string();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string> names) {
  // With layer 0 named "Default" and layer 9 "Explosive", asking for both gives 0x1 | 0x200 =
  // 0x201.
  uint32_t bits = 0;
  for (const std::string& n : names) {
    int l = NameToLayer(n);
    if (l < 0)
      KM_WARN("LayerMask::GetMask: no layer named \"" << n << "\"");
    else
      bits |= 1u << l;
  }
  return LayerMask(bits);
}

bool Layers::Load(const std::string& path, std::string& err) {
  std::string text;
  // The right side reads the old `err` before the assignment overwrites it, so the reader's reason
  // ends up inside the new message.
  if (!ReadRegularFile(path, text, err)) return err = path + ": cannot open it (" + err + ")", false;
  return LoadFromString(text, path, err);
}

bool Layers::LoadFromString(const std::string& text, const std::string& source, std::string& err) {
  nlohmann::json j;
  if (!ParseJsonText(text, source, j, err)) return false;
  if (!j.is_object()) {
    err = source + ": expected an object with \"names\" and \"ignore\"";
    return false;
  }
  Table t;  // built aside so a bad file leaves the current table alone
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "names" && it.key() != "ignore") {
      err = source + ": /" + it.key() + ": unknown key (expected \"names\" or \"ignore\")";
      return false;
    }
  // Names come before "ignore" because ParseLayer looks pairs up in `t`, so they resolve against
  // this file's names, not the current table's.
  if (j.contains("names")) {
    const auto& names = j["names"];
    if (!names.is_object()) {
      err = source + ": /names: expected an object of layer number to name";
      return false;
    }
    for (auto it = names.begin(); it != names.end(); ++it) {
      std::string where = source + ": /names/" + it.key();
      size_t used = 0;
      int n = -1;
      // stoi throws on text such as "abc" and on values too big for an int; for "9x" it stops
      // early with `used` at 1, which the size comparison rejects.
      try {
        n = std::stoi(it.key(), &used);
      } catch (...) {
        used = 0;
      }
      if (used != it.key().size() || n < 0 || n > 31) {
        err = where + ": the key must be a layer number 0..31";
        return false;
      }
      if (!it.value().is_string()) {
        err = where + ": the name must be a string";
        return false;
      }
      std::string name = it.value().get<std::string>();
      // A clash counts only against a layer whose number is itself a key here, so the preset
      // "Default" of layer 0 does not block another layer when the file leaves out "0".
      for (int k = 0; k < 32; ++k)
        if (k != n && !name.empty() && t.names[k] == name && names.contains(std::to_string(k))) {
          err = where + ": the name \"" + name + "\" is already layer " + std::to_string(k);
          return false;
        }
      t.names[n] = name;
    }
  }
  if (j.contains("ignore")) {
    const auto& pairs = j["ignore"];
    if (!pairs.is_array()) {
      err = source + ": /ignore: expected an array of [layer, layer] pairs";
      return false;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
      std::string where = source + ": /ignore/" + std::to_string(i);
      if (!pairs[i].is_array() || pairs[i].size() != 2) {
        err = where + ": expected a pair [layer, layer]";
        return false;
      }
      int a = ParseLayer(pairs[i][0], t, where + "/0", err);
      if (a < 0) return false;
      int b = ParseLayer(pairs[i][1], t, where + "/1", err);
      if (b < 0) return false;
      // For [2, 5] this clears bit 5 of row 2 and then bit 2 of row 5. A pair such as [4, 4] stops
      // a layer colliding with itself.
      t.collides[a] &= ~(1u << b);
      t.collides[b] &= ~(1u << a);
    }
  }
  // Replaces everything, so earlier SetName and SetCollide changes are lost.
  T() = t;
  return true;
}

void Layers::Reset() { T().Clear(); }

namespace {
// The comma expression registers Reset during static initialization; the bool's value is not read.
[[maybe_unused]] const bool kGlobalReset = (RegisterGlobalReset(&Layers::Reset), true);
}  // namespace

bool Layers::Collide(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  // One row is enough, since the matrix is symmetric.
  return (T().collides[a] >> b) & 1u;
}

void Layers::SetCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (collide) {
    T().collides[a] |= 1u << b;
    T().collides[b] |= 1u << a;
  } else {
    T().collides[a] &= ~(1u << b);
    T().collides[b] &= ~(1u << a);
  }
}

// Duplicates are accepted here, unlike in the loader; lookups then return the lowest layer with
// that name. An empty name makes the layer unnamed again.
void Layers::SetName(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) T().names[layer] = name;
}

}  // namespace engine
