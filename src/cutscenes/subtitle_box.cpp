#include "cutscenes/subtitle_box.h"

#include "cutscenes/cut_scene_controller.h"
#include "platform/settings/settings.h"

namespace game {

void SubtitleBox::Reflect(engine::TypeBuilder<SubtitleBox>& t) {
  t.Field("line", &SubtitleBox::line)
      .Field("backdrop", &SubtitleBox::backdrop)
      .Field("normalSize", &SubtitleBox::normalSize)
      .Field("largeSize", &SubtitleBox::largeSize)
      .Field("darkColor", &SubtitleBox::darkColor)
      .Method("ApplySettings", &SubtitleBox::ApplySettings)
      .Method("Tapped", &SubtitleBox::Tapped);
}
KM_REFLECT(SubtitleBox)

void SubtitleBox::OnEnable() { ApplySettings(); }

void SubtitleBox::ApplySettings() {
  // Values other than the two known ones read as the default, so a stray store entry shows
  // plain subtitles rather than nothing.
  const bool large = engine::Settings::GetInt(kSizeKey, 0) == 1;
  const bool dark = engine::Settings::GetInt(kBackgroundKey, 0) == 1;
  if (engine::Text* t = line.get()) t->fontSize = large ? largeSize : normalSize;
  if (engine::Image* b = backdrop.get()) {
    engine::Color c = darkColor;
    if (!dark) c.a = 0;
    b->color = c;
  }
}

void SubtitleBox::OnPointerClick(const engine::PointerData&) { Tapped(); }

void SubtitleBox::Tapped() {
  if (CutSceneController* c = typist.get()) c->CompleteLine();
}

}  // namespace game
