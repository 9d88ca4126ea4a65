#pragma once
// The opening conversation of the campaign: the drill sergeant addresses the recruits, the
// player answers, and the level is handed over to the mission. Lines are typed letter by letter
// into a dialog box with the speaker's portrait; Next moves on once a line is complete, Skip
// completes the line being typed, SKIP INTRO ends the whole conversation. Once seen, a Restart
// of the mission leaves it out. The sergeant's body follows the lines through his animation
// switcher.
#include <string>

#include "core/cut_scene_hooks.h"
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace game {

class AnimationSwitcher;
class GameManager;
class SoundManager;

class CutScene : public engine::Component, public LevelOpening {
  KM_COMPONENT(CutScene, engine::Component)
 public:
  engine::Ref<AnimationSwitcher> armyCommanderAnimations;
  engine::Ref<engine::GameObject> dialogObj;    // the dialog box
  engine::Ref<engine::GameObject> dialogImage;  // the portrait frame: shows one of its portraits
  engine::Ref<engine::Text> dialogText;         // the line being typed
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> sargent;   // the sergeant's portrait, inside dialogImage
  engine::Ref<engine::GameObject> commando;  // the player's portrait, inside dialogImage
  engine::Ref<GameManager> gameManager;      // receives the hand-over
  engine::Ref<SoundManager> soundManager;    // click sound
  // The hand-over, called by name on every component of the game manager's object. Checked
  // when the scene loads. An empty third-person name hands a third-person level over like a
  // first-person one.
  std::string firstPersonHandOver = "Select1stPersonController";
  std::string thirdPersonHandOver;

  static constexpr int kLines = 9;
  static constexpr double kFirstStepDelay = 2;   // seconds after start
  static constexpr double kLetterTime = 0.08;    // seconds per letter
  static constexpr double kHandOverDelay = 2.5;  // seconds after "Roger!" begins
  static const char* const kLineTexts[kLines];

  int index() const { return index_; }
  int handOvers() const { return handOvers_; }
  int LineIndex() { return index_; }  // for the console
  int HandOverCount() { return handOvers_; }

  void Start() override;
  bool OnFieldsLoaded(std::string& err) override;
  // Not on a Restart after the conversation was seen on this visit (SeenCutScenes).
  bool OpensLevel() const override;

  void ConversationStarted();  // the next-line step
  void NextClicked();
  void SkipClicked();
  // SKIP INTRO: the whole conversation at once, straight to the hand-over.
  void SkipConversation();
  void YesSirDialog();
  void RogerDialog();

 private:
  enum class Pose { Talking, Talking2, Idle };
  void ShowPortrait(engine::GameObject* portrait);
  void SetPose(Pose pose);
  void StartLine(const std::string& line);
  void LineComplete();
  void ClickSound();
  engine::Routine Typing();
  engine::Routine HandOver();
  void HandOverNow();

  int index_ = -1;
  bool advanceToNextDialog = false;
  bool showText = false;
  std::string str;
  engine::RoutineHandle printCo;
  bool typing_ = false;  // printCo holds a routine that was started for the current line
  bool handOverStarted_ = false;
  int handOvers_ = 0;
};

}  // namespace game
