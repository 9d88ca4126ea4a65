/*
 * Builds a model's node tree as child objects when the fields load, in three passes: objects, then
 * renderers, then attachments. The passes share the objects array, indexed by node number, where a
 * null entry marks a node that got no object. Renderers wait for the second pass because a skinned
 * mesh puts its pieces on joints that may lie anywhere in the tree. Attachments are ModelInstances
 * themselves and build through the same method.
 */
#include "platform/render/model_instance.h"

#include "platform/core/game_object.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_mesh.h"

namespace engine {

void ModelInstance::Reflect(TypeBuilder<ModelInstance>& t) {
  t.Field("model", &ModelInstance::model)
      .Field("attachments", &ModelInstance::attachments)
      .Field("castShadows", &ModelInstance::castShadows)
      .Field("isStatic", &ModelInstance::isStatic);
}
KM_REFLECT(ModelInstance)

namespace {

// Every model shares one white lit material: the colours are in the vertices.
MaterialRef ModelMaterial() {
  // Made on the first call and then handed to each renderer built here. A renderer that needs its
  // own colour gets a copy through MeshRenderer::material().
  static MaterialRef m = [] {
    auto mat = std::make_shared<Material>("Lit");
    mat->SetColor("_Color", Color(1, 1, 1, 1));
    return mat;
  }();
  return m;
}

bool AddRenderer(GameObject* at, const std::string& model, const std::string& node, const std::string& joint,
                 bool shadows, bool isStatic, std::string& err) {
  // Asking for the piece before adding the component means that a joint without triangles leaves
  // no empty renderer on its object.
  if (!MeshFromModel(model, node, joint, err)) return false;
  auto* r = at->AddComponent<MeshRenderer>();
  r->model = model;
  r->node = node;
  r->joint = joint;
  r->castShadows = shadows;
  r->isStatic = isStatic;
  r->sharedMaterial = ModelMaterial();
  return r->OnFieldsLoaded(err);
}

}  // namespace

bool ModelInstance::OnFieldsLoaded(std::string& err) {
  if (model.empty()) return err = "ModelInstance needs a model", false;
  auto m = Models::Find(model, err);
  if (!m) return false;
  Transform& self = transform();
  // A copy of an instance already has its nodes (they were copied with it).
  bool built = !m->roots.empty();
  for (int root : m->roots)
    if (!self.Find(m->nodes[root].name)) built = false;
  if (built) return true;

  std::vector<GameObject*> objects(m->nodes.size(), nullptr);
  // Parents come before children in a walk from the roots.
  std::vector<int> order(m->roots.rbegin(), m->roots.rend());
  std::vector<int> walk;
  while (!order.empty()) {
    const int n = order.back();
    order.pop_back();
    walk.push_back(n);
    const auto& kids = m->nodes[n].children;
    order.insert(order.end(), kids.rbegin(), kids.rend());
  }
  for (int n : walk) {
    const ModelNode& node = m->nodes[n];
    // The length test lets a node called just "_far" count as an ordinary one, since it has no
    // near node to belong to.
    const bool far = node.name.size() > 4 && node.name.compare(node.name.size() - 4, 4, "_far") == 0;
    if (far) continue;  // drawn as the coarse mesh of its near node
    GameObject* go = GameObject::Create(node.name, gameObject()->scene());
    go->layer = gameObject()->layer;
    go->transform().SetParent(node.parent >= 0 ? &objects[node.parent]->transform() : &self, false);
    go->transform().SetLocalPosition(node.translation);
    go->transform().SetLocalRotation(node.rotation);
    go->transform().SetLocalScale(node.scale);
    objects[n] = go;
  }
  for (int n : walk) {
    const ModelNode& node = m->nodes[n];
    if (node.mesh < 0 || !objects[n]) continue;
    // A rigid mesh must build or the whole load fails, unlike the joint pieces below, whose
    // message goes to a local string and is dropped.
    if (node.skin < 0) {
      if (!AddRenderer(objects[n], model, node.name, "", castShadows, isStatic, err)) return false;
      continue;
    }
    for (int j : m->skins[node.skin].joints) {
      std::string why;
      // Joints that no triangle follows (the root, end bones) draw nothing.
      if (!objects[j]) continue;
      AddRenderer(objects[j], model, node.name, m->nodes[j].name, castShadows, isStatic, why);
    }
  }
  for (size_t i = 0; i < attachments.size(); ++i) {
    const std::string& a = attachments[i];
    const std::string at = "attachments/" + std::to_string(i) + ": ";
    // The split is at the first colon: "hand_R:soldier_rifle" gives node "hand_R" and model
    // "soldier_rifle". An entry with nothing before or after that colon is refused.
    const size_t colon = a.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == a.size())
      return err = at + "expected \"node:model\", not \"" + a + "\"", false;
    const std::string nodeName = a.substr(0, colon), other = a.substr(colon + 1);
    const int n = m->FindNode(nodeName);
    // A far node exists in the model but has no object, so it is reported as missing too.
    if (n < 0 || !objects[n])
      return err = at + "models/" + model + ".glb has no node \"" + nodeName + "\"", false;
    GameObject* go = GameObject::Create(other, gameObject()->scene());
    go->layer = gameObject()->layer;
    go->transform().SetParent(&objects[n]->transform(), false);
    auto* inst = go->AddComponent<ModelInstance>();
    inst->model = other;
    inst->castShadows = castShadows;
    inst->isStatic = isStatic;
    // The fields must be set before this call, which builds the attached model at once. The new
    // instance has no attachments of its own, so the nesting stops there.
    if (!inst->OnFieldsLoaded(err)) return err = at + err, false;
  }
  return true;
}

}  // namespace engine
