#include "render/mirror_reflection.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace game {

using engine::Camera;
using engine::mat4;
using engine::vec3;
using engine::vec4;

void MirrorReflection::Reflect(engine::TypeBuilder<MirrorReflection>& t) {
  t.Field("m_TextureSize", &MirrorReflection::m_TextureSize)
      .Field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
      .Field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers)
      .Field("oceanMaterial", &MirrorReflection::oceanMaterial)
      .Field("cam", &MirrorReflection::cam)
      .Field("enableMirrorReflection", &MirrorReflection::enableMirrorReflection)
      .Field("alpha", &MirrorReflection::alpha);
}
KM_REFLECT(MirrorReflection)

void ReflectionCameraControl::Reflect(engine::TypeBuilder<ReflectionCameraControl>&) {}
KM_REFLECT(ReflectionCameraControl)

namespace {
std::vector<MirrorReflection*>& Mirrors() {  // enabled ones
  static std::vector<MirrorReflection*> v;
  return v;
}

// Whether the scene's fog leaves less than half a colour step of a surface at this depth in
// front of the camera: nothing of the water, nor of what it mirrors, shows there.
bool FogHides(float eyeDepth) {
  using engine::RenderSettings;
  if (!RenderSettings::fog) return false;
  constexpr float kHidden = 0.5f / 255.f;
  const float density = RenderSettings::fogDensity;
  switch (RenderSettings::fogMode) {
    case engine::FogMode::Linear:
      return RenderSettings::fogEndDistance > RenderSettings::fogStartDistance &&
             eyeDepth >= RenderSettings::fogEndDistance;
    case engine::FogMode::Exponential:
      return std::exp(-density * eyeDepth) < kHidden;
    case engine::FogMode::ExponentialSquared:
      return std::exp(-(density * eyeDepth) * (density * eyeDepth)) < kHidden;
  }
  return false;
}
}  // namespace

void MirrorReflection::Awake() {
  if (oceanMaterial) return;
  if (auto* mr = GetComponent<engine::MeshRenderer>()) oceanMaterial = mr->sharedMaterial;
}

void MirrorReflection::OnEnable() {
  if (std::find(Mirrors().begin(), Mirrors().end(), this) == Mirrors().end()) Mirrors().push_back(this);
}

float MirrorReflection::VisibleDistance(const Camera& viewer) const {
  vec3 centre = transform().position();
  float radius = 0.5f;
  if (auto* mr = GetComponent<engine::MeshRenderer>(); mr && mr->meshData()) {
    const vec3 s = glm::abs(transform().lossyScale());
    centre = transform().TransformPoint(mr->meshData()->boundsCentre());
    radius = mr->meshData()->boundsRadius() * std::max(s.x, std::max(s.y, s.z));
  }
  // The sphere around the water against the six planes of the viewing frustum.
  const mat4 m = glm::transpose(viewer.projectionMatrix() * viewer.worldToCameraMatrix());
  for (int i = 0; i < 6; ++i) {
    vec4 plane = m[3] + (i % 2 ? -1.f : 1.f) * m[i / 2];
    plane /= glm::length(vec3(plane));
    if (glm::dot(vec3(plane), centre) + plane.w < -radius) return -1;
  }
  // Water so deep in fog that it is only fog colour is not seen either: the nearest depth of
  // its sphere along the view, as the fog reckons depth.
  const float nearestDepth = -(viewer.worldToCameraMatrix() * vec4(centre, 1)).z - radius;
  if (FogHides(nearestDepth)) return -1;
  return std::max(glm::distance(viewer.transform().position(), centre) - radius, 0.f);
}

bool MirrorReflection::ReflectsFor(const Camera& viewer) const {
  const float mine = VisibleDistance(viewer);
  if (mine < 0) return false;
  for (MirrorReflection* other : Mirrors()) {
    if (other == this || !other->enableMirrorReflection || !other->oceanMaterial) continue;
    Camera* theirs = other->cam ? other->cam.get() : Camera::main();
    if (theirs != &viewer) continue;
    const float d = other->VisibleDistance(viewer);
    // The nearer water wins; on a tie the first enabled one keeps it.
    if (d >= 0 && (d < mine || (d == mine && other->InstanceId() < InstanceId()))) return false;
  }
  return true;
}

void MirrorReflection::StandBy() {
  if (Camera* rc = m_ReflectionCamera.get()) rc->SetEnabled(false);
  if (oceanMaterial && oceanMaterial->GetTexture("_ReflectionTex"))
    oceanMaterial->SetTexture("_ReflectionTex", nullptr);
}

void MirrorReflection::LateUpdate() {
  alpha = std::clamp(alpha, 0.f, 1.f);
  if (oceanMaterial) {
    oceanMaterial->maximumLOD = (enableMirrorReflection ? 200 : 100) + (alpha < 1 ? 50 : 0);
    oceanMaterial->SetFloat("_Alpha", alpha);
  }
  // Off, the water draws plain; its camera is switched off too rather than left filling a
  // texture nothing reads.
  if (!enableMirrorReflection) {
    if (Camera* rc = m_ReflectionCamera.get()) rc->SetEnabled(false);
    return;
  }
  if (!cam) cam = Camera::main();
  Camera* view = cam.get();
  if (!oceanMaterial || !view) return;
  if (!ReflectsFor(*view)) return StandBy();

  Camera* rc = nullptr;
  CreateMirrorObjects(view, rc);
  const vec3 pos = transform().position();
  const vec3 n = transform().up();
  UpdateCameraModes(view, rc);

  const vec4 plane(n.x, n.y, n.z, -glm::dot(n, pos) - m_ClipPlaneOffset);
  mat4 r(0.f);
  CalculateReflectionMatrix(r, plane);
  const vec3 oldpos = view->transform().position();
  const vec3 newpos = vec3(r * vec4(oldpos, 1));
  rc->SetWorldToCameraMatrix(view->worldToCameraMatrix() * r);

  const vec4 clip = CameraSpacePlane(rc, pos, n, 1.0f);
  mat4 projection = view->projectionMatrix();
  CalculateObliqueMatrix(projection, clip);
  rc->SetProjectionMatrix(projection);
  rc->cullingMask = m_ReflectLayers & ~(1u << kWaterLayer);

  // The explicit matrices above govern what it draws; the transform only has to be sensible.
  engine::Transform& rt = rc->transform();
  rt.SetPosition(newpos);
  const vec3 e = view->transform().eulerAngles();
  rt.SetEulerAngles(vec3(0, e.y, e.z));
  rt.SetPosition(oldpos);

  oceanMaterial->SetTexture("_ReflectionTex", m_ReflectionTexture);
  // Screen-space texture coordinates of the viewing camera, with the water's own scale taken
  // back out (the shader feeds it scaled positions).
  const mat4 bias = glm::translate(mat4(1), vec3(0.5f)) * glm::scale(mat4(1), vec3(0.5f));
  const vec3 s = transform().lossyScale();
  const mat4 unscale = glm::scale(mat4(1), vec3(1 / s.x, 1 / s.y, 1 / s.z));
  oceanMaterial->SetMatrix("_ProjMatrix",
                           bias * view->projectionMatrix() * view->worldToCameraMatrix() * unscale);
}

void MirrorReflection::OnDisable() {
  auto& all = Mirrors();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  DestroyMirrorObjects();
}

void MirrorReflection::DestroyMirrorObjects() {
  // The texture is shared: every mirror loses it, and the next enabled one makes a new one.
  // The water draws plain until then instead of sampling a texture nobody fills.
  if (oceanMaterial) oceanMaterial->SetTexture("_ReflectionTex", nullptr);
  m_ReflectionTexture.reset();
  if (Camera* rc = m_ReflectionCamera.get()) engine::Destroy(rc->gameObject());
  m_ReflectionCamera.reset();
}

void MirrorReflection::CreateMirrorObjects(Camera* currentCamera, Camera*& reflectionCamera) {
  reflectionCamera = m_ReflectionCamera.get();
  if (!m_ReflectionTexture) {
    m_ReflectionTexture = engine::RenderTexture::Create(m_TextureSize, m_TextureSize, 16,
                                                        "__MirrorReflection" + std::to_string(InstanceId()));
    m_ReflectionTexture->isPowerOfTwo = true;
  }
  if (!reflectionCamera) {
    auto* go = engine::GameObject::Create("Mirror Refl Camera id" + std::to_string(InstanceId()) + " for " +
                                          std::to_string(currentCamera->InstanceId()));
    go->AddComponent<engine::Skybox>();
    reflectionCamera = go->AddComponent<Camera>();
    reflectionCamera->SetEnabled(true);
    // The ripple blurs shadows out of the reflection; skipping them keeps it cheap.
    reflectionCamera->receiveShadows = false;
    m_ReflectionCamera = reflectionCamera;
    go->AddComponent<ReflectionCameraControl>();
  }
  // Aimed at the texture from its first frame (and at a new one when another mirror dropped the
  // old), so it never draws its mirrored view onto the screen.
  reflectionCamera->targetTexture = m_ReflectionTexture;
  reflectionCamera->SetEnabled(true);
  reflectionCamera->depth = currentCamera->depth - 1;
  reflectionCamera->fieldOfView = currentCamera->fieldOfView;
  reflectionCamera->transform().SetPositionAndRotation(transform().position(), transform().rotation());
}

void MirrorReflection::UpdateCameraModes(Camera* src, Camera* dest) {
  if (!dest) return;
  dest->clearFlags = src->clearFlags;
  dest->backgroundColor = src->backgroundColor;
  if (src->clearFlags == engine::CameraClearFlags::Skybox) {
    const auto* sky = src->GetComponent<engine::Skybox>();
    auto* mysky = dest->GetComponent<engine::Skybox>();
    if (mysky) {
      if (sky && sky->enabled() && !sky->sky.empty()) {
        mysky->SetEnabled(true);
        mysky->sky = sky->sky;
      } else {
        mysky->SetEnabled(false);
      }
    }
  }
  dest->farClipPlane = src->farClipPlane;
  dest->nearClipPlane = src->nearClipPlane;
  dest->orthographic = src->orthographic;
  dest->fieldOfView = src->fieldOfView;
  dest->SetAspect(src->aspect());
  dest->orthographicSize = src->orthographicSize;
}

// Row r, column c of a glm matrix is m[c][r].
void MirrorReflection::CalculateReflectionMatrix(mat4& m, const vec4& p) {
  m[0][0] = 1 - 2 * p[0] * p[0];
  m[1][0] = -2 * p[0] * p[1];
  m[2][0] = -2 * p[0] * p[2];
  m[3][0] = -2 * p[3] * p[0];

  m[0][1] = -2 * p[1] * p[0];
  m[1][1] = 1 - 2 * p[1] * p[1];
  m[2][1] = -2 * p[1] * p[2];
  m[3][1] = -2 * p[3] * p[1];

  m[0][2] = -2 * p[2] * p[0];
  m[1][2] = -2 * p[2] * p[1];
  m[2][2] = 1 - 2 * p[2] * p[2];
  m[3][2] = -2 * p[3] * p[2];

  m[0][3] = 0;
  m[1][3] = 0;
  m[2][3] = 0;
  m[3][3] = 1;
}

vec4 MirrorReflection::CameraSpacePlane(Camera* c, const vec3& pos, const vec3& normal,
                                        float sideSign) const {
  const vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
  const mat4 m = c->worldToCameraMatrix();
  const vec3 cpos = vec3(m * vec4(offsetPos, 1));
  const vec3 cnormal = glm::normalize(vec3(m * vec4(normal, 0))) * sideSign;
  return vec4(cnormal, -glm::dot(cpos, cnormal));
}

void MirrorReflection::CalculateObliqueMatrix(mat4& projection, const vec4& c) {
  const vec4 q = glm::inverse(projection) * vec4(sgn(c.x), sgn(c.y), 1, 1);
  const vec4 cc = c * (2.f / glm::dot(c, q));
  for (int j = 0; j < 4; ++j) projection[j][2] = cc[j] - projection[j][3];
}

void ReflectionCameraControl::OnEnable() {
  camera_ = GetComponent<Camera>();
  if (Camera* c = camera_.get()) {
    c->onPreRender.Add(this, &ReflectionCameraControl::OnPreRender);
    c->onPostRender.Add(this, &ReflectionCameraControl::OnPostRender);
  }
}

void ReflectionCameraControl::OnDisable() {
  if (Camera* c = camera_.get()) {
    c->onPreRender.RemoveAll(this);
    c->onPostRender.RemoveAll(this);
  }
}

void ReflectionCameraControl::OnDestroy() { engine::GL::invertCulling = false; }

void ReflectionCameraControl::OnPreRender(Camera*) { engine::GL::invertCulling = true; }

void ReflectionCameraControl::OnPostRender(Camera* c) {
  c->targetTexture = MirrorReflection::m_ReflectionTexture;
  engine::GL::invertCulling = false;
}

}  // namespace game
