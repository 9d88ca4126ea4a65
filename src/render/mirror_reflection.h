#pragma once
// Planar water reflection. A MirrorReflection on a flat water object keeps a second camera
// that draws the scene mirrored in the water plane into a texture shared by every mirror, and
// hands the water material that texture, the matrix that projects it onto the screen and the
// water's opacity. The water shader picks its variant by level of detail: 100 plain opaque,
// 150 plain see-through, 200 reflective opaque, 250 reflective see-through.
//
// The reflection camera renders before the viewing camera (one depth lower) with explicit view
// and projection matrices: the view is the viewing camera's mirrored in the plane, and the
// projection's near plane is tilted onto the water (oblique clipping) so nothing under the
// water shows in the reflection. A mirrored view reverses triangle winding, so the
// ReflectionCameraControl on that camera flips back-face culling while it draws.
//
// The texture is shared, so one mirror fills it at a time: the nearest one whose water the
// viewing camera sees. The others keep their reflection camera switched off and draw plain
// water until they are the nearest on screen again, so water out of sight costs nothing.
#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace game {

class MirrorReflection : public engine::Component {
  KM_COMPONENT(MirrorReflection, engine::Component)
 public:
  static constexpr int kWaterLayer = 4;  // water never reflects itself

  int m_TextureSize = 512;
  float m_ClipPlaneOffset = 0.1f;
  uint32_t m_ReflectLayers = 0xffffffffu;
  engine::Ref<engine::Camera> m_ReflectionCamera;
  static inline std::shared_ptr<engine::RenderTexture> m_ReflectionTexture;  // one for all mirrors
  engine::MaterialRef oceanMaterial;
  engine::Ref<engine::Camera> cam;  // empty: the main camera
  bool enableMirrorReflection = true;
  float alpha = 1;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;  // the reflection step, after every other update of the frame
  void OnDisable() override;

  // Makes the shared texture and this mirror's camera when missing, and lines the camera up
  // with the viewing one (depth just below it, same field of view, at the mirror).
  void CreateMirrorObjects(engine::Camera* currentCamera, engine::Camera*& reflectionCamera);
  // Copies clearing, sky, clip distances and lens from `src` to `dest` (none: nothing).
  static void UpdateCameraModes(engine::Camera* src, engine::Camera* dest);
  // The reflection across the plane p.x * x + p.y * y + p.z * z + p.w = 0 (p.xyz unit length).
  static void CalculateReflectionMatrix(engine::mat4& reflectionMat, const engine::vec4& plane);
  // The plane through `pos` (pushed m_ClipPlaneOffset along `normal`) in the camera's space.
  engine::vec4 CameraSpacePlane(engine::Camera* c, const engine::vec3& pos, const engine::vec3& normal,
                                float sideSign) const;
  // Replaces the projection's near plane by `clipPlane` (camera space).
  static void CalculateObliqueMatrix(engine::mat4& projection, const engine::vec4& clipPlane);
  static float sgn(float a) { return a > 0 ? 1.f : a < 0 ? -1.f : 0.f; }

  // Distance from the camera to this mirror's water when the camera sees it, else a negative.
  float VisibleDistance(const engine::Camera& viewer) const;

 private:
  void DestroyMirrorObjects();
  // Whether this mirror is the one that fills the shared texture for `viewer` this frame.
  bool ReflectsFor(const engine::Camera& viewer) const;
  // Switches the reflection camera off and lets the water draw plain.
  void StandBy();
};

// Rides on a reflection camera: inverted culling while it draws, and its target kept on the
// shared reflection texture.
class ReflectionCameraControl : public engine::Component {
  KM_COMPONENT(ReflectionCameraControl, engine::Component)
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnPreRender(engine::Camera* c);
  void OnPostRender(engine::Camera* c);
  engine::Ref<engine::Camera> camera_;
};

}  // namespace game
