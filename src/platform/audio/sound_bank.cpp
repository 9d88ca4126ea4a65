// Reading sounds.json and making its clips: at start on a few threads (Audio::LoadSounds), or
// after the first frame by the bank's workers (Audio::LoadSoundsLater). Effects are rendered
// in sound_effect.cpp, music loops in sound_music.cpp.
#include "platform/audio/sound_bank.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_cache.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/startup_times.h"

namespace engine::synth {
namespace {

void Normalise(std::vector<float>& buf, double peak) {
  float m = 0;
  for (float v : buf) m = std::max(m, std::fabs(v));
  if (m < 1e-9f) return;
  float k = float(peak / m);
  for (float& v : buf) v *= k;
}

uint64_t Seed(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h | 1;
}

std::string PointerEscape(const std::string& s) {
  std::string o;
  for (char c : s) o += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return o;
}

}  // namespace
}  // namespace engine::synth

namespace engine {
namespace {

using namespace synth;

// One clip of sounds.json to make: read back from the cache or synthesised.
struct SoundRecipe {
  std::string name;
  std::string ptr;
  const Json* recipe = nullptr;
  int channels = 1;
  std::vector<float> samples;
  std::string error;  // "json/pointer: what", empty when fine
};

// Where made clips are kept, and the rate they are made at.
struct MakeSettings {
  int rate = 32000;
  std::string cacheFolder;
  std::string cacheBase;
};

// Makes `m` (any thread: it reads only its own recipe and writes only `m`).
void MakeSound(SoundRecipe& m, const MakeSettings& at) {
  try {
    const Json& c = *m.recipe;
    const uint64_t key =
        sound_cache::Hash(c.dump(), sound_cache::Hash(m.name + "|" + std::to_string(at.rate) + "|" +
                                                      std::to_string(sound_cache::kSynthVersion)));
    const std::string cached = at.cacheFolder.empty() ? "" : sound_cache::PathFor(at.cacheFolder, key);
    if (!cached.empty() && sound_cache::Read(cached, m.channels, m.samples)) return;
    if (!c.is_object()) Fail(m.ptr, "expected an object");
    CheckKeys(c, m.ptr, {"gain", "length", "layers", "music"});
    const double peak = Num(c, m.ptr, "gain", 0.8, 0, 1);
    if (c.contains("music")) {
      if (c.contains("layers")) Fail(m.ptr, "a clip has \"layers\" or \"music\", not both");
      RenderMusic(RequireObject(c, m.ptr, "music"), m.ptr + "/music", at.rate, Seed(m.name), m.samples);
      m.channels = 2;
    } else {
      RenderEffect(c, m.ptr, at.rate, Seed(m.name), m.samples);
      m.channels = 1;
    }
    Normalise(m.samples, peak);
    // At the cache's 16-bit resolution, so the first start sounds exactly like every later one.
    for (float& v : m.samples) v = sound_cache::FromStored(sound_cache::ToStored(v));
    if (!cached.empty()) sound_cache::Write(at.cacheFolder, at.cacheBase, cached, m.channels, m.samples);
  } catch (const RecipeError& e) {
    m.error = e.pointer + ": " + e.what;
    m.samples.clear();
  }
}

// Reads the file's list of clips into `out`; false with the error on a bad file or list.
bool ReadRecipes(const std::string& file, Json& root, int& rate, std::vector<SoundRecipe>& out,
                 std::string& err) {
  if (!ReadJsonData(file, root, err)) return false;
  try {
    if (!root.is_object()) Fail("", "expected an object with \"clips\"");
    CheckKeys(root, "", {"sampleRate", "clips"});
    rate = int(Num(root, "", "sampleRate", 32000, 8000, 96000));
    const Json& clips = RequireObject(root, "", "clips");
    for (auto it = clips.begin(); it != clips.end(); ++it) {
      SoundRecipe m;
      m.name = it.key();
      m.ptr = "/clips/" + PointerEscape(it.key());
      m.recipe = &it.value();
      if (!m.recipe->is_object()) Fail(m.ptr, "expected an object");
      CheckKeys(*m.recipe, m.ptr, {"gain", "length", "layers", "music"});
      m.channels = m.recipe->contains("music") ? 2 : 1;
      out.push_back(std::move(m));
    }
  } catch (const RecipeError& e) {
    err = file + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.what;
    return false;
  }
  return true;
}

MakeSettings CurrentMakeSettings(int rate) {
  MakeSettings at;
  at.rate = rate;
  at.cacheFolder = sound_cache::Folder(&at.cacheBase);
  return at;
}

// ----- the bank: clips made after the first frame ---------------------------------------------
//
// Every clip of sounds.json is in the library from the start, pending. Workers take the clips
// one by one (the preferred first, then in file order) and make them; the main thread hands
// each made one to its clip at the end of a frame, or at once when the game needs it sooner.
// A job's state and priority are under the lock; its samples belong to whoever set it to
// Making until it is Made, and then to the main thread.
struct SoundJob : SoundRecipe {
  enum class State { Queued, Making, Made, Handed };
  State state = State::Queued;
  uint64_t priority = 0;
  Ref<AudioClip> clip;  // main thread only
};

class SoundBank {
 public:
  static SoundBank& Get() {
    static SoundBank* bank = new SoundBank();  // never destroyed: workers are joined at module stop
    return *bank;
  }

  bool Load(const std::string& file, std::string& err) {
    auto root = std::make_unique<Json>();
    int rate = 32000;
    std::vector<SoundRecipe> recipes;
    if (!ReadRecipes(file, *root, rate, recipes, err)) return false;
    Stop();
    jobs_.clear();
    root_ = std::move(root);
    file_ = file;
    settings_ = CurrentMakeSettings(rate);
    started_ = false;
    reported_ = false;
    for (SoundRecipe& r : recipes) {
      auto job = std::make_unique<SoundJob>();
      static_cast<SoundRecipe&>(*job) = std::move(r);
      job->clip = AudioClip::CreatePending(job->name, job->channels, rate);
      jobs_.push_back(std::move(job));
    }
    return true;
  }

  void AfterFrame() {
    if (jobs_.empty()) return;
    HandOverMade();
#ifdef __EMSCRIPTEN__
    // No threads in the browser: one clip a frame on the main thread.
    if (SoundJob* j = Take()) {
      MakeSound(*j, settings_);
      Finish(*j);
      HandOver(*j);
    }
#else
    if (!started_) StartWorkers();
#endif
    if (!reported_ && pending() == 0) {
      reported_ = true;
      StartupTimes::MarkLate("sounds made");
      KM_LOG("audio: " << jobs_.size() << " sounds ready");
    }
  }

  // Main thread: the clip's samples, now.
  void MakeNow(AudioClip& clip) {
    SoundJob* job = nullptr;
    for (auto& j : jobs_)
      if (j->clip.get() == &clip) job = j.get();
    if (!job) {
      // Not the bank's (its file was replaced): it plays as silence rather than never readying.
      audio_device::FillClip(clip, clip.channels(), {});
      return;
    }
    MakeJob(*job);
  }

  void Prefer(const AudioClip& clip) {
    std::lock_guard<std::mutex> g(lock_);
    for (auto& j : jobs_)
      if (j->clip.get() == &clip && j->state == SoundJob::State::Queued) j->priority = ++preferred_;
  }

  void FinishAll() {
    for (auto& j : jobs_)
      if (j->clip) MakeJob(*j);
    HandOverMade();
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stopping_ = true;
    }
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    std::lock_guard<std::mutex> g(lock_);
    stopping_ = false;
  }

  int pending() {
    std::lock_guard<std::mutex> g(lock_);
    int n = 0;
    for (auto& j : jobs_) n += j->state != SoundJob::State::Handed && j->clip ? 1 : 0;
    return n;
  }

 private:
  // The next job to make, set to Making; null when none is left. Under the lock.
  SoundJob* TakeLocked() {
    SoundJob* best = nullptr;
    for (auto& j : jobs_)
      if (j->state == SoundJob::State::Queued && (!best || j->priority > best->priority)) best = j.get();
    if (best) best->state = SoundJob::State::Making;
    return best;
  }
  SoundJob* Take() {
    std::lock_guard<std::mutex> g(lock_);
    return TakeLocked();
  }

  void Finish(SoundJob& j) {
    std::lock_guard<std::mutex> g(lock_);
    j.state = SoundJob::State::Made;
    made_.notify_all();
  }

  void StartWorkers() {
    started_ = true;
    // The main thread keeps drawing the menu; the workers take the cores it leaves.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned n = std::clamp(cores - 1, 1u, 3u);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  }

  void WorkerLoop() {
    std::unique_lock<std::mutex> g(lock_);
    while (!stopping_) {
      SoundJob* j = TakeLocked();
      if (!j) return;
      g.unlock();
      MakeSound(*j, settings_);
      g.lock();
      j->state = SoundJob::State::Made;
      made_.notify_all();
    }
  }

  // Main thread: makes the job here unless a worker has it in hand (then waits for it), and
  // hands it over.
  void MakeJob(SoundJob& j) {
    std::unique_lock<std::mutex> g(lock_);
    if (j.state == SoundJob::State::Queued) {
      j.state = SoundJob::State::Making;
      g.unlock();
      MakeSound(j, settings_);
      g.lock();
      j.state = SoundJob::State::Made;
      made_.notify_all();
    } else {
      made_.wait(g, [&] { return j.state != SoundJob::State::Making; });
    }
    g.unlock();
    HandOver(j);
  }

  void HandOverMade() {
    std::vector<SoundJob*> made;
    {
      std::lock_guard<std::mutex> g(lock_);
      for (auto& j : jobs_)
        if (j->state == SoundJob::State::Made) made.push_back(j.get());
    }
    for (SoundJob* j : made) HandOver(*j);
  }

  // Main thread: a Made job's samples go to its clip.
  void HandOver(SoundJob& j) {
    std::vector<float> samples;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (j.state != SoundJob::State::Made) return;
      j.state = SoundJob::State::Handed;
      samples = std::move(j.samples);
    }
    if (!j.error.empty())
      KM_ERROR(file_ << ": " << j.error << " (the sound \"" << j.name << "\" stays silent)");
    if (AudioClip* c = j.clip.get()) audio_device::FillClip(*c, j.channels, std::move(samples));
  }

  std::mutex lock_;
  std::condition_variable made_;
  std::vector<std::unique_ptr<SoundJob>> jobs_;  // changed only while no worker runs
  std::unique_ptr<Json> root_;                   // the recipes the jobs point into
  std::string file_;
  MakeSettings settings_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  bool started_ = false;
  bool reported_ = false;
  uint64_t preferred_ = 0;
};

}  // namespace

void audio_device::MakeClipNow(AudioClip& clip) { SoundBank::Get().MakeNow(clip); }
void audio_device::PreferClip(const AudioClip& clip) { SoundBank::Get().Prefer(clip); }

bool Audio::LoadSoundsLater(const std::string& file, std::string& err) {
  return SoundBank::Get().Load(file, err);
}
void Audio::AfterFrame() { SoundBank::Get().AfterFrame(); }
void Audio::FinishMakingSounds() { SoundBank::Get().FinishAll(); }
void Audio::StopMakingSounds() { SoundBank::Get().Stop(); }
int Audio::pendingSounds() { return SoundBank::Get().pending(); }

bool Audio::LoadSounds(const std::string& file, std::string& err) {
  Json root;
  int rate = 32000;
  std::vector<SoundRecipe> made;
  if (!ReadRecipes(file, root, rate, made, err)) return false;
  // Clips are independent (each has its own seeded noise), so they are made side by side; the
  // result does not depend on the number of threads.
  const MakeSettings at = CurrentMakeSettings(rate);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < made.size();) MakeSound(made[i], at);
  };
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  for (const SoundRecipe& m : made)
    if (!m.error.empty()) {
      err = file + ": " + m.error;
      return false;
    }
  // Only a whole, good file replaces what was there.
  for (SoundRecipe& m : made) AudioClip::Create(m.name, m.channels, rate, std::move(m.samples));
  KM_LOG("audio: " << made.size() << " sounds ready");
  return true;
}

}  // namespace engine