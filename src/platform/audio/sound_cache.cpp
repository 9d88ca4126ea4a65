// The cache of made sounds.
//
// Making every sound takes most of a second of processor time, most of it the music. A made
// clip is kept in the user's cache folder under a hash of everything that decides its samples
// (its recipe, its name, the sample rate and this code's version), so later starts only read
// it back. A file is written to a temporary name and renamed, so a crash never leaves half of
// one; a file that does not read back whole is made again.
#include "platform/audio/sound_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace engine::synth::sound_cache {

// Samples are kept as 16-bit integers, as the sound device plays them: half the size of floats
// and no audible difference (made sounds peak at 1).
constexpr uint32_t kMagic = 0x4b4d5332;  // "KMS2"; "KMS1" files held floats and are made again

int16_t ToStored(float v) { return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }
float FromStored(int16_t v) { return float(v) / 32767.f; }

uint64_t Hash(const std::string& text, uint64_t h) {
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  return h;
}

// The cache folder, and in `base` the folder it lives in, which must already exist: only the
// game's own folders are made, so a HOME that does not exist stays that way.
std::string Folder(std::string* base) {
  if (const char* off = std::getenv("KM_NO_SOUND_CACHE"); off && *off) return "";
  std::string root, cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    root = xdg;
    cache = root;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    root = home;
    cache = root + "/.cache";
  } else {
    return "";
  }
  if (base) *base = root;
  return cache + "/keldmark/sounds";
}

std::string PathFor(const std::string& folder, uint64_t key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(key));
  return folder + "/" + name;
}

constexpr size_t kHeaderBytes = 16;

// True when the file holds a whole, sane clip. The header is checked against the file's size
// before anything is allocated, and only a regular file is opened (a FIFO would block).
bool Read(const std::string& path, int& channels, std::vector<float>& samples) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) < kHeaderBytes) {
    close(fd);
    return false;
  }
  auto readAll = [fd](void* into, size_t bytes) {
    char* p = static_cast<char*>(into);
    while (bytes > 0) {
      ssize_t n = read(fd, p, bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      bytes -= size_t(n);
    }
    return true;
  };
  unsigned char header[kHeaderBytes];
  uint32_t magic = 0, ch = 0;
  uint64_t count = 0;
  bool ok = readAll(header, kHeaderBytes);
  if (ok) {
    std::memcpy(&magic, header, 4);
    std::memcpy(&ch, header + 4, 4);
    std::memcpy(&count, header + 8, 8);
    ok = magic == kMagic && (ch == 1 || ch == 2) &&
         count <= (uint64_t(st.st_size) - kHeaderBytes) / sizeof(int16_t) &&
         kHeaderBytes + count * sizeof(int16_t) == uint64_t(st.st_size);
  }
  std::vector<int16_t> data;
  if (ok) {
    data.resize(size_t(count));
    ok = readAll(data.data(), data.size() * sizeof(int16_t));
  }
  close(fd);
  if (!ok) return false;
  channels = int(ch);
  samples.resize(count);
  for (size_t i = 0; i < count; ++i) samples[i] = FromStored(data[i]);
  return true;
}

void Write(const std::string& folder, const std::string& base, const std::string& path, int channels,
           const std::vector<float>& samples) {
  std::error_code ec;
  if (!base.empty() && !std::filesystem::is_directory(base, ec)) return;
  std::filesystem::create_directories(folder, ec);
  if (ec) return;
  const std::string tmp =
      path + ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return;
    uint32_t magic = kMagic, ch = uint32_t(channels);
    uint64_t count = samples.size();
    f.write(reinterpret_cast<const char*>(&magic), 4);
    f.write(reinterpret_cast<const char*>(&ch), 4);
    f.write(reinterpret_cast<const char*>(&count), 8);
    std::vector<int16_t> stored(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) stored[i] = ToStored(samples[i]);
    f.write(reinterpret_cast<const char*>(stored.data()), std::streamsize(stored.size() * sizeof(int16_t)));
    if (!f) {
      f.close();
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  // A damaged file (or a FIFO) in the clip's place is replaced by the remade one.
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace engine::synth::sound_cache
