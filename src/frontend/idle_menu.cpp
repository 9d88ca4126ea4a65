/*
 * Update asks for a still frame once the time since the last input reaches idleSeconds and Quiet
 * finds nothing that still needs drawing.
 */
#include "frontend/idle_menu.h"

#include "frontend/mission_cards.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"

namespace game {

void IdleMenu::Reflect(engine::TypeBuilder<IdleMenu>& t) {
  t.Field("busy", &IdleMenu::busy)
      .Field("missionCards", &IdleMenu::missionCards)
      .Field("idleSeconds", &IdleMenu::idleSeconds);
}
KM_REFLECT(IdleMenu)

bool IdleMenu::Quiet() const {
  // A reference that yields null holds nothing back, here or for the mission cards below.
  for (const auto& d : busy)
    if (const engine::GameObject* g = d.get(); g && g->activeInHierarchy()) return false;
  if (const MissionCards* c = missionCards.get(); c && !c->finished()) return false;
  return engine::Application::notice().empty();
}

void IdleMenu::Update() {
  if (engine::Application::secondsSinceInput >= idleSeconds && Quiet())
    engine::Application::stillFrame = true;
}

}  // namespace game
