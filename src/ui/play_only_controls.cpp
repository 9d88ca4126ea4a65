/*
 * Polls the HUD's mode on enabling and in each late update, and switches only the controls whose
 * own active flag disagrees.
 */
#include "ui/play_only_controls.h"

#include "platform/core/game_object.h"
#include "ui/hud.h"

namespace game {

void PlayOnlyControls::Reflect(engine::TypeBuilder<PlayOnlyControls>& t) {
  t.Field("hud", &PlayOnlyControls::hud).Field("controls", &PlayOnlyControls::controls);
}
KM_REFLECT(PlayOnlyControls)

void PlayOnlyControls::OnEnable() { Apply(); }
void PlayOnlyControls::LateUpdate() { Apply(); }

void PlayOnlyControls::Apply() {
  HUD* h = hud.get();
  // Without a HUD the controls are hidden.
  const bool on = h && h->mode() == HudMode::Play;
  for (auto& c : controls)
    if (engine::GameObject* g = c.get(); g && g->activeSelf() != on) g->SetActive(on);
}

}  // namespace game
