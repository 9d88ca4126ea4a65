// Static geometry merged into one buffer per material, layer and shadow casting, cut into cells
// of the ground plan and drawn by the cells a pass sees.
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/core/game_object.h"
#include "platform/render/draw_internal.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"

namespace engine::render_gl {

bool SeesAnyCell(const StaticBatch& b, const Frustum& f) {
  if (!f.Sees(b.mesh->boundsCentre(), b.mesh->boundsRadius())) return false;
  for (const StaticCell& c : b.cells)
    if (f.Sees(c.centre, c.radius)) return true;
  return false;
}

// The cells of a bound batch that `f` sees; cells next to each other in the buffer draw as one.
void DrawCells(const StaticBatch& b, const Frustum& f) {
  uint32_t first = 0, count = 0;
  for (const StaticCell& c : b.cells) {
    if (!f.Sees(c.centre, c.radius)) continue;
    if (count && first + count == c.first) {
      count += c.count;
      continue;
    }
    if (count) DrawRange(first, count);
    first = c.first;
    count = c.count;
  }
  if (count) DrawRange(first, count);
}

void DrawBatch(StaticBatch& b, const Pass& pass) {
  if (!SeesAnyCell(b, pass.frustum)) return;
  if (PrepareDraw(*b.mesh, mat4(1), *b.material, pass, vec3(1))) DrawCells(b, pass.frustum);
}

void RebuildStaticBatches() {
  State& s = state();
  auto& reg = render_internal::registry();
  s.batches.clear();
  auto& list = s.scratchRenderers;
  list.assign(reg.statics.begin(), reg.statics.end());
  auto key = [](MeshRenderer* r) {
    const Material* m = r->sharedMaterial ? r->sharedMaterial.get() : DefaultMaterial().get();
    return std::make_tuple(m, r->gameObject()->layer, r->castShadows);
  };
  std::sort(list.begin(), list.end(), [&](MeshRenderer* a, MeshRenderer* b) { return key(a) < key(b); });
  MeshData casters;
  const mat4 identity(1);
  s.receiverLowY = std::numeric_limits<float>::max();
  s.receiverHighY = std::numeric_limits<float>::lowest();
  for (size_t i = 0; i < list.size();) {
    size_t j = i;
    MeshData merged;
    while (j < list.size() && key(list[j]) == key(list[i])) {
      list[j]->batchedMaterial = list[j]->sharedMaterial.get();
      list[j]->batchedMesh = list[j]->meshData().get();
      if (const auto& mesh = list[j]->meshData())
        merged.Append(mesh->data(), list[j]->transform().localToWorld());
      ++j;
    }
    if (!merged.indices.empty()) {
      for (const vec3& p : merged.positions) {
        s.receiverLowY = std::min(s.receiverLowY, p.y);
        s.receiverHighY = std::max(s.receiverHighY, p.y);
      }
      StaticBatch b;
      b.material = list[i]->sharedMaterial ? list[i]->sharedMaterial : DefaultMaterial();
      b.layer = list[i]->gameObject()->layer;
      b.castShadows = list[i]->castShadows;
      if (b.castShadows && !b.material->variant().transparent) casters.Append(merged, identity);
      b.cells = SplitIntoCells(merged, kStaticCellSize);
      b.mesh = std::make_unique<Mesh>(std::move(merged));
      // Drawn by cells from the GPU copy only; a new context merges the batches again.
      if (EnsureMesh(*b.mesh)) b.mesh->ReleaseData();
      s.batches.push_back(std::move(b));
    }
    i = j;
  }
  list.clear();
  if (s.receiverLowY > s.receiverHighY) {  // no static surfaces: every height may hold some
    s.receiverLowY = std::numeric_limits<float>::lowest();
    s.receiverHighY = std::numeric_limits<float>::max() / 2;
  }
  // The shadow map takes no material: one buffer of every solid caster, culled by cell.
  s.shadowCasters = StaticBatch{};
  if (!casters.indices.empty()) {
    s.shadowCasters.material = DefaultMaterial();
    s.shadowCasters.cells = SplitIntoCells(casters, kStaticCellSize);
    s.shadowCasters.mesh = std::make_unique<Mesh>(std::move(casters));
    if (EnsureMesh(*s.shadowCasters.mesh)) s.shadowCasters.mesh->ReleaseData();
  }
  reg.staticDirty = false;
  s.shadowStaticValid = false;
  RenderStats::staticBatches = int(s.batches.size());
}

namespace {

// The low 16 bits of v spread over the even bits: interleaving two gives a Z-order key.
uint32_t SpreadBits(uint32_t v) {
  v &= 0xffffu;
  v = (v | (v << 8)) & 0x00ff00ffu;
  v = (v | (v << 4)) & 0x0f0f0f0fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

uint32_t CellCoordinate(float metres, float cellSize) {
  float c = std::floor(metres / cellSize) + 32768.f;
  return c > 0.f ? uint32_t(std::min(c, 65535.f)) : 0u;  // NaN lands in cell 0 too
}

}  // namespace

std::vector<StaticCell> SplitIntoCells(MeshData& mesh, float cellSize) {
  std::vector<StaticCell> cells;
  const size_t tris = mesh.indices.size() / 3;
  const auto& pos = mesh.positions;
  if (tris == 0) return cells;
  for (uint32_t i : mesh.indices)
    if (i >= pos.size()) {
      // A broken mesh is refused when it is uploaded; keep it whole until then.
      cells.push_back({vec3(0), std::numeric_limits<float>::max(), 0, uint32_t(mesh.indices.size())});
      return cells;
    }
  std::vector<std::pair<uint32_t, uint32_t>> order(tris);  // cell key, triangle
  for (size_t t = 0; t < tris; ++t) {
    const uint32_t* tri = &mesh.indices[t * 3];
    vec3 c = (pos[tri[0]] + pos[tri[1]] + pos[tri[2]]) / 3.f;
    order[t] = {SpreadBits(CellCoordinate(c.x, cellSize)) | (SpreadBits(CellCoordinate(c.z, cellSize)) << 1),
                uint32_t(t)};
  }
  std::sort(order.begin(), order.end());
  std::vector<uint32_t> sorted(tris * 3);
  vec3 lo(0), hi(0);
  for (size_t k = 0; k < tris; ++k) {
    const uint32_t* tri = &mesh.indices[size_t(order[k].second) * 3];
    if (k == 0 || order[k].first != order[k - 1].first) {
      cells.push_back({vec3(0), 0, uint32_t(k * 3), 0});
      lo = hi = pos[tri[0]];
    }
    for (int v = 0; v < 3; ++v) {
      sorted[k * 3 + size_t(v)] = tri[v];
      lo = glm::min(lo, pos[tri[v]]);
      hi = glm::max(hi, pos[tri[v]]);
    }
    StaticCell& cell = cells.back();
    cell.count += 3;
    cell.centre = (lo + hi) * 0.5f;
    cell.radius = glm::length(hi - lo) * 0.5f;
  }
  mesh.indices = std::move(sorted);
  return cells;
}

}  // namespace engine::render_gl
