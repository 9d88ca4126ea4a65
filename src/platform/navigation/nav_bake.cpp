// Voxelises the level's triangles tile by tile and turns each tile into Detour polygons.
// Tiles are independent, so they bake on a few worker threads; the navmesh itself is only
// touched on the calling thread once every tile is done.
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "platform/navigation/nav_bake.h"

namespace engine::nav {
namespace {

// Nonzero because a Detour query filter passes a polygon only when its flags share a bit with the
// include mask.
constexpr unsigned short kWalkableFlag = 1;
// Detour's own limit; dtCreateNavMeshData refuses a higher count.
constexpr int kVertsPerPoly = 6;
// Tile references keep 14 bits for the tile.
constexpr int kMaxTileBits = 14;

std::string Fmt(float v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// Stops at the first bad setting. BakeTiles runs it before anything else because it later divides
// by cellSize, cellHeight and tileSize and converts the results to int.
bool CheckSettings(const NavBuildSettings& s, std::string& err) {
  auto bad = [&](const char* key, float v, const char* want) {
    err = std::string("navmesh settings: ") + key + " = " + Fmt(v) + ", expected " + want;
    return false;
  };
  // Written as a negated range test so that NaN, which fails every comparison here, is rejected
  // too.
  if (!(s.cellSize > 0.f && s.cellSize <= 10.f)) return bad("cellSize", s.cellSize, "0 < value <= 10");
  if (!(s.cellHeight > 0.f && s.cellHeight <= 10.f))
    return bad("cellHeight", s.cellHeight, "0 < value <= 10");
  if (!(s.agentRadius >= 0.f && s.agentRadius < 50.f))
    return bad("agentRadius", s.agentRadius, "0 <= value < 50");
  if (!(s.agentHeight > 0.f && s.agentHeight < 100.f))
    return bad("agentHeight", s.agentHeight, "0 < value < 100");
  if (!(s.agentMaxClimb >= 0.f && s.agentMaxClimb < 100.f))
    return bad("agentMaxClimb", s.agentMaxClimb, "0 <= value < 100");
  if (!(s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f))
    return bad("agentMaxSlope", s.agentMaxSlope, "0 <= value < 90");
  if (s.tileSize < 16 || s.tileSize > 256) return bad("tileSize", float(s.tileSize), "16 to 256 cells");
  if (!(s.minRegionArea >= 0.f)) return bad("minRegionArea", s.minRegionArea, "value >= 0");
  if (!(s.edgeMaxLength >= 0.f)) return bad("edgeMaxLength", s.edgeMaxLength, "value >= 0");
  if (!(s.edgeMaxError > 0.f)) return bad("edgeMaxError", s.edgeMaxError, "value > 0");
  if (s.threads < 0 || s.threads > 64) return bad("threads", float(s.threads), "0 to 64");
  // An enum can hold a number outside its named values, and the switch in BuildTile has no
  // default: such a value would go on to the outlines without any regions.
  if (int(s.partition) < 0 || int(s.partition) > 2) return bad("partition", float(s.partition), "0, 1 or 2");
  return true;
}

bool CheckInput(const NavBuildInput& in, std::string& err) {
  if (in.indices.empty() || in.vertices.empty()) {
    err = "navmesh bake: no triangles to bake (" + std::to_string(in.vertices.size()) + " vertices, " +
          std::to_string(in.indices.size()) + " indices)";
    return false;
  }
  if (in.indices.size() % 3 != 0) {
    err =
        "navmesh bake: " + std::to_string(in.indices.size()) + " indices is not a whole number of triangles";
    return false;
  }
  // Recast takes the counts as int, and a vertex's floats start at index * 3, so the vertex limit
  // leaves room for that multiplication.
  if (in.vertices.size() > size_t(INT32_MAX / 3) || in.indices.size() > size_t(INT32_MAX)) {
    err = "navmesh bake: too many vertices or indices";
    return false;
  }
  // One NaN or infinite coordinate would spread into the level bounds and from there into the tile
  // counts.
  for (size_t i = 0; i < in.vertices.size(); ++i) {
    const vec3& v = in.vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      err = "navmesh bake: vertex " + std::to_string(i) + " is not a finite point";
      return false;
    }
  }
  for (size_t i = 0; i < in.indices.size(); ++i)
    if (in.indices[i] >= in.vertices.size()) {
      err = "navmesh bake: triangle " + std::to_string(i / 3) + " uses vertex " +
            std::to_string(in.indices[i]) + ", but there are only " + std::to_string(in.vertices.size());
      return false;
    }
  return true;
}

// What the workers read in common. BakeTiles fills it before the first worker starts and changes
// nothing until they finish, so it needs no lock. The pointers borrow from the input and from
// BakeTiles' local vectors, which must outlive the workers.
struct Shared {
  const float* verts = nullptr;
  int nverts = 0;
  const int* tris = nullptr;
  const unsigned char* areas = nullptr;
  rcConfig cfg{};
  float bmin[3], bmax[3];
  NavPartition partition = NavPartition::Layers;
  int tilesX = 0, tilesZ = 0;
  std::vector<std::vector<int>> tileTris;  // triangles overlapping each tile (with its border)
};

// One tile's result. Null data with an empty error means the tile has nothing walkable, which is
// not a failure; a set error fails the whole bake.
struct TileOut {
  unsigned char* data = nullptr;
  int size = 0;
  int polys = 0;
  std::string error;
};

// Frees Recast's intermediate results whichever way a tile build leaves.
struct TileScratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~TileScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Takes one tile from voxels through regions, outlines and polygons to a Detour data block in out.
// It writes only to out and the caller's ctx and buffers, so different tiles can run side by side
// when each thread brings its own.
void BuildTile(const Shared& sh, int tx, int tz, rcContext& ctx, std::vector<int>& triBuf,
               std::vector<unsigned char>& areaBuf, TileOut& out) {
  const std::vector<int>& list = sh.tileTris[size_t(tz) * size_t(sh.tilesX) + size_t(tx)];
  if (list.empty()) return;
  rcConfig cfg = sh.cfg;
  const float tileWorld = float(cfg.tileSize) * cfg.cs;
  cfg.bmin[0] = sh.bmin[0] + float(tx) * tileWorld;
  // Each tile spans the level's full height, so heights count from the same base and line up where
  // tiles meet.
  cfg.bmin[1] = sh.bmin[1];
  cfg.bmin[2] = sh.bmin[2] + float(tz) * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[1] = sh.bmax[1];
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  // The border lets obstacles just outside the tile carve the tile's own walkable area.
  cfg.bmin[0] -= float(cfg.borderSize) * cfg.cs;
  cfg.bmin[2] -= float(cfg.borderSize) * cfg.cs;
  cfg.bmax[0] += float(cfg.borderSize) * cfg.cs;
  cfg.bmax[2] += float(cfg.borderSize) * cfg.cs;

  auto fail = [&](const char* what) {
    out.error = "navmesh bake: tile (" + std::to_string(tx) + ", " + std::to_string(tz) + "): " + what;
  };
  TileScratch s;
  s.solid = rcAllocHeightfield();
  if (!s.solid ||
      !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("out of memory for the voxel grid");
  triBuf.clear();
  areaBuf.clear();
  // Steep triangles are copied as well, with area 0: they cannot be walked on but still block the
  // way and limit headroom.
  for (int t : list) {
    triBuf.insert(triBuf.end(), sh.tris + size_t(t) * 3, sh.tris + size_t(t) * 3 + 3);
    areaBuf.push_back(sh.areas[t]);
  }
  if (!rcRasterizeTriangles(&ctx, sh.verts, sh.nverts, triBuf.data(), areaBuf.data(), int(areaBuf.size()),
                            *s.solid, cfg.walkableClimb))
    return fail("could not voxelise the triangles");
  // The order matters. This pass marks low steps walkable if they rise no more than the climb; the
  // next two then take away spans beside a drop and spans without headroom, including ones just
  // marked.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

  s.chf = rcAllocCompactHeightfield();
  if (!s.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf))
    return fail("out of memory for the compact voxel grid");
  // The compact grid replaces the solid one, so its memory goes back early. Clearing the pointer
  // keeps the destructor from freeing it again.
  rcFreeHeightField(s.solid);
  s.solid = nullptr;
  // Shrinks the floor by the agent's radius, so the finished mesh shows where an agent's centre
  // may be and a path search can treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.chf))
    return fail("could not erode the walkable area");
  switch (sh.partition) {
    case NavPartition::Watershed:
      // The cleanest polygons on open outdoor ground, at the highest cost.
      if (!rcBuildDistanceField(&ctx, *s.chf)) return fail("could not build the distance field");
      // Watershed regions grow from the distance field, so that has to be built first; the other
      // two methods do without it.
      if (!rcBuildRegions(&ctx, *s.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");
      break;
    case NavPartition::Layers:
      if (!rcBuildLayerRegions(&ctx, *s.chf, cfg.borderSize, cfg.minRegionArea))
        return fail("could not build regions");
      break;
    case NavPartition::Monotone:
      if (!rcBuildRegionsMonotone(&ctx, *s.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");
      break;
  }

  s.cset = rcAllocContourSet();
  if (!s.cset || !rcBuildContours(&ctx, *s.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.cset))
    return fail("could not trace outlines");
  if (s.cset->nconts == 0) return;  // nothing walkable in this tile
  s.pmesh = rcAllocPolyMesh();
  if (!s.pmesh || !rcBuildPolyMesh(&ctx, *s.cset, cfg.maxVertsPerPoly, *s.pmesh))
    return fail("could not build polygons");
  s.dmesh = rcAllocPolyMeshDetail();
  // Samples floor heights from s.chf, so the compact grid has to live until this step.
  if (!s.dmesh || !rcBuildPolyMeshDetail(&ctx, *s.pmesh, *s.chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *s.dmesh))
    return fail("could not build the height detail");
  if (s.pmesh->npolys == 0) return;
  if (s.pmesh->nverts >= 0xffff) return fail("too many vertices in one tile; use a smaller tileSize");
  for (int i = 0; i < s.pmesh->npolys; ++i) {
    s.pmesh->flags[i] = s.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  }

  // The pointers only lend Recast's arrays; dtCreateNavMeshData copies them into a block of its
  // own, so s may free them on return.
  dtNavMeshCreateParams p{};
  p.verts = s.pmesh->verts;
  p.vertCount = s.pmesh->nverts;
  p.polys = s.pmesh->polys;
  p.polyAreas = s.pmesh->areas;
  p.polyFlags = s.pmesh->flags;
  p.polyCount = s.pmesh->npolys;
  p.nvp = s.pmesh->nvp;
  p.detailMeshes = s.dmesh->meshes;
  p.detailVerts = s.dmesh->verts;
  p.detailVertsCount = s.dmesh->nverts;
  p.detailTris = s.dmesh->tris;
  p.detailTriCount = s.dmesh->ntris;
  // Back from voxels to world units, so these are the rounded sizes the tile was built for: a
  // height of 1.8 with 0.25 voxels became 8 and is stored as 2.0.
  p.walkableHeight = float(cfg.walkableHeight) * cfg.ch;
  p.walkableRadius = float(cfg.walkableRadius) * cfg.cs;
  p.walkableClimb = float(cfg.walkableClimb) * cfg.ch;
  p.tileX = tx;
  p.tileY = tz;
  p.tileLayer = 0;
  // Recast has already taken the border off these bounds, whereas cfg.bmin and cfg.bmax still
  // include it.
  rcVcopy(p.bmin, s.pmesh->bmin);
  rcVcopy(p.bmax, s.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return fail("could not pack the tile");
  out.polys = s.pmesh->npolys;
}

}  // namespace

// Prepares what the tiles share, bakes them on the workers, then gathers the results. On success
// the caller owns each data block in out.tiles and must give it to a navmesh or dtFree it.
bool BakeTiles(const NavBuildInput& input, const NavBuildSettings& s, BakeOutput& out, std::string& err) {
  if (!CheckSettings(s, err) || !CheckInput(input, err)) return false;

  Shared sh;
  sh.verts = &input.vertices[0].x;
  sh.nverts = int(input.vertices.size());
  std::vector<int> tris(input.indices.begin(), input.indices.end());
  const int ntris = int(tris.size() / 3);
  std::vector<unsigned char> areas(size_t(ntris), 0);
  // Walkable means within the slope limit of level, whichever way the triangle is wound:
  // generated meshes and colliders do not all agree on winding, and a floor is a floor.
  const float cosSlope = std::cos(s.agentMaxSlope * 3.14159265f / 180.f);
  // Compares the vertical share of the normal with the cosine of the limit: at 45 degrees cosSlope
  // is about 0.707, so a 30 degree ramp (0.866) passes and a 60 degree one (0.5) does not.
  for (int t = 0; t < ntris; ++t) {
    const vec3& a = input.vertices[size_t(tris[size_t(t) * 3])];
    const vec3& b = input.vertices[size_t(tris[size_t(t) * 3 + 1])];
    const vec3& c = input.vertices[size_t(tris[size_t(t) * 3 + 2])];
    const vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has len 0; testing that first avoids dividing by zero and leaves it
    // unwalkable.
    if (len > 0.f && std::fabs(n.y) / len > cosSlope) areas[size_t(t)] = RC_WALKABLE_AREA;
  }
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != 0; })) {
    err = "navmesh bake: none of the " + std::to_string(ntris) + " triangles is walkable (all steeper than " +
          Fmt(s.agentMaxSlope) + " degrees)";
    return false;
  }
  sh.tris = tris.data();
  sh.partition = s.partition;
  sh.areas = areas.data();
  rcCalcBounds(sh.verts, sh.nverts, sh.bmin, sh.bmax);
  // Headroom above the highest floor, so an agent standing there still fits.
  sh.bmax[1] += s.agentHeight;

  rcConfig& c = sh.cfg;
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so rounding errs on the cautious side: with
  // 0.25 voxels, height 1.8 gives ceil(7.2) = 8 and climb 0.4 gives floor(1.6) = 1.
  c.walkableHeight = int(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = int(std::floor(s.agentMaxClimb / c.ch));
  c.walkableRadius = int(std::ceil(s.agentRadius / c.cs));
  c.maxEdgeLen = int(s.edgeMaxLength / c.cs);
  c.maxSimplificationError = s.edgeMaxError * c.cs;
  c.minRegionArea = int(s.minRegionArea / (c.cs * c.cs));
  c.mergeRegionArea = int(20.f / (c.cs * c.cs));
  c.maxVertsPerPoly = kVertsPerPoly;
  c.tileSize = s.tileSize;
  // The border has to exceed the erosion radius, or erosion from the grid's edge would eat into
  // the tile itself. A radius of 2 cells gives 5, so a 64-cell tile is voxelised 64 + 2 * 5 = 74
  // cells wide.
  c.borderSize = c.walkableRadius + 3;
  c.width = c.tileSize + c.borderSize * 2;
  c.height = c.tileSize + c.borderSize * 2;
  c.detailSampleDist = c.cs * 6.f;
  c.detailSampleMaxError = c.ch * 1.f;

  // The grid's size in doubles: a collider a billion metres wide makes a cell count that
  // overflows int, and Recast's own int arithmetic would then pass a size check it should fail.
  const double cellsX = std::ceil((double(sh.bmax[0]) - double(sh.bmin[0])) / double(c.cs));
  const double cellsZ = std::ceil((double(sh.bmax[2]) - double(sh.bmin[2])) / double(c.cs));
  const double wideTilesX = std::max(1.0, std::ceil(cellsX / double(c.tileSize)));
  const double wideTilesZ = std::max(1.0, std::ceil(cellsZ / double(c.tileSize)));
  // Must come before the casts to int. A 5000 m square level with cellSize 0.3 and tileSize 64
  // needs 261 x 261 = 68121 tiles, over the limit of 16384.
  if (!(wideTilesX * wideTilesZ <= double(1 << kMaxTileBits))) {
    err = "navmesh bake: the level is too large (" + Fmt(float(sh.bmax[0] - sh.bmin[0])) + " x " +
          Fmt(float(sh.bmax[2] - sh.bmin[2])) + " m, " + Fmt(float(wideTilesX)) + " x " +
          Fmt(float(wideTilesZ)) + " tiles; at most " + std::to_string(1 << kMaxTileBits) +
          " tiles); raise cellSize or tileSize";
    return false;
  }
  sh.tilesX = int(wideTilesX);
  sh.tilesZ = int(wideTilesZ);

  // Bucket triangles by the tiles their bounds touch, border included.
  sh.tileTris.assign(size_t(sh.tilesX) * size_t(sh.tilesZ), {});
  const float tileWorld = float(c.tileSize) * c.cs;
  const float border = float(c.borderSize) * c.cs;
  // With 19.2 m tiles and a 1.5 m border, a triangle from 17.9 to 18.5 m lies inside tile 0, yet
  // (18.5 + 1.5) / 19.2 = 1.04 also puts it in tile 1, whose border it enters.
  for (int t = 0; t < ntris; ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = sh.verts + size_t(tris[size_t(t) * 3 + k]) * 3;
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    // At the level's edges the added border reaches tile -1 or one past the last, so the range is
    // clamped.
    int x0 = std::clamp(int(std::floor((lo[0] - border - sh.bmin[0]) / tileWorld)), 0, sh.tilesX - 1);
    int x1 = std::clamp(int(std::floor((hi[0] + border - sh.bmin[0]) / tileWorld)), 0, sh.tilesX - 1);
    int z0 = std::clamp(int(std::floor((lo[1] - border - sh.bmin[2]) / tileWorld)), 0, sh.tilesZ - 1);
    int z1 = std::clamp(int(std::floor((hi[1] + border - sh.bmin[2]) / tileWorld)), 0, sh.tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) sh.tileTris[size_t(z) * size_t(sh.tilesX) + size_t(x)].push_back(t);
  }

  const int tileCount = sh.tilesX * sh.tilesZ;
  std::vector<TileOut> results(static_cast<size_t>(tileCount));
  // hardware_concurrency may return 0 when it cannot tell; the clamp turns that into 1.
  int workers = s.threads > 0 ? s.threads : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  workers = std::clamp(workers, 1, tileCount);
  // Each next++ yields a different tile number, so no tile is baked twice and no two threads write
  // the same entry of results, which keeps its size while they run.
  std::atomic<int> next{0};
  auto work = [&] {
    rcContext wctx(false);
    std::vector<int> triBuf;
    std::vector<unsigned char> areaBuf;
    for (int i = next++; i < tileCount; i = next++)
      BuildTile(sh, i % sh.tilesX, i / sh.tilesX, wctx, triBuf, areaBuf, results[size_t(i)]);
  };
  if (workers == 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (int i = 0; i < workers; ++i) pool.emplace_back(work);
    // The joins also make the workers' writes visible here, so results may be read only after
    // them.
    for (auto& t : pool) t.join();
  }

  // Hand the tiles over only if all of them built, so a failure leaves nothing half-made.
  std::string firstError;
  // Goes by tile number and not by finishing time, so with several failures the message does not
  // depend on thread timing.
  for (auto& r : results)
    if (!r.error.empty() && firstError.empty()) firstError = r.error;
  if (!firstError.empty()) {
    // Empty and failed tiles have null data, which dtFree ignores.
    for (auto& r : results) dtFree(r.data);
    err = firstError;
    return false;
  }
  out.tilesX = sh.tilesX;
  out.tilesZ = sh.tilesZ;
  out.tileWorld = tileWorld;
  rcVcopy(out.origin, sh.bmin);
  out.maxPolysPerTile = 0;
  out.tiles.clear();
  for (int i = 0; i < tileCount; ++i) {
    TileOut& r = results[size_t(i)];
    if (!r.data) continue;
    out.tiles.push_back({r.data, r.size, r.polys});
    out.maxPolysPerTile = std::max(out.maxPolysPerTile, r.polys);
  }
  // Some triangles passed the slope test, but later steps left no polygons. Nothing needs freeing,
  // since no tile holds data.
  if (out.tiles.empty()) {
    err = "navmesh bake: no walkable area is left after keeping " + Fmt(s.agentRadius) +
          " m from walls and requiring " + Fmt(s.agentHeight) + " m of headroom";
    return false;
  }
  return true;
}

}  // namespace engine::nav
