/*
 * Feeds the scene loader a yard with pieces left out and checks that the load still succeeds, that
 * the log names where the gaps are, and that the objects work as far as they can. Load parses the
 * text, fills the active scene, runs a frame and returns the log lines added meanwhile. The test
 * keeps that text before it sets off the barrel and flips the board, so lines logged by those
 * later actions cannot satisfy its searches.
 */
#include "platform/render/mesh_renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "world/explosives.h"
#include "world/doors.h"
#include "world/target_boards.h"
#include "world_fixture.h"

namespace game::test {

class BadDataTest : public WorldFixture {
 protected:
  // Loads `text` as "scenes/yard.json" into the active scene; returns the log lines it wrote.
  std::string Load(const std::string& text) {
    const size_t before = Log::Recent().size();
    Json doc;
    std::string err;
    EXPECT_TRUE(Assets::ParseJson(text, "scenes/yard.json", doc, err)) << err;
    EXPECT_TRUE(SceneLoader::LoadDocument(*Scene::Active(), doc, "scenes/yard.json", err)) << err;
    Engine::Get().Frame(1.0 / 60);
    std::string lines;
    // If the log is shorter now than before the load, min keeps the start within it and the loop
    // adds nothing.
    for (size_t i = std::min(before, Log::Recent().size()); i < Log::Recent().size(); ++i)
      lines += Log::Recent()[i] + "\n";
    return lines;
  }
};

TEST_F(BadDataTest, MissingPiecesLoadWithAWarningThatSaysWhere) {
  const std::string log = Load(R"({"objects": [
    {"name": "Barrel", "layer": 9, "components": [{"type": "BoxCollider"}, {"type": "ExplosiveObject1"}]},
    {"name": "Door Leaf"},
    {"name": "Gate", "components": [{"type": "DoorAnimation", "door1": "Door Leaf", "openDoors": true}]},
    {"name": "Board", "tag": "TargetBoard", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
    {"name": "Boards", "components": [{"type": "TargetBoardsController"}]}
  ]})");
  // Indices count from zero: components/1 of objects/0 is the ExplosiveObject1 that follows the
  // BoxCollider.
  EXPECT_NE(log.find("scenes/yard.json: /objects/0/components/1/blastMask"), std::string::npos) << log;
  EXPECT_NE(log.find("scenes/yard.json: /objects/2/components/0/door1"), std::string::npos) << log;
  EXPECT_NE(log.find("Board: a target board's parent has no box collider"), std::string::npos) << log;

  // And each does what it can without the missing piece.
  auto* barrel = GameObject::Find("Barrel")->GetComponent<ExplosiveObject1>();
  // The barrel may be removed after its blast, so the loop tests this reference before it reads
  // audioPlayed.
  Ref<ExplosiveObject1> kept(barrel);
  barrel->ApplyDamage(500);
  for (int i = 0; i < 30 && kept && !kept->audioPlayed; ++i) Step();
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->audioPlayed) << "it still goes off";
  EXPECT_EQ(kept->damagedCount(), 0);
  EXPECT_EQ(GameObject::Find("Gate")->GetComponent<DoorAnimation>()->timesOpened, 1);
  auto* boards = GameObject::Find("Boards")->GetComponent<TargetBoardsController>();
  GameObject* board = GameObject::Find("Board");
  const bool shown = TargetBoardsController::IsShown(board);
  boards->TogglePass();
  EXPECT_NE(TargetBoardsController::IsShown(board), shown) << "flipped all the same";
}

}  // namespace game::test
