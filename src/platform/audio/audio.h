#pragma once
// The audio module: the sound card (or its absence), the pool of voices that sources play on,
// and the game's sounds, made from the recipes of assets/sounds.json after the first frame.
//
// Module order 30. Window and offscreen runs open the default device; headless runs, or a
// machine without one, run silent: sources keep their whole state and nothing is heard.
// Sources are brought up to date once a frame in the Render phase (order 50), after LateUpdate
// has placed the camera.
#include <string>

namespace engine {

enum class AudioGroup;

class Audio {
 public:
  // Synthesises every clip described in `file` (the format is described in sound_bank.h) into the clip
  // library. On bad data returns false with "file: /json/path: what is wrong" in `err`.
  static bool LoadSounds(const std::string& file, std::string& err);
  // Reads the list of sounds in `file` and adds every clip as pending; their samples are made
  // later (from the cache or by synthesis) on workers that the first frame's end sets going,
  // the clips the loaded scenes name first. A clip that is played or measured before that is
  // made at once (or, in a window, its voice waits for it). False, with the error, when the
  // file or its list is bad; a bad recipe found while making a clip is logged with its JSON
  // path and leaves that clip silent.
  static bool LoadSoundsLater(const std::string& file, std::string& err);
  // The end of a frame: hands the clips made since to the game, and after the first frame
  // starts the workers (in a browser, which has no threads, makes one clip a frame instead).
  static void AfterFrame();
  // Makes every pending clip now and hands it over (tests, benchmarks).
  static void FinishMakingSounds();
  // Stops the workers (the clips they are making are finished first; the rest are left).
  static void StopMakingSounds();
  // Clips still to be made or handed over.
  static int pendingSounds();
  // On (a window's run, set at start): a voice whose clip is not made yet waits for it, so the
  // frame never stalls. Off (the virtual clock of headless and offscreen runs, tests): the clip
  // is made on the spot, so a run repeats exactly.
  static void SetVoicesWaitForClips(bool wait);

  // Opens the system's default output; false (and silent running) when there is none.
  static bool OpenDefaultDevice();
  // Opens a device that renders into memory at `sampleRate`, stereo float (tests, benchmarks).
  static bool OpenLoopback(int sampleRate = 44100);
  // Mixes `frames` stereo frames into `out` (2 × frames floats). Loopback devices only.
  static void RenderLoopback(float* out, int frames);
  // Closes the device; the game goes on silent.
  static void CloseDevice();
  static bool hasDevice();

  // Starts the per-frame update without a device (headless tests); OpenX calls it too.
  static void Begin();
  // Stops every voice and the per-frame update.
  static void End();
  // Brings voices up to date for `realDelta` seconds. The frame hook calls this; not for game code.
  static void Update(double realDelta);
  // The gain of every source in `group`, 0..1 (1 until set). Read every frame, so a volume
  // slider changes what is already playing.
  static void SetGroupGain(AudioGroup group, float gain);
  static float groupGain(AudioGroup group);
  // A gain over every source, 0..1 (1 until set): the world going dull after a blast nearby.
  // Apart from the group gains, which are the player's volumes.
  static void SetMuffle(float gain);
  static float muffle();

  // Voices in use (playing or paused), of the pool's `kVoices`.
  static int busyVoices();
  static constexpr int kVoices = 64;
};

}  // namespace engine
