/*
 * Assembles the helicopter from primitive shapes when it wakes and spins its rotors each frame.
 * Add places and paints each shape and merges it into one mesh, so the body and the two rotors
 * come out as three meshes. Awake hangs them under this object as children, and keeps references
 * to the rotors for Update. The colours are read only in Awake, so changing them later doesn't
 * repaint the model.
 */
#include "cutscenes/helicopter_model.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace game {

using engine::Color;
using engine::MeshData;
using engine::vec3;
namespace prim = engine::primitives;

void HelicopterModel::Reflect(engine::TypeBuilder<HelicopterModel>& t) {
  t.Field("bodyColor", &HelicopterModel::bodyColor)
      .Field("trimColor", &HelicopterModel::trimColor)
      .Field("mainRotorSpeed", &HelicopterModel::mainRotorSpeed)
      .Field("tailRotorSpeed", &HelicopterModel::tailRotorSpeed);
}
KM_REFLECT(HelicopterModel)

namespace {

// Appends `part` placed by translation, rotation (degrees about X, Y, Z) and scale, painted.
void Add(MeshData& into, MeshData part, const Color& colour, vec3 at, vec3 scale = vec3(1),
         vec3 degrees = vec3(0)) {
  // The colour goes into every vertex, which lets differently painted shapes share one mesh and
  // one material.
  part.colors.assign(part.positions.size(), colour);
  // The factors apply to a vertex in reverse order: scale first, then the turns about Z, X and Y,
  // then the move. So scale follows the shape's own axes and doesn't shift its position.
  glm::mat4 m = glm::translate(glm::mat4(1), at);
  m = glm::rotate(m, glm::radians(degrees.y), vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(degrees.x), vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(degrees.z), vec3(0, 0, 1));
  m = glm::scale(m, scale);
  into.Append(part, m);
}

const Color kGlass{0.16f, 0.22f, 0.27f, 1};
const Color kDark{0.07f, 0.07f, 0.07f, 1};
const Color kMetal{0.55f, 0.56f, 0.55f, 1};
const Color kMark{0.86f, 0.84f, 0.74f, 1};

}  // namespace

MeshData HelicopterModel::BuildBody(const Color& body, const Color& trim) {
  MeshData m;
  const float deck = 1.05f;  // cabin floor above the skids' soles
  // Cabin: a stretched sphere, flattened under the floor, with the nose glass in front.
  Add(m, prim::Sphere(1, 20, 14), body, {0, deck + 0.75f, 0.2f}, {1.05f, 0.95f, 1.75f});
  Add(m, prim::Box(), body, {0, deck + 0.15f, 0.1f}, {1.7f, 0.4f, 2.6f});
  // The glass reaches z = 1.25 + 0.8 = 2.05, just beyond the cabin's front at 0.2 + 1.75 = 1.95,
  // so it shows at the nose.
  Add(m, prim::Sphere(1, 18, 12), kGlass, {0, deck + 0.95f, 1.25f}, {0.82f, 0.62f, 0.8f});
  // The open door on the right and the dark cabin behind it; a stripe along the side.
  Add(m, prim::Box(), kDark, {0.97f, deck + 0.7f, 0.0f}, {0.14f, 0.95f, 1.25f});
  Add(m, prim::Box(), kMark, {-0.99f, deck + 0.55f, 0.1f}, {0.06f, 0.12f, 1.9f});
  // Engine housing and mast on the roof.
  Add(m, prim::Box(), trim, {0, deck + 1.7f, -0.35f}, {0.8f, 0.35f, 1.3f});
  Add(m, prim::Cylinder(0.09f, 0.5f, 10), kMetal, {0, deck + 2.0f, 0.0f});
  // Tail boom: a cone lying along -Z from the cabin's back, with fin, stabiliser and skid.
  Add(m, prim::Cone(0.36f, 4.2f, 14), body, {0, deck + 1.05f, -3.3f}, vec3(1), {-90, 0, 0});
  Add(m, prim::Box(), body, {0, deck + 1.55f, -5.2f}, {0.08f, 1.1f, 0.7f}, {-18, 0, 0});
  Add(m, prim::Box(), body, {0, deck + 1.05f, -4.6f}, {1.3f, 0.06f, 0.38f});
  // Same place and tilt as the fin but 0.09 thick against 0.08, so the mark stands out a little on
  // both faces instead of flickering within them.
  Add(m, prim::Box(), kMark, {0, deck + 1.55f, -5.2f}, {0.09f, 0.2f, 0.4f}, {-18, 0, 0});
  // Skids: two rails on four struts.
  for (float side : {-0.8f, 0.8f}) {
    // Turned 90 degrees about X, the rail lies along Z. Its radius equals its height of 0.05,
    // which puts the sole at y = 0, and the ball at 0.2 + 1.5 = 1.7 rounds its front end.
    Add(m, prim::Cylinder(0.05f, 3.0f, 8), kDark, {side, 0.05f, 0.2f}, vec3(1), {90, 0, 0});
    Add(m, prim::Sphere(0.05f, 8, 5), kDark, {side, 0.05f, 1.7f});
    // A strut is centred at x = 0.68 and tilted 12 degrees, so its foot lands near 0.68 + 0.5 *
    // sin 12 = 0.78, by the rail at 0.8, and its top leans inwards.
    for (float z : {-0.5f, 0.9f})
      Add(m, prim::Box(), kDark, {side * 0.85f, 0.55f, z}, {0.06f, 1.0f, 0.06f},
          {0, 0, side > 0 ? 12.f : -12.f});
  }
  return m;
}

MeshData HelicopterModel::BuildMainRotor(const Color& trim) {
  MeshData m;
  Add(m, prim::Cylinder(0.16f, 0.14f, 12), kMetal, vec3(0));
  // Two bars crossed at the hub make four blades. Each reaches 8.6 / 2 = 4.3, where the tips end
  // too: 4.15 + 0.15.
  for (float a : {0.f, 90.f}) Add(m, prim::Box(), trim, vec3(0), {8.6f, 0.04f, 0.26f}, {0, a, 0});
  // Bright tips show the turn.
  for (float a : {0.f, 90.f, 180.f, 270.f})
    Add(m, prim::Box(), kMark,
        glm::vec3(glm::rotate(glm::mat4(1), glm::radians(a), vec3(0, 1, 0)) * glm::vec4(4.15f, 0.005f, 0, 1)),
        {0.3f, 0.045f, 0.27f}, {0, a, 0});
  return m;
}

MeshData HelicopterModel::BuildTailRotor(const Color& trim) {
  MeshData m;
  // The hub is laid along X, the axis Update turns this rotor about.
  Add(m, prim::Cylinder(0.07f, 0.1f, 10), kMetal, vec3(0), vec3(1), {0, 0, 90});
  for (float a : {0.f, 90.f}) Add(m, prim::Box(), trim, vec3(0), {0.03f, 1.3f, 0.12f}, {a, 0, 0});
  return m;
}

void HelicopterModel::Awake() {
  auto part = [&](const char* name, MeshData data, vec3 at) {
    engine::GameObject* go = engine::GameObject::Create(name, gameObject()->scene());
    go->layer = gameObject()->layer;
    go->transform().SetParent(&transform(), false);
    go->transform().SetLocalPosition(at);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    std::string err;
    r->sharedMaterial = engine::Material::FromJson({{"shader", "Lit"}, {"color", "#ffffff"}}, err);
    // Without a material the error is logged and the part is still built.
    if (!r->sharedMaterial) KM_ERROR("HelicopterModel: " << err);
    r->SetMesh(std::move(data));
    return go;
  };
  part("Body", BuildBody(bodyColor, trimColor), vec3(0));
  // The height of 3.3 is the top of the mast: 1.05 + 2.0 plus half its length of 0.5.
  mainRotor_ = part("Main Rotor", BuildMainRotor(trimColor), vec3(0, 3.3f, 0));
  // The offset of 0.12 in x keeps the hub, 0.05 to either side, clear of the fin's face at 0.04.
  tailRotor_ = part("Tail Rotor", BuildTailRotor(trimColor), vec3(0.12f, 2.55f, -5.25f));
}

void HelicopterModel::Update() {
  // Scaling by the frame time keeps the rate steady: at 60 frames a second the main rotor turns
  // 900 / 60 = 15 degrees a frame.
  const float dt = float(engine::Time::deltaTime);
  if (engine::GameObject* r = mainRotor_.get()) r->transform().Rotate(vec3(0, mainRotorSpeed * dt, 0));
  if (engine::GameObject* r = tailRotor_.get()) r->transform().Rotate(vec3(tailRotorSpeed * dt, 0, 0));
}

}  // namespace game
