/*
 * Feeds JSON to the scene loader and checks the objects, field values, references and error texts
 * that come out. The fixture's helper parses text in memory and hands the document to the loader,
 * while the tests of includes and scene changes first write files under a temporary assets root.
 * Loading and activating are separate steps: a loaded scene is asleep until it is given to the
 * engine, directly or at the end of a frame. The component defined here counts its wake-ups and
 * its live instances, which is how the tests see both steps. The engine is shared by the whole
 * process, so each test ends by shutting it down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

using namespace engine;

namespace {

// A component with one field of each kind the loader has to read.
class Probe : public Component {
  // The type name given here is the one the documents use in "type": "Probe".
  KM_COMPONENT(Probe, Component)
 public:
  int count = 0;
  float speed = 1.f;
  bool flag = false;
  vec3 offset{0};

  std::string label;
  // In a document this may be a path, an {"id": ...} object or a {"template": ...} object.
  Ref<GameObject> target;
  // A reference to a component has to say which object and which component type, hence the path
  // and component pair in the JSON.
  Ref<Probe> buddy;
  std::string method;  // checked when the scene loads, like a button's handler name
  int awakes = 0;
  // Counts instances in the whole process, those in templates and in scenes not yet active
  // included. The shutdown test compares it with exact numbers, so a scene that outlives its test
  // would upset that one.
  static inline int alive = 0;
  Probe() { ++alive; }
  ~Probe() override { --alive; }
  void Awake() override { ++awakes; }
  // An empty name means there is nothing to check. Otherwise the name is looked up among the
  // methods registered in Reflect; on a miss the comma expression fills err and then yields false.
  // The loader puts the file and the component's pointer in front of err.
  bool OnFieldsLoaded(std::string& err) override {
    if (!method.empty() && !GetType().FindMethod(method)) return err = "no method \"" + method + "\"", false;
    return true;
  }
  // The body can stay empty, because what counts is that the name is registered.
  void Ping() {}
};
// The names given here are the keys a document may use. A key that is not registered is a load
// error, as "cout" shows below, so a new field needs a line here before a test can set it.
void Probe::Reflect(TypeBuilder<Probe>& t) {
  t.Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("offset", &Probe::offset)
      .Field("label", &Probe::label)
      .Field("target", &Probe::target)
      .Field("buddy", &Probe::buddy)
      .Field("method", &Probe::method)
      .Method("Ping", &Probe::Ping);
}
KM_REFLECT(Probe)

class SceneLoaderTest : public ::testing::Test {
 protected:
  // The process id keeps test programs that run at the same time out of each other's folders.
  // Tests within one process get the same path, so they depend on TearDown to empty it.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("km_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "levels");
    Assets::SetRoot(dir_.string());
  }
  // Shutdown comes first, so that an active or waiting scene is gone before the assets root and
  // the files under it are.
  void TearDown() override {
    Engine::Get().Shutdown();
    Assets::SetRoot("");
    std::filesystem::remove_all(dir_);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be loaded on the next line. It makes no folders: `rel` has to lie in one that exists.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  // Returns null with err filled when either the parse or the build fails. "test.json" is just the
  // label that error messages start with; no such file is read. The caller owns the scene, which
  // is not active yet.
  std::unique_ptr<Scene> Load(const std::string& text, std::string& err) {
    auto scene = std::make_unique<Scene>("Test", -1);
    Json doc;
    if (!Assets::ParseJson(text, "test.json", doc, err)) return nullptr;
    if (!SceneLoader::LoadDocument(*scene, doc, "test.json", err)) return nullptr;
    return scene;
  }
  std::filesystem::path dir_;
};

// A stands first and refers to B/C, which the loader has not met at that point, so references have
// to be resolved after the objects are built.
TEST_F(SceneLoaderTest, BuildsHierarchyFieldsAndReferencesInAnyOrder) {
  std::string err;
  auto scene = Load(R"({"objects": [
    {"name": "A", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "count": 3, "label": "hi", "target": "B/C",
                     "buddy": {"path": "B/C", "component": "Probe"}}]},
    {"name": "B", "active": false, "children": [
      {"name": "C", "id": "c", "components": [{"type": "Probe", "target": "..", "speed": 2.5}]},
      {"name": "D", "components": [{"type": "Probe", "target": {"id": "c"}, "enabled": false}]}]}
  ]})",
                    err);
  ASSERT_TRUE(scene) << err;
  GameObject* a = scene->Find("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->layer, 8);
  EXPECT_NEAR(a->transform().position().y, 2.f, 1e-5);
  EXPECT_NEAR(a->transform().eulerAngles().y, 90.f, 1e-3);
  auto* pa = a->GetComponent<Probe>();
  // B is inactive and C lies below it; passing true makes Find look at inactive objects too.
  GameObject* c = scene->Find("B/C", true);
  ASSERT_TRUE(c);
  EXPECT_EQ(pa->count, 3);
  EXPECT_EQ(pa->label, "hi");
  EXPECT_EQ(pa->target.get(), c);
  EXPECT_EQ(pa->buddy.get(), c->GetComponent<Probe>());
  // ".." starts at the object that holds the component, so from C it leads to B.
  EXPECT_EQ(c->GetComponent<Probe>()->target.get(), scene->Find("B", true));
  auto* pd = scene->Find("B/D", true)->GetComponent<Probe>();
  EXPECT_EQ(pd->target.get(), c);
  EXPECT_FALSE(pd->enabled());
  EXPECT_FALSE(scene->Find("B", true)->activeSelf());
  // Nothing wakes up before the scene is activated.
  EXPECT_EQ(pa->awakes, 0);
  // The engine takes over the scene. The raw pointers taken above stay good because the objects
  // themselves do not move.
  Engine::Get().SetActiveScene(std::move(scene));
  EXPECT_EQ(pa->awakes, 1);
  EXPECT_EQ(pd->awakes, 0);  // its object is inactive
}

TEST_F(SceneLoaderTest, BadDocumentsNameFileAndPointer) {
  struct Case {
    const char* doc;
    // Matched as a substring, so a row may give just the start of a message. Pointers count from
    // zero and go down to the offending key, but the "method" row stops at the component, since
    // that check judges the component after its fields are read. Broken JSON has no pointer and is
    // reported by line instead.
    const char* expect;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "test.json: /objects/0/components/0/type: no component type \"Nope\""},
      {R"({"objects": [{"components": [{"type": "Probe", "cout": 1}]}]})",
       "test.json: /objects/0/components/0/cout: Probe has no field \"cout\""},
      {R"({"objects": [{"components": [{"type": "Probe", "count": "three"}]}]})",
       "test.json: /objects/0/components/0/count:"},
      {R"({"objects": [{}, {"children": [{"components": [{"type": "Probe", "target": "Route B"}]}]}]})",
       "test.json: /objects/1/children/0/components/0/target: no object \"Route B\""},
      {R"({"objects": [{"components": [{"type": "Probe", "method": "Pong"}]}]})",
       "test.json: /objects/0/components/0: no method \"Pong\""},
      {R"({"objects": [{"layer": 32}]})", "test.json: /objects/0/layer: layer must be 0 to 31"},
      {R"({"objects": [{"nmae": "A"}]})", "test.json: /objects/0/nmae: unknown key"},
      {R"({"objects": [{"template": "Ghost"}]})", "test.json: /objects/0/template: no template \"Ghost\""},
      {R"({"objects": [{"id": "x"}, {"id": "x"}]})", "test.json: /objects/1/id: id \"x\" is used twice"},
      {R"({"include": ["../secret.json"]})", "may not leave the assets folder"},
      {R"({"include": ["/etc/passwd"]})", "must be relative"},
      {R"({"objects": [)", "test.json:1:"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Load(c.doc, err)) << c.doc;
    EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err << "\nwanted: " << c.expect;
  }
}

// Values that once crashed the game (an abort, a stack overflow, a broken physics broadphase)
// are load errors that say what and where.
TEST_F(SceneLoaderTest, HostileValuesAreLoadErrorsWithFileAndPlace) {
  // Both texts have matching brackets, so it is their depth that gets them refused and not a
  // syntax error. A level of deepChildren opens an object and an array, which makes 10000 levels
  // about 20000 deep for the parser.
  std::string deepChildren = R"({"objects": [)", deepArray = "[";
  for (int i = 0; i < 10000; ++i) deepChildren += R"({"children": [)";
  for (int i = 0; i < 10000; ++i) deepChildren += "]}";
  deepChildren += "]}";
  for (int i = 0; i < 100000; ++i) deepArray += "[";
  for (int i = 0; i < 100000; ++i) deepArray += "]";
  deepArray += "]";
  const std::string deepValue =
      R"({"objects": [{"components": [{"type": "Probe", "offset": )" + deepArray + "}]}]}";
  // A folder with the name of a JSON file, for the row whose message has to say that it is a
  // folder.
  std::filesystem::create_directories(dir_ / "levels" / "folder.json");
  struct Case {
    std::string doc;
    // Numbers fail at two stages. 1e39 fits a double but not a float, so it parses and is refused
    // at the field, with a pointer. 1e999 does not fit a double either, so the parser refuses it
    // and gives line and column: in the "count" row the 1 of 1e999 is the 57th character, hence
    // 1:57.
    const char* expect;
  } cases[] = {
      {R"({"objects": [{"position": [1e9, 0, 0]}]})",
       "test.json: /objects/0/position: number 1000000000.0 is outside the world limit"},
      {R"({"objects": [{"scale": [1, 1e20, 1]}]})",
       "test.json: /objects/0/scale: number 1e+20 is outside the world limit"},
      {R"({"objects": [{"rotation": [0, -1e30, 0]}]})", "test.json: /objects/0/rotation: number"},
      {R"({"objects": [{"components": [{"type": "Probe", "speed": 1e39}]}]})",
       "/objects/0/components/0/speed: number"},
      {R"({"objects": [{"components": [{"type": "Probe", "flag": 1}]}]})",
       "test.json: /objects/0/components/0/flag: expected bool (true or false), found number"},
      {R"({"objects": [{"active": 0}]})", "test.json: /objects/0/active: expected bool"},
      {R"({"objects": [{"components": [{"type": "Probe", "count": 1e999}]}]})",
       "test.json:1:57: number 1e999 is too large"},
      {R"({"objects": [{"position": [-1e999, 0, 0]}]})", "test.json:1:28: number -1e999 is too large"},
      {deepChildren, "test.json:1:"},
      {deepValue, "nested more than 256 levels deep"},
      {R"({"include": [""]})", "test.json: /include/0: empty asset path"},
      {R"({"include": ["/etc/passwd"]})",
       "test.json: /include/0: asset path \"/etc/passwd\" must be relative"},
      {R"({"objects": [{"include": "../x.json"}]})", "test.json: /objects/0/include: asset path"},
      {R"({"objects": [{"include": "levels/folder.json"}]})",
       "test.json: /objects/0/include: include \"levels/folder.json\": cannot open it (a folder"},
      {R"({"objects": [{}, {"include": "levels/none.json"}]})",
       "test.json: /objects/1/include: include \"levels/none.json\": cannot open it"},
  };
  for (const Case& c : cases) {
    // The nested documents are over a hundred thousand characters long, so the trace shows just
    // the beginning.
    SCOPED_TRACE(c.doc.substr(0, 80));
    std::string err;
    EXPECT_FALSE(Load(c.doc, err));
    EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err << "\nwanted: " << c.expect;
  }
}

// Includes nested inside children add up past any one file's nesting limit.
TEST_F(SceneLoaderTest, IncludesCannotNestObjectsWithoutBound) {
  // Each file is shallow and includes the next one inside a child, so the depth shows only when it
  // is counted across includes. 200 files go well past the limit of 128, and as their names differ
  // the cycle check does not step in.
  for (int i = 0; i < 200; ++i)
    Write(
        "levels/chain" + std::to_string(i) + ".json",
        R"({"objects": [{"children": [{"include": "levels/chain)" + std::to_string(i + 1) + R"(.json"}]}]})");
  // The chain ends in a file that exists, so a missing include cannot be the cause of the failure.
  Write("levels/chain200.json", R"({"objects": [{"name": "Bottom"}]})");
  std::string err;
  EXPECT_FALSE(SceneLoader::Load("levels/chain0.json", "Chain", -1, err));
  EXPECT_NE(err.find("objects are nested more than 128 deep"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, TemplatesAreCopiedWithInnerReferencesRemapped) {
  std::string err;
  auto scene = Load(R"({
    "templates": {"Soldier": {"components": [{"type": "Probe", "target": "./Head", "count": 1}],
                              "children": [{"name": "Head", "components": [{"type": "Probe"}]}]}},
    "objects": [
      {"name": "Enemy 1", "template": "Soldier", "position": [5, 0, 0]},
      {"name": "Enemy 2", "template": "Soldier", "components": [{"type": "Probe", "count": 7}]},
      {"name": "Spawner", "components": [{"type": "Probe", "target": {"template": "Soldier"}}]}
    ]})",
                    err);
  ASSERT_TRUE(scene) << err;
  GameObject* e1 = scene->Find("Enemy 1");
  GameObject* e2 = scene->Find("Enemy 2");
  ASSERT_TRUE(e1 && e2);
  std::vector<Probe*> probes;
  e1->GetComponents(probes);
  EXPECT_EQ(probes.size(), 1u);
  // "./Head" is relative to the object holding the component, so each copy has to point at its own
  // Head and not at the template's or the other enemy's.
  EXPECT_EQ(e1->GetComponent<Probe>()->target.get(), e1->transform().Find("Head")->gameObject());
  EXPECT_EQ(e2->GetComponent<Probe>()->target.get(), e2->transform().Find("Head")->gameObject());
  EXPECT_EQ(e1->GetComponent<Probe>()->count, 1);
  // Enemy 2's entry is merged into the Probe it got from the template: count changes, while
  // target, which the entry leaves out, still leads to Head.
  EXPECT_EQ(e2->GetComponent<Probe>()->count, 7);  // an override on the copy only
  EXPECT_NEAR(e1->transform().position().x, 5.f, 1e-5);
  GameObject* tmpl = scene->FindTemplate("Soldier");
  ASSERT_TRUE(tmpl);
  // A {"template": ...} reference gives the template object itself, not a copy, which makes it
  // something to pass to Instantiate.
  EXPECT_EQ(scene->Find("Spawner")->GetComponent<Probe>()->target.get(), tmpl);
  EXPECT_EQ(scene->Find("Soldier", true), nullptr);  // templates are not scene objects

  // Nothing of a scene being built, and nothing of a template, counts as active: code that
  // registers active components somewhere would keep pointers nobody unregisters.
  EXPECT_FALSE(e1->GetComponent<Probe>()->isActiveAndEnabled());
  Engine::Get().SetActiveScene(std::move(scene));
  EXPECT_TRUE(e1->GetComponent<Probe>()->isActiveAndEnabled());
  EXPECT_FALSE(tmpl->GetComponent<Probe>()->isActiveAndEnabled());
  EXPECT_EQ(tmpl->GetComponent<Probe>()->awakes, 0);
  // With a scene active the copy wakes up inside Instantiate, without waiting for a frame. The
  // template it came from stays asleep.
  GameObject* copy = Instantiate(tmpl);
  EXPECT_EQ(copy->GetComponent<Probe>()->awakes, 1);
  EXPECT_EQ(copy->GetComponent<Probe>()->target.get(), copy->transform().Find("Head")->gameObject());
}

// Include paths start at the assets root, not at the including file: scenes/GamePlay.json names
// "levels/a.json". Extra uses Crate, which is defined in the included file, so templates are
// shared across the files of one load.
TEST_F(SceneLoaderTest, IncludesPlaceObjectsAndShareTemplates) {
  Write("levels/a.json", R"({"templates": {"Crate": {"components": [{"type": "Probe", "count": 4}]}},
                            "objects": [{"name": "Level A", "children": [{"name": "Box", "template": "Crate"}]}]})");
  // The smallest cycle, a file that includes itself.
  Write("levels/loop.json", R"({"include": ["levels/loop.json"]})");
  Write("scenes/GamePlay.json",
        R"({"objects": [{"name": "Levels", "children": [{"include": "levels/a.json"}]},
                                               {"name": "Extra", "template": "Crate"}]})");
  std::string err;
  auto scene = SceneLoader::Load("scenes/GamePlay.json", "GamePlay", 1, err);
  ASSERT_TRUE(scene) << err;
  GameObject* box = scene->Find("Levels/Level A/Box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetComponent<Probe>()->count, 4);
  EXPECT_TRUE(scene->Find("Extra"));

  EXPECT_FALSE(SceneLoader::Load("levels/loop.json", "Loop", -1, err));
  EXPECT_NE(err.find("include cycle"), std::string::npos) << err;
  // When the file asked for is itself missing, the message starts with its own path and has no
  // pointer.
  EXPECT_FALSE(SceneLoader::Load("levels/missing.json", "M", -1, err));
  EXPECT_NE(err.find("levels/missing.json: cannot open"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, SceneChangesHappenAtTheEndOfTheFrame) {
  Write("scenes/Menu.json", R"({"objects": [{"name": "Menu Root"}]})");
  Write("scenes/GamePlay.json", R"({"objects": [{"name": "Game Root", "components": [{"type": "Probe"}]}]})");
  std::string err;
  // LoadSceneNow takes effect at once, without a frame. The name "Menu" leads to scenes/Menu.json
  // and build index 0.
  ASSERT_TRUE(SceneManager::LoadSceneNow("Menu", err)) << err;
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);

  auto op = SceneManager::LoadSceneAsync(1);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
  // One frame is enough to finish the change: the old scene is current until it ends, the new one
  // afterwards.
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(op->failed);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
  EXPECT_EQ(GameObject::Find("Game Root")->GetComponent<Probe>()->awakes, 1);

  // A broken file keeps the current scene and says why.
  Write("scenes/Menu.json", R"({"objects": [{"components": [{"type": "Probe", "target": "Nowhere"}]}]})");
  // The failure shows in the call itself and not a frame later, because the file is read right
  // away and only the switch waits. The frame below checks that nothing was left queued.
  EXPECT_FALSE(SceneManager::LoadScene("Menu"));
  EXPECT_NE(SceneManager::lastError().find("scenes/Menu.json: /objects/0/components/0/target"),
            std::string::npos)
      << SceneManager::lastError();
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
  // An index without a scene still gives an operation object, already marked as failed, so callers
  // can read it without a null check.
  EXPECT_TRUE(SceneManager::LoadSceneAsync(5)->failed);
}

// Quitting in the frame a change was asked for (a script's last line, the back key) frees the
// scene that was waiting for the end of the frame, before the object table goes.
TEST_F(SceneLoaderTest, ShutdownFreesASceneWaitingForTheEndOfTheFrame) {
  Write("scenes/Menu.json", R"({"objects": [{"name": "Menu Root"}]})");
  Write("scenes/GamePlay.json", R"({"objects": [{"name": "Game Root", "components": [{"type": "Probe"}]}]})");
  std::string err;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Menu", err)) << err;
  ASSERT_TRUE(SceneManager::LoadScene("GamePlay"));
  ASSERT_TRUE(Engine::Get().SceneChangePending());
  // The waiting scene is already built, so its Probe is alive although it has not become active.
  EXPECT_EQ(Probe::alive, 1);
  // TearDown calls Shutdown once more, so it has to cope with an engine that is already shut down.
  Engine::Get().Shutdown();
  EXPECT_FALSE(Engine::Get().SceneChangePending());
  EXPECT_EQ(Probe::alive, 0);
  EXPECT_EQ(SceneManager::GetActiveScene(), nullptr);
}

}  // namespace
