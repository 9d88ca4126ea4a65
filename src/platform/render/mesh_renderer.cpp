/*
 * Turns a renderer's scene fields into a mesh and keeps the renderer listed in the registry as
 * static or dynamic. OnFieldsLoaded takes either the model path or the primitive path, and both
 * end in SetMesh. Changes to the mesh or material go through MarkStaticDirty, which re-lists the
 * renderer by way of OnDisable and OnEnable and asks for new batches. registeredStatic_ remembers
 * which list it joined, as isStatic may have changed since.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/render/model_mesh.h"
#include "platform/render/render_internal.h"

namespace engine {

using namespace render_internal;

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("model", &MeshRenderer::model)
      .Field("node", &MeshRenderer::node)
      .Field("joint", &MeshRenderer::joint)
      .Field("material", &MeshRenderer::sharedMaterial)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("isStatic", &MeshRenderer::isStatic)
      .Field("size", &MeshRenderer::size)
      .Field("radius", &MeshRenderer::radius)
      .Field("height", &MeshRenderer::height)
      .Field("segments", &MeshRenderer::segments)
      .Field("rings", &MeshRenderer::rings)
      .Field("subdivisions", &MeshRenderer::subdivisions)
      .Field("columns", &MeshRenderer::columns)
      .Field("rows", &MeshRenderer::rows)
      .Field("cellSize", &MeshRenderer::cellSize)
      .Field("hills", &MeshRenderer::hills)
      .Field("heights", &MeshRenderer::heights)
      .Field("parts", &MeshRenderer::parts)
      .Method("MarkStaticDirty", &MeshRenderer::MarkStaticDirty);
}
KM_REFLECT(MeshRenderer)

bool MeshRenderer::OnFieldsLoaded(std::string& err) {
  if (!model.empty()) {
    if (!mesh.empty()) return err = "give a mesh or a model, not both", false;
    auto m = MeshFromModel(model, node, joint, err);
    if (!m) return false;
    SetMesh(std::move(m));
    return true;
  }
  if (!node.empty() || !joint.empty()) return err = "a node or joint needs a model", false;
  // Neither a model nor a primitive is a valid load: the mesh is then expected from SetMesh in
  // code.
  if (mesh.empty()) return true;
  Json d = {{"mesh", mesh}};
  // Only the parameters a scene actually changed go into the description, so identical
  // props share one mesh.
  if (size != vec3(1)) d["size"] = {size.x, size.y, size.z};
  // The values compared with here must match the defaults in the header. A box of size 1, 2, 1
  // with nothing else changed gives mesh, size, segments 16 and rings 12, and no radius.
  if (radius != 0.5f) d["radius"] = radius;
  if (height > 0) d["height"] = height;
  // Counts always go in, so one out of range fails the load instead of reading as the default;
  // they are the defaults unless a scene changed them, so identical props still share.
  d["segments"] = segments;
  d["rings"] = rings;
  if (subdivisions != 1) d["subdivisions"] = subdivisions;
  if (mesh == "terrain") {
    d["columns"] = columns;
    d["rows"] = rows;
  }
  if (cellSize > 0) d["cellSize"] = cellSize;
  if (hills != 0) d["hills"] = hills;
  if (!heights.empty()) d["heights"] = heights;
  if (!parts.empty()) d["parts"] = *parts.list;
  auto m = Mesh::FromDescription(d, err);
  if (!m) {
    err = "mesh: " + err;
    return false;
  }
  // The new pointer aims at the parts inside the description but shares ownership of the whole
  // description, so the list stays valid as long as this renderer holds it, and the copy loaded
  // from the scene can go.
  if (!parts.empty() && m->description)
    if (auto it = m->description->find("parts"); it != m->description->end())
      parts.list = std::shared_ptr<const Json>(m->description, &*it);  // the shared mesh's copy
  SetMesh(std::move(m));
  return true;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  MarkStaticDirty();
}

Material& MeshRenderer::material() {
  // The copy replaces sharedMaterial itself, so later calls return the same object and keep its
  // changes. Without a material to copy, a default one is made.
  if (!ownsMaterial_) {
    sharedMaterial =
        sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    ownsMaterial_ = true;
    MarkStaticDirty();
  }
  return *sharedMaterial;
}

void MeshRenderer::MarkStaticDirty() {
  // Both flags count: a renderer leaving the static set has only registeredStatic_ true, and one
  // joining it has only isStatic true. A purely dynamic renderer has no batch to rebuild.
  if (!registeredStatic_ && !isStatic) return;
  // Moving between the static and dynamic sets happens here too.
  if (isActiveAndEnabled()) {
    OnDisable();
    OnEnable();
  }
  registry().staticDirty = true;
}

void MeshRenderer::OnEnable() {
  Registry& r = registry();
  if (isStatic) {
    AddUnique(r.statics, this);
    registeredStatic_ = true;
    r.staticDirty = true;
  } else {
    AddUnique(r.dynamics, this);
  }
}

void MeshRenderer::OnDisable() {
  Registry& r = registry();
  // Remove ignores a pointer that is not in the list, so this needs no test for which set the
  // renderer is in.
  Remove(r.dynamics, this);
  if (registeredStatic_) {
    Remove(r.statics, this);
    registeredStatic_ = false;
    r.staticDirty = true;
  }
}

}  // namespace engine
