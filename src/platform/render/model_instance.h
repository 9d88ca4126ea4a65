#pragma once
// Puts a model file (assets/models/<model>.glb) into the scene: each of its nodes becomes a child
// object of the same name and rest transform, so that clips of the model ("soldier_clips@walk")
// and attachment points ("hand_R", "muzzle") are found by path like any other child. Meshes
// are drawn by MeshRenderers on those objects; a skinned mesh is drawn in parts, one on each
// joint it follows (see MeshFromModel).
//
//   {"type": "ModelInstance", "model": "soldier_enemy",
//    "attachments": ["hand_R:soldier_rifle"]}
//
// "attachments" hangs other models at named nodes, each as a child object named after that
// model (the rifle above is "…/hand_R/soldier_rifle"), so it can be taken off again (a
// soldier's rifle falls on its own when he dies). The children are built when the fields are
// loaded; a copy of an object that has them (a template's instance) keeps its copies.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class ModelInstance : public Component {
  KM_COMPONENT(ModelInstance, Component)
 public:
  std::string model;                     // models/<model>.glb
  std::vector<std::string> attachments;  // "node:model"
  bool castShadows = true;               // for every renderer it makes
  bool isStatic = false;                 // likewise: a prop that never moves joins the static batches

  bool OnFieldsLoaded(std::string& err) override;
};

}  // namespace engine
