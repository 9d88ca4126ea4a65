/*
 * Checks who receives a blow when DeliverDamage is given the object that was hit. The search
 * starts at that object and climbs through its parents to the nearest one that can take damage,
 * and the result tells whether anything did. Receivers get the full DamageInfo, while components
 * with a reflected "ApplyDamage" get only the amount.
 */
#include <string>
#include <vector>

#include "platform/fps/damage.h"
#include "platform/fps/fps_fixture.h"
#include "platform/fps/receivers.h"

namespace engine::test {
namespace {

// A component whose "ApplyDamage" takes a string is not a damage entry point.
class WrongSignature : public Component {
  KM_COMPONENT(WrongSignature, Component)
 public:
  int calls = 0;
  // Registered under the right name, so a lookup that did not check the parameter type would pick
  // it.
  void ApplyDamage(std::string) { ++calls; }
};
void WrongSignature::Reflect(TypeBuilder<WrongSignature>& t) {
  t.Method("ApplyDamage", &WrongSignature::ApplyDamage);
}
KM_REFLECT(WrongSignature)

class DamageTest : public FpsFixture {};

// Neither hand nor arm has a receiver at first, so the blow climbs two levels to the body.
TEST_F(DamageTest, ReachesTheNearestReceiverUpThroughParents) {
  GameObject* npc = GameObject::Create("Enemy");
  auto* body = npc->AddComponent<RecordingReceiver>();
  GameObject* arm = Box("Arm", vec3(0), vec3(1), 13, &npc->transform());
  GameObject* hand = Box("Hand", vec3(0), vec3(1), 13, &arm->transform());
  GameObject* shooter = GameObject::Create("Player");

  DamageInfo info;
  info.amount = 25;
  info.attacker = shooter;
  info.melee = true;
  info.point = vec3(1, 2, 3);
  EXPECT_TRUE(DeliverDamage(hand, info));
  ASSERT_EQ(body->blows.size(), 1u);
  EXPECT_FLOAT_EQ(body->blows[0].amount, 25);
  EXPECT_EQ(body->blows[0].attacker.get(), shooter);
  EXPECT_TRUE(body->blows[0].melee);
  EXPECT_EQ(body->blows[0].point, vec3(1, 2, 3));

  // A receiver on the arm itself is nearer and takes it instead of the body.
  auto* armReceiver = arm->AddComponent<RecordingReceiver>();
  EXPECT_TRUE(DeliverDamage(hand, info));
  EXPECT_EQ(armReceiver->blows.size(), 1u);
  // Still 1 from the first blow: the climb ends at the arm.
  EXPECT_EQ(body->blows.size(), 1u);
}

// Sharing one object does not make components compete: the breakable and the receiver each get the
// blow once.
TEST_F(DamageTest, GameComponentsGetTheAmountByMethodName) {
  GameObject* crate = Box("Crate", vec3(0), vec3(1), 19);
  auto* breakable = crate->AddComponent<GameBreakable>();
  auto* wrong = crate->AddComponent<WrongSignature>();
  auto* receiver = crate->AddComponent<RecordingReceiver>();
  DamageInfo info;
  info.amount = 40;
  EXPECT_TRUE(DeliverDamage(crate, info));
  EXPECT_FLOAT_EQ(breakable->taken, 40);
  EXPECT_EQ(breakable->calls, 1);
  EXPECT_EQ(wrong->calls, 0);
  EXPECT_EQ(receiver->blows.size(), 1u);
}

TEST_F(DamageTest, NothingTakesItFromScenerySleepersOrNull) {
  DamageInfo info;
  info.amount = 10;
  EXPECT_FALSE(DeliverDamage(nullptr, info));
  EXPECT_FALSE(DeliverDamage(Box("Wall", vec3(0)), info));

  GameObject* crate = Box("Crate", vec3(0), vec3(1), 19);
  auto* breakable = crate->AddComponent<GameBreakable>();
  // A disabled component does not count as a taker, so the result is false as well.
  breakable->SetEnabled(false);
  EXPECT_FALSE(DeliverDamage(crate, info));
  EXPECT_EQ(breakable->calls, 0);
}

}  // namespace
}  // namespace engine::test
