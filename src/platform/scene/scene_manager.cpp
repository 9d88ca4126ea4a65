/*
 * Builds the requested scene at once but leaves the swap to the engine, so a bad file is found
 * before the running scene is touched. Queued loads by index or name meet in Request, which hands
 * over a finished scene. The hook on Phase::SceneLoaded then publishes the new name and completes
 * the waiting operation. LoadSceneNow bypasses that queue. The error text and the single operation
 * slot are shared by the queued loads, without a lock.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_loader.h"

namespace engine {
namespace {
std::string& LastError() {
  static std::string e;
  return e;
}
// The operation of the change waiting for the end of the frame, told when it is done.
std::shared_ptr<AsyncOperation>& PendingOperation() {
  static std::shared_ptr<AsyncOperation> op;
  return op;
}
bool hookInstalled = false;
[[maybe_unused]] const bool kConsoleFields = [] {
  StaticTypeBuilder("SceneManager").Field("activeSceneName", &SceneManager::activeSceneName);
  return true;
}();

void InstallHook() {
  // Each load path calls this, so the flag keeps repeated loads from stacking up copies of the
  // hook.
  if (hookInstalled) return;
  hookInstalled = true;
  Engine::Get().AddHook(Phase::SceneLoaded, [] {
    if (Scene* s = Scene::Active()) SceneManager::activeSceneName = s->name();
    if (auto op = PendingOperation()) {
      op->isDone = true;
      op->progress = 1.f;
      PendingOperation().reset();
    }
  });
}

std::unique_ptr<Scene> Build(const std::string& name, std::string& err) {
  // An unlisted name is still loaded: "Demo" gives index -1 and "scenes/Demo.json".
  int index = SceneManager::BuildIndexOf(name);
  return SceneLoader::Load("scenes/" + name + ".json", name, index, err);
}

bool Request(const std::string& name, const std::shared_ptr<AsyncOperation>& op) {
  InstallHook();
  std::string err;
  std::unique_ptr<Scene> scene = Build(name, err);
  if (!scene) {
    LastError() = err;
    KM_ERROR("cannot load scene " << name << ": " << err);
    if (op) {
      op->failed = true;
      op->isDone = true;
    }
    return false;
  }
  LastError().clear();
  // There is one slot, so a newer request displaces the older operation. That one is marked done
  // here, with progress left at 0.9, or its holder would poll isDone forever.
  if (PendingOperation() && PendingOperation() != op) PendingOperation()->isDone = true;
  PendingOperation() = op;
  if (op) op->progress = 0.9f;
  // The built scene waits, inactive, until the end of the frame.
  auto holder = std::make_shared<std::unique_ptr<Scene>>(std::move(scene));
  // A lambda owning the unique_ptr directly could not be copied, hence the shared holder. The
  // scene can be taken once; a second call would return null.
  Engine::Get().RequestSceneChange([holder] { return std::move(*holder); });
  return true;
}
}  // namespace

const std::vector<std::string>& SceneManager::BuildList() {
  static const std::vector<std::string> list = {"Menu", "GamePlay"};
  return list;
}

int SceneManager::sceneCountInBuildSettings() { return int(BuildList().size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
  const auto& l = BuildList();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return int(i);
  return -1;
}

bool SceneManager::LoadScene(int buildIndex) {
  // With two listed scenes, 0 and 1 pass while -1 and 2 stop here, before the unchecked indexing
  // below.
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    LastError() = "no scene with build index " + std::to_string(buildIndex);
    KM_ERROR(LastError());
    return false;
  }
  return Request(BuildList()[buildIndex], nullptr);
}

bool SceneManager::LoadScene(const std::string& name) { return Request(name, nullptr); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    LastError() = "no scene with build index " + std::to_string(buildIndex);
    KM_ERROR(LastError());
    op->failed = op->isDone = true;
    return op;
  }
  // The result can be ignored because Request records a failure in op itself.
  Request(BuildList()[buildIndex], op);
  return op;
}

// Failure goes to `err` alone; lastError keeps its earlier text.
bool SceneManager::LoadSceneNow(const std::string& name, std::string& err) {
  InstallHook();
  auto scene = Build(name, err);
  if (!scene) return false;
  Engine::Get().SetActiveScene(std::move(scene));
  if (Scene* s = Scene::Active()) activeSceneName = s->name();
  return true;
}

Scene* SceneManager::GetActiveScene() { return Scene::Active(); }
bool SceneManager::changePending() { return Engine::Get().SceneChangePending(); }
const std::string& SceneManager::lastError() { return LastError(); }

}  // namespace engine
