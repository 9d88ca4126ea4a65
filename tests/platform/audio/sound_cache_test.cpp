// Made sounds are kept in the cache folder so later starts only read them back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"

using namespace engine;

namespace {

class SoundCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("km_sound_cache_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    unsetenv("KM_NO_SOUND_CACHE");
    recipes_ = (dir_ / "sounds.json").string();
    std::ofstream(recipes_) << R"({"sampleRate": 22050, "clips": {"pop": {"gain": 0.7, "layers": [
        {"source": "noise", "duration": 0.2, "filter": {"type": "lowpass", "cutoff": 900},
         "envelope": {"decay": 0.05}}]}}})";
  }
  void TearDown() override {
    unsetenv("XDG_CACHE_HOME");
    AudioClip::ClearAll();
    std::filesystem::remove_all(dir_);
  }
  std::vector<float> Load() {
    std::string err;
    EXPECT_TRUE(Audio::LoadSounds(recipes_, err)) << err;
    AudioClip* c = AudioClip::Find("pop");
    return c ? c->data() : std::vector<float>{};
  }
  std::vector<std::filesystem::path> CacheFiles() {
    std::vector<std::filesystem::path> out;
    const auto folder = dir_ / "keldmark" / "sounds";
    if (std::filesystem::exists(folder))
      for (auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }
  std::filesystem::path dir_;
  std::string recipes_;
};

TEST_F(SoundCacheTest, ASecondStartReadsTheSameSamplesBack) {
  std::vector<float> made = Load();
  ASSERT_FALSE(made.empty());
  auto files = CacheFiles();
  ASSERT_EQ(files.size(), 1u);
  // Two bytes a sample after a 16-byte header: half what floats took.
  EXPECT_EQ(std::filesystem::file_size(files[0]), 16 + made.size() * 2);
  EXPECT_EQ(Load(), made);

  // A file of the float format that came before is not read as samples: it is made again.
  {
    std::ofstream old(files[0], std::ios::binary | std::ios::trunc);
    const uint32_t magic = 0x4b4d5331, ch = 1;
    const uint64_t count = made.size();
    old.write(reinterpret_cast<const char*>(&magic), 4);
    old.write(reinterpret_cast<const char*>(&ch), 4);
    old.write(reinterpret_cast<const char*>(&count), 8);
    old.write(reinterpret_cast<const char*>(made.data()), std::streamsize(made.size() * sizeof(float)));
  }
  EXPECT_EQ(Load(), made);
  EXPECT_EQ(std::filesystem::file_size(files[0]), 16 + made.size() * 2);

  // A cut-off file (a crash while copying, a full disk) is made again, whole.
  const auto size = std::filesystem::file_size(files[0]);
  std::filesystem::resize_file(files[0], size / 2);
  EXPECT_EQ(Load(), made);
  EXPECT_EQ(std::filesystem::file_size(files[0]), size);

  // A changed recipe is a different sound, not the cached one.
  std::ofstream(recipes_) << R"({"sampleRate": 22050, "clips": {"pop": {"gain": 0.7, "layers": [
      {"source": "sine", "duration": 0.2, "freq": 440, "envelope": {"decay": 0.05}}]}}})";
  EXPECT_NE(Load(), made);
  EXPECT_EQ(CacheFiles().size(), 2u);
}

// Each damaged file is refused and made again: a header claiming 2^28 samples once had the
// game allocate and clear 1 GiB before it looked at the file's length, NaN and huge samples
// were played, and a FIFO in a clip's place blocked the start for ever.
TEST_F(SoundCacheTest, ADamagedCacheFileIsRefusedAndMadeAgain) {
  const std::vector<float> made = Load();
  ASSERT_FALSE(made.empty());
  const auto file = CacheFiles().at(0);
  // Files hold 16-bit samples ("KMS2"); the float files of before ("KMS1") could hold NaN.
  auto header = [](uint32_t channels, uint64_t count, uint32_t magic = 0x4b4d5332) {
    std::string h(16, '\0');
    std::memcpy(h.data(), &magic, 4);
    std::memcpy(h.data() + 4, &channels, 4);
    std::memcpy(h.data() + 8, &count, 8);
    return h;
  };
  auto samples = [](std::vector<int16_t> v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(int16_t));
  };
  auto floats = [](std::vector<float> v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const uint32_t kFloats = 0x4b4d5331;
  struct Case {
    const char* name;
    std::string bytes;  // empty: a FIFO
  } cases[] = {
      {"claims 2^28 samples", header(1, uint64_t(1) << 28) + samples({100, 200})},
      {"claims 2^62 samples", header(1, uint64_t(1) << 62) + samples({100})},
      {"longer than its header says", header(1, 1) + samples({100, 200})},
      {"a NaN sample in an old float file", header(1, 3, kFloats) + floats({0.1f, nan, 0.1f})},
      {"an infinite sample in an old float file",
       header(1, 2, kFloats) + floats({std::numeric_limits<float>::infinity(), 0})},
      {"a huge sample in an old float file", header(1, 2, kFloats) + floats({1e30f, 0})},
      {"three channels", header(3, 1) + samples({0})},
      {"a header cut short", header(1, 1).substr(0, 9)},
      {"a FIFO", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    if (c.bytes.empty())
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else
      std::ofstream(file, std::ios::binary) << c.bytes;
    EXPECT_EQ(Load(), made);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(std::filesystem::file_size(file), 16 + made.size() * sizeof(int16_t));
  }
}

// Only the game's own folders are made: a cache home that does not exist stays that way.
TEST_F(SoundCacheTest, NoFolderIsMadeOutsideAnExistingBase) {
  setenv("XDG_CACHE_HOME", (dir_ / "no" / "such" / "home").c_str(), 1);
  EXPECT_FALSE(Load().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

}  // namespace
