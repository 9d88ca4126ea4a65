/*
 * Blends one full-screen image between clear and a colour. Fade sets the end points and start
 * time, Update moves the opacity along a straight line between them, and Show writes it to the
 * image. Either of the first two can finish a fade, so both handle removing the object.
 */
#include "platform/fps/scene_fader.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void SceneFader::Reflect(TypeBuilder<SceneFader>& t) {
  t.Field("fadeColor", &SceneFader::fadeColor)
      .Field("fadeLength", &SceneFader::fadeLength)
      .Field("fadeIn", &SceneFader::fadeIn)
      .Field("fadeOnStart", &SceneFader::fadeOnStart)
      .Field("destroyWhenClear", &SceneFader::destroyWhenClear)
      .Field("image", &SceneFader::image)
      .Method("FadeToBlack", &SceneFader::FadeToBlack)
      .Method("FadeFromBlack", &SceneFader::FadeFromBlack);
}
KM_REFLECT(SceneFader)

void SceneFader::Awake() {
  if (!image) image = GetComponent<Image>();
  // An image that already exists keeps its own colour until a fade begins.
  if (image) return;
  // A canvas of its own, drawn after every other one, holding one stretched image.
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas) canvas = gameObject()->AddComponent<Canvas>();
  canvas->sortingOrder = 1000;
  GameObject* sheet = GameObject::Create("Fade Sheet");
  sheet->transform().SetParent(&transform(), false);
  auto* rt = sheet->AddComponent<RectTransform>();
  // Anchors in opposite corners with no extra size stretch the sheet over its whole parent.
  rt->anchorMin = vec2(0, 0);
  rt->anchorMax = vec2(1, 1);
  rt->sizeDelta = vec2(0, 0);
  auto* img = sheet->AddComponent<Image>();
  img->raycastTarget = false;
  image = img;
  Show();
}

void SceneFader::Start() {
  if (fadeOnStart) Fade(fadeColor, fadeLength, fadeIn);
}

void SceneFader::Show() {
  if (Image* img = image.get()) {
    Color c = fadeColor;
    // The colour's own alpha is the ceiling: 0.8 at half opacity gives 0.4.
    c.a = fadeColor.a * opacity_;
    img->color = c;
    img->raycastTarget = opacity_ > 0.99f;  // a fully dark screen swallows taps
  }
}

void SceneFader::Fade(const Color& colour, float length, bool fadeInToColour) {
  fadeColor = colour;
  fadeLength = length;
  fadeIn = fadeInToColour;
  from_ = fadeIn ? 0.f : 1.f;
  to_ = fadeIn ? 1.f : 0.f;
  // Starting over mid-fade jumps to the new fade's first opacity rather than continuing from the
  // present one.
  start_ = Time::unscaledTime;
  running_ = true;
  opacity_ = from_;
  if (length <= 0) {
    opacity_ = to_;
    running_ = false;
  }
  Show();
  // An instant fade must clean up here, because Update returns early once running_ is false.
  if (!running_ && !fadeIn && destroyWhenClear) Destroy(gameObject());
}

void SceneFader::Update() {
  if (!running_) return;
  float t = std::clamp(float((Time::unscaledTime - start_) / std::max(1e-4f, fadeLength)), 0.f, 1.f);
  opacity_ = from_ + (to_ - from_) * t;
  Show();
  if (t >= 1.f) {
    running_ = false;
    if (!fadeIn && destroyWhenClear) Destroy(gameObject());
  }
}

}  // namespace engine
