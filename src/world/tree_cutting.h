#pragma once
// The tree to cut: a blow swaps the intact tree for the cut one and brings out the level's finisher.
#include "platform/core/component.h"
#include "platform/core/damage_taker.h"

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

}  // namespace game
