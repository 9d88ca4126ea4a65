/*
 * Cuts one node's mesh, or one joint's share of it, out of a loaded model and shares the result
 * between callers. MeshFromModel answers from the cache while a piece is still in use; otherwise
 * BuildPiece copies the wanted triangles into fresh MeshData, and runs again for the far node if
 * there is one.
 */
#include "platform/render/model_mesh.h"

#include <map>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/model/model_library.h"

namespace engine {

namespace {

// Weak pointers leave the lifetime to the renderers: once the last one lets go, the mesh is freed
// and its entry stays behind, expired, until the next request overwrites it.
std::map<std::string, std::weak_ptr<Mesh>>& Cache() {
  static std::map<std::string, std::weak_ptr<Mesh>> cache;
  return cache;
}

// The joint (index into the skin) that a vertex follows most.
int MainJoint(const ModelPrimitive& p, uint32_t v) {
  const vec4& w = p.weights[v];
  // On a tie the earlier slot wins: weights 0.4, 0.4, 0.2, 0 choose slot 0.
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (w[k] > w[best]) best = k;
  return p.joints[v][best];
}

bool BuildPiece(const Model& model, int n, const std::string& joint, MeshData& out, std::string& err) {
  const std::string file = "models/" + model.name + ".glb";
  const ModelNode& node = model.nodes[n];
  if (node.mesh < 0) return err = file + ": node \"" + node.name + "\" has no mesh", false;
  int skinJoint = -1;
  mat4 toJoint(1);
  if (!joint.empty()) {
    if (node.skin < 0)
      return err = file + ": node \"" + node.name + "\" is not skinned, so it has no joint parts", false;
    const ModelSkin& skin = model.skins[node.skin];
    for (size_t k = 0; k < skin.joints.size(); ++k)
      if (model.nodes[skin.joints[k]].name == joint) skinJoint = int(k), toJoint = skin.inverseBind[k];
    if (skinJoint < 0)
      return err = file + ": the skin of \"" + node.name + "\" has no joint \"" + joint + "\"", false;
  }
  // The inverse transpose keeps normals at right angles to surfaces under uneven scale: with x
  // doubled, a normal along (1, 1, 0) turns to (0.5, 1, 0) before it is normalised.
  const mat3 normalToJoint = glm::inverseTranspose(mat3(toJoint));
  for (const ModelPrimitive& p : model.meshes[node.mesh].primitives) {
    const bool skinned = !p.joints.empty();
    if (skinned && joint.empty())
      return err = file + ": node \"" + node.name + "\" is skinned: name the joint whose part to draw", false;
    const Color tint = p.material >= 0 ? model.materials[p.material].baseColor : Color();
    const MeshData& src = p.mesh;
    // Maps a source vertex to its place in the output, -1 until copied. Starting from an empty
    // output, triangles 5, 6, 7 and 7, 6, 8 become 0, 1, 2 and 2, 1, 3, with four vertices stored.
    // Indices are local to a primitive, so each one needs a new map.
    std::vector<int32_t> remap(src.positions.size(), -1);
    for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
      // The first corner decides for the whole triangle, so one spanning two joints lands in one
      // piece and is neither torn nor drawn twice.
      if (skinned && MainJoint(p, src.indices[t]) != skinJoint) continue;
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = src.indices[t + c];
        if (remap[v] < 0) {
          remap[v] = int32_t(out.positions.size());
          out.positions.push_back(skinned ? vec3(toJoint * vec4(src.positions[v], 1)) : src.positions[v]);
          out.normals.push_back(skinned ? glm::normalize(normalToJoint * src.normals[v]) : src.normals[v]);
          if (!src.uvs.empty()) out.uvs.push_back(src.uvs[v]);
          const Color& k = src.colors[v];
          out.colors.push_back({k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a});
        }
        out.indices.push_back(uint32_t(remap[v]));
      }
    }
  }
  // Primitives without texture coordinates add none, so a mix such as 100 coordinates for 150
  // positions would no longer line up and is dropped.
  if (out.uvs.size() != out.positions.size()) out.uvs.clear();
  if (out.indices.empty())
    return err = file + ": node \"" + node.name + "\" " +
                 (joint.empty() ? std::string("has an empty mesh")
                                : "has no triangles on joint \"" + joint + "\""),
           false;
  return true;
}

}  // namespace

std::shared_ptr<Mesh> MeshFromModel(const std::string& modelName, const std::string& nodeName,
                                    const std::string& joint, std::string& err) {
  // The line breaks keep the three names apart, so that "ab" with "c" and "a" with "bc" get
  // different keys.
  const std::string key = modelName + "\n" + nodeName + "\n" + joint;
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end())
    if (auto m = it->second.lock()) return m;
  auto model = Models::Find(modelName, err);
  if (!model) return nullptr;
  const int n = model->FindNode(nodeName);
  if (n < 0) return err = "models/" + modelName + ".glb has no node \"" + nodeName + "\"", nullptr;
  MeshData data;
  if (!BuildPiece(*model, n, joint, data, err)) return nullptr;
  auto mesh = std::make_shared<Mesh>(std::move(data));
  if (const int far = model->FindNode(nodeName + "_far"); far >= 0) {
    MeshData coarse;
    std::string why;
    // A far version without this joint's part just means the piece has no coarse mesh.
    if (BuildPiece(*model, far, joint, coarse, why)) mesh->coarse = std::make_shared<Mesh>(std::move(coarse));
  }
  // Failures return before this, so a bad name reports its error on each request.
  cache[key] = mesh;
  return mesh;
}

// Meshes still held by renderers live on; the next request builds a new one beside them.
void ClearModelMeshes() { Cache().clear(); }

}  // namespace engine
