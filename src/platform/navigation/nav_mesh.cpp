/*
 * Keeps the one navmesh and answers position, path, ray and reachability queries on it. A bake
 * drops the old crowd and mesh, loads the tiles from BakeTiles into a new Detour mesh, then sets
 * up the query, numbers the islands and rebuilds the crowd, in that order because the later steps
 * need the finished mesh. Queries first snap their world points to a polygon with FindNearest,
 * which fails while nothing is baked. They share the World from Get(), including its path buffers,
 * without a lock, so they must not run at the same time.
 */
#include "platform/navigation/nav_mesh.h"

#include <recastnavigation/DetourCommon.h>

#include <chrono>
#include <cmath>

#include "platform/core/log.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_world.h"

namespace engine {
namespace nav {

// The crowd and the query hold pointers to the mesh, so the mesh goes last.
World::~World() {
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

World& Get() {
  static World w;
  return w;
}

// Island numbers start at 1, so 0 means there is no mesh, no polygon or an index outside the
// table.
uint32_t IslandOf(dtPolyRef ref) {
  World& w = Get();
  if (!w.mesh || !ref) return 0;
  unsigned salt = 0, it = 0, ip = 0;
  w.mesh->decodePolyId(ref, salt, it, ip);
  if (it >= w.islands.size() || ip >= w.islands[it].size()) return 0;
  return w.islands[it][ip];
}

// Searches a box of halfExtents around p. On failure ref is 0 and nearest is left as it was.
bool FindNearest(const vec3& p, const float* halfExtents, dtPolyRef& ref, vec3& nearest) {
  World& w = Get();
  ref = 0;
  if (!w.query || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  float pt[3];
  // Detour reports success with a zero ref when the box holds no polygon, so both are tested.
  if (dtStatusFailed(w.query->findNearestPoly(F(p), halfExtents, &w.filter, &ref, pt)) || !ref) {
    ref = 0;
    return false;
  }
  nearest = V(pt);
  return true;
}

namespace {

bool Finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bits needed to number v things: 1 gives 0, 5 gives 3 and 8 gives 3.
int Log2Ceil(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// Numbers the connected parts of the mesh, so "can I get there at all" is one comparison.
void FindIslands(World& w) {
  const dtNavMesh* mesh = w.mesh;
  w.islands.assign(size_t(mesh->getMaxTiles()), {});
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (t && t->header) w.islands[size_t(i)].assign(size_t(t->header->polyCount), 0);
  }
  uint32_t island = 0;
  std::vector<dtPolyRef> stack;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (!t || !t->header) continue;
    for (int p = 0; p < t->header->polyCount; ++p) {
      if (w.islands[size_t(i)][size_t(p)]) continue;
      ++island;
      // Marked when pushed, not when popped, so a polygon with several neighbours enters the stack
      // only once.
      w.islands[size_t(i)][size_t(p)] = island;
      stack.push_back(mesh->getPolyRefBase(t) | dtPolyRef(p));
      while (!stack.empty()) {
        dtPolyRef ref = stack.back();
        stack.pop_back();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        // Links join neighbours within a tile and across tile edges. The latter exist only once
        // both tiles are added, so Bake calls this after its last addTile.
        for (unsigned l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
          dtPolyRef n = tile->links[l].ref;
          unsigned salt = 0, it = 0, ip = 0;
          mesh->decodePolyId(n, salt, it, ip);
          uint32_t& slot = w.islands[it][ip];
          if (slot) continue;
          slot = island;
          stack.push_back(n);
        }
      }
    }
  }
  w.islandCount = int(island);
}

// Leaves the crowd alone, so DestroyCrowd has to run first if there is one. Resetting the pointers
// and counts makes a second call harmless.
void FreeMesh(World& w) {
  dtFreeNavMeshQuery(w.query);
  dtFreeNavMesh(w.mesh);
  w.query = nullptr;
  w.mesh = nullptr;
  w.tiles = w.polygons = w.islandCount = 0;
  w.islands.clear();
}

}  // namespace
}  // namespace nav

float NavPath::Length() const {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
  return d;
}

NavBakeResult NavMesh::Bake(const NavBuildInput& input, const NavBuildSettings& settings) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  NavBakeResult r;
  nav::World& w = nav::Get();
  // A failed bake leaves no navmesh: agents must not walk on the previous level's ground.
  nav::DestroyCrowd();
  nav::FreeMesh(w);

  nav::BakeOutput out;
  if (!nav::BakeTiles(input, settings, out, r.error)) {
    KM_ERROR(r.error);
    nav::RebuildCrowd();
    return r;
  }
  const int tileBits = nav::Log2Ceil(unsigned(out.tilesX * out.tilesZ));
  const int polyBits = nav::Log2Ceil(unsigned(out.maxPolysPerTile));
  auto discard = [&](size_t from) {
    for (size_t i = from; i < out.tiles.size(); ++i) dtFree(out.tiles[i].data);
  };
  // Detour's 32-bit references need at least 10 bits for the salt, leaving 22 for tile and
  // polygon. 100 tiles take 7 bits, so one tile may hold up to 1 << 15 = 32768 polygons.
  if (tileBits + polyBits > 22) {
    r.error = "navmesh bake: " + std::to_string(out.maxPolysPerTile) + " polygons in one tile of " +
              std::to_string(out.tilesX * out.tilesZ) +
              " tiles is more than the navmesh can address; lower tileSize";
    discard(0);
    KM_ERROR(r.error);
    nav::RebuildCrowd();
    return r;
  }
  dtNavMeshParams params{};
  dtVcopy(params.orig, out.origin);
  params.tileWidth = out.tileWorld;
  params.tileHeight = out.tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  w.mesh = dtAllocNavMesh();
  if (!w.mesh || dtStatusFailed(w.mesh->init(&params))) {
    r.error = "navmesh bake: could not set up the navmesh";
    discard(0);
    nav::FreeMesh(w);
    KM_ERROR(r.error);
    return r;
  }
  for (size_t i = 0; i < out.tiles.size(); ++i) {
    const nav::BakedTile& t = out.tiles[i];
    // With DT_TILE_FREE_DATA the mesh owns the block once it is added. A refused block is still
    // ours, as are the ones after it; FreeMesh releases those already in.
    if (dtStatusFailed(w.mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(t.data);
      discard(i + 1);
      nav::FreeMesh(w);
      r.error = "navmesh bake: could not add tile " + std::to_string(i);
      KM_ERROR(r.error);
      return r;
    }
    r.polygons += t.polys;
  }
  r.tiles = int(out.tiles.size());
  w.query = dtAllocNavMeshQuery();
  // 4096 caps the nodes one search can open; a longer search ends with a partial path.
  if (!w.query || dtStatusFailed(w.query->init(w.mesh, 4096))) {
    nav::FreeMesh(w);
    r = {};
    r.error = "navmesh bake: out of memory for the path search";
    KM_ERROR(r.error);
    return r;
  }
  w.settings = settings;
  w.tiles = r.tiles;
  w.polygons = r.polygons;
  nav::FindIslands(w);
  nav::RebuildCrowd();
  r.ok = true;
  r.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  KM_LOG("navmesh baked: " << r.tiles << " tiles, " << r.polygons << " polygons in " << r.milliseconds
                           << " ms");
  return r;
}

void NavMesh::Clear() {
  nav::World& w = nav::Get();
  if (!w.mesh) return;
  nav::DestroyCrowd();
  nav::FreeMesh(w);
}

bool NavMesh::IsBaked() { return nav::Get().mesh != nullptr; }

const NavBuildSettings& NavMesh::Settings() { return nav::Get().settings; }

NavMeshInfo NavMesh::Info() {
  nav::World& w = nav::Get();
  NavMeshInfo i;
  i.baked = w.mesh != nullptr;
  i.tiles = w.tiles;
  i.polygons = w.polygons;
  i.islands = w.islandCount;
  // Slots may be null, so only filled ones count; with 10 agents and 7 filled slots, 3 are
  // waiting.
  for (NavMeshAgent* a : w.crowdSlots) i.agents += a ? 1 : 0;
  i.waitingAgents = int(w.agents.size()) - i.agents;
  return i;
}

bool NavMesh::SamplePosition(const vec3& point, float maxDistance, NavHit& hit) {
  hit = {};
  if (!(maxDistance > 0) || !std::isfinite(maxDistance) || !nav::Finite(point)) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  vec3 p;
  if (!nav::FindNearest(point, ext, ref, p)) return false;
  const float d = glm::distance(p, point);
  // The search box reaches further at its corners than maxDistance: with 2, a point 1.5 away on
  // both x and z is inside the box but 2.12 away, so it is rejected.
  if (d > maxDistance) return false;
  hit.position = p;
  hit.normal = kUp;
  hit.distance = d;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const vec3& from, const vec3& to, NavPath& path) {
  path.Clear();
  nav::World& w = nav::Get();
  dtPolyRef startRef = 0, endRef = 0;
  vec3 start, end;
  if (!nav::FindNearest(from, nav::kTargetHalfExtents, startRef, start) ||
      !nav::FindNearest(to, nav::kTargetHalfExtents, endRef, end))
    return false;
  int n = 0;
  dtStatus st = w.query->findPath(startRef, endRef, nav::F(start), nav::F(end), &w.filter, w.pathPolys, &n,
                                  nav::kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  // A search that cannot reach the target still succeeds with polygons leading as near as it got,
  // so the last polygon is compared with the one wanted.
  const bool partial = (st & DT_PARTIAL_RESULT) || w.pathPolys[n - 1] != endRef;
  // Moves the end onto the last polygon reached, so the corners do not lead off the corridor.
  if (partial) {
    float c[3];
    if (dtStatusSucceed(w.query->closestPointOnPoly(w.pathPolys[n - 1], nav::F(end), c, nullptr)))
      end = nav::V(c);
  }
  int nc = 0;
  st = w.query->findStraightPath(nav::F(start), nav::F(end), w.pathPolys, n, w.cornerVerts, w.cornerFlags,
                                 w.cornerPolys, &nc, nav::kMaxCorners);
  if (dtStatusFailed(st) || nc == 0) return false;
  path.corners.reserve(size_t(nc));
  for (int i = 0; i < nc; ++i) path.corners.push_back(nav::V(w.cornerVerts + i * 3));
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

bool NavMesh::Raycast(const vec3& from, const vec3& to, NavHit& hit) {
  hit = {};
  nav::World& w = nav::Get();
  dtPolyRef startRef = 0;
  vec3 start;
  if (!nav::Finite(to) || !nav::FindNearest(from, nav::kPlaceHalfExtents, startRef, start)) {
    // Standing off the mesh, nothing can be walked: blocked where we stand.
    hit.position = from;
    hit.hit = true;
    return true;
  }
  float t = 0, normal[3] = {0, 0, 0};
  int n = 0;
  // Detour casts the ray in the horizontal plane, so the target's height is replaced by the
  // start's.
  vec3 end(to.x, start.y, to.z);
  if (dtStatusFailed(w.query->raycast(startRef, nav::F(start), nav::F(end), &w.filter, &t, normal,
                                      w.pathPolys, &n, nav::kMaxPathPolys))) {
    hit.position = start;
    hit.hit = true;
    return true;
  }
  // Detour sets t to a huge value when the ray reaches its end. Otherwise it is the fraction
  // walked: 0.25 of an 8 m ray stops at 2 m.
  const bool blocked = t <= 1.f;
  vec3 p = blocked ? start + (end - start) * t : end;
  // The ray ran flat, so the height comes from the last polygon it crossed.
  if (n > 0) {
    float h = 0;
    if (dtStatusSucceed(w.query->getPolyHeight(w.pathPolys[n - 1], nav::F(p), &h))) p.y = h;
  }
  hit.position = p;
  hit.normal = blocked ? nav::V(normal) : vec3(0);
  hit.distance = glm::distance(vec2(start.x, start.z), vec2(p.x, p.z));
  hit.hit = blocked;
  return blocked;
}

bool NavMesh::Connected(const vec3& a, const vec3& b) {
  dtPolyRef ra = 0, rb = 0;
  vec3 pa, pb;
  if (!nav::FindNearest(a, nav::kTargetHalfExtents, ra, pa) ||
      !nav::FindNearest(b, nav::kTargetHalfExtents, rb, pb))
    return false;
  // Both refs are valid here, so two zeros cannot pass for a match.
  return nav::IslandOf(ra) == nav::IslandOf(rb);
}

}  // namespace engine
