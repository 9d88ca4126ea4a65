// The recipe file: the game's own sounds, and the errors a broken recipe gives.
#include <fstream>
#include <string>

#include <unistd.h>

#include "audio_fixture.h"

using namespace engine;

namespace {
// The path is the same for each call within a process, so a second call replaces the earlier
// recipe. A test has to load one recipe before it writes the next.
std::string WriteRecipe(const std::string& text) {
  // One file per process: several test runs on one machine must not write each other's recipe.
  std::string path = ::testing::TempDir() + "/sounds_test_" + std::to_string(::getpid()) + ".json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement. Holding
  // it in a named variable would leave that to the function's end.
  std::ofstream(path) << text;
  return path;
}
const std::string kGameSounds = std::string(KM_SOURCE_DIR) + "/assets/sounds.json";
}  // namespace

TEST_F(AudioTest, EveryGameSoundIsMadeAndMusicLoopsCleanly) {
  std::string err;
  ASSERT_TRUE(Audio::LoadSounds(kGameSounds, err)) << err;
  std::vector<AudioClip*> clips;
  AudioClip::List(clips);
  for (AudioClip* c : clips) {
    // The fixture's own two clips are in the list as well; they are passed over so that only
    // recipe sounds are held to the limits below.
    if (c == tone || c == shortTone) continue;
    EXPECT_GT(c->length(), 0.005) << c->name();
    float peak = 0;
    bool finite = true;
    for (float v : c->data()) {
      // NaN needs its own flag: std::max(peak, NaN) keeps the old peak because the comparison is
      // false, so the peak checks alone would let a NaN sample through.
      finite = finite && std::isfinite(v);
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_TRUE(finite) << c->name();
    // Together the two peak limits demand a sound that is audible yet within full scale: above 0.2
    // and up to and including 1.0.
    EXPECT_GT(peak, 0.2f) << c->name();
    EXPECT_LE(peak, 1.0f) << c->name();
    // Two channels is what marks a clip as music here, so a stereo sound effect added to the
    // recipe would also have to loop smoothly and last over 4 seconds.
    if (c->channels() == 2) {
      // The step from the last frame back to the first is no bigger than steps inside the loop.
      const auto& d = c->data();
      float inside = 0;
      // Samples are interleaved, so a stride of 2 stays on the first channel. With six samples the
      // frames start at 0, 2 and 4, and the steps measured are 0 to 2 and 2 to 4.
      for (size_t i = 2; i < d.size(); i += 2) inside = std::max(inside, std::fabs(d[i] - d[i - 2]));
      // The last frame starts at size - 2, index 4 in a six-sample clip. A jump here larger than
      // any inside the loop would be heard as a click on each repeat.
      EXPECT_LE(std::fabs(d[0] - d[d.size() - 2]), inside) << c->name();
      EXPECT_GT(c->length(), 4.0) << c->name();
    }
  }
  // The sounds the game's components ask for by name.
  for (const char* name : {"shot_pistol",      "shot_smg",        "shot_rifle",
                           "shot_shotgun",     "shot_machinegun", "shot_sniper",
                           "shot_npc",         "reload",          "step_grass_1",
                           "button_click",     "dialog_whoosh",   "typing_click",
                           "level_complete",   "level_fail",      "coin",
                           "apple_pick",       "meat_pick",       "jump",
                           "explosion",        "taunt_1",         "alert_1",
                           "stay_1",           "follow_1",        "joke_1",
                           "music_menu",       "music_selection", "music_gameplay_1",
                           "music_gameplay_2", "music_gameplay_3"})
    EXPECT_NE(AudioClip::Find(name), nullptr) << name;
  // Synthesis repeats exactly.
  std::vector<float> first = AudioClip::Find("explosion")->data();
  // The samples were copied out first, so this reload cannot alter what it is compared with. The
  // clip is then looked up again by name, and the float vectors must be equal with no tolerance.
  ASSERT_TRUE(Audio::LoadSounds(kGameSounds, err)) << err;
  EXPECT_EQ(AudioClip::Find("explosion")->data(), first);
}

TEST_F(AudioTest, ABadRecipeNamesTheFileAndTheValue) {
  // The text is a std::string because one case is built at run time from 200,000 brackets. The
  // error is only a fragment of the message, usually the path to the bad value followed by the
  // complaint.
  struct Case {
    std::string json;
    const char* error;
  } cases[] = {
      {R"({"clips": {"x": {"layers": [{"source": "sine", "duration": 0.1, "filter": {"type": "bandpas"}}]}}})",
       "/clips/x/layers/0/filter/type: unknown filter \"bandpas\""},
      {R"({"clips": {"x": {"layers": [{"source": "sine"}]}}})", "/clips/x/layers/0: missing \"duration\""},
      {R"({"clips": {"x": {"layers": [{"source": "sine", "duration": 0.1, "cutof": 3}]}}})",
       "/clips/x/layers/0/cutof: unknown key"},
      {R"({"clips": {"x": {"layers": [{"source": "sine", "duration": 0.1, "freq": "H4"}]}}})",
       "/clips/x/layers/0/freq: not a note name"},
      {R"({"clips": {"x": {"layers": [{"source": "sine", "duration": "long"}]}}})",
       "/clips/x/layers/0/duration: expected a number"},
      {R"({"clips": {"x": {"gain": 2, "layers": [{"source": "sine", "duration": 0.1}]}}})",
       "/clips/x/gain: must be from 0 to 1"},
      {R"({"clips": {"x": {"layers": [{"source": "kazoo", "duration": 0.1}]}}})",
       "/clips/x/layers/0/source: unknown source"},
      {R"({"clips": {"x": {"layers": [{"source": "voice", "syllables": "hk:0.1"}]}}})",
       "/clips/x/layers/0/syllables: syllable \"hk:0.1\" must end in a vowel"},
      {R"({"clips": {"m": {"music": {"tracks": [{"instrument": "pad", "chords": "Am Qx"}]}}}})",
       "/clips/m/music/tracks/0/chords: not a chord: \"Qx\""},
      {R"({"clips": {"m": {"music": {"bars": 1, "tracks": [{"instrument": "bass", "notes": "A2:3 A2:3"}]}}}})",
       "/clips/m/music/tracks/0/notes: runs 6 beats, longer than the loop's 4"},
      {R"({"clips": {"m": {"music": {"tracks": [{"instrument": "drums"}]}}}})",
       "/clips/m/music/tracks/0: drums need at least one lane"},
      {R"({"clips": {"m": {"music": {"tracks": []}}}})", "/clips/m/music/tracks: expected a non-empty array"},
      {R"({"clips": {"x": {}}})", "/clips/x: missing \"layers\""},
      {R"({"sounds": {}})", "/sounds: unknown key"},
      {R"({"clips": {"x": )", "not valid JSON"},
      {R"({"sampleRate": 1e999})", "number 1e999 is too large"},
      {"{\"clips\": {\"x\": {\"layers\": " + std::string(100000, '[') + std::string(100000, ']') + "}}}",
       "nested more than 256 levels deep"},
  };
  // The limits are worked out from the recipe: two notes of 3 beats make 6, while one bar gives a
  // loop of 4, so that case is refused.
  for (const Case& c : cases) {
    std::string path = WriteRecipe(c.json);
    std::string err;
    // Only the first 80 characters are shown on failure, which keeps the deeply nested case from
    // flooding the log.
    EXPECT_FALSE(Audio::LoadSounds(path, err)) << c.json.substr(0, 80);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test: the message has to open with the file's path.
    EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << err;
    // The fragment may sit anywhere after the path, since parse errors put a position between the
    // file name and the reason.
    EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
  }
  std::string err;
  EXPECT_FALSE(Audio::LoadSounds(::testing::TempDir() + "/no_such_file.json", err));
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

// The bad recipe holds a valid new "beep" of 0.3 s beside a broken "boop". A loader that applied
// clips as it read them could change the first before failing on the second.
TEST_F(AudioTest, ABadFileLeavesTheLoadedSoundsAlone) {
  std::string good = WriteRecipe(R"({"clips": {"beep": {"layers": [{"source": "sine", "duration": 0.1}]}}})");
  std::string err;
  ASSERT_TRUE(Audio::LoadSounds(good, err)) << err;
  AudioClip* beep = AudioClip::Find("beep");
  ASSERT_NE(beep, nullptr);
  // A millisecond of slack leaves room for rounding the duration to whole samples.
  EXPECT_NEAR(beep->length(), 0.1, 0.001);
  std::string bad = WriteRecipe(
      R"({"clips": {"beep": {"layers": [{"source": "sine", "duration": 0.3}]}, "boop": {"layers": [{"source": "x"}]}}})");
  EXPECT_FALSE(Audio::LoadSounds(bad, err));
  // The address is compared, so a rebuilt clip under the same name would not pass.
  EXPECT_EQ(AudioClip::Find("beep"), beep);
  EXPECT_EQ(AudioClip::Find("boop"), nullptr);
}

// Pitch is measured from the samples: upward zero crossings are counted and divided by the clip's
// length in seconds.
TEST_F(AudioTest, RecipesPlayTheirNotes) {
  // The first case gives no frequency and so pins the default of 440 Hz. Named notes follow equal
  // temperament: Bb4 is one semitone above A4, 440 * 2^(1/12) = 466.16.
  struct Case {
    const char* layer;
    double hz;
  } cases[] = {
      {R"({"source": "sine", "duration": 0.5})", 440},
      {R"({"source": "sine", "duration": 0.5, "freq": "A3"})", 220},
      {R"({"source": "square", "duration": 0.5, "freq": "C#5"})", 554.37},
      {R"({"source": "sine", "notes": "A5:0.5"})", 880},
      {R"({"source": "triangle", "notes": "Bb4:0.25 Bb4:0.25"})", 466.16},
      {R"({"source": "sine", "duration": 0.5, "freq": 62.5})", 62.5},
  };
  for (const Case& c : cases) {
    std::string path =
        WriteRecipe(std::string(R"({"sampleRate": 32000, "clips": {"n": {"layers": [)") + c.layer + "]}}}");
    std::string err;
    ASSERT_TRUE(Audio::LoadSounds(path, err)) << err;
    const std::vector<float>& d = AudioClip::Find("n")->data();
    int rises = 0;
    // Each cycle is counted once, even when a sample lands exactly on zero: -0.1, 0, 0.1 gives one
    // rise. A wave that begins at zero gets no count for that first start.
    for (size_t i = 1; i < d.size(); ++i) rises += (d[i - 1] < 0 && d[i] >= 0) ? 1 : 0;
    // One missed crossing in half a second is an error of 2 Hz, which the fixed part covers. At
    // 62.5 Hz the whole allowance is 1.25 + 2 = 3.25 Hz.
    EXPECT_NEAR(rises / AudioClip::Find("n")->length(), c.hz, c.hz * 0.02 + 2) << c.layer;
  }
}
