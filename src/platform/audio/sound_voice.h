#pragma once
// Voice barks: a layer's "syllables" read into syllables, and rendered as a shouted word.
#include <string>
#include <vector>

#include "platform/audio/synth_dsp.h"

namespace engine::synth {

struct Syllable {
  char consonant = 0;
  char vowel = 0;  // 0 = a pause
  double dur = 0.15, pitch = 0, pitchEnd = 0;
};

std::vector<Syllable> ParseSyllables(const std::string& text, const std::string& ptr, double basePitch);
void RenderVoice(const std::vector<Syllable>& syl, int rate, Noise& rng, bool radio, std::vector<float>& buf);

}  // namespace engine::synth
