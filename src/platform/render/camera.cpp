/*
 * Turns a camera's transform and lens fields into view and projection matrices, and converts
 * points between world space, the viewport (0..1) and target pixels. The conversions go through
 * worldToCameraMatrix() and projectionMatrix(), so an explicitly set matrix affects them as well
 * as drawing. Matrices are worked out on each call, so field changes take effect at once.
 * pixelRect() links viewport to pixels and also supplies the aspect when none is set. Enabled
 * cameras sit in a shared registry, which main(), allCameras() and the frame drawing read.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/render/render_internal.h"

namespace engine {

using namespace render_internal;

namespace {
// Indexed by the enum's value, which starts at 1: slot 0 is filler, and the order must follow the
// enum.
const char* const kClearNames[] = {"", "Skybox", "SolidColor", "Depth", "Nothing"};
}

Json FieldTraits<CameraClearFlags>::ToJson(const CameraClearFlags& f) { return kClearNames[int(f)]; }

// Takes an integer 1..4 or an exact, case-sensitive name: 3 and "Depth" give the same mode. On
// failure f keeps its old value.
bool FieldTraits<CameraClearFlags>::FromJson(CameraClearFlags& f, const Json& j, FieldContext&,
                                             std::string& e) {
  if (j.is_number_integer() && j.get<int>() >= 1 && j.get<int>() <= 4) {
    f = CameraClearFlags(j.get<int>());
    return true;
  }
  if (j.is_string()) {
    for (int i = 1; i <= 4; ++i)
      if (j.get<std::string>() == kClearNames[i]) {
        f = CameraClearFlags(i);
        return true;
      }
  }
  e = "expected a clear mode: \"Skybox\", \"SolidColor\", \"Depth\" or \"Nothing\"";
  return false;
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("receiveShadows", &Camera::receiveShadows)
      .Property("aspect", &Camera::aspect, &Camera::SetAspect)
      .Method("ResetWorldToCameraMatrix", &Camera::ResetWorldToCameraMatrix)
      .Method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix)
      .Method("ResetAspect", &Camera::ResetAspect);
}
KM_REFLECT(Camera)

void Skybox::Reflect(TypeBuilder<Skybox>& t) { t.Field("sky", &Skybox::sky); }
KM_REFLECT(Skybox)

void Camera::OnEnable() { AddUnique(registry().cameras, this); }
void Camera::OnDisable() { Remove(registry().cameras, this); }

Camera* Camera::main() {
  for (Camera* c : registry().cameras)
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

// This is the live registry list, so enabling or disabling a camera while looping over it changes
// it; DrawFrame works on a copy.
const std::vector<Camera*>& Camera::allCameras() { return registry().cameras; }

mat4 Camera::worldToCameraMatrix() const {
  if (explicitView_) return view_;
  // Our world looks down +Z; GL camera space looks down -Z, hence the flip. Scale of the
  // camera's object is ignored, as a lens would.
  const Transform& t = transform();
  mat4 world = glm::translate(mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // A point 5 m ahead has z = 5 after the inverse and -5 after the flip.
  return glm::scale(mat4(1), vec3(1, 1, -1)) * glm::inverse(world);
}
// The transform stays as it is: drawing takes the eye position from this matrix, but the shadow
// map is still centred by the transform.
void Camera::SetWorldToCameraMatrix(const mat4& m) {
  view_ = m;
  explicitView_ = true;
}
void Camera::ResetWorldToCameraMatrix() { explicitView_ = false; }

mat4 Camera::projectionMatrix() const {
  if (explicitProjection_) return projection_;
  float a = aspect();
  // Keeps the planes apart, since equal ones would divide by zero: near 0 and far 0 become 0.0001
  // and 0.0011.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspective(std::clamp(fieldOfView, 1.f, 179.f) * kDeg2Rad, a, n, f);
}
void Camera::SetProjectionMatrix(const mat4& m) {
  projection_ = m;
  explicitProjection_ = true;
}
void Camera::ResetProjectionMatrix() { explicitProjection_ = false; }

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  vec4 r = pixelRect();
  return r.w > 0 ? r.z / r.w : 1.f;
}
// Zero, negative and NaN all store 0, which means the same as ResetAspect.
void Camera::SetAspect(float a) { aspect_ = a > 0 ? a : 0; }
void Camera::ResetAspect() { aspect_ = 0; }

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width; }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height; }

vec4 Camera::pixelRect() const {
  // The viewport is clipped to the target, as the GL viewport will be.
  float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  // Edges are clamped, not the size: x 0.75 with width 0.5 ends at 1, so on an 800 pixel target it
  // starts at 600 and is 200 wide.
  float x1 = std::clamp(rect.x + rect.z, 0.f, 1.f), y1 = std::clamp(rect.y + rect.w, 0.f, 1.f);
  float w = float(targetWidth()), h = float(targetHeight());
  return {std::round(x0 * w), std::round(y0 * h), std::round((x1 - x0) * w), std::round((y1 - y0) * h)};
}
int Camera::pixelWidth() const { return int(pixelRect().z); }
int Camera::pixelHeight() const { return int(pixelRect().w); }

vec3 Camera::ViewportToEye(const vec3& vp) const {
  // The pixel's line of sight from the near to the far plane, then the point on it at eye
  // depth vp.z. For a perspective lens the line passes through the eye, so depth 0 is the eye.
  mat4 invP = glm::inverse(projectionMatrix());
  vec2 ndc(vp.x * 2 - 1, vp.y * 2 - 1);
  vec4 n = invP * vec4(ndc, -1, 1), f = invP * vec4(ndc, 1, 1);
  // Unprojected points are homogeneous, so they need the divide by w before use.
  vec3 pn = vec3(n) / n.w, pf = vec3(f) / f.w;
  float dn = -pn.z, df = -pf.z;
  // t is not clamped: with planes at 1 and 11, depth 6 gives 0.5 and depth 0 gives -0.1, just
  // behind the near plane.
  float t = std::abs(df - dn) > 1e-12f ? (vp.z - dn) / (df - dn) : 0.f;
  return pn + (pf - pn) * t;
}

vec3 Camera::ViewportToWorldPoint(const vec3& vp) const {
  return vec3(glm::inverse(worldToCameraMatrix()) * vec4(ViewportToEye(vp), 1));
}

vec3 Camera::ScreenToWorldPoint(const vec3& s) const {
  vec4 r = pixelRect();
  // Undoes WorldToScreenPoint's mapping; the floor of 1 avoids dividing by zero on an empty
  // viewport.
  vec3 vp((s.x - r.x) / std::max(r.z, 1.f), (s.y - r.y) / std::max(r.w, 1.f), s.z);
  return ViewportToWorldPoint(vp);
}

vec3 Camera::WorldToViewportPoint(const vec3& world) const {
  vec4 eye = worldToCameraMatrix() * vec4(world, 1);
  vec4 clip = projectionMatrix() * eye;
  // The sign of w is kept, so with a perspective lens a point behind the camera comes out
  // mirrored; check that the returned z is positive.
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

vec3 Camera::WorldToScreenPoint(const vec3& world) const {
  vec3 vp = WorldToViewportPoint(world);
  vec4 r = pixelRect();
  return {r.x + vp.x * r.z, r.y + vp.y * r.w, vp.z};
}

Ray Camera::ViewportPointToRay(const vec3& vp) const {
  mat4 invV = glm::inverse(worldToCameraMatrix());
  mat4 invP = glm::inverse(projectionMatrix());
  vec2 ndc(vp.x * 2 - 1, vp.y * 2 - 1);
  vec4 n = invP * vec4(ndc, -1, 1), f = invP * vec4(ndc, 1, 1);
  // The origin lies on the near plane, not at the eye, so distances along the ray start there.
  // Orthographic rays get separate origins and run parallel.
  vec3 a = vec3(invV * vec4(vec3(n) / n.w, 1)), b = vec3(invV * vec4(vec3(f) / f.w, 1));
  Ray r;
  r.origin = a;
  vec3 d = b - a;
  float len = glm::length(d);
  // If both ends coincide, forward stands in to keep the direction at unit length.
  r.direction = len > 0 ? d / len : transform().forward();
  return r;
}

Ray Camera::ScreenPointToRay(const vec3& s) const {
  vec4 r = pixelRect();
  return ViewportPointToRay(vec3((s.x - r.x) / std::max(r.z, 1.f), (s.y - r.y) / std::max(r.w, 1.f), 0));
}

}  // namespace engine
