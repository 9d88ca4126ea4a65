#pragma once
// The cache of made sounds in the user's cache folder (see sound_cache.cpp).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::synth::sound_cache {

constexpr uint64_t kSynthVersion = 1;  // bump when the synthesis changes what it makes

int16_t ToStored(float v);
float FromStored(int16_t v);
uint64_t Hash(const std::string& text, uint64_t h = 1469598103934665603ull);
// The cache folder, and in `base` the folder it lives in (empty when there is none).
std::string Folder(std::string* base = nullptr);
std::string PathFor(const std::string& folder, uint64_t key);
// True when the file holds a whole, sane clip.
bool Read(const std::string& path, int& channels, std::vector<float>& samples);
void Write(const std::string& folder, const std::string& base, const std::string& path, int channels,
           const std::vector<float>& samples);

}  // namespace engine::synth::sound_cache
