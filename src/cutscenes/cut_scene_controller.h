#pragma once
// A mission's short cut scene before play (the helicopter drop of the first mission). Its own
// animation timeline, an Animation on the same object, calls the operations below from clip
// events: subtitle lines, the actor's jump, run and voice, and the finish. While it runs the
// shared flag isCutSceneEnabled holds back every enemy release; the finish hands the level to
// the player with a fade from black. The interface's Skip control finishes it at once.
#include <array>
#include <string>
#include <vector>

#include "core/cut_scene_hooks.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace game {

class GameManager;
class HUD;

class CutSceneController : public engine::Component, public SkippableCutScene {
  KM_COMPONENT(CutSceneController, engine::Component)
 public:
  engine::Ref<HUD> uiHandler;
  engine::Ref<GameManager> gameManager;
  engine::Ref<engine::GameObject> sceneData;       // optional: props hidden at the end
  engine::Ref<engine::GameObject> sceneFaderObj;   // template carrying a SceneFader
  engine::Ref<engine::GameObject> doubleCutScene;  // optional: a second part that follows

  static constexpr int kLevelRows = 15, kLineIds = 3;
  static constexpr double kLeadIn = 1;        // seconds before a line's first letter
  static constexpr double kLetterTime = 0.1;  // seconds per letter
  static constexpr double kHold = 2.5;        // seconds a finished line stays up
  static constexpr float kFadeTime = 2;       // seconds of the fade from black at the end
  // The subtitle lines by [level index][line id].
  std::array<std::array<std::string, kLineIds>, kLevelRows> cutSceneTxts;

  CutSceneController();

  void Start() override;
  void OnDestroy() override;

  // Shows line `id` of the current level. A line still on screen is shown whole for kHold
  // first: the new one waits its turn, and lines asked for meanwhile follow in order.
  void showText(int id);
  void JumpPlayerFromCopter();
  void RunPlayerForPosition();
  void PlayPlayerVO();
  void FinishCutScene() override;
  // Shows the line being typed whole at once (a tap on the subtitle box); its hold follows.
  void CompleteLine();

  bool running() const { return running_; }
  bool IsRunning() { return running_; }  // for the console
  // The actor: the object tagged "TargetBoard" in this cut scene, else anywhere in the scene.
  engine::GameObject* FindActor() const;

 private:
  engine::Routine LineRoutine(int id);
  std::string LineText(int id) const;
  engine::GameObject* SubtitleBoxObject() const;
  std::vector<engine::Ref<engine::AudioSource>> audioSources;
  bool running_ = false;  // started and not finished
  // The cut scene that set isCutSceneEnabled last (compared, never followed): only it may clear
  // the flag when it goes away unfinished.
  static inline const CutSceneController* holder_ = nullptr;
  engine::RoutineHandle line_;  // the line on screen
  bool lineUp_ = false;         // a line is being typed or held
  std::vector<int> pending_;    // lines asked for while one was up, in order
  bool completeLine_ = false;
  std::string typing_;  // the newest line while it is being typed
};

}  // namespace game
