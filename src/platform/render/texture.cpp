/*
 * Sets up the CPU side of textures and gives their GL names back when they die; no GL object is
 * made here. Each deletion passes the context generation along with the name, because a name means
 * nothing in another context.
 */
#include "platform/render/texture.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/render_internal.h"

namespace engine {

using namespace render_internal;

Texture::~Texture() { DeleteTexture(glGeneration, glTexture); }

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::vector<uint8_t> rgba) {
  auto t = std::make_shared<Texture2D>();
  if (width < 1 || height < 1 || width > 4096 || height > 4096 ||
      rgba.size() != size_t(width) * size_t(height) * 4) {
    // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
    // byte counts in the message.
    KM_ERROR("Texture2D: " << width << " x " << height << " needs "
                           << size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4
                           << " bytes of RGBA, got " << rgba.size() << "; texture left empty");
    return t;
  }
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = std::move(rgba);
  return t;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits,
                                                     const std::string& name) {
  auto t = std::make_shared<RenderTexture>();
  t->width_ = std::clamp(width, 1, 4096);
  t->height_ = std::clamp(height, 1, 4096);
  t->depthBits_ = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
  t->name = name;
  t->isPowerOfTwo = (t->width_ & (t->width_ - 1)) == 0 && (t->height_ & (t->height_ - 1)) == 0;
  return t;
}

// The base destructor runs after this one, so the framebuffer goes before its colour texture.
RenderTexture::~RenderTexture() {
  DeleteFramebuffer(glGeneration, glFramebuffer);
  DeleteRenderbuffer(glGeneration, glDepth);
}

}  // namespace engine
