/*
 * Turns scene-file mesh descriptions into shared geometry and keeps each mesh's bounding sphere
 * and version current. A description passes through one builder, which checks its numbers and
 * hands them to a primitive generator, samples a terrain, or, for a compound, calls itself once
 * per part and merges the results. Finished meshes are remembered by their description text
 * through weak references, so equal descriptions yield the same object while something still holds
 * it. Failures come back as null or false with a message that names the offending key, prefixed by
 * the part's index inside a compound.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/render/render_internal.h"

namespace engine {

using namespace render_internal;

Mesh::~Mesh() {
  DeleteVertexArray(glGeneration, glVao);
  DeleteBuffer(glGeneration, glVbo);
  DeleteBuffer(glGeneration, glIbo);
}

// Bumping the version is what marks the GPU copy as stale, so geometry must change through here. A
// mesh from FromDescription is shared, and new data set on it shows up for everyone who holds it.
void Mesh::SetData(MeshData data) {
  data_ = std::move(data);
  // A centre-of-box sphere is tight enough for culling props and cheap to compute.
  vec3 lo(0), hi(0);
  // Starts from a real vertex, since starting from zero would stretch the box to the origin. An
  // empty mesh keeps centre 0 and radius 0.
  if (!data_.positions.empty()) lo = hi = data_.positions.front();
  for (const vec3& p : data_.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  centre_ = (lo + hi) * 0.5f;
  radius_ = 0;
  // Measures to the farthest vertex, not to the box corner, so the sphere encloses every position.
  // Vertices (0,0,0) and (2,4,0) give centre (1,2,0) and radius about 2.24.
  for (const vec3& p : data_.positions) radius_ = std::max(radius_, glm::length(p - centre_));
  ++version_;
}

namespace {

// An absent key counts as success and leaves `out` alone, so callers put the default there first.
// ReadInt works the same way.
bool ReadNumber(const Json& d, const char* key, float& out, std::string& err) {
  if (!d.contains(key)) return true;
  double v = 0;
  if (!ReadBoundedNumber(d[key], v, err)) return err = std::string("\"") + key + "\": " + err, false;
  out = float(v);
  return true;
}
bool ReadInt(const Json& d, const char* key, int& out, int lo, int hi, std::string& err) {
  if (!d.contains(key)) return true;
  if (!d[key].is_number_integer() || d[key].get<int>() < lo || d[key].get<int>() > hi)
    return err = std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi),
           false;
  out = d[key].get<int>();
  return true;
}

}  // namespace

namespace {

bool BuildMeshData(const Json& desc, MeshData& d, std::string& err, bool nested);

// A compound: parts of any other kind, each placed, turned and painted, merged into one mesh
// with the colours in its vertices, so a whole figure draws in one call with a white material.
bool BuildCompound(const Json& desc, MeshData& d, std::string& err) {
  if (!desc.contains("parts") || !desc["parts"].is_array() || desc["parts"].empty())
    return err = "\"compound\" needs \"parts\", a list of part descriptions", false;
  const Json& parts = desc["parts"];
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string where = "parts/" + std::to_string(i);
    const Json& p = parts[i];
    if (!p.is_object()) return err = where + ": a part is an object", false;
    Json shape = p;
    vec3 pos(0), euler(0);
    Color color;
    FieldContext ctx;
    std::string e;
    if (p.contains("position") && !FieldTraits<vec3>::FromJson(pos, p["position"], ctx, e))
      return err = where + "/position: " + e, false;
    if (p.contains("rotation") && !FieldTraits<vec3>::FromJson(euler, p["rotation"], ctx, e))
      return err = where + "/rotation: " + e, false;
    if (p.contains("color") && !FieldTraits<Color>::FromJson(color, p["color"], ctx, e))
      return err = where + "/color: " + e, false;
    for (const char* k : {"position", "rotation", "color"}) shape.erase(k);
    MeshData part;
    if (!BuildMeshData(shape, part, e, true)) return err = where + ": " + e, false;
    part.colors.assign(part.positions.size(), color);
    // The part turns about its own origin first and is then moved. With position (0,2,0) and a
    // half turn about Y, its point (1,0,0) ends at (-1,2,0).
    d.Append(part, glm::translate(mat4(1), pos) * glm::mat4_cast(EulerToQuat(euler)));
  }
  return true;
}

// The same compound for seeing from afar: round parts with half their segments and rings (a
// six-sided head is round a few pixels across), and parts no larger than 5 cm left out.
Json CoarseCompound(const Json& desc) {
  // Call this only on a description that has already built: it reads "parts" and the sizes without
  // checking them.
  Json coarse = desc;
  Json kept = Json::array();
  for (const Json& p : desc["parts"]) {
    float largest = 0;
    if (p.contains("size"))
      for (const Json& v : p["size"]) largest = std::max(largest, std::abs(v.get<float>()));
    else
      largest = 2 * p.value("radius", 0.5f);
    // The largest dimension decides, so a thin but long box stays. A sphere of radius 0.02
    // measures 0.04 and is dropped.
    if (largest <= 0.05f) continue;
    Json q = p;
    const std::string kind = p.value("mesh", "");
    const bool round = kind == "sphere" || kind == "cylinder" || kind == "capsule" || kind == "cone";
    // The default of 16 segments becomes 8, while 10 would give 5 and is held at 6. Rings go from
    // 12 to 6 in the same way, with a floor of 4.
    if (round) q["segments"] = std::max(6, p.value("segments", 16) / 2);
    if (kind == "sphere") q["rings"] = std::max(4, p.value("rings", 12) / 2);
    kept.push_back(std::move(q));
  }
  if (kept.empty()) return Json();  // all of it tiny: the mesh itself is the far one
  coarse["parts"] = std::move(kept);
  return coarse;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::FromDescription(const Json& desc, std::string& err) {
  // Meshes live as long as something draws them; the cache only remembers them.
  static std::map<std::string, std::weak_ptr<Mesh>> cache;
  // The text itself is the key, so a description that spells out "segments":16 and one that leaves
  // it out get separate meshes, though their shapes are equal.
  std::string key = desc.dump();
  // An entry whose mesh has died fails to lock and falls through to a rebuild, which then
  // overwrites it. Failed builds are not stored, so each repeat fills `err` again.
  if (auto it = cache.find(key); it != cache.end())
    if (auto m = it->second.lock()) return m;
  MeshData d;
  if (!BuildMeshData(desc, d, err, false)) return nullptr;
  auto m = std::make_shared<Mesh>(std::move(d));
  m->description = std::make_shared<const Json>(desc);
  if (desc["mesh"] == "compound") {
    MeshData far;
    std::string ignored;  // the parts were just read without fault
    // Built directly and not through the cache, so the coarse mesh belongs to its parent and has
    // no coarse version of its own.
    if (Json c = CoarseCompound(desc); !c.is_null() && BuildMeshData(c, far, ignored, false))
      m->coarse = std::make_shared<Mesh>(std::move(far));
  }
  cache[key] = m;
  return m;
}

namespace {

// Common parameters are checked before the kind is looked at, so "segments" out of range fails
// even a box. On failure `d` may already hold the earlier parts of a compound, and callers must
// discard it.
bool BuildMeshData(const Json& desc, MeshData& d, std::string& err, bool nested) {
  if (!desc.is_object() || !desc.contains("mesh") || !desc["mesh"].is_string()) {
    err = "mesh description needs a \"mesh\" name";
    return false;
  }
  const std::string kind = desc["mesh"].get<std::string>();
  vec3 size(1);
  if (desc.contains("size")) {
    const Json& s = desc["size"];
    bool ok = s.is_array() && (s.size() == 2 || s.size() == 3);
    // Sizes stay within the world limit, like every number a scene gives.
    double unused = 0;
    std::string why;
    for (size_t i = 0; ok && i < s.size(); ++i) ok = ReadBoundedNumber(s[i], unused, why);
    if (!ok)
      return err = "\"size\" must be 2 or 3 numbers" + (why.empty() ? std::string() : " (" + why + ")"),
             false;
    // Planes read [x, z] or [x, y, z] with y unused.
    size = s.size() == 3 ? vec3(s[0].get<float>(), s[1].get<float>(), s[2].get<float>())
                         : vec3(s[0].get<float>(), 0, s[1].get<float>());
  }
  // These defaults apply when the key is absent. MeshRenderer leaves "height" out while its own
  // field is 0, which is how a cone gets 1 and the other kinds get 2.
  float radius = 0.5f, height = kind == "cone" ? 1.f : 2.f;
  int segments = 16, rings = 12, subdivisions = 1;
  if (!ReadNumber(desc, "radius", radius, err) || !ReadNumber(desc, "height", height, err) ||
      !ReadInt(desc, "segments", segments, 3, 256, err) || !ReadInt(desc, "rings", rings, 2, 256, err) ||
      !ReadInt(desc, "subdivisions", subdivisions, 1, 512, err))
    return false;
  if (radius <= 0 || height < 0) return err = "\"radius\" must be above 0 and \"height\" not below 0", false;

  if (kind == "compound") {
    // This keeps the recursion one level deep, however deeply the scene file nests its parts.
    if (nested) return err = "a compound cannot hold another compound", false;
    return BuildCompound(desc, d, err);
  }
  if (kind == "box" || kind == "cube")
    d = primitives::Box(size);
  else if (kind == "plane")
    d = primitives::Plane(vec2(size.x, size.z), subdivisions);
  else if (kind == "sphere")
    d = primitives::Sphere(radius, segments, rings);
  else if (kind == "cylinder")
    d = primitives::Cylinder(radius, height, segments);
  else if (kind == "capsule")
    d = primitives::Capsule(radius, height, segments);
  else if (kind == "cone")
    d = primitives::Cone(radius, height, segments);
  else if (kind == "terrain") {
    Heightfield h;
    h.columns = h.rows = 16;
    float hills = 0;
    if (!ReadInt(desc, "columns", h.columns, 1, 1024, err) || !ReadInt(desc, "rows", h.rows, 1, 1024, err) ||
        !ReadNumber(desc, "cellSize", h.cellSize, err) || !ReadNumber(desc, "hills", hills, err))
      return false;
    if (h.cellSize <= 0) return err = "\"cellSize\" must be above 0", false;
    // Heights sit on cell corners, one more than the cells each way: 16 x 16 cells need 17 x 17 =
    // 289 values.
    const size_t need = size_t(h.columns + 1) * size_t(h.rows + 1);
    if (desc.contains("heights")) {
      const Json& hs = desc["heights"];
      if (!hs.is_array() || hs.size() != need)
        return err =
                   "\"heights\" must hold (columns + 1) x (rows + 1) = " + std::to_string(need) + " numbers",
               false;
      for (const Json& v : hs) {
        double hv = 0;
        if (!ReadBoundedNumber(v, hv, err)) return err = "\"heights\": " + err, false;
        h.heights.push_back(float(hv));
      }
    } else {
      // Rolling hills from a few long sine waves, flattening toward the middle where
      // a level's action usually is.
      h.heights.resize(need);
      const float w = float(h.columns) * h.cellSize, dpt = float(h.rows) * h.cellSize;
      for (int z = 0; z <= h.rows; ++z)
        for (int x = 0; x <= h.columns; ++x) {
          float px = float(x) * h.cellSize, pz = float(z) * h.cellSize;
          // The weights 0.55, 0.3 and 0.15 add up to 1, so `n` stays within -1 to 1 and the height
          // below within 0 to `hills`.
          float n = 0.55f * std::sin(px * 0.045f + 0.7f) * std::cos(pz * 0.038f + 0.3f) +
                    0.3f * std::sin(px * 0.11f + pz * 0.07f) + 0.15f * std::cos(pz * 0.19f - px * 0.05f);
          float cx = (px / w - 0.5f) * 2, cz = (pz / dpt - 0.5f) * 2;
          // Distance from the middle, 0 at the centre and 1 from the middle of each side outward.
          // A corner comes to about 1.41 and is clamped, so the hills never exceed their stated
          // height.
          float edge = std::clamp(std::sqrt(cx * cx + cz * cz), 0.f, 1.f);
          // Row by row, the same order as "heights" in a scene file: with 16 columns, x = 3 and z
          // = 2 land at index 2 * 17 + 3 = 37.
          h.heights[size_t(z) * size_t(h.columns + 1) + size_t(x)] = hills * (0.5f + 0.5f * n) * edge;
        }
    }
    d = primitives::Terrain(h);
  } else {
    err = "unknown mesh \"" + kind + "\" (box, plane, sphere, cylinder, capsule, cone, terrain, compound)";
    return false;
  }
  return true;
}

}  // namespace

}  // namespace engine
