/*
 * Tests the target boards, which a controller shows and hides at a period it draws for itself, and
 * the archery target, which raises a delayed event. Board builds a tagged face under a parent that
 * holds the box, and the tests create their boards before the first Step, because the controller
 * has its board list and its period after that step. Several tests then call TogglePass or
 * ProximityPass directly, to check a single pass without waiting for the period.
 */
#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "world/target_boards.h"
#include "world_fixture.h"

namespace game::test {

class BoardsTest : public WorldFixture {
 protected:
  // A board under a parent that carries the box shots hit.
  GameObject* Board(const std::string& name, const vec3& pos, bool shown = true) {
    GameObject* parent = Box(name, pos, vec3(1, 1, 0.1f), FpsLayers::kBreakable);
    GameObject* board = GameObject::Create(name + " Face");
    board->tag = "TargetBoard";
    board->transform().SetParent(&parent->transform(), false);
    board->AddComponent<MeshRenderer>();
    TargetBoardsController::SetShown(board, shown);
    return board;
  }
  TargetBoardsController* Controller(float maxDelay = 2, GameObject* player = nullptr) {
    GameObject* g = GameObject::Create("Boards");
    auto* c = g->AddComponent<TargetBoardsController>();
    c->maxDelay = maxDelay;
    c->fpPlayer = player;
    return c;
  }
  static bool BoxOn(GameObject* board) {
    return board->transform().parent()->gameObject()->GetComponent<BoxCollider>()->enabled();
  }
};

TEST_F(BoardsTest, ThePeriodIsDrawnOnceWithinItsBounds) {
  // The bounds are 0.5 and maxDelay in whichever order they fall: 2 gives 0.5 to 2, 0.5 leaves a
  // single value, and 0.2 gives 0.2 to 0.5, so a small maxDelay can be exceeded.
  struct Case {
    float maxDelay, lo, hi;
  } cases[] = {{2, 0.5f, 2}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.5f}};
  for (const Case& c : cases) {
    for (int seed = 0; seed < 20; ++seed) {
      Random::Seed(seed);
      TargetBoardsController* ctl = Controller(c.maxDelay);
      Step();
      EXPECT_GE(ctl->delay, c.lo) << c.maxDelay;
      EXPECT_LE(ctl->delay, c.hi) << c.maxDelay;
      const float first = ctl->delay;
      StepSeconds(3);
      EXPECT_EQ(ctl->delay, first) << "fixed for the controller's life";
      Destroy(ctl->gameObject());
    }
  }
}

TEST_F(BoardsTest, BoardsCloserThanFiveUnitsAreShown) {
  GameObject* player = GameObject::Create("Player");
  // The limit is exclusive: a board at exactly 5 units stays hidden, while one at 4.99 is shown
  // and gets its box back.
  GameObject* at5 = Board("At Five", vec3(5, 0, 0), false);
  GameObject* near = Board("Near", vec3(0, 0, 4.99f), false);
  TargetBoardsController* ctl = Controller(2, player);
  Step();
  ctl->ProximityPass();
  EXPECT_FALSE(TargetBoardsController::IsShown(at5));
  EXPECT_FALSE(BoxOn(at5));
  EXPECT_TRUE(TargetBoardsController::IsShown(near));
  EXPECT_TRUE(BoxOn(near));
}

TEST_F(BoardsTest, AHiddenBoardNextToThePlayerComesBackWithinOnePeriod) {
  GameObject* player = GameObject::Create("Player");
  GameObject* b = Board("Board", vec3(1, 0, 0), false);
  TargetBoardsController* ctl = Controller(2, player);
  Step();
  // The extra 0.05 s is three frames of margin past the period, which can be read here because the
  // first Step has drawn it.
  StepSeconds(ctl->delay + 0.05);
  // The toggle pass may hide it first in the same step; the proximity pass then shows it.
  EXPECT_TRUE(TargetBoardsController::IsShown(b));
}

TEST_F(BoardsTest, TheBoardsOfALevelRemovedAtSetUpAreNotTaken) {
  // The gameplay scene's levels side by side: the kept one's field starts in the frame the
  // others are removed in, while their boards are still found by the tag.
  GameObject* kept = GameObject::Create("Level 9");
  GameObject* removed = GameObject::Create("Level 0");
  GameObject* own = Board("Own", vec3(0, 0, 10));
  own->transform().parent()->SetParent(&kept->transform(), false);
  for (int i = 0; i < 3; ++i)
    Board("Other " + std::to_string(i), vec3(i * 2.f, 0, 20))
        ->transform()
        .parent()
        ->SetParent(&removed->transform(), false);
  TargetBoardsController* ctl = Controller();
  ctl->transform().SetParent(&kept->transform(), false);
  // Destroyed before the first Step, so the controller starts in the same frame in which these
  // boards go.
  Destroy(removed);
  Step();
  ASSERT_EQ(ctl->boards.size(), 1u);
  EXPECT_EQ(ctl->boards[0].get(), own);
  ctl->TogglePass();
  EXPECT_EQ(ctl->loopCount, 1) << "the first pick is the field's own board";
  EXPECT_FALSE(TargetBoardsController::IsShown(own));
}

TEST_F(BoardsTest, FivePicksOverRemovedBoardsMayMissTheSurvivor) {
  int flipped = 0, missed = 0;
  for (int seed = 0; seed < 60; ++seed) {
    Random::Seed(seed);
    std::vector<GameObject*> boards;
    for (int i = 0; i < 10; ++i) boards.push_back(Board("Board " + std::to_string(i), vec3(i * 2.f, 0, 20)));
    TargetBoardsController* ctl = Controller();
    Step();
    // The first Step has already put ten boards in the controller's list. Nine of them go now, so
    // a pick has one chance in ten of landing on index 0, the survivor.
    for (int i = 1; i < 10; ++i) Destroy(boards[i]->transform().parent()->gameObject());
    Step();
    ctl->TogglePass();
    if (TargetBoardsController::IsShown(boards[0])) {
      EXPECT_EQ(ctl->loopCount, 5) << "every pick landed on a removed board";
      ++missed;
    } else {
      EXPECT_EQ(ctl->randomIndex, 0);
      EXPECT_FALSE(BoxOn(boards[0]));
      ++flipped;
    }
    // The next seed must start without this board and controller, and the Step lets the removal
    // take effect.
    Destroy(boards[0]->transform().parent()->gameObject());
    Destroy(ctl->gameObject());
    Step();
  }
  // 1 - 0.9^5 = 41% of passes find it.
  EXPECT_GT(flipped, 10);
  // Over 60 seeds about 25 passes should flip the board and 35 miss it, so both limits of 10 leave
  // wide room for chance.
  EXPECT_GT(missed, 10);
}

TEST_F(BoardsTest, ArcheryRaisesOneEventASecondAfterTheFirstHit) {
  int hits = 0;
  session.archeryHit.Add(this, [&] { ++hits; });
  GameObject* target = GameObject::Create("Archery Target");
  GameObject* face = Box("Face", vec3(0), vec3(1), FpsLayers::kBreakable);
  face->transform().SetParent(&target->transform(), false);
  auto* a = face->AddComponent<ArcheryDamage>();
  Step();
  DamageInfo shot;
  shot.amount = 30;
  EXPECT_TRUE(DeliverDamage(face, shot)) << "the player's shots reach it";
  StepSeconds(0.5);
  // A second hit at 0.5 s must neither restart the delay nor add an event. The check at 1.05 s
  // would still find no hit if the second had started over, and the two further seconds would
  // reveal a repeat.
  a->ApplyDamage(30);
  EXPECT_EQ(hits, 0) << "not at the hit";
  EXPECT_TRUE(target->activeSelf());
  StepSeconds(0.55);
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(target->activeSelf()) << "the whole target is gone";
  StepSeconds(2);
  EXPECT_EQ(hits, 1);
  // The handler refers to the local hits, so it has to go before the test returns.
  session.archeryHit.Remove(this);
}

}  // namespace game::test
