#pragma once
// The game's scene list and scene changes. The list is fixed: 0 "Menu", 1 "GamePlay"; each
// lives in assets/scenes/<Name>.json. Other files in assets/scenes/ (demos, test scenes) load
// by name with build index -1.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

// The state of a requested scene change.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0.f;  // 0.9 while waiting for the end of the frame, 1 when active
  bool failed = false;   // the file could not be loaded; the current scene stays
};

class SceneManager {
 public:
  static const std::vector<std::string>& BuildList();
  static int sceneCountInBuildSettings();
  // The build index of a listed scene name, or -1.
  static int BuildIndexOf(const std::string& name);

  // Replaces the active scene at the end of this frame. The file is read and checked now, so a
  // bad file is reported here (logged, and in lastError) and the current scene stays.
  static bool LoadScene(int buildIndex);
  static bool LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Replaces the active scene immediately (start-up and tests).
  static bool LoadSceneNow(const std::string& name, std::string& err);

  static Scene* GetActiveScene();
  // The active scene's name, for scripts (`until SceneManager.activeSceneName == "Menu" 10`).
  static inline std::string activeSceneName;
  static bool changePending();
  static const std::string& lastError();
};

}  // namespace engine
