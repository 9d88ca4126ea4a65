#pragma once
// A full-screen fade to or from a colour, drawn by an interface image over everything else.
// If its object has no Image, the fader makes one (with a top-most canvas) when it wakes.
//
// Fade(colour, length, fadeIn): with fadeIn set the screen goes from clear to the colour over
// `length` seconds (it darkens); without it the screen starts in the colour and clears. The
// fade runs in real time, so it also plays while the game is paused or frozen. A fader that has
// cleared the screen removes its object when `destroyWhenClear` is set.
#include "platform/core/component.h"

namespace engine {

class Image;

class SceneFader : public Component {
  KM_COMPONENT(SceneFader, Component)
 public:
  Color fadeColor{0, 0, 0, 1};
  float fadeLength = 1;          // seconds
  bool fadeIn = true;            // true: clear to colour; false: colour to clear
  bool fadeOnStart = false;      // runs Fade(fadeColor, fadeLength, fadeIn) when it starts
  bool destroyWhenClear = true;  // a fade out of the colour removes the fader's object at the end
  Ref<Image> image;              // the full-screen image (made when missing)

  void Awake() override;
  void Start() override;
  void Update() override;

  // Starts a fade (replacing one that runs). A length of 0 or less jumps to the end.
  void Fade(const Color& colour, float length, bool fadeInToColour);
  // Bindable forms: to black and from black over `seconds`.
  void FadeToBlack(float seconds) { Fade(Color{0, 0, 0, 1}, seconds, true); }
  void FadeFromBlack(float seconds) { Fade(Color{0, 0, 0, 1}, seconds, false); }
  // 0 = clear .. 1 = full colour, as shown now.
  float opacity() const { return opacity_; }
  bool fading() const { return running_; }

 private:
  void Show();
  float opacity_ = 0;
  float from_ = 0, to_ = 0;
  double start_ = 0;
  bool running_ = false;
};

}  // namespace engine
