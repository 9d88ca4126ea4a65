#pragma once
// Cameras: every enabled camera draws each frame, in ascending depth, into its target texture or
// the screen. Screen points are pixels with the origin at the bottom left; a camera's viewport
// `rect` is a fraction of its target (x, y, width, height in 0..1).
//
// Camera space follows GL: the camera looks down -Z in worldToCameraMatrix's space, and
// projectionMatrix maps to clip space with depth -1..1. Setting either matrix replaces the one
// derived from the transform and the lens until the matching Reset call.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

template <>
struct FieldTraits<CameraClearFlags> {  // "Skybox", "SolidColor", "Depth", "Nothing" or 1..4
  static Json ToJson(const CameraClearFlags& f);
  static bool FromJson(CameraClearFlags& f, const Json& j, FieldContext&, std::string& e);
};

struct Ray {
  vec3 origin{0};
  vec3 direction{0, 0, 1};  // unit length
  vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  KM_COMPONENT(Camera, Component)
 public:
  float fieldOfView = 60.f;  // vertical, degrees, clamped to 1..179 when used
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in metres when orthographic
  float depth = 0.f;             // lower depths draw first
  vec4 rect{0, 0, 1, 1};         // viewport: x, y, width, height as fractions of the target
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  uint32_t cullingMask = 0xffffffffu;  // bit n draws layer n
  // Off: surfaces this camera draws skip the sun's shadow (cheap views such as reflections,
  // where the blurred, rippled image hides shadows anyway).
  bool receiveShadows = true;
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

  // Raised just before and just after this camera draws (the mirror flips culling in them).
  Event<Camera*> onPreRender;
  Event<Camera*> onPostRender;

  // The enabled, active camera tagged "MainCamera" (the first one enabled); null when none.
  static Camera* main();
  // Every enabled camera on an active object, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  mat4 worldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const mat4& m);
  void ResetWorldToCameraMatrix();
  mat4 projectionMatrix() const;
  void SetProjectionMatrix(const mat4& m);
  void ResetProjectionMatrix();
  bool hasExplicitView() const { return explicitView_; }
  bool hasExplicitProjection() const { return explicitProjection_; }

  // Width over height of the viewport, unless set.
  float aspect() const;
  void SetAspect(float a);
  void ResetAspect();

  // Size of the target in pixels (the render texture or the screen) and of the viewport.
  int targetWidth() const;
  int targetHeight() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Viewport in target pixels: x, y, width, height.
  vec4 pixelRect() const;

  // A ray from the near plane through a screen point (pixels; z ignored).
  Ray ScreenPointToRay(const vec3& screen) const;
  // A ray through a viewport point (0..1 over this camera's viewport).
  Ray ViewportPointToRay(const vec3& viewport) const;
  // Screen pixels of a world point; z is the distance in front of the camera along its view.
  vec3 WorldToScreenPoint(const vec3& world) const;
  // The world point at screen pixel (x, y) and distance z in front of the camera (z = 0 gives
  // the camera's position for a perspective camera).
  vec3 ScreenToWorldPoint(const vec3& screen) const;
  vec3 WorldToViewportPoint(const vec3& world) const;
  vec3 ViewportToWorldPoint(const vec3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  vec3 ViewportToEye(const vec3& viewport) const;
  mat4 view_{1}, projection_{1};
  bool explicitView_ = false, explicitProjection_ = false;
  float aspect_ = 0;  // 0: from the viewport
};

// Overrides the sky a camera clears to (the global one is RenderSettings::skybox).
class Skybox : public Component {
  KM_COMPONENT(Skybox, Component)
 public:
  std::string sky = "Day";  // "Day" or "Overcast"
};

}  // namespace engine
