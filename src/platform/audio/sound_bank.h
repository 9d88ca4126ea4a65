#pragma once
// The game's sounds are written as short recipes in assets/sounds.json, listed at start and
// made after the first frame (Audio::LoadSoundsLater), or all at once by Audio::LoadSounds.
//
//   {"sampleRate": 32000,
//    "clips": {
//      "<name>": {"gain": 0.8, "length": 1.2, "layers": [layer, ...]},   an effect (mono)
//      "<name>": {"gain": 0.8, "music": {...}}                            a music loop (stereo)
//    }}
//
// "gain" is the clip's peak after synthesis (each clip is normalised to it); "length" (seconds)
// cuts or pads an effect, which otherwise ends with its last layer.
//
// Effect layer, every key optional unless marked:
//   source    "noise" | "pink" | "brown" | "sine" | "square" | "saw" | "triangle" | "pulse" |
//             "pluck" (a plucked string) | "voice" (a spoken bark, see below)      required
//   at        start, seconds                     duration  seconds (required, but "notes" and
//                                                          "syllables" give their own)
//   freq      Hz or a note name ("A4", "C#5")    freqEnd   glides there (exponentially) over
//   glide     seconds (default: the duration)    duty      pulse width 0..1
//   vibratoRate Hz, vibratoDepth semitones       unison    voices 1..7, detune  cents apart
//   fmRatio, fmIndex, fmIndexEnd                 a sine modulator at freq × ratio (bells, coins)
//   notes     "C5:0.08 E5:0.08 - :0.05 G5:0.3"   a melody: note:seconds, "-" a rest; the
//             envelope applies to each note
//   filter    {"type": "lowpass"|"highpass"|"bandpass", "cutoff": Hz, "cutoffEnd": Hz, "q": 0.7}
//   envelope  {"attack", "hold", "decay" (time constant), "sustain" 0..1, "release"}: seconds
//   gain      1                                  drive   0..30 soft saturation (gunshots)
//   repeat    times, every  seconds apart        vary    0..1 random pitch/level per repeat
//   voice:    syllables "he:0.18:190>150 _:0.05 go:0.2" (consonant(s) + vowel a/e/i/o/u,
//             seconds, optional pitch Hz or pitch>pitchEnd; "_" a pause), pitch (base Hz),
//             radio (true: the band-limited sound of a field radio)
//
// Music ("music" object): bpm, bars, beatsPerBar (4), reverb (0..1), tracks: [
//   {"instrument": "pad"|"keys"|"bell"|"pluck"|"bass"|"lead"|"drums", "gain", "pan" -1..1,
//    "octave" (chords), "chords": "Am F C G" with "chordBeats" (default one bar) -- block chords,
//    or with "pattern": "0 1 2 1" and "step" (beats) an arpeggio over the chord's notes;
//    "notes": "A2:1 - :1 E2:0.5", default length "step" beats;
//    drums: lanes "kick", "snare", "hat", "openhat", "clap", "tom", one character per "step"
//    (0.25 beats): x hit, X accent, o soft, anything else a rest}]
// A sequence shorter than the loop repeats; tails that ring past the end wrap to the start, so
// the loop is seamless.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::synth {

using Json = nlohmann::json;

// Bad recipe data: the JSON pointer of the value and what is wrong with it.
struct RecipeError {
  std::string pointer;
  std::string what;
};

[[noreturn]] void Fail(const std::string& pointer, const std::string& what);
// Fails on keys that are not in `known` (a typo would otherwise be a silent default).
void CheckKeys(const Json& obj, const std::string& ptr, std::initializer_list<const char*> known);
const Json& RequireObject(const Json& parent, const std::string& ptr, const char* key);
double Num(const Json& obj, const std::string& ptr, const char* key, double def, double lo, double hi);
std::string Str(const Json& obj, const std::string& ptr, const char* key, const std::string& def);
bool Flag(const Json& obj, const std::string& ptr, const char* key, bool def);
// A frequency given in Hz or as a note name.
double Freq(const Json& obj, const std::string& ptr, const char* key, double def);

// Effects render mono into `out`; music renders interleaved stereo.
void RenderEffect(const Json& recipe, const std::string& ptr, int rate, uint64_t seed,
                  std::vector<float>& out);
void RenderMusic(const Json& music, const std::string& ptr, int rate, uint64_t seed, std::vector<float>& out);

}  // namespace engine::synth
