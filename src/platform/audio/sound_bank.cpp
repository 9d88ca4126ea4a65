// Reading sounds.json and synthesising its effects. Music loops are in sound_music.cpp.
#include "platform/audio/sound_bank.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/synth_dsp.h"
#include "platform/core/log.h"
#include "platform/core/json_read.h"
#include "platform/core/startup_times.h"

namespace engine::synth {

void Fail(const std::string& pointer, const std::string& what) { throw RecipeError{pointer, what}; }

void CheckKeys(const Json& obj, const std::string& ptr, std::initializer_list<const char*> known) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Fail(ptr + "/" + it.key(), "unknown key \"" + it.key() + "\"");
  }
}

const Json& RequireObject(const Json& parent, const std::string& ptr, const char* key) {
  auto it = parent.find(key);
  if (it == parent.end()) Fail(ptr, std::string("missing \"") + key + "\"");
  if (!it->is_object()) Fail(ptr + "/" + key, "expected an object");
  return *it;
}

double Num(const Json& obj, const std::string& ptr, const char* key, double def, double lo, double hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) Fail(ptr + "/" + key, "expected a number");
  double v = it->get<double>();
  if (!(v >= lo && v <= hi)) {
    std::ostringstream os;
    os << "must be from " << lo << " to " << hi << " (is " << v << ")";
    Fail(ptr + "/" + key, os.str());
  }
  return v;
}

std::string Str(const Json& obj, const std::string& ptr, const char* key, const std::string& def) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_string()) Fail(ptr + "/" + key, "expected a string");
  return it->get<std::string>();
}

bool Flag(const Json& obj, const std::string& ptr, const char* key, bool def) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_boolean()) Fail(ptr + "/" + key, "expected true or false");
  return it->get<bool>();
}

double Freq(const Json& obj, const std::string& ptr, const char* key, double def) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (it->is_string()) {
    double midi;
    if (!ParseNote(it->get<std::string>(), midi))
      Fail(ptr + "/" + key, "not a note name: \"" + it->get<std::string>() + "\"");
    return MidiToHz(midi);
  }
  return Num(obj, ptr, key, def, 1, 20000);
}

namespace {

FilterType ParseFilterType(const std::string& s, const std::string& ptr) {
  if (s == "lowpass") return FilterType::Lowpass;
  if (s == "highpass") return FilterType::Highpass;
  if (s == "bandpass") return FilterType::Bandpass;
  Fail(ptr, "unknown filter \"" + s + "\" (lowpass, highpass, bandpass)");
}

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
  f.cutoffEnd = Freq(*it, p, "cutoffEnd", f.cutoff);
  f.q = Num(*it, p, "q", 0.707, 0.1, 30);
  return f;
}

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
    if (i % 16 == 0) svf.Set(f.cutoff * std::pow(f.cutoffEnd / f.cutoff, double(i) / n), f.q, rate);
    buf[i] = float(svf.Process(buf[i], f.type));
  }
}

// ----- voice barks --------------------------------------------------------------------------

struct Formants {
  double f1, f2, f3;
};
Formants VowelFormants(char v) {
  switch (v) {
    case 'a':
      return {750, 1200, 2600};
    case 'e':
      return {480, 1850, 2550};
    case 'i':
      return {300, 2250, 3000};
    case 'o':
      return {480, 850, 2500};
    default:
      return {340, 750, 2400};  // u
  }
}

struct Syllable {
  char consonant = 0;
  char vowel = 0;  // 0 = a pause
  double dur = 0.15, pitch = 0, pitchEnd = 0;
};

std::vector<Syllable> ParseSyllables(const std::string& text, const std::string& ptr, double basePitch) {
  std::vector<Syllable> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    Syllable s;
    std::vector<std::string> parts;
    std::stringstream ts(tok);
    for (std::string p; std::getline(ts, p, ':');) parts.push_back(p);
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty())
      Fail(ptr, "bad syllable \"" + tok + "\" (letters:seconds[:pitch[>pitchEnd]])");
    const std::string& letters = parts[0];
    if (letters != "_") {
      char v = letters.back();
      if (std::string("aeiou").find(v) == std::string::npos)
        Fail(ptr, "syllable \"" + tok + "\" must end in a vowel (a, e, i, o, u)");
      s.vowel = v;
      if (letters.size() > 1) s.consonant = letters[0];
    }
    char* end = nullptr;
    s.dur = std::strtod(parts[1].c_str(), &end);
    if (!end || *end || s.dur <= 0 || s.dur > 5) Fail(ptr, "bad length in syllable \"" + tok + "\"");
    s.pitch = s.pitchEnd = basePitch;
    if (parts.size() == 3) {
      std::string p = parts[2];
      size_t gt = p.find('>');
      s.pitch = std::strtod(p.substr(0, gt).c_str(), &end);
      s.pitchEnd = gt == std::string::npos ? s.pitch : std::strtod(p.substr(gt + 1).c_str(), nullptr);
      if (s.pitch < 40 || s.pitch > 1000 || s.pitchEnd < 40 || s.pitchEnd > 1000)
        Fail(ptr, "pitch in syllable \"" + tok + "\" must be 40 to 1000 Hz");
    }
    out.push_back(s);
  }
  if (out.empty()) Fail(ptr, "no syllables");
  return out;
}

// A bark: a buzzing glottal source through three vowel resonances that glide from syllable to
// syllable, with noise for the consonants. Played short and band-limited it reads as a
// shouted word from a soldier, without words the player would need to understand.
void RenderVoice(const std::vector<Syllable>& syl, int rate, Noise& rng, bool radio,
                 std::vector<float>& buf) {
  double total = 0;
  for (const Syllable& s : syl) total += s.dur;
  buf.assign(size_t(total * rate) + 1, 0.0f);
  Svf f[3];
  Svf cons;
  Osc glottal;
  glottal.wave = Wave::Saw;
  Formants prev = VowelFormants('a');
  size_t at = 0;
  double drift = 0;
  for (const Syllable& s : syl) {
    size_t n = size_t(s.dur * rate);
    if (!s.vowel) {
      at += n;
      continue;
    }
    Formants target = VowelFormants(s.vowel);
    double consLen = 0;
    char c = s.consonant;
    if (c) consLen = std::min(0.07, s.dur * 0.35);
    bool voicedOnset = c && std::string("dgbmnlrwyvz").find(c) != std::string::npos;
    bool stop = c && std::string("tkp").find(c) != std::string::npos;
    double consFreq = c == 's'   ? 5500
                      : c == 'f' ? 3000
                      : c == 't' ? 4000
                      : c == 'k' ? 2000
                      : c == 'p' ? 900
                                 : 1500;
    cons.Set(consFreq, c == 's' ? 2.5 : 1.0, rate);
    for (size_t i = 0; i < n && at + i < buf.size(); ++i) {
      double t = double(i) / rate;
      double k = std::min(1.0, t / (s.dur * 0.4));
      Formants cur{prev.f1 + (target.f1 - prev.f1) * k, prev.f2 + (target.f2 - prev.f2) * k,
                   prev.f3 + (target.f3 - prev.f3) * k};
      bool inCons = c && t < consLen;
      if (inCons && voicedOnset) cur = {300, 1300, 2500};
      if (i % 8 == 0) {
        f[0].Set(cur.f1, cur.f1 / 90.0, rate);
        f[1].Set(cur.f2, cur.f2 / 110.0, rate);
        f[2].Set(cur.f3, cur.f3 / 160.0, rate);
      }
      drift = drift * 0.999 + rng.White() * 0.001;
      double p = s.pitch * std::pow(s.pitchEnd / s.pitch, t / s.dur);
      p *= std::pow(2.0, (0.25 * std::sin(2 * kPi * 5.5 * t) + drift * 4) / 12.0);
      double voiced = glottal.Step(p, rate) + rng.White() * 0.15;
      double breath = rng.White();
      double amp = Envelope{0.015, 0, 0, 0, 0.05}.At(t, s.dur);
      double x;
      if (inCons && !voicedOnset) {
        // Unvoiced onset: a hiss, a puff of breath or a short burst after a closure.
        double u =
            c == 'h'
                ? (f[0].Process(breath, FilterType::Bandpass) + f[1].Process(breath, FilterType::Bandpass)) *
                      0.7
                : cons.Process(breath, FilterType::Bandpass) * 0.5;
        if (stop) u *= (t > 0.02 && t < 0.04) ? 1.5 : 0.0;
        x = u;
      } else {
        double onset = inCons ? 0.6 : 1.0;
        x = (f[0].Process(voiced, FilterType::Bandpass) + 0.6 * f[1].Process(voiced, FilterType::Bandpass) +
             0.3 * f[2].Process(voiced, FilterType::Bandpass)) *
            onset * amp;
      }
      buf[at + i] += float(x);
    }
    prev = target;
    at += n;
  }
  if (radio) {
    Svf hp, lp;
    hp.Set(350, 0.7, rate);
    lp.Set(3200, 0.9, rate);
    for (float& v : buf)
      v = float(std::tanh(2.5 * lp.Process(hp.Process(v, FilterType::Highpass), FilterType::Lowpass)));
  }
}

// ----- effect layers ------------------------------------------------------------------------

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
    std::vector<double> line(period);
    for (double& v : line) v = rng.White();
    for (size_t i = 0; i < n; ++i) {
      size_t j = i % period;
      double out = line[j];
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
    double g = s.glide > 0 ? std::min(1.0, t / s.glide) : 1.0;
    double f = s.freq * std::pow(s.freqEnd / s.freq, g) * freqMul;
    if (s.vibDepth > 0) f *= std::pow(2.0, s.vibDepth * std::sin(2 * kPi * s.vibRate * t) / 12.0);
    double x = 0;
    if (s.fmIndex > 0 || s.fmIndexEnd > 0) {
      double idx = s.fmIndex + (s.fmIndexEnd - s.fmIndex) * (t / dur);
      modPhase = std::fmod(modPhase + f * s.fmRatio / rate, 1.0);
      osc[0].phase = std::fmod(osc[0].phase + f / rate, 1.0);
      x = SinCycle(osc[0].phase + idx * SinCycle(modPhase) / (2 * kPi));
    } else {
      for (size_t u = 0; u < osc.size(); ++u) {
        double cents = osc.size() == 1 ? 0 : s.detune * (double(u) / double(osc.size() - 1) - 0.5);
        x += osc[u].Step(f * std::pow(2.0, cents / 1200.0), rate);
      }
      x /= std::sqrt(double(osc.size()));
    }
    buf[i] = float(x);
  }
}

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
    duration = 0;
    for (auto& x : syllables) duration += x.dur;
  } else if (layer.contains("notes")) {
    melody = ParseMelody(Str(layer, ptr, "notes", ""), ptr + "/notes");
    duration = 0;
    for (auto& x : melody) duration += x.dur;
  } else {
    if (!layer.contains("duration")) Fail(ptr, "missing \"duration\"");
    duration = Num(layer, ptr, "duration", 0.1, 0.001, 60);
    melody.push_back({s.freq, duration});
  }
  s.glide = tune ? 0 : Num(layer, ptr, "glide", duration, 0, 60);

  std::vector<float> note, buf;
  for (int r = 0; r < repeat; ++r) {
    double pitchMul = 1 + vary * (rng.Uniform() - 0.5) * 0.12;
    double gainMul = 1 - vary * rng.Uniform() * 0.4;
    buf.assign(size_t(duration * rate) + 1, 0.0f);
    if (s.source == "voice") {
      std::vector<Syllable> sy = syllables;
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
          for (size_t i = 0; i < note.size(); ++i) note[i] *= float(env.At(double(i) / rate, ev.dur));
          MixInto(buf, note, long(t * rate), 1.0, false);
        }
        t += ev.dur;
      }
    }
    ApplyFilter(buf, filter, rate);
    if (drive > 0) {
      double norm = std::tanh(drive);
      for (float& v : buf) v = float(std::tanh(v * drive) / norm);
    }
    long start = long(std::lround((at + r * every) * rate));
    if (out.size() < size_t(start) + buf.size()) out.resize(size_t(start) + buf.size(), 0.0f);
    MixInto(out, buf, start, gain * gainMul, false);
  }
}

void Normalise(std::vector<float>& buf, double peak) {
  float m = 0;
  for (float v : buf) m = std::max(m, std::fabs(v));
  if (m < 1e-9f) return;
  float k = float(peak / m);
  for (float& v : buf) v *= k;
}

// ----- the cache of made sounds ---------------------------------------------------------------
//
// Making every sound takes most of a second of processor time, most of it the music. A made
// clip is kept in the user's cache folder under a hash of everything that decides its samples
// (its recipe, its name, the sample rate and this code's version), so later starts only read
// it back. A file is written to a temporary name and renamed, so a crash never leaves half of
// one; a file that does not read back whole is made again.
namespace sound_cache {

// Samples are kept as 16-bit integers, as the sound device plays them: half the size of floats
// and no audible difference (made sounds peak at 1).
constexpr uint32_t kMagic = 0x4b4d5332;  // "KMS2"; "KMS1" files held floats and are made again
constexpr uint64_t kSynthVersion = 1;    // bump when the synthesis changes what it makes

int16_t ToStored(float v) { return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }
float FromStored(int16_t v) { return float(v) / 32767.f; }

uint64_t Hash(const std::string& text, uint64_t h = 1469598103934665603ull) {
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  return h;
}

// The cache folder, and in `base` the folder it lives in, which must already exist: only the
// game's own folders are made, so a HOME that does not exist stays that way.
std::string Folder(std::string* base = nullptr) {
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

}  // namespace sound_cache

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

void RenderEffect(const Json& recipe, const std::string& ptr, int rate, uint64_t seed,
                  std::vector<float>& out) {
  Noise rng(seed);
  auto it = recipe.find("layers");
  if (it == recipe.end()) Fail(ptr, "missing \"layers\" (or \"music\")");
  if (!it->is_array() || it->empty()) Fail(ptr + "/layers", "expected a non-empty array of layers");
  out.clear();
  for (size_t i = 0; i < it->size(); ++i)
    RenderLayer((*it)[i], ptr + "/layers/" + std::to_string(i), rate, rng, out);
  if (recipe.contains("length")) out.resize(size_t(Num(recipe, ptr, "length", 1, 0.001, 60) * rate), 0.0f);
  // A few milliseconds of fade keep a cut tail from clicking.
  size_t fade = std::min(out.size(), size_t(rate / 200));
  for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
}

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
