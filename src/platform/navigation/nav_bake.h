#pragma once
// Private to the navigation module: turns triangles into Detour tile data.
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh.h"

namespace engine::nav {

struct BakedTile {
  unsigned char* data;  // Detour tile data, allocated with dtAlloc; the navmesh takes it over
  int size;
  int polys;
};

struct BakeOutput {
  float origin[3] = {0, 0, 0};  // corner of tile (0, 0)
  float tileWorld = 0;          // tile edge in metres
  int tilesX = 0, tilesZ = 0;
  int maxPolysPerTile = 0;
  std::vector<BakedTile> tiles;  // non-empty tiles only
};

// Checks the input and settings, then bakes every tile. On failure `err` names the problem
// and nothing is left allocated.
bool BakeTiles(const NavBuildInput& input, const NavBuildSettings& settings, BakeOutput& out,
               std::string& err);

}  // namespace engine::nav
