/*
 * Converts between raw RGBA pixels and compressed picture bytes in memory through the stb
 * libraries, clearing the output first so that a failure leaves it empty.
 */
#include "platform/render/picture_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>

namespace engine {

bool EncodeJpeg(const std::vector<uint8_t>& rgba, int w, int h, int quality, std::vector<uint8_t>& out) {
  out.clear();
  if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) return false;
  // The encoder hands over its output in chunks, so each is appended.
  auto append = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    v->insert(v->end(), p, p + size);
  };
  out.reserve(size_t(w) * size_t(h) / 4);
  if (!stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), quality)) {
    out.clear();
    return false;
  }
  return !out.empty();
}

bool DecodePicture(const uint8_t* data, size_t bytes, std::vector<uint8_t>& rgba, int& w, int& h) {
  rgba.clear();
  w = h = 0;
  // stb takes the length as an int, so larger input is refused before the cast.
  if (!data || bytes == 0 || bytes > size_t(INT_MAX)) return false;
  int n = 0;
  stbi_uc* px = stbi_load_from_memory(data, int(bytes), &w, &h, &n, 4);
  if (!px) {
    w = h = 0;
    return false;
  }
  // Four channels were requested, so the buffer holds four bytes a pixel whatever the file had.
  rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  return true;
}

}  // namespace engine
