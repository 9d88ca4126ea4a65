#pragma once
// Mission props of the gameplay scene: the tree to cut, food to pick up, the meat handed out one
// by one, the hurdle course, doors, the black overlay that fades out and spinning things.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/damage_taker.h"
#include "platform/core/event.h"

namespace engine {
class Image;
}

namespace game {

// Swaps the intact tree for the cut one and brings out the object that finishes the level.
class TreeCutting : public engine::Component, public engine::DamageTaker {
  KM_COMPONENT(TreeCutting, engine::Component)
 public:
  engine::Ref<engine::GameObject> cuttedTree, balanceObj, levelFinisher, treeToBeCutted, arrow;
  // Called when the tree is struck (a scene binding, or a hit on the tree: see ApplyDamage).
  void TreeHitted();
  // A blow on the tree cuts it, so the axe and the player's shots reach it like any prop.
  void ApplyDamage(float damage) override { TreeHitted(); }
};

// Collected when the player walks into its trigger: raises the running level's foodEaten, or
// reveals another object instead when objToBeVisible is set.
class PickUp : public engine::Component {
  KM_COMPONENT(PickUp, engine::Component)
 public:
  engine::Ref<engine::GameObject> objToBeVisible;
  bool once = false;
  void OnTriggerEnter(engine::Collider& other) override;
};

// An ordered list of meat objects handed out one at a time.
class ObjectArray : public engine::Component {
  KM_COMPONENT(ObjectArray, engine::Component)
 public:
  std::vector<engine::Ref<engine::GameObject>> meat;
  int index = -1;
  // The next entry; nothing past the end.
  engine::GameObject* GetMeat();
};

// Starts the obstacles of a hurdle course (the animation players of its children) one at a
// time at random, a pick every 0.2 s, until the level fails.
class StartHurdleAnimations : public engine::Component {
  KM_COMPONENT(StartHurdleAnimations, engine::Component)
 public:
  float delay = 0.2f;
  void Start() override;
  engine::Routine Cycle();
};

// Opens a pair of doors at start (openDoors) and on the player's first entry into its trigger.
class DoorAnimation : public engine::Component {
  KM_COMPONENT(DoorAnimation, engine::Component)
 public:
  engine::Ref<engine::GameObject> door1, door2;  // each with an animation player whose default clip opens it
  bool openDoors = false;
  bool once = false;
  int timesOpened = 0;  // how many times the doors were told to open

  bool OnFieldsLoaded(std::string& err) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OpenDoors();
};

// Fades the black full-screen image on its object out, a step of 0.3/255 a frame.
class BrightUp : public engine::Component {
  KM_COMPONENT(BrightUp, engine::Component)
 public:
  bool isDestroyed = true;  // destroy the overlay when the fade ends (else hide the image)
  engine::Ref<engine::Image> image;
  float currentTrans = 255;
  int framesColoured = 0;  // frames the colour was set on in this fade

  void OnEnable() override;
  void LateUpdate() override;

 private:
  int tenths_ = 2550;
};

// Spins its object about its own axes.
class Rotate : public engine::Component {
  KM_COMPONENT(Rotate, engine::Component)
 public:
  engine::vec3 rot{0};  // degrees a second per axis, before `speed`
  float speed = 1;
  void Update() override;
};

}  // namespace game
