/*
 * Turns a glTF binary held in memory into a Model, and answers lookups on the finished model.
 * ReadGlb() checks the header, finds the JSON and binary chunks and hands them to a Reader, whose
 * passes run in a fixed order: materials, meshes, nodes, skins, animations, since later passes
 * check indices against what earlier ones stored. Vertex, matrix and key data all come through
 * Accessor(), which does the bounds checks on the binary chunk. The first failure stops the
 * reading with a message naming the JSON path, and the output is emptied. FoldUnnamedMeshes() then
 * tidies the accepted model.
 */
#include "platform/model/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/reflection.h"

namespace engine {

namespace {

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kChunkJson = 0x4E4F534A;
constexpr uint32_t kChunkBin = 0x004E4942;
// Far more than any model of the game; a file past these is damaged, not detailed.
constexpr size_t kMaxElements = 1u << 22;
// Also bounds the recursion in Nodes(), so a long chain of nodes cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Copies the bytes because `p` may have any alignment.
uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // glTF is little-endian, as is every machine the game runs on
}

// Bytes per component of an accessor's glTF type code. 0 marks an unknown code, and Accessor()
// refuses the file on it.
int ComponentSize(int type) {
  switch (type) {
    case 5120:  // BYTE
    case 5121:  // UNSIGNED_BYTE
      return 1;
    case 5122:  // SHORT
    case 5123:  // UNSIGNED_SHORT
      return 2;
    case 5125:  // UNSIGNED_INT
    case 5126:  // FLOAT
      return 4;
    default:
      return 0;
  }
}

// Components per element; 0 for a type that is not read here, such as MAT2 or MAT3, which
// Accessor() then refuses.
int ComponentCount(const std::string& type) {
  if (type == "SCALAR") return 1;
  if (type == "VEC2") return 2;
  if (type == "VEC3") return 3;
  if (type == "VEC4") return 4;
  if (type == "MAT4") return 16;
  return 0;
}

// Members read without throwing: a member of the wrong type reads as the default, and the
// checks that matter (indices, counts) look at the type themselves.
std::string Str(const Json& o, const char* key, const std::string& def) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : def;
}
int64_t Int(const Json& o, const char* key, int64_t def) {
  auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? it->get<int64_t>() : def;
}
bool Bool(const Json& o, const char* key, bool def) {
  auto it = o.find(key);
  return it != o.end() && it->is_boolean() ? it->get<bool>() : def;
}

// Holds references into the parsed document and the caller's bytes, so both must outlive it. The
// passes write straight into the Model and return false on the first problem, with the reason in
// `err`; the Model is then half filled.
struct Reader {
  const Json& doc;
  const uint8_t* bin = nullptr;
  size_t binSize = 0;
  std::string label;
  std::string err;

  // Returns false so that a check can record its message and leave in one statement.
  bool Fail(const std::string& where, const std::string& why) {
    err = label + ": " + where + ": " + why;
    return false;
  }

  // An array member of the document, or an empty one when absent.
  const Json& List(const char* key) {
    // Shared and static because a reference is returned. ReadGlb() has already refused the known
    // lists when they are not arrays, so for those an empty result means the member is absent or
    // empty.
    static const Json empty = Json::array();
    auto it = doc.find(key);
    return it != doc.end() && it->is_array() ? *it : empty;
  }

  // Reads an index into a list of `limit` entries: with a limit of 3, 0 to 2 pass. An absent
  // optional member gives -1 and succeeds, but one that is present and wrong fails even when
  // optional.
  bool Index(const Json& obj, const char* key, const std::string& at, size_t limit, int& out, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      out = -1;
      return required ? Fail(at, std::string("needs \"") + key + "\"") : true;
    }
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || size_t(it->get<int64_t>()) >= limit)
      return Fail(at + "/" + key, "is not an index below " + std::to_string(limit));
    out = int(it->get<int64_t>());
    return true;
  }

  // Reads exactly `n` numbers. When the member is absent `out` is left alone, so callers put the
  // format's default there first.
  bool Floats(const Json& obj, const char* key, const std::string& at, float* out, int n) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array() || int(it->size()) != n)
      return Fail(at + "/" + key, "expected " + std::to_string(n) + " numbers");
    for (int i = 0; i < n; ++i) {
      if (!(*it)[i].is_number()) return Fail(at + "/" + key + "/" + std::to_string(i), "expected a number");
      out[i] = (*it)[i].get<float>();
      // Tested after the conversion, since a number like 1e39 is valid JSON but too large for a
      // float.
      if (!std::isfinite(out[i])) return Fail(at + "/" + key + "/" + std::to_string(i), "is not finite");
    }
    return true;
  }

  // Reads accessor `index` as floats, `width` per element (normalised integers scaled to 0..1
  // or -1..1, plain integers as their values). `count` gets the element count.
  bool Accessor(int index, int width, std::vector<float>& out, size_t& count) {
    const Json& list = List("accessors");
    const std::string at = "/accessors/" + std::to_string(index);
    if (index < 0 || size_t(index) >= list.size()) return Fail(at, "no such accessor");
    const Json& a = list[index];
    if (!a.is_object()) return Fail(at, "expected an object");
    if (a.contains("sparse")) return Fail(at + "/sparse", "sparse accessors are not supported");
    auto ct = a.find("componentType");
    auto ty = a.find("type");
    auto cn = a.find("count");
    if (ct == a.end() || !ct->is_number_integer() || !ComponentSize(ct->get<int>()))
      return Fail(at + "/componentType", "expected one of 5120 to 5126");
    if (ty == a.end() || !ty->is_string() || !ComponentCount(ty->get<std::string>()))
      return Fail(at + "/type", "expected SCALAR, VEC2, VEC3, VEC4 or MAT4");
    // At least one element is required: the range check below uses count - 1, and Animations()
    // takes the last key time without testing for an empty list.
    if (cn == a.end() || !cn->is_number_integer() || cn->get<int64_t>() < 1 ||
        cn->get<int64_t>() > int64_t(kMaxElements))
      return Fail(at + "/count", "expected 1 to " + std::to_string(kMaxElements));
    const int comp = ct->get<int>();
    const int n = ComponentCount(ty->get<std::string>());
    if (n != width)
      return Fail(at + "/type",
                  "has " + std::to_string(n) + " components, expected " + std::to_string(width));
    const bool normalized = Bool(a, "normalized", false);
    count = size_t(cn->get<int64_t>());
    const size_t csize = size_t(ComponentSize(comp));
    const size_t esize = csize * size_t(n);
    // Zero-filled first, which is already the right result for an accessor without a buffer view.
    out.assign(count * size_t(n), 0.f);
    if (!a.contains("bufferView")) return true;  // all zeros, as the format says
    int view = -1;
    const Json& views = List("bufferViews");
    if (!Index(a, "bufferView", at, views.size(), view, true)) return false;
    const Json& v = views[view];
    const std::string vat = "/bufferViews/" + std::to_string(view);
    if (!v.is_object()) return Fail(vat, "expected an object");
    if (Int(v, "buffer", -1) != 0)
      return Fail(vat + "/buffer", "only the file's own binary chunk (buffer 0) is supported");
    auto num = [&](const Json& o, const char* k, int64_t def) -> int64_t {
      auto it = o.find(k);
      return it != o.end() && it->is_number_integer() ? it->get<int64_t>() : def;
    };
    const int64_t vOff = num(v, "byteOffset", 0), vLen = num(v, "byteLength", -1),
                  stride = num(v, "byteStride", 0);
    const int64_t aOff = num(a, "byteOffset", 0);
    // Without a binary chunk `bin` is null and `binSize` is 0; since a view needs at least one
    // byte, it fails here before the pointer is used. The sum is done in 64 bits so large offsets
    // cannot wrap round.
    if (vOff < 0 || vLen < 1 || uint64_t(vOff) + uint64_t(vLen) > binSize)
      return Fail(vat, "lies outside the binary chunk of " + std::to_string(binSize) + " bytes");
    if (stride != 0 && (stride < int64_t(esize) || stride > 252))
      return Fail(vat + "/byteStride", "must be 0 or " + std::to_string(esize) + " to 252");
    if (aOff < 0 || aOff % int64_t(csize) != 0) return Fail(at + "/byteOffset", "is negative or not aligned");
    // A stride of 0 means the elements are packed. Interleaved vertices have a larger step, with
    // other attributes in between.
    const size_t step = stride ? size_t(stride) : esize;
    // The last element needs only its own bytes, not a full stride. Ten VEC3 floats with a stride
    // of 16 need 16 * 9 + 12 = 156 bytes.
    if (uint64_t(aOff) + uint64_t(step) * (count - 1) + esize > uint64_t(vLen))
      return Fail(at, "runs past the end of buffer view " + std::to_string(view));
    const uint8_t* base = bin + vOff + aOff;
    // Components are copied out with memcpy, because the chunk's start in memory need not be
    // aligned for their type.
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = base + i * step;
      for (int c = 0; c < n; ++c) {
        const uint8_t* p = e + size_t(c) * csize;
        float f = 0;
        switch (comp) {
          case 5120: {
            int8_t x;
            std::memcpy(&x, p, 1);
            // A signed byte goes down to -128, and -128 / 127 is just below -1, hence the clamp.
            // Shorts have the same case at -32768.
            f = normalized ? std::max(x / 127.f, -1.f) : float(x);
            break;
          }
          case 5121:
            f = normalized ? *p / 255.f : float(*p);
            break;
          case 5122: {
            int16_t x;
            std::memcpy(&x, p, 2);
            f = normalized ? std::max(x / 32767.f, -1.f) : float(x);
            break;
          }
          case 5123: {
            uint16_t x;
            std::memcpy(&x, p, 2);
            f = normalized ? x / 65535.f : float(x);
            break;
          }
          case 5125: {
            uint32_t x;
            std::memcpy(&x, p, 4);
            // A float holds whole numbers exactly up to 2^24. Valid vertex indices stay below
            // kMaxElements (2^22), so they survive this; raising that limit past 2^24 would
            // corrupt them.
            f = float(x);
            break;
          }
          default:
            std::memcpy(&f, p, 4);
            // Only stored floats can be NaN or infinite, so the integer cases need no such test.
            if (!std::isfinite(f)) return Fail(at, "element " + std::to_string(i) + " is not finite");
        }
        out[i * size_t(n) + size_t(c)] = f;
      }
    }
    return true;
  }

  // Width of an accessor's elements (VEC3 -> 3), 0 when it cannot be read.
  int Width(int index) {
    const Json& list = List("accessors");
    if (index < 0 || size_t(index) >= list.size() || !list[index].is_object()) return 0;
    auto ty = list[index].find("type");
    return ty != list[index].end() && ty->is_string() ? ComponentCount(ty->get<std::string>()) : 0;
  }

  bool Materials(Model& m) {
    const Json& list = List("materials");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/materials/" + std::to_string(i);
      const Json& j = list[i];
      if (!j.is_object()) return Fail(at, "expected an object");
      ModelMaterial mat;
      mat.name = Str(j, "name", "");
      // The format's defaults, kept when the members are absent: opaque white and no glow.
      float base[4] = {1, 1, 1, 1}, em[3] = {0, 0, 0};
      if (auto p = j.find("pbrMetallicRoughness"); p != j.end()) {
        if (!p->is_object()) return Fail(at + "/pbrMetallicRoughness", "expected an object");
        if (!Floats(*p, "baseColorFactor", at + "/pbrMetallicRoughness", base, 4)) return false;
      }
      if (!Floats(j, "emissiveFactor", at, em, 3)) return false;
      float strength = 1;
      if (auto e = j.find("extensions"); e != j.end() && e->is_object()) {
        auto s = e->find("KHR_materials_emissive_strength");
        if (s != e->end() && s->is_object() && s->contains("emissiveStrength") &&
            (*s)["emissiveStrength"].is_number())
          strength = (*s)["emissiveStrength"].get<float>();
      }
      // The file's factors are linear and are converted to the game's encoding; alpha is not a
      // colour and stays as it is.
      mat.baseColor = {LinearToGame(base[0]), LinearToGame(base[1]), LinearToGame(base[2]), base[3]};
      // The strength is applied after the conversion because LinearToGame() clamps to 1. A factor
      // of 1 with strength 4 gives 4, where the other order would give 1.
      mat.emissive = vec3(LinearToGame(em[0]), LinearToGame(em[1]), LinearToGame(em[2])) * strength;
      m.materials.push_back(mat);
    }
    return true;
  }

  // Fills one primitive from its attributes. Positions set the vertex count `n`, and every other
  // attribute must have the same count. Colours, normals and indices are always filled in, while
  // `uvs`, `joints` and `weights` stay empty when the file has none.
  bool Primitive(const Json& p, const std::string& at, size_t materials, ModelPrimitive& out) {
    if (!p.is_object()) return Fail(at, "expected an object");
    // The format's default mode is 4, so an absent member passes.
    if (Int(p, "mode", 4) != 4) return Fail(at + "/mode", "only triangle lists (mode 4) are supported");
    auto attrs = p.find("attributes");
    if (attrs == p.end() || !attrs->is_object()) return Fail(at + "/attributes", "expected an object");
    const size_t accessors = List("accessors").size();
    // -1 stands for an attribute the file does not have.
    int pos = -1, nrm = -1, col = -1, uv = -1, jnt = -1, wgt = -1, idx = -1;
    if (!Index(*attrs, "POSITION", at + "/attributes", accessors, pos, true) ||
        !Index(*attrs, "NORMAL", at + "/attributes", accessors, nrm, false) ||
        !Index(*attrs, "COLOR_0", at + "/attributes", accessors, col, false) ||
        !Index(*attrs, "TEXCOORD_0", at + "/attributes", accessors, uv, false) ||
        !Index(*attrs, "JOINTS_0", at + "/attributes", accessors, jnt, false) ||
        !Index(*attrs, "WEIGHTS_0", at + "/attributes", accessors, wgt, false) ||
        !Index(p, "indices", at, accessors, idx, false) ||
        !Index(p, "material", at, materials, out.material, false))
      return false;
    if ((jnt < 0) != (wgt < 0)) return Fail(at + "/attributes", "JOINTS_0 and WEIGHTS_0 come together");
    // One scratch buffer for all the attributes; each Accessor() call replaces its contents, so an
    // attribute must be copied out before the next is read.
    std::vector<float> f;
    size_t n = 0, k = 0;
    if (!Accessor(pos, 3, f, n)) return false;
    MeshData& mesh = out.mesh;
    mesh.positions.resize(n);
    for (size_t i = 0; i < n; ++i) mesh.positions[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    auto same = [&](const char* what) {
      return Fail(at + "/attributes/" + what, "has a different count from POSITION");
    };
    if (nrm >= 0) {
      if (!Accessor(nrm, 3, f, k)) return false;
      if (k != n) return same("NORMAL");
      mesh.normals.resize(n);
      for (size_t i = 0; i < n; ++i) {
        vec3 v{f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
        float l = glm::length(v);
        // Plain integer normals are not of unit length: (0, 127, 0) becomes (0, 1, 0). A zero
        // normal has no direction and points up instead, avoiding a division by zero.
        mesh.normals[i] = l > 1e-6f ? v / l : vec3(0, 1, 0);
      }
    }
    // White for every vertex, so a mesh without colours keeps its material's colour when the two
    // are multiplied.
    mesh.colors.assign(n, Color{1, 1, 1, 1});
    if (col >= 0) {
      const int w = Width(col);
      if (w != 3 && w != 4) return Fail(at + "/attributes/COLOR_0", "expected VEC3 or VEC4");
      if (!Accessor(col, w, f, k)) return false;
      if (k != n) return same("COLOR_0");
      for (size_t i = 0; i < n; ++i) {
        const float* c = &f[i * size_t(w)];
        mesh.colors[i] = {LinearToGame(c[0]), LinearToGame(c[1]), LinearToGame(c[2]), w == 4 ? c[3] : 1.f};
      }
    }
    if (uv >= 0) {
      if (!Accessor(uv, 2, f, k)) return false;
      if (k != n) return same("TEXCOORD_0");
      mesh.uvs.resize(n);
      for (size_t i = 0; i < n; ++i) mesh.uvs[i] = {f[i * 2], f[i * 2 + 1]};
    }
    if (jnt >= 0) {
      if (!Accessor(jnt, 4, f, k)) return false;
      if (k != n) return same("JOINTS_0");
      out.joints.resize(n);
      // Checked on the floats, before the conversion: turning a value outside 0..65535 into a
      // uint16_t is undefined or wraps. Whether the index names a joint of the skin is checked in
      // Skins(), once the skins are known.
      for (size_t i = 0; i < n * 4; ++i)
        if (f[i] < 0 || f[i] > 65535)
          return Fail(at + "/attributes/JOINTS_0", "holds a joint index out of range");
      for (size_t i = 0; i < n; ++i)
        out.joints[i] = glm::u16vec4(uint16_t(f[i * 4]), uint16_t(f[i * 4 + 1]), uint16_t(f[i * 4 + 2]),
                                     uint16_t(f[i * 4 + 3]));
      if (!Accessor(wgt, 4, f, k)) return false;
      if (k != n) return same("WEIGHTS_0");
      out.weights.resize(n);
      for (size_t i = 0; i < n; ++i) {
        vec4 w{f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]};
        const float s = w.x + w.y + w.z + w.w;
        // Scaled so the four add up to 1: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A vertex with
        // no weight at all follows its first joint entirely.
        out.weights[i] = s > 1e-6f ? w / s : vec4(1, 0, 0, 0);
      }
    }
    if (idx >= 0) {
      if (!Accessor(idx, 1, f, k)) return false;
      if (k % 3) return Fail(at + "/indices", "is not a whole number of triangles");
      mesh.indices.resize(k);
      for (size_t i = 0; i < k; ++i) {
        // Later code, the normals below included, uses the indices without checking them again.
        if (f[i] < 0 || f[i] >= float(n))
          return Fail(at + "/indices", "index " + std::to_string(i) + " is past the last vertex");
        mesh.indices[i] = uint32_t(f[i]);
      }
    } else {
      if (n % 3) return Fail(at, "is not a whole number of triangles");
      mesh.indices.resize(n);
      // Without an index list the vertices already come in threes, so they are numbered in order
      // and users of the mesh always have indices.
      for (size_t i = 0; i < n; ++i) mesh.indices[i] = uint32_t(i);
    }
    if (mesh.normals.empty()) {
      // Flat normals of the faces when the file has none.
      mesh.normals.assign(n, vec3(0));
      for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // The cross product is twice as long as the triangle's area is large, so the sum favours
        // big faces. A vertex used by one face gets that face's normal; a shared one gets a
        // weighted blend.
        vec3 fn = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += fn, mesh.normals[b] += fn, mesh.normals[c] += fn;
      }
      // A vertex whose faces have no area, or cancel out, or that no triangle uses, points up.
      for (vec3& v : mesh.normals) v = glm::length(v) > 1e-12f ? glm::normalize(v) : vec3(0, 1, 0);
    }
    return true;
  }

  bool Meshes(Model& m) {
    const Json& list = List("meshes");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/meshes/" + std::to_string(i);
      const Json& j = list[i];
      if (!j.is_object()) return Fail(at, "expected an object");
      ModelMesh mesh;
      mesh.name = Str(j, "name", "");
      auto prims = j.find("primitives");
      if (prims == j.end() || !prims->is_array() || prims->empty())
        return Fail(at + "/primitives", "expected a list of primitives");
      for (size_t p = 0; p < prims->size(); ++p) {
        // Added empty and filled in place; a failure leaves it half read, but ReadGlb() then
        // discards the whole model.
        mesh.primitives.emplace_back();
        if (!Primitive((*prims)[p], at + "/primitives/" + std::to_string(p), m.materials.size(),
                       mesh.primitives.back()))
          return false;
      }
      m.meshes.push_back(std::move(mesh));
    }
    return true;
  }

  bool Nodes(Model& m) {
    const Json& list = List("nodes");
    if (list.size() > kMaxElements) return Fail("/nodes", "too many nodes");
    // Sized before the loop, because a node sets the `parent` of its children, which may come
    // later in the list. For the same reason an entry must not be replaced as a whole when its
    // turn comes.
    m.nodes.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/nodes/" + std::to_string(i);
      const Json& j = list[i];
      if (!j.is_object()) return Fail(at, "expected an object");
      ModelNode& n = m.nodes[i];
      n.name = Str(j, "name", "node" + std::to_string(i));
      // Recorded because the made-up name above looks like a real one; FoldUnnamedMeshes() depends
      // on the difference.
      n.unnamed = !j.contains("name");
      if (auto nm = j.find("name"); nm != j.end() && !nm->is_string())
        return Fail(at + "/name", "expected a string");
      if (!Index(j, "mesh", at, m.meshes.size(), n.mesh, false)) return false;
      // Limited by the document's list, since `m.skins` is still empty at this point. Skins()
      // later adds one skin per entry, so the index stays valid.
      if (!Index(j, "skin", at, List("skins").size(), n.skin, false)) return false;
      // The defaults are the identity transform. `mat` has none and is used only in the branch
      // where the member is known to be present.
      float t[3] = {0, 0, 0}, r[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1}, mat[16];
      if (j.contains("matrix")) {
        if (!Floats(j, "matrix", at, mat, 16)) return false;
        mat4 mm;
        // Both glTF and glm store matrices column by column, so the 16 floats can be copied as
        // they are.
        std::memcpy(&mm[0][0], mat, sizeof mat);
        // The lengths of the first three columns are the scale on each axis; dividing the columns
        // by them leaves the rotation. The zero test below protects that division.
        vec3 scale{glm::length(vec3(mm[0])), glm::length(vec3(mm[1])), glm::length(vec3(mm[2]))};
        if (scale.x < 1e-8f || scale.y < 1e-8f || scale.z < 1e-8f)
          return Fail(at + "/matrix", "has a zero scale");
        n.translation = vec3(mm[3]);
        n.scale = scale;
        n.rotation = glm::normalize(
            glm::quat_cast(mat3(vec3(mm[0]) / scale.x, vec3(mm[1]) / scale.y, vec3(mm[2]) / scale.z)));
      } else {
        if (!Floats(j, "translation", at, t, 3) || !Floats(j, "rotation", at, r, 4) ||
            !Floats(j, "scale", at, s, 3))
          return false;
        n.translation = {t[0], t[1], t[2]};
        // The file holds x, y, z, w, while the glm constructor takes w first.
        quat q(r[3], r[0], r[1], r[2]);
        const float l = glm::length(q);
        if (l < 1e-6f) return Fail(at + "/rotation", "is not a rotation");
        n.rotation = q / l;
        n.scale = {s[0], s[1], s[2]};
      }
      if (auto c = j.find("children"); c != j.end()) {
        if (!c->is_array()) return Fail(at + "/children", "expected a list of node indices");
        for (size_t k = 0; k < c->size(); ++k) {
          const Json& x = (*c)[k];
          const std::string cat = at + "/children/" + std::to_string(k);
          if (!x.is_number_integer() || x.get<int64_t>() < 0 || size_t(x.get<int64_t>()) >= list.size())
            return Fail(cat, "is not a node index");
          const int child = int(x.get<int64_t>());
          // The parent is set when a node is first listed as a child, so being listed twice fails
          // too, even by the same parent.
          if (child == int(i) || m.nodes[child].parent >= 0)
            return Fail(cat, "node " + std::to_string(child) + " has more than one parent");
          m.nodes[child].parent = int(i);
          n.children.push_back(child);
        }
      }
    }
    // Every node must hang from a root without a loop, and not too deep.
    std::vector<int> depth(m.nodes.size(), -1);
    // Each node has at most one parent, so a walk from a parentless node cannot enter a loop and
    // always ends. Depth counts from 0 at the root.
    std::function<bool(int, int)> walk = [&](int node, int d) {
      if (d > kMaxDepth)
        return Fail("/nodes/" + std::to_string(node),
                    "nodes are nested more than " + std::to_string(kMaxDepth) + " deep");
      depth[node] = d;
      for (int c : m.nodes[node].children)
        if (!walk(c, d + 1)) return false;
      return true;
    };
    for (size_t i = 0; i < m.nodes.size(); ++i)
      if (m.nodes[i].parent < 0 && !walk(int(i), 0)) return false;
    // If node 1 is the parent of 2 and 2 of 1, neither is parentless, so no walk starts at or
    // reaches them. Path() and ModelMatrix() follow parents until there are none and would never
    // finish on such nodes.
    for (size_t i = 0; i < m.nodes.size(); ++i)
      if (depth[i] < 0) return Fail("/nodes/" + std::to_string(i), "is part of a loop of parents");
    // The default scene's roots; with no scenes, every parentless node.
    const Json& scenes = List("scenes");
    int scene = 0;
    // With a "scene" member and no scenes the limit is 0, so the index is refused. Without the
    // member the first scene is used.
    if (doc.contains("scene") && !Index(doc, "scene", "", scenes.size(), scene, true)) return false;
    if (!scenes.empty()) {
      const Json& sc = scenes[scene];
      const std::string at = "/scenes/" + std::to_string(scene) + "/nodes";
      if (!sc.is_object()) return Fail("/scenes/" + std::to_string(scene), "expected an object");
      if (auto ns = sc.find("nodes"); ns != sc.end()) {
        if (!ns->is_array()) return Fail(at, "expected a list of node indices");
        for (size_t k = 0; k < ns->size(); ++k) {
          const Json& x = (*ns)[k];
          // Nodes() has all the parents by now, so a node that hangs under another can be refused
          // as a root.
          if (!x.is_number_integer() || x.get<int64_t>() < 0 || size_t(x.get<int64_t>()) >= m.nodes.size() ||
              m.nodes[x.get<int64_t>()].parent >= 0)
            return Fail(at + "/" + std::to_string(k), "is not a top node");
          m.roots.push_back(int(x.get<int64_t>()));
        }
      }
    } else {
      // Nodes outside the chosen scene stay in `m.nodes`, but only `roots` says where the tree to
      // be shown begins.
      for (size_t i = 0; i < m.nodes.size(); ++i)
        if (m.nodes[i].parent < 0) m.roots.push_back(int(i));
    }
    return true;
  }

  bool Skins(Model& m) {
    const Json& list = List("skins");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/skins/" + std::to_string(i);
      const Json& j = list[i];
      if (!j.is_object()) return Fail(at, "expected an object");
      ModelSkin skin;
      auto js = j.find("joints");
      if (js == j.end() || !js->is_array() || js->empty() || js->size() > 1024)
        return Fail(at + "/joints", "expected a list of 1 to 1024 node indices");
      for (size_t k = 0; k < js->size(); ++k) {
        const Json& x = (*js)[k];
        if (!x.is_number_integer() || x.get<int64_t>() < 0 || size_t(x.get<int64_t>()) >= m.nodes.size())
          return Fail(at + "/joints/" + std::to_string(k), "is not a node index");
        skin.joints.push_back(int(x.get<int64_t>()));
      }
      // Identity matrices are the format's default when the skin gives none.
      skin.inverseBind.assign(skin.joints.size(), mat4(1));
      int ibm = -1;
      if (!Index(j, "inverseBindMatrices", at, List("accessors").size(), ibm, false)) return false;
      if (ibm >= 0) {
        std::vector<float> f;
        size_t n = 0;
        if (!Accessor(ibm, 16, f, n)) return false;
        if (n != skin.joints.size()) return Fail(at + "/inverseBindMatrices", "needs one matrix per joint");
        // 64 bytes are the 16 floats of one matrix, in the column order both sides share.
        for (size_t k = 0; k < n; ++k) std::memcpy(&skin.inverseBind[k][0][0], &f[k * 16], 64);
      }
      m.skins.push_back(std::move(skin));
    }
    // Joint indices of skinned primitives must name a joint of the node's skin.
    for (size_t i = 0; i < m.nodes.size(); ++i) {
      const ModelNode& n = m.nodes[i];
      if (n.mesh < 0) continue;
      for (size_t p = 0; p < m.meshes[n.mesh].primitives.size(); ++p) {
        const ModelPrimitive& prim = m.meshes[n.mesh].primitives[p];
        if (prim.joints.empty()) continue;
        const std::string at = "/meshes/" + std::to_string(n.mesh) + "/primitives/" + std::to_string(p);
        if (n.skin < 0)
          return Fail("/nodes/" + std::to_string(i),
                      "draws skinned mesh " + std::to_string(n.mesh) + " without a skin");
        const size_t joints = m.skins[n.skin].joints.size();
        // All four joints are checked whatever their weights, so a later lookup in the skin's
        // joint list stays in range even for an unused slot.
        for (const auto& jv : prim.joints)
          if (jv.x >= joints || jv.y >= joints || jv.z >= joints || jv.w >= joints)
            return Fail(at + "/attributes/JOINTS_0",
                        "names a joint past the skin's " + std::to_string(joints));
      }
    }
    return true;
  }

  bool Animations(Model& m) {
    const Json& list = List("animations");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/animations/" + std::to_string(i);
      const Json& j = list[i];
      if (!j.is_object()) return Fail(at, "expected an object");
      ModelAnimation anim;
      // An animation without a name gets one from its place in the list, such as "animation0".
      anim.name = Str(j, "name", "animation" + std::to_string(i));
      if (auto ex = j.find("extras"); ex != j.end() && ex->is_object())
        if (auto wm = ex->find("wrapMode"); wm != ex->end() && wm->is_string())
          anim.wrapMode = wm->get<std::string>();
      auto samplers = j.find("samplers");
      auto channels = j.find("channels");
      if (samplers == j.end() || !samplers->is_array()) return Fail(at + "/samplers", "expected a list");
      if (channels == j.end() || !channels->is_array()) return Fail(at + "/channels", "expected a list");
      for (size_t c = 0; c < channels->size(); ++c) {
        const std::string cat = at + "/channels/" + std::to_string(c);
        const Json& ch = (*channels)[c];
        if (!ch.is_object()) return Fail(cat, "expected an object");
        int s = -1;
        if (!Index(ch, "sampler", cat, samplers->size(), s, true)) return false;
        auto target = ch.find("target");
        if (target == ch.end() || !target->is_object()) return Fail(cat + "/target", "expected an object");
        ModelChannel out;
        // The node may be absent, which the format allows; it is then -1 and the channel is
        // dropped below.
        if (!Index(*target, "node", cat + "/target", m.nodes.size(), out.node, false)) return false;
        const std::string path = Str(*target, "path", "");
        // Components per key: three for a translation or scale, four for a rotation. Accessor()
        // refuses an output of any other width.
        int width = 3;
        if (path == "translation")
          out.path = ModelChannel::Path::Translation;
        else if (path == "rotation")
          out.path = ModelChannel::Path::Rotation, width = 4;
        else if (path == "scale")
          out.path = ModelChannel::Path::Scale;
        else if (path == "weights")
          continue;  // morph weights: the game's models have no morph targets
        else
          return Fail(cat + "/target/path", "expected translation, rotation or scale");
        if (out.node < 0) continue;  // a channel of no node animates nothing
        const Json& sm = (*samplers)[s];
        const std::string sat = at + "/samplers/" + std::to_string(s);
        if (!sm.is_object()) return Fail(sat, "expected an object");
        const std::string interp = Str(sm, "interpolation", "LINEAR");
        if (interp != "LINEAR" && interp != "STEP")
          return Fail(sat + "/interpolation", "only LINEAR and STEP are supported");
        out.step = interp == "STEP";
        int in = -1, outAcc = -1;
        if (!Index(sm, "input", sat, List("accessors").size(), in, true) ||
            !Index(sm, "output", sat, List("accessors").size(), outAcc, true))
          return false;
        size_t nIn = 0, nOut = 0;
        // Each channel gets its own copy of the times, even where several share a sampler.
        // Rotation keys keep the file's order x, y, z, w.
        if (!Accessor(in, 1, out.times, nIn) || !Accessor(outAcc, width, out.values, nOut)) return false;
        if (nIn != nOut)
          return Fail(sat, "has " + std::to_string(nIn) + " times and " + std::to_string(nOut) + " values");
        for (size_t k = 0; k < nIn; ++k) {
          // Equal neighbouring times are allowed, so code that interpolates can meet a gap of zero
          // length.
          if (out.times[k] < 0 || (k && out.times[k] < out.times[k - 1]))
            return Fail(sat + "/input", "times must not be negative or go backwards");
        }
        // Accessor() never returns an empty list, so there is a last key. The times are in order,
        // so it is the channel's latest, and the longest channel decides the length.
        anim.length = std::max(anim.length, out.times.back());
        anim.channels.push_back(std::move(out));
      }
      m.animations.push_back(std::move(anim));
    }
    return true;
  }
};

}  // namespace

float LinearToGame(float c) {
  c = std::clamp(c, 0.f, 1.f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// The inverse of LinearToGame() within 0..1; about 0.735 comes back as 0.5. The two thresholds
// belong together: 0.0031308 * 12.92 is about 0.04045.
float GameToLinear(float c) {
  c = std::clamp(c, 0.f, 1.f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

namespace {

// An optimised export moves a named node's mesh onto an unnamed child whose transform undoes the
// vertex quantisation. Parts are found by name, so such a mesh goes back onto its named node, the
// child's transform baked into the vertices. Skinned, animated or parenting children stay as they are.
void FoldUnnamedMeshes(Model& m) {
  // Marks the nodes some animation moves. Baking such a child's transform into the vertices would
  // lose its motion.
  std::vector<bool> animated(m.nodes.size(), false);
  for (const ModelAnimation& a : m.animations)
    for (const ModelChannel& c : a.channels)
      if (c.node >= 0 && size_t(c.node) < animated.size()) animated[c.node] = true;
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    // Only a named node without a mesh of its own can take one over.
    if (m.nodes[i].unnamed || m.nodes[i].mesh >= 0) continue;
    ModelMesh folded;
    std::vector<int> taken;
    for (int c : m.nodes[i].children) {
      const ModelNode& kid = m.nodes[c];
      if (!kid.unnamed || kid.mesh < 0 || kid.skin >= 0 || !kid.children.empty() || animated[c]) continue;
      const mat4 local = glm::translate(mat4(1), kid.translation) * glm::mat4_cast(kid.rotation) *
                         glm::scale(mat4(1), kid.scale);
      // The inverse transpose keeps normals at right angles to the surface when the scale differs
      // between axes; the plain matrix would tilt them.
      const mat3 normals = glm::inverseTranspose(mat3(local));
      // Copied by value on purpose: another node may draw the same mesh, which must keep its own
      // vertices.
      for (ModelPrimitive p : m.meshes[kid.mesh].primitives) {
        for (vec3& v : p.mesh.positions) v = vec3(local * vec4(v, 1));
        for (vec3& n : p.mesh.normals) {
          const vec3 t = normals * n;
          if (glm::dot(t, t) > 0) n = glm::normalize(t);
        }
        // A mirroring transform turns the triangles inside out. Swapping two corners, (0, 1, 2) to
        // (0, 2, 1), makes them face outward again.
        if (glm::determinant(mat3(local)) < 0)
          for (size_t t = 0; t + 2 < p.mesh.indices.size(); t += 3)
            std::swap(p.mesh.indices[t + 1], p.mesh.indices[t + 2]);
        folded.primitives.push_back(std::move(p));
      }
      taken.push_back(c);
    }
    if (taken.empty()) continue;
    folded.name = m.nodes[i].name;
    // The folded mesh is added as a new one, and the old mesh stays in the list, so the mesh
    // indices of other nodes remain valid.
    m.meshes.push_back(std::move(folded));
    m.nodes[i].mesh = int(m.meshes.size() - 1);
    // The child loses its mesh, so the part is not drawn twice, but it stays as a node. Removing
    // it would shift the node indices that parents, skins and channels hold.
    for (int c : taken) m.nodes[c].mesh = -1;
  }
}

}  // namespace

// Reads a whole file from memory. `out` is emptied at the start and again when a pass fails, so a
// false result never leaves part of a model behind. `label` only opens the messages.
bool ReadGlb(const uint8_t* data, size_t size, const std::string& label, Model& out, std::string& err) {
  out = Model{};
  // 20 bytes are the 12-byte header and the 8-byte header of the first chunk.
  if (!data || size < 20) return err = label + ": too short to be a glTF binary", false;
  if (ReadU32(data) != kGlbMagic)
    return err = label + ": not a glTF binary (no \"glTF\" at the start)", false;
  if (ReadU32(data + 4) != 2)
    return err = label + ": glTF binary version " + std::to_string(ReadU32(data + 4)) + ", expected 2", false;
  const uint32_t total = ReadU32(data + 8);
  // The declared size rules from here on: bytes after it are ignored, and a file shorter than it
  // is refused.
  if (total > size)
    return err = label + ": says " + std::to_string(total) + " bytes but holds " + std::to_string(size),
           false;
  size_t at = 12;
  const uint8_t* json = nullptr;
  size_t jsonSize = 0;
  const uint8_t* bin = nullptr;
  size_t binSize = 0;
  for (int chunk = 0; at + 8 <= total; ++chunk) {
    const uint32_t len = ReadU32(data + at), type = ReadU32(data + at + 4);
    // The loop condition guarantees that total - at - 8 is not negative, so this unsigned
    // comparison cannot wrap round.
    if (len > total - at - 8)
      return err = label + ": chunk " + std::to_string(chunk) + " runs past the end of the file", false;
    if (chunk == 0 && type != kChunkJson) return err = label + ": the first chunk is not JSON", false;
    // The first chunk of each kind counts; repeated ones and unknown types are stepped over.
    if (type == kChunkJson && !json)
      json = data + at + 8, jsonSize = len;
    else if (type == kChunkBin && !bin)
      bin = data + at + 8, binSize = len;
    at += 8 + size_t(len);
  }
  if (!json) return err = label + ": no JSON chunk", false;
  // With exceptions turned off a syntax error gives a discarded value, which is tested next.
  Json doc = Json::parse(json, json + jsonSize, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    return err = label + ": the JSON chunk is not a JSON object", false;
  // `doc` is held by reference, so it must stay unchanged and alive while `r` is used.
  Reader r{doc, bin, binSize, label, ""};
  auto fail = [&](bool ok) {
    if (!ok) err = r.err;
    return ok;
  };
  auto asset = doc.find("asset");
  if (asset == doc.end() || !asset->is_object() || Str(*asset, "version", "") != "2.0")
    return fail(r.Fail("/asset/version", "expected \"2.0\""));
  // Quantised meshes need no code of their own: Accessor() reads integer components for every
  // attribute. Other extensions pass if they are merely used, not required.
  if (auto req = doc.find("extensionsRequired"); req != doc.end()) {
    if (!req->is_array()) return fail(r.Fail("/extensionsRequired", "expected a list"));
    for (size_t i = 0; i < req->size(); ++i)
      if (!(*req)[i].is_string() || (*req)[i].get<std::string>() != "KHR_mesh_quantization")
        return fail(r.Fail("/extensionsRequired/" + std::to_string(i),
                           "needs " + (*req)[i].dump() + ", which the game does not read"));
  }
  if (auto bufs = doc.find("buffers"); bufs != doc.end() && bufs->is_array())
    for (size_t i = 0; i < bufs->size(); ++i)
      if ((*bufs)[i].is_object() && (*bufs)[i].contains("uri"))
        return fail(r.Fail("/buffers/" + std::to_string(i) + "/uri", "external buffers are not supported"));
  for (const char* key :
       {"accessors", "bufferViews", "materials", "meshes", "nodes", "skins", "animations", "scenes"})
    if (doc.contains(key) && !doc[key].is_array())
      return fail(r.Fail(std::string("/") + key, "expected a list"));
  // The && chain keeps the order and stops at the first failure. Meshes() needs the material
  // count, Nodes() the mesh count, and Skins() and Animations() the finished nodes.
  if (!fail(r.Materials(out) && r.Meshes(out) && r.Nodes(out) && r.Skins(out) && r.Animations(out))) {
    out = Model{};
    return false;
  }
  // Comes after the animations are read, because it has to know which nodes they move.
  FoldUnnamedMeshes(out);
  return true;
}

// When several nodes share a name, the first in the file's order is returned; -1 when there is
// none.
int Model::FindNode(const std::string& n) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == n) return int(i);
  return -1;
}

std::string Model::Path(int node) const {
  std::string path;
  // Climbs from the node to its root, putting each name in front: "hand" under "arm" under "body"
  // gives "body/arm/hand". A node of -1 gives an empty path.
  for (int n = node; n >= 0; n = nodes[n].parent)
    path = path.empty() ? nodes[n].name : nodes[n].name + "/" + path;
  return path;
}

mat4 Model::ModelMatrix(int node) const {
  mat4 m(1);
  for (int n = node; n >= 0; n = nodes[n].parent) {
    const ModelNode& x = nodes[n];
    // Each parent is multiplied on the left, so the node's own transform acts first. A child
    // scaled by 2 under a parent moved by (1, 0, 0) takes the point (1, 0, 0) to (3, 0, 0).
    m = glm::translate(mat4(1), x.translation) * glm::mat4_cast(x.rotation) * glm::scale(mat4(1), x.scale) *
        m;
  }
  return m;
}

// Returns the first animation of that name, or null. The pointer goes into `animations` and is
// void once that list changes.
const ModelAnimation* Model::FindAnimation(const std::string& n) const {
  for (const ModelAnimation& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

}  // namespace engine
