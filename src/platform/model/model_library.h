#pragma once
// The game's models by name: assets/models/<name>.glb, read once and shared. Also the source of
// model clips: Clips::Find("soldier@walk") reads animation "walk" of models/soldier.glb into a
// clip on the paths of its nodes (see ModelInstance, which builds those nodes as objects).
#include <memory>
#include <string>

#include "platform/animation/clip.h"
#include "platform/model/model.h"

namespace engine {

class Models {
 public:
  // The named model, loading it on first use. Null with `err` ("models/x.glb: ...") when the
  // name is not a safe asset name, the file is missing, or it does not read.
  static std::shared_ptr<const Model> Find(const std::string& name, std::string& err);
  // Registers (or replaces) a model made in code (tests).
  static void Add(std::shared_ptr<const Model> model);
  // Forgets every model (tests).
  static void Clear();
};

// The clip of a model's animation: one curve per channel, on the node's path ("Rig/Hips"),
// rotations as quaternion keys. The wrap mode comes from the animation's extras
// ({"wrapMode": "Loop"}, as the art scripts write them), else Default.
std::shared_ptr<AnimationClip> ClipFromModel(const Model& model, const ModelAnimation& anim,
                                             std::string& err);

}  // namespace engine
