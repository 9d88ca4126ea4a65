#pragma once
// Private to the render module: the target the 3D scene is drawn into when it is drawn below the
// window's size, and the pass that scales it up into the frame target before the interface draws.
#include <GLES3/gl3.h>

#include "platform/core/math.h"

namespace engine::render_gl {

// Starts the resolution controller's hooks and console word (the module's start).
void StartSceneScale();
void StopSceneScale();
// Before the cameras draw: the scale for this frame, and the scene target made to match it.
void PrepareSceneTarget();
// Where a camera without a render texture draws, and its GL viewport for the screen rect
// `rect` (pixels of the window): the frame target as it is at full scale, the scene target with
// the rect scaled otherwise.
GLuint ScreenTarget(vec4& rect);
// After the cameras: at a scale below 1, draws the scene target over the whole frame target,
// sharpened. Leaves the frame target bound.
void UpscaleScene();
// Deletes the scene target and the pass's program (the context is going away).
void ReleaseSceneTarget();

}  // namespace engine::render_gl
