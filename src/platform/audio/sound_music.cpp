// Music loops: chords, bass lines, melodies and drum patterns from note lists, rendered into a
// stereo buffer exactly one loop long. Anything that rings past the end (a release, a reverb
// tail) wraps round to the start, so the loop repeats without a seam.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/audio/sound_bank.h"
#include "platform/audio/synth_dsp.h"

namespace engine::synth {
namespace {

// Drums stands apart from the rest: RenderTrack returns for it before RenderNote is reached, while
// the other values each pick a voice in RenderNote's switch.
enum class Inst { Pad, Keys, Bell, Pluck, Bass, Lead, Drums };

// The match is exact and case-sensitive. Fail never returns, which is why the function can end
// without a return value. A new instrument needs a line here, a value in Inst, and a tail and a
// case in RenderNote.
Inst ParseInst(const std::string& s, const std::string& ptr) {
  if (s == "pad") return Inst::Pad;
  if (s == "keys") return Inst::Keys;
  if (s == "bell") return Inst::Bell;
  if (s == "pluck") return Inst::Pluck;
  if (s == "bass") return Inst::Bass;
  if (s == "lead") return Inst::Lead;
  if (s == "drums") return Inst::Drums;
  Fail(ptr, "unknown instrument \"" + s + "\" (pad, keys, bell, pluck, bass, lead, drums)");
}

// One note of `gate` seconds; the buffer also holds its release.
void RenderNote(Inst inst, double f, double gate, int rate, Noise& rng, std::vector<float>& out) {
  // Seconds of release after the gate; bass and lead take the short 0.12. The tail overlaps
  // whatever note comes next, since the caller mixes notes by adding them.
  double tail = inst == Inst::Pad     ? 0.8
                : inst == Inst::Bell  ? 1.6
                : inst == Inst::Pluck ? 0.9
                : inst == Inst::Keys  ? 0.5
                                      : 0.12;
  double len = gate + tail;
  size_t n = size_t(len * rate);
  out.assign(n, 0.0f);
  // Full level while the note is held, then a straight line to zero at the end of the buffer, so
  // no note is cut off with a click. A pad (tail 0.8) held for 1 second is at 0.5 after 1.4
  // seconds.
  auto releaseGain = [&](double t) { return t < gate ? 1.0 : std::max(0.0, 1.0 - (t - gate) / tail); };
  switch (inst) {
    case Inst::Pad: {
      // Three detuned saws and a soft sub, through a warm low-pass that breathes slowly.
      Osc o[3], sub;
      // Random start phases keep the saws from lining up the same way on every note. They also
      // draw from the shared rng, so the order in which notes are rendered affects the result.
      for (int k = 0; k < 3; ++k) o[k].wave = Wave::Saw, o[k].phase = rng.Uniform();
      sub.wave = Wave::Sine;
      Svf lp;
      for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        // The outer saws sit about 9 cents below and above the middle one: for 440 Hz that is
        // 437.7 and 442.3 Hz, which beat slowly against it.
        double x = o[0].Step(f * 0.9948, rate) + o[1].Step(f, rate) + o[2].Step(f * 1.0052, rate);
        x = x * 0.3 + 0.35 * sub.Step(f * 0.5, rate);
        // New coefficients every 16 samples are enough for so slow a sweep (400 to 1400 Hz) and
        // save a tan() on the others. The first sample sets them too, so Process never runs on the
        // defaults.
        if (i % 16 == 0) lp.Set(900 + 500 * std::sin(2 * kPi * 0.3 * t), 0.8, rate);
        // Attack and release multiply instead of following each other, so a note shorter than the
        // 0.35 second attack begins to fade before it has fully opened.
        double a = std::min(1.0, t / 0.35) * releaseGain(t);
        out[i] = float(lp.Process(x, FilterType::Lowpass) * a);
      }
      break;
    }
    case Inst::Keys:
    case Inst::Bell: {
      // Two-operator FM: an electric piano (ratio 1, a bright strike that mellows) or a bell
      // (an inharmonic ratio that rings).
      bool bell = inst == Inst::Bell;
      double ratio = bell ? 3.5 : 1.0;
      // Phases in cycles for the carrier, the modulator and the keys' tine. They grow without
      // being wrapped, because SinCycle uses the fractional part alone.
      double cp = 0, mp = 0, tine = 0;
      // Exponential decays as running products: exp() per sample is most of the cost here.
      double idxDecay = 1, ampDecay = 1, tineDecay = 1;
      // Each factor is the decay over one sample: multiplied in 0.25 * rate times, the keys' kIdx
      // brings idxDecay down to 1/e, about 0.37.
      const double kIdx = std::exp(-1.0 / ((bell ? 0.6 : 0.25) * rate));
      const double kAmp = std::exp(-1.0 / ((bell ? 0.9 : 1.4) * rate));
      const double kTine = std::exp(-1.0 / (0.05 * rate));
      for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        // The modulation depth in radians sets the brightness: keys fall from 1.9 to 0.3 and so
        // keep some colour, a bell falls from 2.5 toward a plain sine. SinCycle counts in cycles,
        // hence the division by 2 * kPi below.
        double idx = bell ? 2.5 * idxDecay : 0.3 + 1.6 * idxDecay;
        mp += f * ratio / rate;
        cp += f / rate;
        tine += f * 7.0 / rate;
        double x = SinCycle(cp + idx * SinCycle(mp) / (2 * kPi));
        // With its 0.05 second time constant the tine drops under 1e-4 after about 0.46 seconds,
        // and from there its table lookup is skipped.
        if (!bell && tineDecay > 1e-4) x += 0.12 * SinCycle(tine) * tineDecay;
        double a = std::min(1.0, t / 0.003) * ampDecay * releaseGain(t);
        out[i] = float(x * a * 0.6);
        idxDecay *= kIdx;
        ampDecay *= kAmp;
        tineDecay *= kTine;
      }
      break;
    }
    case Inst::Pluck: {
      // The length of the line sets the pitch, because the line is read round and round: 440 Hz at
      // a rate of 32000 gives 72 slots (72.7 cut down). At least 2 slots are needed for a sample
      // to have a neighbour to average with.
      size_t period = std::max<size_t>(2, size_t(rate / f));
      std::vector<double> line(period);
      Svf lp;
      lp.Set(std::min(8000.0, f * 8), 0.7, rate);
      // The string starts as one period of filtered noise. The cutoff follows the pitch up to 8000
      // Hz, so low notes start out duller than high ones.
      for (double& v : line) v = lp.Process(rng.White(), FilterType::Lowpass);
      for (size_t i = 0; i < n; ++i) {
        size_t j = i % period;
        double x = line[j];
        // Averaging with the next sample wears away high harmonics faster than low ones, as in a
        // real string, and 0.997 makes the whole fade. The old value must be read into x first,
        // since this overwrites it for the next time round.
        line[j] = 0.997 * 0.5 * (line[j] + line[(j + 1) % period]);
        out[i] = float(x * releaseGain(double(i) / rate) * 0.9);
      }
      break;
    }
    case Inst::Bass: {
      // A saw and a square an octave down, with a filter that snaps open on every note.
      Osc saw, sq;
      saw.wave = Wave::Saw;
      sq.wave = Wave::Square;
      Svf lp;
      double body = 1;
      const double kBody = std::exp(-1.0 / (0.25 * rate));
      for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        // The cutoff falls from 1620 Hz toward 220 Hz and is near 735 Hz after 0.07 seconds.
        if (i % 8 == 0) lp.Set(220 + 1400 * std::exp(-t / 0.07), 1.3, rate);
        double x = 0.6 * saw.Step(f, rate) + 0.4 * sq.Step(f * 0.5, rate);
        double a = std::min(1.0, t / 0.004) * (0.55 + 0.45 * body) * releaseGain(t);
        body *= kBody;
        // The saturation comes before the envelope, so its amount does not change as the note
        // fades.
        out[i] = float(std::tanh(1.5 * lp.Process(x, FilterType::Lowpass)) * a);
      }
      break;
    }
    case Inst::Lead: {
      Osc o;
      o.wave = Wave::Pulse;
      o.duty = 0.35;
      Svf lp;
      lp.Set(3000, 0.8, rate);
      for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        // Vibrato waits 0.15 seconds, so short notes stay steady. Its depth is in semitones: 0.18
        // moves 440 Hz by about 4.6 Hz either way.
        double vib = t > 0.15 ? 0.18 * std::sin(2 * kPi * 5.5 * t) : 0.0;
        double x = o.Step(f * std::pow(2.0, vib / 12.0), rate);
        double a = std::min(1.0, t / 0.01) * (0.75 + 0.25 * std::exp(-t / 0.2)) * releaseGain(t);
        out[i] = float(lp.Process(x, FilterType::Lowpass) * a * 0.5);
      }
      break;
    }
    // Leaves the buffer silent; drum hits come from RenderDrum.
    case Inst::Drums:
      break;
  }
}

// Renders a single hit at full level; RenderTrack scales it for each step. Lanes are told apart by
// name, and a name not tested for falls into the last branch, which serves both hats.
void RenderDrum(const std::string& lane, int rate, Noise& rng, std::vector<float>& out) {
  double len = lane == "openhat" ? 0.35 : lane == "kick" ? 0.45 : lane == "tom" ? 0.4 : 0.25;
  size_t n = size_t(len * rate);
  out.assign(n, 0.0f);
  Svf a, b;
  double ph = 0;
  if (lane == "hat" || lane == "openhat") a.Set(7500, 0.7, rate), b.Set(10000, 1.0, rate);
  if (lane == "snare") a.Set(1800, 0.6, rate);
  if (lane == "clap") a.Set(1400, 1.2, rate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double x = 0;
    if (lane == "kick") {
      // The pitch drops from 155 Hz toward 45 Hz. Since it changes with each sample, the phase has
      // to be summed up in ph; a sine of f * t would not follow the sweep properly.
      double f = 45 + 110 * std::exp(-t / 0.035);
      ph += f / rate;
      // The noise term dies within a few milliseconds and gives the beater's click.
      x = SinCycle(ph) * std::exp(-t / 0.18) + rng.White() * 0.3 * std::exp(-t / 0.004);
      x = std::tanh(1.8 * x);
    } else if (lane == "tom") {
      double f = 95 + 60 * std::exp(-t / 0.05);
      ph += f / rate;
      x = SinCycle(ph) * std::exp(-t / 0.16);
    } else if (lane == "snare") {
      ph += (180 + 40 * std::exp(-t / 0.02)) / rate;
      x = 0.5 * SinCycle(ph) * std::exp(-t / 0.05) +
          0.8 * a.Process(rng.White(), FilterType::Highpass) * std::exp(-t / 0.07);
    } else if (lane == "clap") {
      // Three quick slaps and a short room.
      double env = 0;
      // The slaps start at 0, 11 and 22 ms. Taking the larger envelope and not the sum keeps the
      // level at 1 or below where they overlap; the room then takes over from the last slap at
      // 0.6.
      for (int k = 0; k < 3; ++k) {
        double tk = t - k * 0.011;
        if (tk >= 0) env = std::max(env, std::exp(-tk / 0.006));
      }
      if (t > 0.022) env = std::max(env, 0.6 * std::exp(-(t - 0.022) / 0.06));
      x = a.Process(rng.White(), FilterType::Bandpass) * env * 1.5;
    } else {
      double decay = lane == "hat" ? 0.025 : 0.12;
      x = b.Process(a.Process(rng.White(), FilterType::Highpass), FilterType::Highpass) *
          std::exp(-t / decay) * 0.6;
    }
    out[i] = float(x);
  }
}

struct Token {
  std::string text;
  double beats;
};

// "A2:1 - E3:0.5": items with optional lengths in beats.
std::vector<Token> Tokens(const std::string& s, double step, const std::string& ptr) {
  std::vector<Token> out;
  std::istringstream in(s);
  std::string tok;
  while (in >> tok) {
    // A bar line is skipped when it stands alone between spaces; attached to a note it stays part
    // of the token.
    if (tok == "|") continue;
    Token t{tok, step};
    size_t colon = tok.find(':');
    if (colon != std::string::npos) {
      t.text = tok.substr(0, colon);
      char* end = nullptr;
      // The number must reach the end of the token: "C4:1x" fails on the leftover x, and "C4:"
      // reads as 0 and fails as not positive.
      t.beats = std::strtod(tok.c_str() + colon + 1, &end);
      if (!end || *end || t.beats <= 0 || t.beats > 64) Fail(ptr, "bad length in \"" + tok + "\"");
    }
    out.push_back(t);
  }
  // With at least one item, and each length above zero, the total is positive. RenderTrack relies
  // on that: it steps through the loop by this total and would never finish with zero.
  if (out.empty()) Fail(ptr, "empty");
  return out;
}

// The mix that all tracks add into. Positions are kept in beats and turned into frames only by At;
// l and r each hold `frames` samples.
struct Loop {
  int rate;
  double beat;  // seconds per beat
  double beats;
  long frames;
  std::vector<float> l, r;
  // Rounds from the absolute position, so errors do not pile up over the loop. At 120 bpm and a
  // rate of 32000, beat 2.5 is frame 40000. The parameter hides the member of the same name, hence
  // `this->`.
  long At(double beat) const { return long(std::lround(beat * this->beat * rate)); }
};

void Place(Loop& loop, const std::vector<float>& note, double beat, double gain, double pan) {
  // Equal-power panning: the angle runs from 0 (left) to a quarter turn (right), and the centre
  // gives both sides 0.707. The clamp matters because RenderTrack adds offsets to a pan that may
  // already be at its limit.
  double a = (std::clamp(pan, -1.0, 1.0) + 1) * kPi / 4;
  MixInto(loop.l, note, loop.At(beat), gain * std::cos(a), true);
  MixInto(loop.r, note, loop.At(beat), gain * std::sin(a), true);
}

// Sequences shorter than the loop repeat; longer ones are a mistake in the recipe.
double Cycle(double length, const Loop& loop, const std::string& ptr) {
  // The slack forgives rounding when many fractional lengths are added up.
  if (length > loop.beats + 1e-6) {
    std::ostringstream os;
    os << "runs " << length << " beats, longer than the loop's " << loop.beats;
    Fail(ptr, os.str());
  }
  return length;
}

// Drums are handled first, then "chords", then "notes", so a track with both of the last two plays
// its chords. Each sound is rendered into the reused `note` buffer and placed before the next one
// overwrites it.
void RenderTrack(const Json& tr, const std::string& ptr, Loop& loop, double beatsPerBar, Noise& rng) {
  if (!tr.is_object()) Fail(ptr, "expected an object");
  CheckKeys(tr, ptr,
            {"instrument", "gain", "pan", "octave", "chords", "chordBeats", "pattern", "notes", "step",
             "kick", "snare", "hat", "openhat", "clap", "tom"});
  if (!tr.contains("instrument")) Fail(ptr, "missing \"instrument\"");
  Inst inst = ParseInst(Str(tr, ptr, "instrument", ""), ptr + "/instrument");
  double gain = Num(tr, ptr, "gain", 0.5, 0, 4);
  double pan = Num(tr, ptr, "pan", 0, -1, 1);
  std::vector<float> note;
  if (inst == Inst::Drums) {
    double step = Num(tr, ptr, "step", 0.25, 0.0625, 4);
    bool any = false;
    for (const char* lane : {"kick", "snare", "hat", "openhat", "clap", "tom"}) {
      std::string pat = Str(tr, ptr, lane, "");
      // Spaces and bar lines are layout only and must go before the steps are counted: "x--- x---"
      // is 8 steps, or 2 beats at the default step.
      std::erase_if(pat, [](char c) { return c == ' ' || c == '|'; });
      if (pat.empty()) continue;
      any = true;
      double len = Cycle(double(pat.size()) * step, loop, ptr + "/" + lane);
      // One hit is rendered per lane and reused for all its steps, which then differ only in
      // level.
      RenderDrum(lane, loop.rate, rng, note);
      double lanePan = std::string(lane) == "hat" || std::string(lane) == "openhat" ? pan + 0.25 : pan;
      // The small margin stops rounding in the repeated additions from starting one more round
      // right at the loop's end.
      for (double start = 0; start < loop.beats - 1e-9; start += len)
        for (size_t i = 0; i < pat.size(); ++i) {
          char c = pat[i];
          double vel = c == 'X' ? 1.0 : c == 'x' ? 0.8 : c == 'o' ? 0.4 : 0.0;
          double b = start + double(i) * step;
          // Cuts the last repeat at the loop's end. A 3-beat pattern in 16 beats starts for the
          // last time at beat 15 and plays one beat; without the test the rest would wrap onto the
          // start.
          if (vel > 0 && b < loop.beats - 1e-9) Place(loop, note, b, gain * vel, lanePan);
        }
    }
    if (!any) Fail(ptr, "drums need at least one lane (kick, snare, hat, openhat, clap, tom)");
    return;
  }
  if (tr.contains("chords")) {
    int octave = int(Num(tr, ptr, "octave", 4, 0, 8));
    double chordBeats = Num(tr, ptr, "chordBeats", beatsPerBar, 0.25, 64);
    std::vector<Token> chords = Tokens(Str(tr, ptr, "chords", ""), chordBeats, ptr + "/chords");
    double total = 0;
    for (auto& c : chords) total += c.beats;
    double len = Cycle(total, loop, ptr + "/chords");
    std::vector<int> pattern;
    double step = Num(tr, ptr, "step", 0.5, 0.0625, 16);
    if (tr.contains("pattern")) {
      std::istringstream in(Str(tr, ptr, "pattern", ""));
      for (int k; in >> k;) {
        if (k < 0 || k > 15) Fail(ptr + "/pattern", "chord note numbers run from 0 to 15");
        pattern.push_back(k);
      }
      if (pattern.empty()) Fail(ptr + "/pattern", "expected chord note numbers (\"0 1 2 1\")");
    }
    std::vector<double> midi;
    for (double start = 0; start < loop.beats - 1e-9; start += len) {
      double b = start;
      for (const Token& c : chords) {
        // ParseChord also fills `midi`, which the branches below read. A rest skips it but still
        // advances b.
        if (c.text != "-" && !ParseChord(c.text, octave, midi))
          Fail(ptr + "/chords", "not a chord: \"" + c.text + "\" (like Am, F, C7, Gsus4, Dm7, Bbmaj7)");
        if (c.text != "-") {
          if (pattern.empty()) {
            for (size_t k = 0; k < midi.size(); ++k) {
              RenderNote(inst, MidiToHz(midi[k]), c.beats * loop.beat, loop.rate, rng, note);
              // Fans a block chord out from low to high: a triad's notes are shifted by -0.3, 0
              // and 0.3. Dividing the gain by the root of the note count keeps big chords from
              // being much louder than small ones.
              double spread = midi.size() > 1 ? (double(k) / double(midi.size() - 1) - 0.5) * 0.6 : 0;
              Place(loop, note, b, gain / std::sqrt(double(midi.size())), pan + spread);
            }
          } else {
            // Starts again at 0 for each chord, so the pattern begins afresh with every change.
            int idx = 0;
            for (double s = 0; s < c.beats - 1e-9; s += step, ++idx) {
              int k = pattern[size_t(idx) % pattern.size()];
              // Numbers beyond the chord's size carry on an octave higher: in Am at octave 4 (69,
              // 72, 76), number 4 is 72 + 12 = 84.
              double m = midi[size_t(k) % midi.size()] + 12.0 * double(size_t(k) / midi.size());
              RenderNote(inst, MidiToHz(m), step * loop.beat * 0.9, loop.rate, rng, note);
              Place(loop, note, b + s, gain, pan + ((idx % 2) ? 0.2 : -0.2));
            }
          }
        }
        b += c.beats;
      }
    }
    return;
  }
  if (!tr.contains("notes")) Fail(ptr, "a track needs \"notes\" or \"chords\"");
  double step = Num(tr, ptr, "step", 1, 0.0625, 16);
  std::vector<Token> notes = Tokens(Str(tr, ptr, "notes", ""), step, ptr + "/notes");
  double total = 0;
  for (auto& n : notes) total += n.beats;
  double len = Cycle(total, loop, ptr + "/notes");
  for (double start = 0; start < loop.beats - 1e-9; start += len) {
    double b = start;
    for (const Token& n : notes) {
      if (n.text != "-") {
        double m;
        if (!ParseNote(n.text, m)) Fail(ptr + "/notes", "not a note name: \"" + n.text + "\"");
        // The gate is a little shorter than the written length, so repeated notes are heard as
        // separate strokes.
        RenderNote(inst, MidiToHz(m), n.beats * loop.beat * 0.92, loop.rate, rng, note);
        Place(loop, note, b, gain, pan);
      }
      b += n.beats;
    }
  }
}

// A small room: parallel damped combs into two all-passes. It runs over the loop twice and
// keeps the second pass, so the tail at the end of the loop feeds its start.
void Reverb(std::vector<float>& ch, int rate, double wet, int offset) {
  if (wet <= 0 || ch.empty()) return;
  // Delay lengths in samples at 44100 Hz, scaled to the actual rate below. They differ so that the
  // echoes do not fall together.
  const int kComb[4] = {1557, 1617, 1491, 1422};
  const int kAll[2] = {225, 556};
  double scale = rate / 44100.0;
  // A circular delay line. `store` is the damping filter's memory and is used by the combs only.
  struct Line {
    std::vector<float> buf;
    size_t i = 0;
    float store = 0;
  };
  Line comb[4], all[2];
  for (int k = 0; k < 4; ++k) comb[k].buf.assign(size_t((kComb[k] + offset) * scale), 0.0f);
  for (int k = 0; k < 2; ++k) all[k].buf.assign(size_t((kAll[k] + offset) * scale), 0.0f);
  std::vector<float> outWet(ch.size());
  for (int pass = 0; pass < 2; ++pass)
    for (size_t n = 0; n < ch.size(); ++n) {
      // Scaled down because each comb's feedback of 0.82 can build a steady input up about 5.6
      // times, and four of them are summed.
      float in = ch[n] * 0.015f;
      float sum = 0;
      for (Line& c : comb) {
        float y = c.buf[c.i];
        // A one-pole low-pass inside the feedback path, so the highs of the tail die away sooner
        // than the lows.
        c.store = y * 0.8f + c.store * 0.2f;
        c.buf[c.i] = in + c.store * 0.82f;
        c.i = (c.i + 1) % c.buf.size();
        sum += y;
      }
      for (Line& a : all) {
        float b = a.buf[a.i];
        a.buf[a.i] = sum + b * 0.5f;
        a.i = (a.i + 1) % a.buf.size();
        sum = b - sum;
      }
      // The first pass only fills the delay lines. The result goes to a separate buffer because
      // `ch` must stay dry until both passes have read it.
      if (pass == 1) outWet[n] = sum;
    }
  for (size_t n = 0; n < ch.size(); ++n) ch[n] += float(outWet[n] * wet * 3.0);
}

}  // namespace

// Tracks are mixed first and the reverb runs once over the sum. They share one rng, so adding or
// reordering tracks changes the noise in those that follow. The level is not limited here.
void RenderMusic(const Json& music, const std::string& ptr, int rate, uint64_t seed,
                 std::vector<float>& out) {
  Noise rng(seed);
  CheckKeys(music, ptr, {"bpm", "bars", "beatsPerBar", "reverb", "tracks"});
  double bpm = Num(music, ptr, "bpm", 100, 30, 300);
  double bars = Num(music, ptr, "bars", 4, 1, 64);
  double bpb = Num(music, ptr, "beatsPerBar", 4, 1, 16);
  double reverb = Num(music, ptr, "reverb", 0.2, 0, 1);
  Loop loop;
  loop.rate = rate;
  loop.beat = 60.0 / bpm;
  loop.beats = bars * bpb;
  loop.frames = long(std::lround(loop.beats * loop.beat * rate));
  // Each value can be within its own range and still give a huge loop (64 bars of 16 beats at 30
  // bpm is 2048 seconds), so the product is checked before the buffers are allocated.
  if (loop.beats * loop.beat > 120) Fail(ptr, "a music loop may be at most two minutes long");
  loop.l.assign(size_t(loop.frames), 0.0f);
  loop.r.assign(size_t(loop.frames), 0.0f);
  auto it = music.find("tracks");
  if (it == music.end() || !it->is_array() || it->empty())
    Fail(ptr + "/tracks", "expected a non-empty array of tracks");
  for (size_t i = 0; i < it->size(); ++i)
    RenderTrack((*it)[i], ptr + "/tracks/" + std::to_string(i), loop, bpb, rng);
  Reverb(loop.l, rate, reverb, 0);
  // The offset lengthens the right channel's delays slightly, so the two tails differ and the room
  // sounds wide.
  Reverb(loop.r, rate, reverb, 23);
  out.resize(size_t(loop.frames) * 2);
  for (long i = 0; i < loop.frames; ++i) {
    out[size_t(i) * 2] = loop.l[size_t(i)];
    out[size_t(i) * 2 + 1] = loop.r[size_t(i)];
  }
}

}  // namespace engine::synth
