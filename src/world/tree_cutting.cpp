/*
 * Swaps the scene's objects over when the tree is struck, and lists the references and both entry
 * points by name for the engine's reflection.
 */
#include "world/tree_cutting.h"

namespace game {

using engine::GameObject;

namespace {

void SetActive(const engine::Ref<GameObject>& r, bool on) {
  // A reference that resolves to nothing is skipped.
  if (GameObject* g = r.get()) g->SetActive(on);
}

}  // namespace

void TreeCutting::Reflect(engine::TypeBuilder<TreeCutting>& t) {
  t.Field("cuttedTree", &TreeCutting::cuttedTree)
      .Field("balanceObj", &TreeCutting::balanceObj)
      .Field("levelFinisher", &TreeCutting::levelFinisher)
      .Field("treeToBeCutted", &TreeCutting::treeToBeCutted)
      .Field("arrow", &TreeCutting::arrow)
      .Method("TreeHitted", &TreeCutting::TreeHitted)
      .Method("ApplyDamage", &TreeCutting::ApplyDamage);
}
KM_REFLECT(TreeCutting)

void TreeCutting::TreeHitted() {
  // Fixed states, not toggles: a second blow changes nothing more.
  SetActive(cuttedTree, true);
  SetActive(balanceObj, true);
  SetActive(levelFinisher, true);
  SetActive(treeToBeCutted, false);
  SetActive(arrow, false);
}

}  // namespace game
