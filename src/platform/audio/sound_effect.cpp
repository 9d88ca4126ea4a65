// Effects: the layers of a recipe (tones, noise, plucks, melodies and voices, each with its
// filter and envelope) rendered and mixed into one mono clip.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/sound_bank.h"
#include "platform/audio/sound_voice.h"
#include "platform/audio/synth_dsp.h"

namespace engine::synth {

namespace {

FilterType ParseFilterType(const std::string& s, const std::string& ptr) {
  if (s == "lowpass") return FilterType::Lowpass;
  if (s == "highpass") return FilterType::Highpass;
  if (s == "bandpass") return FilterType::Bandpass;
  Fail(ptr, "unknown filter \"" + s + "\" (lowpass, highpass, bandpass)");
}

// A type of None marks a layer without a filter; ApplyFilter then leaves the buffer untouched.
struct FilterSettings {
  FilterType type = FilterType::None;
  double cutoff = 1000, cutoffEnd = 1000, q = 0.707;
};

FilterSettings ReadFilter(const Json& layer, const std::string& ptr) {
  FilterSettings f;
  auto it = layer.find("filter");
  if (it == layer.end()) return f;
  std::string p = ptr + "/filter";
  if (!it->is_object()) Fail(p, "expected an object");
  CheckKeys(*it, p, {"type", "cutoff", "cutoffEnd", "q"});
  if (!it->contains("type")) Fail(p, "missing \"type\"");
  f.type = ParseFilterType(Str(*it, p, "type", ""), p + "/type");
  f.cutoff = Freq(*it, p, "cutoff", 1000);
  // Falls back to the cutoff just read, so a filter given only "cutoff" holds still instead of
  // sweeping to 1000 Hz.
  f.cutoffEnd = Freq(*it, p, "cutoffEnd", f.cutoff);
  f.q = Num(*it, p, "q", 0.707, 0.1, 30);
  return f;
}

// Keys left out keep Envelope's own defaults, and a layer with no "envelope" object still has
// those defaults applied to its notes.
Envelope ReadEnvelope(const Json& layer, const std::string& ptr) {
  Envelope e;
  auto it = layer.find("envelope");
  if (it == layer.end()) return e;
  std::string p = ptr + "/envelope";
  if (!it->is_object()) Fail(p, "expected an object");
  CheckKeys(*it, p, {"attack", "hold", "decay", "sustain", "release"});
  e.attack = Num(*it, p, "attack", e.attack, 0, 30);
  e.hold = Num(*it, p, "hold", e.hold, 0, 30);
  e.decay = Num(*it, p, "decay", e.decay, 0, 30);
  e.sustain = Num(*it, p, "sustain", e.sustain, 0, 1);
  e.release = Num(*it, p, "release", e.release, 0, 30);
  return e;
}

// Applies the layer's filter (with its sweep) to `buf` in place.
void ApplyFilter(std::vector<float>& buf, const FilterSettings& f, int rate) {
  if (f.type == FilterType::None || buf.empty()) return;
  Svf svf;
  double n = double(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    // The cutoff moves by equal ratios over the whole buffer: from 4000 to 1000 Hz it passes 2000
    // at the halfway point. It is refreshed every 16 samples, 0.5 ms at 32000 Hz, while svf
    // carries its state across refreshes.
    if (i % 16 == 0) svf.Set(f.cutoff * std::pow(f.cutoffEnd / f.cutoff, double(i) / n), f.q, rate);
    buf[i] = float(svf.Process(buf[i], f.type));
  }
}

// Any name not listed becomes a sine. Noise, plucks and voices never get here, but a new waveform
// added to kSources and not to this list would play as a sine without an error.
Wave ParseWave(const std::string& s) {
  if (s == "square") return Wave::Square;
  if (s == "saw") return Wave::Saw;
  if (s == "triangle") return Wave::Triangle;
  if (s == "pulse") return Wave::Pulse;
  return Wave::Sine;
}

struct NoteEvent {
  double freq;  // 0 = rest
  double dur;
};

// Splits at whitespace, so "C5:0.08 -:0.05 G5:0.3" gives three events, the middle one with
// frequency 0.
std::vector<NoteEvent> ParseMelody(const std::string& text, const std::string& ptr) {
  std::vector<NoteEvent> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    size_t colon = tok.find(':');
    if (colon == std::string::npos) Fail(ptr, "note \"" + tok + "\" needs a length in seconds (C5:0.1)");
    std::string name = tok.substr(0, colon);
    char* end = nullptr;
    double dur = std::strtod(tok.c_str() + colon + 1, &end);
    // The number must run to the end of the token, so "C5:0.1s" is refused; an empty length parses
    // as 0 and is refused too.
    if (!end || *end || dur <= 0 || dur > 10) Fail(ptr, "bad length in note \"" + tok + "\"");
    double midi = 0;
    if (name != "-" && !ParseNote(name, midi)) Fail(ptr, "not a note name: \"" + name + "\"");
    out.push_back({name == "-" ? 0.0 : MidiToHz(midi), dur});
  }
  if (out.empty()) Fail(ptr, "no notes");
  return out;
}

struct ToneSettings {
  std::string source;
  double freq, freqEnd, glide, duty, vibRate, vibDepth, fmRatio, fmIndex, fmIndexEnd, detune;
  int unison;
};

// One tonal or noise note of `dur` seconds, before its envelope.
void RenderRaw(const ToneSettings& s, double freqMul, double dur, int rate, Noise& rng,
               std::vector<float>& buf) {
  size_t n = size_t(dur * rate);
  buf.assign(n, 0.0f);
  if (s.source == "noise" || s.source == "pink" || s.source == "brown") {
    for (size_t i = 0; i < n; ++i)
      buf[i] = float(s.source == "noise" ? rng.White() : s.source == "pink" ? rng.Pink() : rng.Brown());
    return;
  }
  if (s.source == "pluck") {
    // A plucked string: a burst of noise circulating in a delay line one period long, softened
    // a little on every pass.
    size_t period = std::max<size_t>(2, size_t(rate / (s.freq * freqMul)));
    // The line holds a whole number of samples, 72 for 440 Hz at 32000. Glide, vibrato and FM
    // settings have no effect on this source.
    std::vector<double> line(period);
    for (double& v : line) v = rng.White();
    for (size_t i = 0; i < n; ++i) {
      size_t j = i % period;
      double out = line[j];
      // Averaging with the next sample dulls the high harmonics first, and 0.996 makes the whole
      // string die away.
      line[j] = 0.996 * 0.5 * (line[j] + line[(j + 1) % period]);
      buf[i] = float(out);
    }
    return;
  }
  std::vector<Osc> osc(size_t(s.unison));
  for (size_t u = 0; u < osc.size(); ++u) {
    osc[u].wave = ParseWave(s.source);
    osc[u].duty = s.duty;
    osc[u].phase = rng.Uniform();
  }
  double modPhase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    // Runs from 0 to 1 over the glide and then stays at 1. From 800 to 200 Hz in 0.2 s, the pitch
    // is 400 Hz after 0.1 s. A glide of 0 plays freqEnd from the first sample.
    double g = s.glide > 0 ? std::min(1.0, t / s.glide) : 1.0;
    double f = s.freq * std::pow(s.freqEnd / s.freq, g) * freqMul;
    if (s.vibDepth > 0) f *= std::pow(2.0, s.vibDepth * std::sin(2 * kPi * s.vibRate * t) / 12.0);
    double x = 0;
    // FM replaces the unison stack: only osc[0] sounds, as a sine whatever the waveform, so duty,
    // unison and detune do nothing here.
    if (s.fmIndex > 0 || s.fmIndexEnd > 0) {
      double idx = s.fmIndex + (s.fmIndexEnd - s.fmIndex) * (t / dur);
      // Phases are accumulated sample by sample, so a changing f bends the pitch without a jump.
      // They count cycles, which is why the index, in radians, is divided by 2 pi below.
      modPhase = std::fmod(modPhase + f * s.fmRatio / rate, 1.0);
      osc[0].phase = std::fmod(osc[0].phase + f / rate, 1.0);
      x = SinCycle(osc[0].phase + idx * SinCycle(modPhase) / (2 * kPi));
    } else {
      for (size_t u = 0; u < osc.size(); ++u) {
        // Three voices with a detune of 12 sit at -6, 0 and +6 cents. A single voice is handled
        // apart because size() - 1 would be a zero divisor.
        double cents = osc.size() == 1 ? 0 : s.detune * (double(u) / double(osc.size() - 1) - 0.5);
        x += osc[u].Step(f * std::pow(2.0, cents / 1200.0), rate);
      }
      // Voices at unrelated phases add in power, so the square root keeps the level roughly even
      // as voices are added.
      x /= std::sqrt(double(osc.size()));
    }
    buf[i] = float(x);
  }
}

// Reads and checks all settings first, then renders each repeat into its own buffer and adds it to
// `out`, which grows as needed. Per repeat the order is notes with envelopes, filter, drive, mix.
void RenderLayer(const Json& layer, const std::string& ptr, int rate, Noise& rng, std::vector<float>& out) {
  if (!layer.is_object()) Fail(ptr, "expected an object");
  CheckKeys(layer, ptr,
            {"source",      "at",           "duration", "freq",   "freqEnd", "glide",   "duty",
             "vibratoRate", "vibratoDepth", "unison",   "detune", "fmRatio", "fmIndex", "fmIndexEnd",
             "notes",       "filter",       "envelope", "gain",   "drive",   "repeat",  "every",
             "vary",        "syllables",    "pitch",    "radio"});
  if (!layer.contains("source")) Fail(ptr, "missing \"source\"");
  ToneSettings s;
  s.source = Str(layer, ptr, "source", "");
  static const char* kSources[] = {"noise", "pink",     "brown", "sine",  "square",
                                   "saw",   "triangle", "pulse", "pluck", "voice"};
  if (std::find_if(std::begin(kSources), std::end(kSources), [&](const char* k) { return s.source == k; }) ==
      std::end(kSources))
    Fail(ptr + "/source", "unknown source \"" + s.source +
                              "\" (noise, pink, brown, sine, square, saw, triangle, pulse, pluck, voice)");
  double at = Num(layer, ptr, "at", 0, 0, 60);
  s.freq = Freq(layer, ptr, "freq", 440);
  s.freqEnd = Freq(layer, ptr, "freqEnd", s.freq);
  s.duty = Num(layer, ptr, "duty", 0.5, 0.05, 0.95);
  s.vibRate = Num(layer, ptr, "vibratoRate", 5, 0, 50);
  s.vibDepth = Num(layer, ptr, "vibratoDepth", 0, 0, 12);
  s.unison = int(Num(layer, ptr, "unison", 1, 1, 7));
  s.detune = Num(layer, ptr, "detune", 12, 0, 100);
  s.fmRatio = Num(layer, ptr, "fmRatio", 1, 0.01, 32);
  s.fmIndex = Num(layer, ptr, "fmIndex", 0, 0, 50);
  s.fmIndexEnd = Num(layer, ptr, "fmIndexEnd", s.fmIndex, 0, 50);
  FilterSettings filter = ReadFilter(layer, ptr);
  Envelope env = ReadEnvelope(layer, ptr);
  double gain = Num(layer, ptr, "gain", 1, 0, 10);
  double drive = Num(layer, ptr, "drive", 0, 0, 30);
  int repeat = int(Num(layer, ptr, "repeat", 1, 1, 64));
  double every = Num(layer, ptr, "every", 0.1, 0, 30);
  double vary = Num(layer, ptr, "vary", 0, 0, 1);

  std::vector<NoteEvent> melody;
  std::vector<Syllable> syllables;
  bool radio = Flag(layer, ptr, "radio", false);
  double duration;
  bool tune = layer.contains("notes") && s.source != "voice";  // a melody: every note its own pitch
  if (s.source == "voice") {
    if (!layer.contains("syllables")) Fail(ptr, "a voice needs \"syllables\"");
    syllables = ParseSyllables(Str(layer, ptr, "syllables", ""), ptr + "/syllables",
                               Num(layer, ptr, "pitch", 130, 40, 1000));
    // The syllables set the length, as the notes do below; a "duration" key has no say in either
    // case.
    duration = 0;
    for (auto& x : syllables) duration += x.dur;
  } else if (layer.contains("notes")) {
    melody = ParseMelody(Str(layer, ptr, "notes", ""), ptr + "/notes");
    duration = 0;
    for (auto& x : melody) duration += x.dur;
  } else {
    if (!layer.contains("duration")) Fail(ptr, "missing \"duration\"");
    duration = Num(layer, ptr, "duration", 0.1, 0.001, 60);
    // A plain tone becomes a one-note melody, so the same loop renders both. Its freqEnd is left
    // alone there, which lets it glide.
    melody.push_back({s.freq, duration});
  }
  s.glide = tune ? 0 : Num(layer, ptr, "glide", duration, 0, 60);

  std::vector<float> note, buf;
  for (int r = 0; r < repeat; ++r) {
    // At vary 1 a repeat's pitch shifts by up to 6 percent either way and its level drops by up to
    // 40 percent. Both numbers are drawn even when vary is 0, so setting it does not shift the
    // random sequence for what follows.
    double pitchMul = 1 + vary * (rng.Uniform() - 0.5) * 0.12;
    double gainMul = 1 - vary * rng.Uniform() * 0.4;
    // The extra sample keeps the buffer from being empty when the duration is shorter than one
    // sample.
    buf.assign(size_t(duration * rate) + 1, 0.0f);
    if (s.source == "voice") {
      std::vector<Syllable> sy = syllables;
      // Scales a fresh copy, so the variation of one repeat does not build up in the next.
      for (auto& x : sy) x.pitch *= pitchMul, x.pitchEnd *= pitchMul;
      RenderVoice(sy, rate, rng, radio, note);
      MixInto(buf, note, 0, 1.0, false);
    } else {
      double t = 0;
      for (const NoteEvent& ev : melody) {
        if (ev.freq > 0) {
          ToneSettings ns = s;
          if (tune) ns.freqEnd = ns.freq = ev.freq;
          RenderRaw(ns, pitchMul, ev.dur, rate, rng, note);
          // The envelope restarts on each note, while the filter and drive below work on the whole
          // repeat. Voices skip it.
          for (size_t i = 0; i < note.size(); ++i) note[i] *= float(env.At(double(i) / rate, ev.dur));
          MixInto(buf, note, long(t * rate), 1.0, false);
        }
        t += ev.dur;
      }
    }
    ApplyFilter(buf, filter, rate);
    if (drive > 0) {
      // Dividing by tanh(drive) keeps full scale at full scale while lifting quiet parts: with
      // drive 10, an input of 0.1 comes out near 0.76.
      double norm = std::tanh(drive);
      for (float& v : buf) v = float(std::tanh(v * drive) / norm);
    }
    // With at 0.5, every 0.1 and a rate of 32000, the third repeat starts at sample 22400. Repeats
    // closer together than their length overlap and add up.
    long start = long(std::lround((at + r * every) * rate));
    if (out.size() < size_t(start) + buf.size()) out.resize(size_t(start) + buf.size(), 0.0f);
    MixInto(out, buf, start, gain * gainMul, false);
  }
}

}  // namespace

// One Noise serves all layers in order, so the same recipe and seed give the same samples, but
// editing a layer can change the noise in later ones. Made clips are cached by recipe, so changing
// the output of this code, even just the order of random draws, needs a new kSynthVersion.
void RenderEffect(const Json& recipe, const std::string& ptr, int rate, uint64_t seed,
                  std::vector<float>& out) {
  Noise rng(seed);
  auto it = recipe.find("layers");
  if (it == recipe.end()) Fail(ptr, "missing \"layers\" (or \"music\")");
  if (!it->is_array() || it->empty()) Fail(ptr + "/layers", "expected a non-empty array of layers");
  out.clear();
  for (size_t i = 0; i < it->size(); ++i)
    RenderLayer((*it)[i], ptr + "/layers/" + std::to_string(i), rate, rng, out);
  // Cuts or pads with silence before the fade, so the fade lands on the final end of the clip.
  if (recipe.contains("length")) out.resize(size_t(Num(recipe, ptr, "length", 1, 0.001, 60) * rate), 0.0f);
  // A few milliseconds of fade keep a cut tail from clicking.
  size_t fade = std::min(out.size(), size_t(rate / 200));
  // Works back from the last sample, which becomes exactly 0. At 32000 Hz the fade covers 160
  // samples, or the whole clip if that is shorter.
  for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
}

}  // namespace engine::synth
