/*
 * Feeds glTF binaries to the model reader, mostly built in memory and sometimes damaged on
 * purpose, and checks the resulting nodes, meshes, colours, clips and error texts. The in-memory
 * tests start from TriangleModel, change its JSON or its packed bytes, and pass the result through
 * Read. The library tests go through Models::Find and Clips::Find instead, and some of them need
 * the game's own model files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/model/model_library.h"
#include "tiny_glb.h"

using namespace engine;
using namespace engine::test;

namespace {

// The fixed path stands in for a file name; the error tests expect messages to begin with it.
bool Read(const std::vector<uint8_t>& bytes, Model& m, std::string& err) {
  return ReadGlb(bytes.data(), bytes.size(), "models/t.glb", m, err);
}

TEST(ModelReader, ReadsNodesMeshesMaterialsAndAnimations) {
  Model m;
  std::string err;
  ASSERT_TRUE(Read(TriangleModel().Pack(), m, err)) << err;
  ASSERT_EQ(m.nodes.size(), 2u);
  EXPECT_EQ(m.roots, std::vector<int>{0});
  EXPECT_EQ(m.Path(m.FindNode("muzzle")), "Gun/muzzle");
  // Column 3 of the matrix is the node's position in the model, here (y, z) = (1, 0.5) for the
  // muzzle.
  EXPECT_NEAR(m.ModelMatrix(1)[3].z, 0.5f, 1e-6);
  EXPECT_NEAR(m.ModelMatrix(1)[3].y, 1.f, 1e-6);
  ASSERT_EQ(m.meshes.size(), 1u);
  const MeshData& mesh = m.meshes[0].primitives[0].mesh;
  EXPECT_EQ(mesh.indices.size(), 3u);
  EXPECT_NEAR(mesh.positions[1].x, 1.f, 1e-6);
  // Colours in the file are linear; the game's are what the eye sees: linear 188/255 is about
  // 0.88 in the game, white stays white.
  EXPECT_NEAR(mesh.colors[0].r, 1.f, 1e-4);
  EXPECT_NEAR(mesh.colors[2].g, LinearToGame(188 / 255.f), 1e-4);
  // The line above compares the reader with LinearToGame, so it would still pass if both left the
  // colour linear at 188/255 = 0.737. The plain number rules that out.
  EXPECT_NEAR(mesh.colors[2].g, 0.88f, 0.01);
  EXPECT_NEAR(m.materials[0].baseColor.r, 1.f, 1e-5);
  EXPECT_NEAR(m.materials[0].baseColor.g, 0.f, 1e-5);
  ASSERT_EQ(m.animations.size(), 1u);
  EXPECT_EQ(m.animations[0].wrapMode, "Loop");
  EXPECT_FLOAT_EQ(m.animations[0].length, 1.f);
}

TEST(ModelReader, AnOptimisedNodesMeshOnItsUnnamedChildIsFoundByTheNodesName) {
  // As the optimiser writes it: "Hut" holds no mesh; an unnamed child scaled by 2 and raised 1 m
  // (undoing the vertex quantisation) holds the triangle.
  GlbBuilder b = TriangleModel();
  // The animations were made for the nodes that are replaced below.
  b.doc["animations"] = Json::array();
  Json hut = {{"name", "Hut"}, {"children", {1}}, {"translation", {0, 1, 0}}};
  Json packed = {{"mesh", 0}, {"translation", {0, 1, 0}}, {"scale", {2, 2, 2}}};
  b.doc["nodes"] = Json::array({hut, packed});
  Model m;
  std::string err;
  ASSERT_TRUE(Read(b.Pack(), m, err)) << err;
  const int n = m.FindNode("Hut");
  ASSERT_GE(n, 0);
  // Checked with ASSERT because the value is used as an index further down, where -1 would read
  // outside the list.
  ASSERT_GE(m.nodes[n].mesh, 0);
  EXPECT_EQ(m.nodes[1].mesh, -1);  // drawn once, through its named node
  const MeshData& mesh = m.meshes[m.nodes[n].mesh].primitives[0].mesh;
  ASSERT_EQ(mesh.positions.size(), 3u);
  // The child's transform is baked into the vertices as 2 * p + (0, 1, 0): y = 0 becomes 1, x = 1
  // becomes 2 and y = 1 becomes 3. The hut's own translation is left out, since the node still
  // carries it; baking it in as well would give y = 2 here.
  EXPECT_NEAR(mesh.positions[0].y, 1.f, 1e-6);
  EXPECT_NEAR(mesh.positions[1].x, 2.f, 1e-6);
  EXPECT_NEAR(mesh.positions[2].y, 3.f, 1e-6);
  // The normal keeps length 1 although the child scales by 2.
  EXPECT_NEAR(mesh.normals[0].z, 1.f, 1e-6);
  EXPECT_EQ(m.meshes[m.nodes[n].mesh].primitives[0].material, 0);
}

TEST(ModelLibrary, TheCommittedHutsMeshIsOnItsNamedNode) {
  std::string err;
  auto m = Models::Find("hut", err);
  ASSERT_TRUE(m) << err;
  const int n = m->FindNode("hut");
  ASSERT_GE(n, 0);
  EXPECT_GE(m->nodes[n].mesh, 0);
}

TEST(ModelReader, ClipOfAnAnimationTurnsItsNodeByPath) {
  Model m;
  std::string err;
  ASSERT_TRUE(Read(TriangleModel().Pack(), m, err)) << err;
  auto clip = ClipFromModel(m, m.animations[0], err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
  ASSERT_EQ(clip->curves.size(), 1u);
  const AnimationCurve& c = clip->curves[0];
  EXPECT_EQ(c.path, "Gun");
  EXPECT_EQ(c.property, CurveProperty::LocalRotation);
  EXPECT_EQ(c.dim, 4);
  float v[4];
  c.Sample(1.f, v);  // half a turn about Y: (w, x, y, z) = (0, 0, 1, 0)
  // glTF stores a rotation as (x, y, z, w) while the curve holds w first. Without the reordering
  // the 1 would be found in v[1] instead of v[2].
  EXPECT_NEAR(v[0], 0.f, 1e-6);
  EXPECT_NEAR(v[2], 1.f, 1e-6);
}

// Each damaged file is refused with the file's name and where the fault is.
TEST(ModelReader, BadFilesNameTheFileAndThePlace) {
  // Each damage edits the builder before packing, so the container stays well formed and the fault
  // lies in the content. The expected text gives the place as a path into the JSON. A node listed
  // as its own child is reported as having two parents, since node 0 already lists it; only the
  // loop between nodes 0 and 1 leaves each node with a single parent.
  struct Case {
    const char* what;
    std::function<void(GlbBuilder&)> damage;
    const char* expect;
  } cases[] = {
      {"index past the vertices",
       [](GlbBuilder& b) { b.bin[b.doc["bufferViews"][3]["byteOffset"].get<size_t>()] = 9; },
       "models/t.glb: /meshes/0/primitives/0/indices: index 0 is past the last vertex"},
      {"accessor past its view", [](GlbBuilder& b) { b.doc["accessors"][0]["count"] = 4; },
       "models/t.glb: /accessors/0: runs past the end of buffer view 0"},
      {"view past the chunk", [](GlbBuilder& b) { b.doc["bufferViews"][0]["byteLength"] = 1 << 20; },
       "models/t.glb: /bufferViews/0: lies outside the binary chunk"},
      {"node loop", [](GlbBuilder& b) { b.doc["nodes"][1]["children"] = {0}; },
       "is part of a loop of parents"},
      {"self parent", [](GlbBuilder& b) { b.doc["nodes"][1]["children"] = {1}; },
       "models/t.glb: /nodes/1/children/0: node 1 has more than one parent"},
      {"compressed", [](GlbBuilder& b) { b.doc["extensionsRequired"] = {"EXT_meshopt_compression"}; },
       "models/t.glb: /extensionsRequired/0: needs \"EXT_meshopt_compression\""},
      {"sparse", [](GlbBuilder& b) { b.doc["accessors"][0]["sparse"] = Json::object(); },
       "models/t.glb: /accessors/0/sparse: sparse accessors are not supported"},
      {"lines", [](GlbBuilder& b) { b.doc["meshes"][0]["primitives"][0]["mode"] = 1; },
       "models/t.glb: /meshes/0/primitives/0/mode: only triangle lists"},
      {"wrong type", [](GlbBuilder& b) { b.doc["accessors"][0]["type"] = "VEC2"; },
       "models/t.glb: /accessors/0/type: has 2 components, expected 3"},
      {"bad material", [](GlbBuilder& b) { b.doc["meshes"][0]["primitives"][0]["material"] = 5; },
       "models/t.glb: /meshes/0/primitives/0/material: is not an index below 1"},
      {"name of the wrong type", [](GlbBuilder& b) { b.doc["nodes"][0]["name"] = 7; },
       "models/t.glb: /nodes/0/name: expected a string"},
      {"times of the wrong shape", [](GlbBuilder& b) { b.doc["animations"][0]["samplers"][0]["input"] = 1; },
       "models/t.glb: /accessors/1/type: has 3 components, expected 1"},
      {"cubic keys",
       [](GlbBuilder& b) { b.doc["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
       "models/t.glb: /animations/0/samplers/0/interpolation: only LINEAR and STEP"},
      {"external buffer", [](GlbBuilder& b) { b.doc["buffers"][0]["uri"] = "x.bin"; },
       "models/t.glb: /buffers/0/uri: external buffers are not supported"},
      {"old version", [](GlbBuilder& b) { b.doc["asset"]["version"] = "1.0"; },
       "models/t.glb: /asset/version: expected \"2.0\""},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that one damage does not carry over into the next.
    GlbBuilder b = TriangleModel();
    c.damage(b);
    Model m;
    std::string err;
    EXPECT_FALSE(Read(b.Pack(), m, err)) << c.what;
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
    // A refused file leaves no nodes behind, even when the fault is in the animations.
    EXPECT_TRUE(m.nodes.empty()) << c.what;
  }
}

TEST(ModelReader, DamagedContainersAreRefused) {
  const std::vector<uint8_t> good = TriangleModel().Pack();
  struct Case {
    const char* what;
    // Whole files as bytes, since these faults are in the container around the JSON. The "not glb"
    // case keeps the full size, so it is refused for its content and not for being too short.
    std::vector<uint8_t> bytes;
    const char* expect;
  };
  std::vector<Case> cases = {
      {"empty", {}, "too short"},
      {"not glb", std::vector<uint8_t>(good.size(), 'x'), "not a glTF binary"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "holds"},
      {"no json", PackGlb(Json::array(), {}), "not a JSON object"},
  };
  std::vector<uint8_t> chunk = good;
  // The header takes 12 bytes and the chunk's length the next four, lowest byte first. Byte 15 is
  // therefore the highest: the length becomes at least 0x7f000000, about 2.1 billion.
  chunk[15] = 0x7f;  // the JSON chunk's length runs past the end
  cases.push_back({"chunk too long", chunk, "chunk 0 runs past the end"});
  for (const Case& c : cases) {
    Model m;
    std::string err;
    EXPECT_FALSE(Read(c.bytes, m, err)) << c.what;
    // Searching backwards from position 0 can match only at the start, so this means "begins
    // with".
    EXPECT_EQ(err.rfind("models/t.glb: ", 0), 0u) << c.what << ": " << err;
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
  }
}

// Every byte of a real export flipped in turn must never crash the reader (the sanitizer build
// runs this too); most flips are refused, some read as other numbers.
TEST(ModelReader, FlippedBytesNeverCrash) {
  const std::vector<uint8_t> good = TriangleModel().Pack();
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    bad[i] ^= 0x5a;
    Model m;
    std::string err;
    // A flip that still reads is accepted without looking at the model; a refusal must still name
    // the file. An exception escaping from the reader would fail the test as well.
    if (!Read(bad, m, err)) EXPECT_EQ(err.rfind("models/t.glb: ", 0), 0u) << i << ": " << err;
  }
}

TEST(ModelLibrary, FindsTheCommittedRifleWithItsMuzzleAhead) {
  std::string err;
  auto m = Models::Find("soldier_rifle", err);
  ASSERT_TRUE(m) << err;
  const int muzzle = m->FindNode("muzzle");
  ASSERT_GE(muzzle, 0);
  // +Z is forward in the game: the muzzle is half a metre ahead of the grip, at the top.
  const vec3 at = vec3(m->ModelMatrix(muzzle)[3]);
  EXPECT_GT(at.z, 0.4f);
  EXPECT_NEAR(at.x, 0.f, 1e-3);
  EXPECT_FALSE(Models::Find("no_such_model", err));
  EXPECT_NE(err.find("models/no_such_model.glb"), std::string::npos) << err;
  // A name that climbs out of the models folder is refused.
  EXPECT_FALSE(Models::Find("../secret", err));
}

TEST(ModelLibrary, ModelClipsComeThroughTheClipLibrary) {
  Model m;
  std::string err;
  ASSERT_TRUE(Read(TriangleModel().Pack(), m, err)) << err;
  // The name has to be set before the model is added: the clip is looked up as "model@animation",
  // and the part before the "@" must match it.
  m.name = "tri_clip_test";
  Models::Add(std::make_shared<Model>(m));
  auto clip = Clips::Find("tri_clip_test@spin", err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->name, "spin");
  EXPECT_FALSE(Clips::Find("tri_clip_test@fly", err));
  EXPECT_NE(err.find("no animation \"fly\""), std::string::npos) << err;
  // Both libraries are shared by the whole program, so the test's model and clip are removed
  // again.
  Clips::Clear();
  Models::Clear();
}

}  // namespace
