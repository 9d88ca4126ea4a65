// Made sounds are kept in the cache folder so later starts only read them back.
#include <gtest/gtest.h>

#include <cstdlib>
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
  EXPECT_EQ(Load(), made);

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

}  // namespace
