#pragma once
// The interface's own small renderer: one dynamic vertex and index buffer reused every frame,
// the interface atlas as its only texture (pictures aside), a small program per kind of shape. Needs a
// current GL ES 3 context (the render module's); the ui module starts it in Window and Offscreen modes only.
namespace engine {

class UiMesh;

class UiRenderer {
 public:
  // Builds the atlas and the GL objects. False when GL refused something (logged).
  static bool Init();
  static void Shutdown();
  static bool ready();
  // Draws the mesh over whatever is bound, in pixels of a `width` x `height` viewport.
  static void Draw(const UiMesh& mesh, int width, int height);
  // Draw calls of the last Draw (the developer overlay and benchmarks read it).
  static int lastDrawCalls();
};

}  // namespace engine
