#pragma once
// Private: the built-in GLSL sources (without their #version line).
namespace engine::render_gl {
extern const char* const kToneFragment;
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
}  // namespace engine::render_gl
