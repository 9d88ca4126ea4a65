// Voice barks: syllables through glided vowel resonances, with noise for the consonants.
#include "platform/audio/sound_voice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/audio/sound_bank.h"
#include "platform/audio/synth_dsp.h"

namespace engine::synth {
namespace {

// Resonance centres in Hz, used directly as the cutoffs of RenderVoice's three bandpass filters.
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

}  // namespace

// Splits on blanks, then on colons. "ka:0.2:120>90" becomes consonant k, vowel a, 0.2 s, gliding
// from 120 to 90 Hz; "_:0.1" leaves the vowel at 0 and so becomes a pause.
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
      // Just the first letter shapes the onset: "stra" sounds the same as "sa".
      if (letters.size() > 1) s.consonant = letters[0];
    }
    char* end = nullptr;
    s.dur = std::strtod(parts[1].c_str(), &end);
    // `*end` rejects trailing text such as "0.2x", and an empty length converts to 0 and fails as
    // well. RenderVoice divides by the length, so zero must not get through.
    if (!end || *end || s.dur <= 0 || s.dur > 5) Fail(ptr, "bad length in syllable \"" + tok + "\"");
    // The base pitch stands when no third part is given; the 40 to 1000 check below covers only
    // pitches written in the text.
    s.pitch = s.pitchEnd = basePitch;
    if (parts.size() == 3) {
      std::string p = parts[2];
      size_t gt = p.find('>');
      s.pitch = std::strtod(p.substr(0, gt).c_str(), &end);
      // Without '>' the pitch stays flat. Text that is no number converts to 0, which the range
      // check then refuses; RenderVoice needs a start pitch above zero for its ratio.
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
  // Zero-filled, so pauses need no writing. Two syllables of 0.25 s at 44100 Hz give 22051
  // samples.
  buf.assign(size_t(total * rate) + 1, 0.0f);
  Svf f[3];
  Svf cons;
  Osc glottal;
  glottal.wave = Wave::Saw;
  // The first syllable glides in from "a". A pause leaves `prev` alone, so the next syllable
  // glides from the last vowel sounded.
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
    // Keeps the onset from swallowing a short syllable: 0.1 s gives 0.035 s of consonant, and from
    // 0.2 s upward it stays at 0.07 s.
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
      // The glide ends at 40% of the syllable, then the vowel holds: in 0.2 s it arrives after
      // 0.08 s.
      double k = std::min(1.0, t / (s.dur * 0.4));
      Formants cur{prev.f1 + (target.f1 - prev.f1) * k, prev.f2 + (target.f2 - prev.f2) * k,
                   prev.f3 + (target.f3 - prev.f3) * k};
      bool inCons = c && t < consLen;
      if (inCons && voicedOnset) cur = {300, 1300, 2500};
      // Coefficients are refreshed every eighth sample to save work; sample 0 qualifies, so a
      // syllable never starts on the previous one's settings. Dividing the centre by a fixed width
      // sets Q so that the bandwidth stays constant, 90 Hz for the first resonance.
      if (i % 8 == 0) {
        f[0].Set(cur.f1, cur.f1 / 90.0, rate);
        f[1].Set(cur.f2, cur.f2 / 110.0, rate);
        f[2].Set(cur.f3, cur.f3 / 160.0, rate);
      }
      // Leaky random walk: it wanders slowly, is pulled back to zero, and carries on across
      // syllables.
      drift = drift * 0.999 + rng.White() * 0.001;
      // Glides by ratio, so equal times cover equal musical intervals: from 100 to 200 Hz the
      // midpoint is about 141 Hz. The next line adds a quarter-semitone vibrato at 5.5 Hz and the
      // drift.
      double p = s.pitch * std::pow(s.pitchEnd / s.pitch, t / s.dur);
      p *= std::pow(2.0, (0.25 * std::sin(2 * kPi * 5.5 * t) + drift * 4) / 12.0);
      double voiced = glottal.Step(p, rate) + rng.White() * 0.15;
      // Drawn even when the voiced branch ignores it. Making it conditional would shift the later
      // draws from `rng` and change the sound a given seed produces.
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
        // Silence for 20 ms, a burst up to 40 ms, then silence until the onset ends. The filter
        // keeps running meanwhile, so the burst starts from a settled state.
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
  // Cuts lows and highs first, then tanh overdrives what is left and holds it within -1 to 1.
  // Without `radio` the samples are left unlimited.
  if (radio) {
    Svf hp, lp;
    hp.Set(350, 0.7, rate);
    lp.Set(3200, 0.9, rate);
    for (float& v : buf)
      v = float(std::tanh(2.5 * lp.Process(hp.Process(v, FilterType::Highpass), FilterType::Lowpass)));
  }
}

}  // namespace engine::synth
