#pragma once
// Small building blocks for the sounds the game makes at start: oscillators, noise, a state
// variable filter, envelopes and note names. Private to the audio module.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::synth {

constexpr double kPi = 3.14159265358979323846;

// sin(2π × phase) from a table, for phases of any size; close enough to the real thing for
// sound (errors far below what 16-bit output can carry) and much cheaper.
double SinCycle(double phase);

// A fast, seeded noise source; every clip seeds its own so synthesis repeats exactly.
class Noise {
 public:
  explicit Noise(uint64_t seed = 1) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  double White() { return double(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }  // -1..1
  double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }      // 0..1
  // Pink (-3 dB/octave) by filtered white noise.
  double Pink() {
    double w = White();
    b0_ = 0.99886 * b0_ + w * 0.0555179;
    b1_ = 0.99332 * b1_ + w * 0.0750759;
    b2_ = 0.96900 * b2_ + w * 0.1538520;
    b3_ = 0.86650 * b3_ + w * 0.3104856;
    b4_ = 0.55000 * b4_ + w * 0.5329522;
    b5_ = -0.7616 * b5_ - w * 0.0168980;
    double p = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + w * 0.5362;
    b6_ = w * 0.115926;
    return p * 0.11;
  }
  // Brown (-6 dB/octave): a leaky integral of white noise, rumbly.
  double Brown() {
    brown_ = (brown_ + 0.02 * White()) / 1.02;
    return brown_ * 3.5;
  }

 private:
  uint64_t s_;
  double b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0, brown_ = 0;
};

enum class Wave { Sine, Square, Saw, Triangle, Pulse };

// Band-limited (PolyBLEP) oscillator. `Step` takes the frequency of this sample.
class Osc {
 public:
  Wave wave = Wave::Sine;
  double duty = 0.5;  // pulse width for Pulse, 0..1
  double phase = 0;   // 0..1
  double Step(double freq, double rate);

 private:
  double tri_ = 0;
};

enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Trapezoidal state variable filter: stable while its cutoff sweeps every sample.
class Svf {
 public:
  void Set(double cutoff, double q, double rate);
  double Process(double x, FilterType type);
  void Reset() { ic1_ = ic2_ = 0; }

 private:
  double a1_ = 1, a2_ = 0, a3_ = 0, k_ = 1.4;
  double ic1_ = 0, ic2_ = 0;
};

// Attack, hold, exponential decay toward a sustain level, and a linear release that ends the
// sound exactly at `duration`. Times in seconds.
struct Envelope {
  double attack = 0.002;
  double hold = 0;
  double decay = 0;  // time constant of the fall toward `sustain`; 0 holds at full level
  double sustain = 0;
  double release = 0.005;
  double At(double t, double duration) const;
};

// "A4", "C#3", "Eb5" or a MIDI number as text; false for anything else.
bool ParseNote(const std::string& s, double& midi);
inline double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
// Chord symbols: root note name with an octave taken from `octave` ("Am", "F", "C7", "Gsus4",
// "Dm7", "Bbmaj7", "Bdim", "E5"); fills MIDI notes from the root upward.
bool ParseChord(const std::string& s, int octave, std::vector<double>& midi);

// Adds `src` into `dst` starting at `at`, wrapping past the end when `wrap` (music loops).
void MixInto(std::vector<float>& dst, const std::vector<float>& src, long at, double gain, bool wrap);

}  // namespace engine::synth
