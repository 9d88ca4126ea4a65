#pragma once
// Textures the renderer can sample: render textures (a camera draws into them, a material reads
// them) and small textures made from pixels in code. GPU storage is made on first use, so
// textures can be created and configured in headless runs too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  virtual ~Texture();
  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }

  // Renderer internals: the GL texture name (0 until uploaded).
  uint32_t glTexture = 0;
  uint32_t glGeneration = 0;  // GL context generation the handles belong to
  bool gpuDirty = true;

 protected:
  int width_ = 0, height_ = 0;
};

// Pixels made by the game (RGBA, 8 bits a channel, bottom row first). Once the renderer has
// them on the GPU the texture lets go of its own copy: the driver keeps one, and nothing else
// reads them.
class Texture2D : public Texture {
 public:
  // Sizes must be 1 to 4096; `rgba` must hold width * height * 4 bytes (else an empty texture).
  static std::shared_ptr<Texture2D> Create(int width, int height, std::vector<uint8_t> rgba);
  // The pixels until they are uploaded; empty afterwards (and for an empty texture).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool uploaded() const { return uploaded_; }

  // Renderer internals: the GPU holds the pixels now.
  void ReleasePixels() {
    std::vector<uint8_t>().swap(pixels_);  // frees the storage, as clear() would not
    uploaded_ = true;
  }

 private:
  std::vector<uint8_t> pixels_;
  bool uploaded_ = false;
};

// A colour target with an optional depth buffer, for cameras and materials.
class RenderTexture : public Texture {
 public:
  // `depthBits` 0 (no depth), 16 or 24. Sizes are clamped to 1..4096.
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                               const std::string& name = "");
  ~RenderTexture() override;
  int depthBits() const { return depthBits_; }
  bool isPowerOfTwo = false;

  // Renderer internals.
  uint32_t glFramebuffer = 0, glDepth = 0;

 private:
  int depthBits_ = 24;
};

}  // namespace engine
