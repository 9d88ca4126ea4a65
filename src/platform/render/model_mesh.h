#pragma once
// Drawable meshes cut from model files (platform/model), shared by every renderer that asks for
// the same piece, so a crowd of one soldier model draws from one set of buffers.
#include <memory>
#include <string>

#include "platform/render/mesh.h"

namespace engine {

// The mesh of node `node` of models/<model>.glb, every primitive merged into one with the
// material's base colour multiplied into the vertex colours. A skinned mesh is cut by joint:
// `joint` names the joint whose triangles (those its vertices follow most) are returned, in
// that joint's space, so that the piece drawn at the joint's object moves as the skin would with
// rigid weights. A node "<node>_far" in the same file, when there is one, gives the piece's
// coarse mesh for distance and the shadow map. Null with `err` naming the file when any name
// is unknown or the piece would be empty.
std::shared_ptr<Mesh> MeshFromModel(const std::string& model, const std::string& node,
                                    const std::string& joint, std::string& err);

// Forgets the shared pieces (tests, after Models::Clear).
void ClearModelMeshes();

}  // namespace engine
