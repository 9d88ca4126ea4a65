#pragma once
// The 32 object layers: their names and which pairs of layers collide. Loaded from
// assets/layers.json when the physics module starts:
//
//   {"names": {"0": "Default", "9": "Explosive", ...},
//    "ignore": [["Player", "NPC"], [2, 5]]}      // pairs of layers that never collide
//
// Unnamed layers have the name "". Every pair collides unless listed under "ignore". The
// matrix applies to rigid bodies, the character motor and trigger entries; queries use masks.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class LayerMask {
 public:
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
  uint32_t value = 0xFFFFFFFFu;  // one bit per layer; all layers by default

  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask None() { return LayerMask(0u); }
  // A mask of layer numbers: LayerMask::Of({0, 10, 13}). Numbers outside 0..31 are skipped.
  static LayerMask Of(std::initializer_list<int> layers);

  // The layer of a name, or -1 when no layer has that name.
  static int NameToLayer(const std::string& name);
  // The name of layer 0..31, or "" (also for numbers out of range).
  static std::string LayerToName(int layer);
  // A mask of named layers; unknown names are skipped with a warning.
  static LayerMask GetMask(std::initializer_list<std::string> names);
};

class Layers {
 public:
  // Loads names and the collision matrix from a JSON file. On failure returns false, sets `err`
  // to a message naming the file and the JSON path, and keeps the current table.
  static bool Load(const std::string& path, std::string& err);
  // Same, from JSON text; `source` names the text in messages.
  static bool LoadFromString(const std::string& text, const std::string& source, std::string& err);
  // Back to unnamed layers (but 0 "Default") and a matrix where everything collides.
  static void Reset();

  static bool Collide(int a, int b);  // false for layers out of range
  static void SetCollide(int a, int b, bool collide);
  static void SetName(int layer, const std::string& name);
};

}  // namespace engine
