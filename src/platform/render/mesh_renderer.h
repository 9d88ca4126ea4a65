#pragma once
// Draws a mesh with a material at its object's transform. Static renderers (isStatic) are merged
// per material and layer into one buffer when the set of static renderers changes, so a level of
// props costs a few draws; they must not move after that. Each buffer is culled by 32 m cells of
// ground, and cells next to each other draw in one call. Dynamic ones are culled one by one.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

// The parts of a "compound" mesh, as the scene file gives them (see Mesh::FromDescription).
// Once the mesh is made, every renderer of it reads the one list its shared mesh keeps, so a
// crowd of copies of a soldier holds its part lists once.
struct MeshParts {
  std::shared_ptr<const Json> list;  // null: no parts
  bool empty() const { return !list || list->empty(); }
  bool operator==(const MeshParts& o) const {
    return list == o.list || (empty() && o.empty()) || (list && o.list && *list == *o.list);
  }
};
template <>
struct FieldTraits<MeshParts> {
  static Json ToJson(const MeshParts& p) { return p.list ? *p.list : Json::array(); }
  static bool FromJson(MeshParts& p, const Json& j, FieldContext&, std::string& e) {
    if (!j.is_array()) return e = "expected a list of part descriptions", false;
    p.list = std::make_shared<const Json>(j);
    return true;
  }
};

class MeshRenderer : public Component {
  KM_COMPONENT(MeshRenderer, Component)
 public:
  // Scene files give a primitive by name with its parameters right in the component:
  // {"type":"MeshRenderer","mesh":"box","size":[1,2,1],"material":{"shader":"Lit","color":"#6b8e4e"}}
  std::string mesh;  // primitive name (see Mesh::FromDescription); empty when set in code
  // Or a mesh of a model file: models/<model>.glb, the mesh of node `node`, and for a skinned
  // one the part that joint `joint` moves (see MeshFromModel). Not together with `mesh`.
  std::string model, node, joint;
  MaterialRef sharedMaterial;
  bool castShadows = true;
  bool isStatic = false;

  // The material of this renderer alone: copies the shared one the first time, so changing it
  // leaves other renderers alone.
  Material& material();
  void SetMesh(std::shared_ptr<Mesh> m);
  void SetMesh(MeshData data) { SetMesh(std::make_shared<Mesh>(std::move(data))); }
  const std::shared_ptr<Mesh>& meshData() const { return mesh_; }
  // Rebuilds the static batches now-ish. Changes of isStatic, of the mesh or of the shared
  // material are noticed on their own before the next frame; moving a static prop is not.
  void MarkStaticDirty();

  // Renderer internals: what the static batches were built from.
  const Material* batchedMaterial = nullptr;
  const Mesh* batchedMesh = nullptr;
  // Whether it cast into the shadow map last frame (moving renderers: see shadow_fit.h).
  bool castShadowLastFrame = false;

  bool OnFieldsLoaded(std::string& err) override;
  void OnEnable() override;
  void OnDisable() override;

  // Scene-file primitive parameters (read by OnFieldsLoaded).
  vec3 size{1};
  float radius = 0.5f, height = 0;
  // Round meshes: 3 to 256 segments, 2 to 256 rings; terrain: 1 to 1024 columns and rows.
  // Anything else is a load error, not a quiet default.
  int segments = 16, rings = 12, subdivisions = 1;
  int columns = 16, rows = 16;  // terrain cells
  float cellSize = 0, hills = 0;
  std::vector<float> heights;
  MeshParts parts;  // "compound": the parts merged into the one mesh

 private:
  std::shared_ptr<Mesh> mesh_;
  bool ownsMaterial_ = false;
  bool registeredStatic_ = false;
};

}  // namespace engine
