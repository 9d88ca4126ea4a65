#pragma once
// The walkable surface of the current level: baked once from the level's static geometry,
// then queried by the game (nearest point, paths, rays along the ground) and walked by
// NavMeshAgent components. There is one navmesh at a time; a scene change clears it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class GameObject;

// World-space triangles to bake from: three indices per triangle into `vertices`. Triangles
// within the slope limit of level are walkable (either winding); the rest are obstacles.
struct NavBuildInput {
  std::vector<vec3> vertices;
  std::vector<uint32_t> indices;
};

// How walkable ground is cut into polygons: Layers suits tiles and bakes about a third faster
// than Watershed, whose polygons are a little better shaped; Monotone is fastest but makes long
// thin polygons.
enum class NavPartition { Watershed, Layers, Monotone };

// Bake settings in metres and degrees. The defaults suit soldiers on a low-poly island.
struct NavBuildSettings {
  float agentRadius = 0.4f;    // walls are kept this far from walkable ground (>= 0)
  float agentHeight = 1.8f;    // minimum headroom (> 0)
  float agentMaxClimb = 0.4f;  // highest step an agent walks up (>= 0)
  float agentMaxSlope = 45.f;  // steepest walkable slope, degrees in [0, 90)
  float cellSize = 0.2f;       // horizontal voxel size (> 0); smaller is finer and slower
  float cellHeight = 0.1f;     // vertical voxel size (> 0)
  int tileSize = 64;           // tile edge in cells, 16 to 256
  float minRegionArea = 2.f;   // square metres; smaller walkable islands are dropped
  float edgeMaxLength = 12.f;  // longest polygon edge along walls, metres (0 = unlimited)
  float edgeMaxError = 1.3f;   // how far outlines may stray from the voxels, in cells
  NavPartition partition = NavPartition::Layers;
  int threads = 0;  // bake workers; 0 picks from the machine (at most 4)
};

// What a bake did. On failure `error` says what was wrong and where, and no navmesh is left.
struct NavBakeResult {
  bool ok = false;
  std::string error;
  int tiles = 0;     // tiles with walkable polygons
  int polygons = 0;  // walkable polygons over all tiles
  double milliseconds = 0;
};

enum class NavPathStatus {
  Complete,  // reaches the target
  Partial,   // ends at the reachable point closest to the target
  Invalid,   // no path: no navmesh, a point too far from it, or bad input
};

// A planned path: straight-line corners from the start to the end point, on the navmesh.
// Reuse one NavPath to avoid allocating on every query.
struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<vec3> corners;
  float Length() const;  // metres along the corners
  void Clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
  }
};

// A point on the navmesh found by a query.
struct NavHit {
  vec3 position{0};
  vec3 normal{0};      // Raycast: the wall's normal in the ground plane; SamplePosition: up
  float distance = 0;  // metres from the query's start
  bool hit = false;
};

// Size of the current navmesh, for the console and the developer overlay.
struct NavMeshInfo {
  bool baked = false;
  int tiles = 0;
  int polygons = 0;
  int islands = 0;        // parts not connected to each other
  int agents = 0;         // agents walking on it
  int waitingAgents = 0;  // enabled agents that are not on it
};

class NavMesh {
 public:
  // Replaces the navmesh with one baked from `input`. Bad input or settings fail with a
  // message naming the value; so does input with nothing walkable on it.
  static NavBakeResult Bake(const NavBuildInput& input, const NavBuildSettings& settings = {});
  // Bakes from the level's scenery under `root` (root included): enabled colliders on active
  // objects, on the layers in `layerMask`, that are not triggers and do not move by physics
  // (no rigid body, or a kinematic one). Walkers are not scenery: colliders of character
  // motors and of objects with a NavMeshAgent (or under one) are left out, and so are those on
  // or under an enabled NavMeshModifier that ignores them (a door that swings open).
  static NavBakeResult BakeFromColliders(GameObject* root, const NavBuildSettings& settings = {},
                                         uint32_t layerMask = 0xFFFFFFFFu);
  // Adds the triangles BakeFromColliders would bake to `input`. Returns the colliders used.
  static int GatherColliders(GameObject* root, NavBuildInput& input, uint32_t layerMask = 0xFFFFFFFFu);
  // Drops the navmesh; agents stay enabled and report that they are off the mesh.
  static void Clear();
  static bool IsBaked();
  static const NavBuildSettings& Settings();  // of the current navmesh
  static NavMeshInfo Info();

  // Nearest navmesh point within `maxDistance` metres of `point`. False when there is none.
  static bool SamplePosition(const vec3& point, float maxDistance, NavHit& hit);
  // Plans a path between the navmesh points nearest `from` and `to` (within a few metres).
  // Returns true for a complete or partial path; `path.status` tells which.
  static bool CalculatePath(const vec3& from, const vec3& to, NavPath& path);
  // Walks the ground from `from` toward `to` (heights ignored). True when an edge of the
  // navmesh blocks the way before `to`: `hit` is where. False when the way is clear (`hit` is
  // then the end point). Starting off the navmesh counts as blocked at once, at `from`.
  static bool Raycast(const vec3& from, const vec3& to, NavHit& hit);
  // True when a walk between the two navmesh points nearest `a` and `b` exists.
  static bool Connected(const vec3& a, const vec3& b);
};

}  // namespace engine
