/*
 * Does the per-sample arithmetic beneath the rendered sounds, and turns note and chord text into
 * MIDI numbers. Oscillators and filters carry state from one call to the next, so each voice needs
 * its own and must step through its samples in order. A filter's coefficients are set separately
 * from its running, which lets a caller move the cutoff in the middle of a sound. Finished buffers
 * are then added into a longer one, either clipped at its ends or wrapped round.
 */
#include "platform/audio/synth_dsp.h"

#include <algorithm>
#include <cctype>

namespace engine::synth {
namespace {
// PolyBLEP residual: rounds off the step of a saw or square inside one sample of the wrap, which
// removes most of the aliasing that makes naive waveforms sound harsh at high notes.
double PolyBlep(double t, double dt) {
  // Just after the wrap the residual runs from -1 to 0, and just before it from 0 to 1. A saw at t
  // = 0 thus gives -1 + 1 = 0, the middle of its jump. With dt = 0 neither branch is taken, so
  // nothing is divided by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
constexpr int kSinTable = 4096;
const std::vector<double>& SinTable() {
  static const std::vector<double> t = [] {
    // The extra entry closes the cycle, so that SinCycle can read the entry after number 4095 when
    // it interpolates.
    std::vector<double> v(kSinTable + 1);
    for (int i = 0; i <= kSinTable; ++i) v[size_t(i)] = std::sin(2.0 * kPi * i / kSinTable);
    return v;
  }();
  return t;
}
}  // namespace

double SinCycle(double phase) {
  static const std::vector<double>& t = SinTable();
  // floor() also brings negative phases into the cycle: -0.25 becomes 0.75, which is position
  // 3072.
  double x = (phase - std::floor(phase)) * kSinTable;
  int i = int(x);
  double f = x - i;
  return t[size_t(i)] + (t[size_t(i) + 1] - t[size_t(i)]) * f;
}

double Osc::Step(double freq, double rate) {
  // The cap keeps the frequency below half the sample rate, and the step small enough for the
  // single subtraction at the end to wrap the phase.
  double dt = std::clamp(freq / rate, 0.0, 0.49);
  double t = phase;
  double out = 0;
  switch (wave) {
    case Wave::Sine:
      out = SinCycle(t);
      break;
    case Wave::Saw:
      out = 2.0 * t - 1.0 - PolyBlep(t, dt);
      break;
    case Wave::Square:
    case Wave::Pulse: {
      double d = wave == Wave::Square ? 0.5 : std::clamp(duty, 0.05, 0.95);
      // t2 is the phase measured from the falling edge at d, so the same residual, with its sign
      // turned, smooths that edge as well. With a duty of 0.35, t = 0.4 gives t2 = 0.05.
      double t2 = t + 1.0 - d;
      if (t2 >= 1.0) t2 -= 1.0;
      out = (t < d ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(t2, dt);
      break;
    }
    case Wave::Triangle: {
      // A leaky integral of the band-limited square keeps the triangle clean too.
      double t2 = t < 0.5 ? t + 0.5 : t - 0.5;
      double sq = (t < 0.5 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(t2, dt);
      // Scaling by dt makes the height independent of pitch: half a cycle at +1 adds 4 * 0.5 = 2,
      // the full swing from -1 to 1. The leak lets the offset from starting at 0 fade over some 20
      // cycles.
      tri_ = dt * sq * 4.0 + (1.0 - dt * 0.05) * tri_;
      out = tri_;
      break;
    }
  }
  phase += dt;
  if (phase >= 1.0) phase -= 1.0;
  return out;
}

void Svf::Set(double cutoff, double q, double rate) {
  // tan() shoots up toward half the sample rate, so the cutoff stops at 0.45 of the rate, 14400 Hz
  // at 32000. The filter's memory is left alone, so a new cutoff does not restart the sound.
  cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
  double g = std::tan(kPi * cutoff / rate);
  k_ = 1.0 / std::max(q, 0.05);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

// v1 is the band-pass and v2 the low-pass signal; the high-pass is what remains of the input
// without them. The state moves on whichever type is asked for.
double Svf::Process(double x, FilterType type) {
  double v3 = x - ic2_;
  double v1 = a1_ * ic1_ + a2_ * v3;
  double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  switch (type) {
    case FilterType::Lowpass:
      return v2;
    case FilterType::Highpass:
      return x - k_ * v1 - v2;
    case FilterType::Bandpass:
      return v1 * k_;  // unity gain at the centre
    case FilterType::None:
      break;
  }
  return x;
}

// Depends only on t, so it can be asked for times in any order. With decay at 0 the level stays at
// 1 and `sustain` has no effect.
double Envelope::At(double t, double duration) const {
  if (t < 0 || t >= duration) return 0;
  double v;
  if (attack > 0 && t < attack) {
    v = t / attack;
  } else if (t < attack + hold) {
    v = 1;
  } else if (decay > 0) {
    v = sustain + (1.0 - sustain) * std::exp(-(t - attack - hold) / decay);
  } else {
    v = 1;
  }
  double left = duration - t;
  // The release scales whatever level the earlier stages gave, so in a short sound it can overlap
  // the attack.
  if (release > 0 && left < release) v *= left / release;
  return v;
}

bool ParseNote(const std::string& s, double& midi) {
  if (s.empty()) return false;
  if (std::isdigit(static_cast<unsigned char>(s[0]))) {
    char* end = nullptr;
    midi = std::strtod(s.c_str(), &end);
    return end && *end == 0;
  }
  // Semitones above C, because octave numbers change at C: A4 is (4 + 1) * 12 + 9 = 69.
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char c = char(std::toupper(static_cast<unsigned char>(s[0])));
  if (c < 'A' || c > 'G') return false;
  int semi = kSemis[c - 'A'];
  size_t i = 1;
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) semi += s[i++] == '#' ? 1 : -1;
  // The octave is required: "A" alone is refused. Accidentals add up before it, so "Bb3" is 48 +
  // 11 - 1 = 58.
  if (i >= s.size()) return false;
  char* end = nullptr;
  long octave = std::strtol(s.c_str() + i, &end, 10);
  if (!end || *end != 0 || octave < -1 || octave > 9) return false;
  midi = double((octave + 1) * 12 + semi);
  return true;
}

// The letter and its accidentals form the root, and the rest must match a quality exactly.
// "Bbmaj7" at octave 3 gives 58, 62, 65, 69. On failure `midi` keeps its old contents.
bool ParseChord(const std::string& s, int octave, std::vector<double>& midi) {
  if (s.empty()) return false;
  size_t i = 1;
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) ++i;
  double root;
  if (!ParseNote(s.substr(0, i) + std::to_string(octave), root)) return false;
  std::string q = s.substr(i);
  static const struct {
    const char* name;
    std::vector<int> steps;
  } kQualities[] = {{"", {0, 4, 7}},         {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
                    {"m7", {0, 3, 7, 10}},   {"maj7", {0, 4, 7, 11}},   {"sus2", {0, 2, 7}},
                    {"sus4", {0, 5, 7}},     {"dim", {0, 3, 6}},        {"5", {0, 7, 12}},
                    {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"6", {0, 4, 7, 9}}};
  for (const auto& k : kQualities)
    if (q == k.name) {
      midi.clear();
      for (int st : k.steps) midi.push_back(root + st);
      return true;
    }
  return false;
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, long at, double gain, bool wrap) {
  long n = long(dst.size());
  if (n == 0 || src.empty()) return;
  float g = float(gain);
  if (!wrap) {
    // Without wrapping, whatever falls outside `dst` is dropped: at = -100 skips the first 100
    // samples of `src`.
    long from = std::max(0L, -at), to = std::min(long(src.size()), n - at);
    for (long i = from; i < to; ++i) dst[size_t(at + i)] += src[size_t(i)] * g;
    return;
  }
  long j = at % n;
  // In C++ the remainder of a negative number is negative or zero, so -1 in a loop of 100 has to
  // be moved to 99.
  if (j < 0) j += n;
  // Runs up to the end of the loop, then carries on from its start.
  for (size_t i = 0; i < src.size();) {
    // A source longer than the loop goes round as many times as it needs, each run stopping at the
    // end of `dst`.
    size_t run = std::min(src.size() - i, size_t(n - j));
    float* d = dst.data() + j;
    const float* s = src.data() + i;
    for (size_t k = 0; k < run; ++k) d[k] += s[k] * g;
    i += run;
    j = 0;
  }
}

}  // namespace engine::synth
