// The arena's numbers come from scene data: out of range they are load errors, not an abort,
// a run out of memory or a broken physics world.
#include <gtest/gtest.h>

#include "npc/npc_arena.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_loader.h"

using namespace engine;

namespace {

// Puts each row's fields into a scene document with a single arena object, loads it, and checks
// that it either loads or fails with an error naming the right place. The rows sit on and just
// past the limits: 0 and 1000 load, -1 and 1001 do not.
TEST(NpcArenaData, CountsAndRadiiOutOfRangeAreLoadErrors) {
  // 2147483648 is one more than a 32-bit int holds, so its error names the count field itself,
  // while 1001 fits and is refused by the component's own range check.
  struct Case {
    const char* fields;
    const char* expect;  // empty: loads
  } cases[] = {
      {R"("count": 0)", ""},
      {R"("count": 1000, "campRadius": 0)", ""},
      {R"("count": -1)", "/objects/0/components/0: NpcArena: count -1 is not 0 to 1000"},
      {R"("count": 1001)", "/objects/0/components/0: NpcArena: count 1001 is not 0 to 1000"},
      {R"("count": 2147483648)", "/objects/0/components/0/count: int value 2147483648 is out of range"},
      {R"("campRadius": 1e20)",
       "/objects/0/components/0/campRadius: number 1e+20 is outside the world limit"},
      {R"("campRadius": -3)",
       "/objects/0/components/0: NpcArena: campRadius and battleRadius must not be below 0"},
      {R"("battleRadius": 1e39)", "/objects/0/components/0/battleRadius: number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Json doc =
        Json::parse(std::string(R"({"objects": [{"name": "Arena", "components": [{"type": "NpcArena", )") +
                    c.fields + "}]}]}");
    Scene scene("Arena", -1);
    std::string err;
    const bool ok = SceneLoader::LoadDocument(scene, doc, "arena.json", err);
    if (*c.expect == 0) {
      EXPECT_TRUE(ok) << err;
    } else {
      EXPECT_FALSE(ok);
      // A substring match, so a row may give just the start of the message, as the 1e39 one does.
      EXPECT_NE(err.find(std::string("arena.json: ") + c.expect), std::string::npos) << err;
    }
  }
  Engine::Get().Shutdown();
}

}  // namespace
