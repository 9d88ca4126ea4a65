#pragma once
// Private to the navigation module: the one navmesh, its query object, the crowd that moves
// the agents and the list of enabled agents. Detour types stay in here and the .cpp files.
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

#include "platform/navigation/nav_mesh.h"

namespace engine {

class NavMeshAgent;

namespace nav {

// How far from a point the navmesh is searched when placing agents and destinations.
constexpr float kPlaceHalfExtents[3] = {1.0f, 2.0f, 1.0f};
constexpr float kTargetHalfExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

struct World {
  ~World();
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  NavBuildSettings settings;
  int tiles = 0;
  int polygons = 0;
  int islandCount = 0;
  // islands[tileIndex][polyIndex]: which connected part of the mesh a polygon belongs to.
  std::vector<std::vector<uint32_t>> islands;

  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;
  std::vector<NavMeshAgent*> crowdSlots;  // agent in each crowd slot, or null
  std::vector<NavMeshAgent*> agents;      // every enabled agent, in the crowd or waiting
  bool growing = false;                   // the crowd is being re-made larger

  // Scratch buffers for queries, sized once so queries do not allocate.
  dtPolyRef pathPolys[kMaxPathPolys];
  float cornerVerts[kMaxCorners * 3];
  unsigned char cornerFlags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];
};

World& Get();

// Island of a polygon; 0 for an invalid reference. Islands are numbered from 1.
uint32_t IslandOf(dtPolyRef ref);
// Nearest polygon to `p` within `halfExtents`; false with ref 0 when there is none.
bool FindNearest(const vec3& p, const float* halfExtents, dtPolyRef& ref, vec3& nearest);

// Agent bookkeeping used by NavMeshAgent's lifecycle.
void RegisterAgent(NavMeshAgent* a);
void UnregisterAgent(NavMeshAgent* a);
// Called after a bake or clear: re-creates the crowd and re-adds every agent.
void RebuildCrowd();
void DestroyCrowd();
// Moves every agent one frame (Animate phase).
void UpdateCrowd();
// Adds the navmesh outline and the agents' paths to the debug lines.
void DrawDebug();

inline const float* F(const vec3& v) { return &v.x; }
inline vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace nav
}  // namespace engine
