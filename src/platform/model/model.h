#pragma once
// Models made by the art scripts (tools/art): glTF 2.0 binaries (.glb) read into plain data.
// A model is a tree of named nodes (joints and attachment points such as "muzzle" or "hand_R"
// are nodes too), meshes with their materials and vertex colours, skins, and animations of the
// nodes' translation, rotation and scale.
//
// The reader is our own: the art scripts write a small, known subset of the format (one binary
// buffer, triangle lists, float or quantised attributes), so a few hundred lines that check
// every offset beat a general loader, and the browser build needs nothing extra. What it refuses:
// external or base64 buffers, sparse accessors, compressed or otherwise required extensions
// other than KHR_mesh_quantization, non-triangle primitives, node cycles. Every refusal says
// what and where ("models/x.glb: /accessors/3: runs past the end of buffer view 2").
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace engine {

struct ModelMaterial {
  std::string name;
  Color baseColor{1, 1, 1, 1};  // in the game's colour space (the file's linear values converted)
  vec3 emissive{0};             // likewise
};

struct ModelPrimitive {
  MeshData mesh;                     // positions, normals, colours (white when absent), indices
  int material = -1;                 // index into Model::materials, -1 for none
  std::vector<glm::u16vec4> joints;  // per vertex, indices into the skin's joint list (skinned only)
  std::vector<vec4> weights;         // per vertex, summing to 1 (skinned only)
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
  std::string name;      // "node<index>" when the file gives none
  bool unnamed = false;  // the file gives it no name
  int parent = -1;
  std::vector<int> children;
  vec3 translation{0};
  quat rotation{1, 0, 0, 0};
  vec3 scale{1};
  int mesh = -1;  // index into Model::meshes
  int skin = -1;  // index into Model::skins
};

struct ModelSkin {
  std::vector<int> joints;        // node indices
  std::vector<mat4> inverseBind;  // one per joint
};

struct ModelChannel {
  enum class Path { Translation, Rotation, Scale };
  int node = -1;
  Path path = Path::Translation;
  bool step = false;
  std::vector<float> times;   // ascending seconds
  std::vector<float> values;  // 3 per key (translation, scale) or 4 (rotation: x, y, z, w)
};

struct ModelAnimation {
  std::string name;
  std::string wrapMode;  // from the animation's extras ({"wrapMode": "Loop"}), "" when none
  float length = 0;      // seconds, the last key
  std::vector<ModelChannel> channels;
};

struct Model {
  std::string name;  // the file's name without folder and ".glb"
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // the default scene's top nodes
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelSkin> skins;
  std::vector<ModelAnimation> animations;

  // The first node of that name, -1 when none.
  int FindNode(const std::string& name) const;
  // The node's path of names from its top node, that one included ("Rig/Hips/Spine").
  std::string Path(int node) const;
  // The node's transform relative to its root node's parent (the model's origin).
  mat4 ModelMatrix(int node) const;
  // The animation of that name, null when none.
  const ModelAnimation* FindAnimation(const std::string& name) const;
};

// Reads a .glb held in memory. `label` names it in errors. False with `err` set on any fault.
bool ReadGlb(const uint8_t* data, size_t size, const std::string& label, Model& out, std::string& err);

// Converts a colour channel between the file's linear values and the game's colour space.
float LinearToGame(float c);
float GameToLinear(float c);

}  // namespace engine
