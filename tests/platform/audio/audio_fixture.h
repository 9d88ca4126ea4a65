/*
 * Resets the process-wide audio state around each test and supplies helpers to make sources, step
 * time and read levels. SetUp asks the virtual UseDevice whether to open the loopback device,
 * which is all that separates the two fixtures. Tests then create sources, move the engine on with
 * Frames and, with a device open, call Measure to hear the result.
 */
#pragma once
// A fresh engine and scene per test, a pure test tone in the clip library, and (for the
// loopback tests) a device that mixes into memory so levels can be measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

class AudioTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr int kRate = 44100;

  void SetUp() override {
    engine::Log::SetEcho(false);
    // Clears whatever an earlier test left running before the clock and the listener statics are
    // reset.
    engine::Engine::Get().Shutdown();
    engine::Time::Reset();
    engine::AudioListener::volume = 1;
    engine::AudioListener::pause = false;
    engine::Engine::Get().SetActiveScene(std::make_unique<engine::Scene>("Test", 0));
    // A failure here ends SetUp and skips the test body, but TearDown still runs.
    if (UseDevice()) ASSERT_TRUE(engine::Audio::OpenLoopback(kRate));
    engine::Audio::Begin();
    tone = MakeTone("test_tone", 2.0);
    shortTone = MakeTone("test_short", 0.25);
  }
  void TearDown() override {
    // The engine goes first, so sources are gone before the audio system, the device and the clips
    // they refer to.
    engine::Engine::Get().Shutdown();
    engine::Audio::End();
    engine::Audio::CloseDevice();
    engine::AudioClip::ClearAll();
    engine::Time::Reset();
    engine::Log::SetEcho(true);
  }
  virtual bool UseDevice() const { return false; }

  // A 1 kHz sine at half scale.
  static engine::AudioClip* MakeTone(const char* name, double seconds) {
    // 2 s gives 88200 samples and 0.25 s gives 11025.
    std::vector<float> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = 0.5f * float(std::sin(2 * 3.14159265358979 * 1000.0 * double(i) / kRate));
    return engine::AudioClip::Create(name, 1, kRate, std::move(s));
  }

  engine::AudioSource* MakeSource(const char* name, engine::AudioClip* clip,
                                  engine::vec3 pos = engine::vec3(0)) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform().SetPosition(pos);
    auto* src = g->AddComponent<engine::AudioSource>();
    // Nothing sounds until a test calls Play. The clip is set after the component is added, so
    // adding it has nothing to play.
    src->playOnAwake = false;
    src->clip = clip;
    return src;
  }

  // Time is simulated: each step is a sixtieth of a second however long it really takes.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(kFrame);
  }

  // Frames until `src` stops, or -1 after ten seconds.
  static int FramesUntilStopped(engine::AudioSource* src) {
    // The count starts at 1, so the result includes the frame in which the source stopped.
    for (int i = 1; i <= 600; ++i) {
      Frames(1);
      if (!src->isPlaying()) return i;
    }
    return -1;
  }

  struct Level {
    double left = 0, right = 0, both = 0;  // RMS
  };
  // Advances two frames, lets the mixer glide to the new settings, then measures a block.
  static Level Measure(int frames = 4096) {
    Frames(2);
    std::vector<float> buf(size_t(frames) * 2);
    // This block is thrown away, as the next call writes over it. The min keeps it inside the
    // buffer when fewer than 1024 frames are asked for.
    engine::Audio::RenderLoopback(buf.data(), std::min(frames, 1024));
    engine::Audio::RenderLoopback(buf.data(), frames);
    double l = 0, r = 0;
    for (int i = 0; i < frames; ++i) {
      l += double(buf[size_t(i) * 2]) * buf[size_t(i) * 2];
      r += double(buf[size_t(i) * 2 + 1]) * buf[size_t(i) * 2 + 1];
    }
    // The total averages the power of both channels: 0.4 on the left and 0 on the right gives
    // about 0.28.
    return {std::sqrt(l / frames), std::sqrt(r / frames), std::sqrt((l + r) / (2.0 * frames))};
  }

  engine::AudioClip* tone = nullptr;
  engine::AudioClip* shortTone = nullptr;
};

class AudioLoopbackTest : public AudioTest {
 protected:
  bool UseDevice() const override { return true; }
};
