#pragma once
// Game-made pictures as compact files (the carousel's mission cards in the cache folder): JPEG,
// which keeps a rendered view in a tenth of its raw size or less.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Encodes `w` x `h` RGBA pixels (alpha dropped) at `quality` (1 to 100) into `out`; false when
// the sizes do not match the pixels or the encoder fails.
bool EncodeJpeg(const std::vector<uint8_t>& rgba, int w, int h, int quality, std::vector<uint8_t>& out);
// Decodes a JPEG or PNG file's bytes into opaque RGBA pixels, rows in the order they were
// encoded; false (and `rgba` empty) for a damaged or unknown file.
bool DecodePicture(const uint8_t* data, size_t bytes, std::vector<uint8_t>& rgba, int& w, int& h);

}  // namespace engine
