/*
 * Checks the switch that moves control between the first-person rig and a third-person stretch.
 * Waking the object that carries a ControlHandOver performs the hand-over: it swaps which body is
 * active, hides and shows the listed buttons, and points the NPC roster at the new target. On the
 * way back it also places the player and camera at the arrival marker. A second test wakes a
 * switch with no references set.
 */
#include "core/control_hand_over.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fps/npc/npc_roster.h"

using namespace engine;
using game::ControlHandOver;

namespace {

// A rig with a body and a camera, a third-person stretch with its character, two buttons and
// the roster, handed over there and back.
class ControlHandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from an empty engine, whatever an earlier test left behind. The scene is made active
    // before the objects, because Create is called here without naming a scene.
    Engine::Get().Shutdown();
    Time::Reset();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("GamePlay", 1));
    rig = GameObject::Create("First Person Rig");
    player = GameObject::Create("Player");
    player->transform().SetParent(&rig->transform());
    camera = GameObject::Create("Camera");
    camera->transform().SetParent(&rig->transform());
    stretch = GameObject::Create("Stretch");
    character = GameObject::Create("Commando");
    character->transform().SetParent(&stretch->transform());
    // The stretch and the joystick start hidden, the opposite of the state expected after the
    // first hand-over, so the checks can't pass by default.
    stretch->SetActive(false);
    fireButton = GameObject::Create("Fire");
    joystick = GameObject::Create("Joystick");
    joystick->SetActive(false);
    arrival = GameObject::Create("Arrival");
    arrival->transform().SetPosition(vec3(4, 2, 30));
    // A quarter turn about the vertical axis, so the camera has to take over the marker's rotation
    // to match it.
    arrival->transform().SetRotation(quat(vec3(0, glm::radians(90.f), 0)));
    roster = GameObject::Create("NPC Manager")->AddComponent<NpcRoster>();
    roster->playerObj = player;
  }
  void TearDown() override { Engine::Get().Shutdown(); }

  ControlHandOver* Switch(bool toThird) {
    GameObject* g = GameObject::Create(toThird ? "To Third" : "To First");
    // The object is put to sleep before the component is added. The hand-over happens on waking,
    // so the references below must be filled in first; each test wakes the switch itself.
    g->SetActive(false);
    auto* h = g->AddComponent<ControlHandOver>();
    h->toThirdPerson = toThird;
    h->firstPersonRig = rig;
    h->firstPersonPlayer = player;
    h->firstPersonCamera = camera;
    h->thirdPerson = stretch;
    h->character = character;
    h->arrival = arrival;
    h->roster = roster;
    // The switch back gets no button lists.
    if (toThird) {
      h->hide = {fireButton};
      h->show = {joystick};
    }
    return h;
  }

  GameObject *rig, *player, *camera, *stretch, *character, *fireButton, *joystick, *arrival;
  NpcRoster* roster;
};

TEST_F(ControlHandOverTest, ThereAndBackSwapsTheBodiesTheButtonsAndTheSoldiersTarget) {
  ControlHandOver* there = Switch(true);
  ControlHandOver* back = Switch(false);

  there->gameObject()->SetActive(true);  // the switch at the stretch's start wakes it
  EXPECT_EQ(there->handOvers, 1);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_TRUE(stretch->activeSelf());
  EXPECT_FALSE(fireButton->activeSelf());
  EXPECT_TRUE(joystick->activeSelf());
  EXPECT_EQ(roster->playerObj.get(), character) << "guards aim at the character";

  back->gameObject()->SetActive(true);
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_FALSE(stretch->activeSelf());
  EXPECT_EQ(roster->playerObj.get(), player);
  EXPECT_NEAR(glm::distance(player->transform().position(), vec3(4, 2, 30)), 0, 1e-4f)
      << "put down at the arrival";
  // The dot product of two unit quaternions is 1 when they are equal, so one number compares the
  // whole rotation.
  EXPECT_NEAR(glm::dot(camera->transform().rotation(), arrival->transform().rotation()), 1, 1e-4f);
}

TEST_F(ControlHandOverTest, MissingPiecesAreSkipped) {
  // A hand-over with nothing set still wakes and counts, and touches nothing.
  GameObject* g = GameObject::Create("Bare");
  g->SetActive(false);
  auto* h = g->AddComponent<ControlHandOver>();
  h->toThirdPerson = false;
  g->SetActive(true);
  // The counter shows that the switch did run; the rig and the roster's target keep their values
  // from SetUp.
  EXPECT_EQ(h->handOvers, 1);
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_EQ(roster->playerObj.get(), player);
}

}  // namespace
