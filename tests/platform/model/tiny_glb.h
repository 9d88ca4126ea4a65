#pragma once
// Tiny glTF binaries made in the tests: a document and its binary chunk, packed as a .glb.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/reflection.h"

namespace engine::test {

// Packs `doc` and `bin` as a glTF binary (chunks padded to four bytes as the format says).
inline std::vector<uint8_t> PackGlb(const Json& doc, std::vector<uint8_t> bin) {
  std::string json = doc.dump();
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  };
  u32(0x46546C67);
  u32(2);
  u32(uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
  u32(uint32_t(json.size()));
  u32(0x4E4F534A);
  out.insert(out.end(), json.begin(), json.end());
  if (!bin.empty()) {
    u32(uint32_t(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

// Builds the binary chunk and its buffer views and accessors as a test adds arrays to it.
struct GlbBuilder {
  Json doc = {{"asset", {{"version", "2.0"}}},
              {"buffers", Json::array({Json::object()})},
              {"bufferViews", Json::array()},
              {"accessors", Json::array()}};
  std::vector<uint8_t> bin;

  // Adds floats as an accessor of `type` ("VEC3") and returns its index.
  int Floats(const std::vector<float>& v, const char* type) {
    return Raw(v.data(), v.size() * 4, 5126, type, v.size() / Width(type));
  }
  int Shorts(const std::vector<uint16_t>& v, const char* type) {
    return Raw(v.data(), v.size() * 2, 5123, type, v.size() / Width(type));
  }
  int Bytes(const std::vector<uint8_t>& v, const char* type, bool normalized) {
    int a = Raw(v.data(), v.size(), 5121, type, v.size() / Width(type));
    if (normalized) doc["accessors"][a]["normalized"] = true;
    return a;
  }
  std::vector<uint8_t> Pack() {
    doc["buffers"][0]["byteLength"] = bin.size();
    return PackGlb(doc, bin);
  }

 private:
  static size_t Width(const std::string& t) {
    return t == "SCALAR" ? 1 : t == "VEC2" ? 2 : t == "VEC3" ? 3 : t == "VEC4" ? 4 : 16;
  }
  int Raw(const void* p, size_t bytes, int component, const char* type, size_t count) {
    while (bin.size() % 4) bin.push_back(0);
    const size_t at = bin.size();
    bin.insert(bin.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes}});
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", component},
                                {"type", type},
                                {"count", count}});
    return int(doc["accessors"].size() - 1);
  }
};

// A small model: a coloured triangle on node "Gun" with a child "muzzle" 0.5 m ahead, a red
// material, and an animation "spin" turning "Gun" half a turn about Y in one second.
inline GlbBuilder TriangleModel() {
  GlbBuilder b;
  int pos = b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  int nrm = b.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
  int col = b.Bytes({255, 255, 255, 255, 0, 0, 0, 255, 188, 188, 188, 255}, "VEC4", true);
  int idx = b.Shorts({0, 1, 2}, "SCALAR");
  int times = b.Floats({0, 1}, "SCALAR");
  int rots = b.Floats({0, 0, 0, 1, 0, 1, 0, 0}, "VEC4");
  Json material = {{"name", "red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}};
  b.doc["materials"] = Json::array({material});
  Json prim = {{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"COLOR_0", col}}},
               {"indices", idx},
               {"material", 0}};
  b.doc["meshes"] = Json::array({Json{{"name", "tri"}, {"primitives", Json::array({prim})}}});
  Json gun = {{"name", "Gun"}, {"mesh", 0}, {"children", {1}}, {"translation", {0, 1, 0}}};
  Json muzzle = {{"name", "muzzle"}, {"translation", {0, 0, 0.5}}};
  b.doc["nodes"] = Json::array({gun, muzzle});
  b.doc["scenes"] = Json::array({Json{{"nodes", {0}}}});
  b.doc["scene"] = 0;
  Json sampler = {{"input", times}, {"output", rots}};
  Json channel = {{"sampler", 0}, {"target", {{"node", 0}, {"path", "rotation"}}}};
  Json spin = {{"name", "spin"},
               {"extras", {{"wrapMode", "Loop"}}},
               {"samplers", Json::array({sampler})},
               {"channels", Json::array({channel})}};
  b.doc["animations"] = Json::array({spin});
  return b;
}

}  // namespace engine::test
