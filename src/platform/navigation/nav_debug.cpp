// The navigation module's frame hooks, its console command and its debug lines.
#include <sstream>

#include "platform/core/console_commands.h"
#include "platform/core/debug_draw.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_world.h"

namespace engine::nav {
namespace {

const Color kEdgeColor{0.2f, 0.8f, 1.f, 0.5f};
const Color kBorderColor{0.f, 0.3f, 1.f, 1.f};
const Color kPathColor{1.f, 0.8f, 0.1f, 1.f};
constexpr float kLift = 0.05f;  // lines float a little above the ground they outline

void DrawTiles(const dtNavMesh& mesh) {
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    if (!t || !t->header) continue;
    for (int p = 0; p < t->header->polyCount; ++p) {
      const dtPoly& poly = t->polys[p];
      for (int e = 0; e < poly.vertCount; ++e) {
        const unsigned short nei = poly.neis[e];
        // Shared inner edges are drawn once, from the polygon with the lower index.
        if (nei != 0 && !(nei & DT_EXT_LINK) && int(nei - 1) < p) continue;
        const float* a = &t->verts[poly.verts[e] * 3];
        const float* b = &t->verts[poly.verts[(e + 1) % poly.vertCount] * 3];
        const bool border = nei == 0;
        DebugDraw::Line3(V(a) + kUp * kLift, V(b) + kUp * kLift, border ? kBorderColor : kEdgeColor);
      }
    }
  }
}

// `navmesh bake [object path]`: bakes from the colliders under one object, or under every
// root object of the active scene.
bool BakeCommand(const std::vector<std::string>& args, std::string& out) {
  NavBakeResult r;
  if (args.size() > 1) {
    std::string path = args[1];
    for (size_t i = 2; i < args.size(); ++i) path += " " + args[i];  // names may hold spaces
    GameObject* root = GameObject::Find(path);
    if (!root) {
      out = "navmesh bake: no active object \"" + path + "\"";
      return false;
    }
    r = NavMesh::BakeFromColliders(root);
  } else {
    Scene* scene = Scene::Active();
    NavBuildInput input;
    if (scene)
      for (GameObject* root : scene->roots()) NavMesh::GatherColliders(root, input);
    r = NavMesh::Bake(input);
  }
  if (!r.ok) {
    out = r.error;
    return false;
  }
  std::ostringstream os;
  os << "navmesh baked: " << r.tiles << " tiles, " << r.polygons << " polygons in " << r.milliseconds
     << " ms";
  out = os.str();
  return true;
}

// `navmesh connected PATH PATH`: holds when a walk joins the navmesh points nearest the two
// objects (scripts pin that a level's rooms open onto each other).
bool ConnectedCommand(const std::vector<std::string>& args, std::string& out) {
  if (args.size() != 3) {
    out = "usage: navmesh connected \"PATH\" \"PATH\"";
    return false;
  }
  GameObject* ends[2] = {GameObject::Find(args[1]), GameObject::Find(args[2])};
  for (int i = 0; i < 2; ++i)
    if (!ends[i]) {
      out = "navmesh connected: no active object \"" + args[1 + i] + "\"";
      return false;
    }
  if (!NavMesh::IsBaked()) {
    out = "navmesh connected: no navmesh";
    return false;
  }
  const bool joined = NavMesh::Connected(ends[0]->transform().position(), ends[1]->transform().position());
  out =
      "navmesh: \"" + args[1] + "\" and \"" + args[2] + "\" are " + (joined ? "connected" : "not connected");
  return joined;
}

bool NavCommand(const std::vector<std::string>& args, std::string& out) {
  if (!args.empty() && args[0] == "bake") return BakeCommand(args, out);
  if (!args.empty() && args[0] == "connected") return ConnectedCommand(args, out);
  if (args.size() != 1 || args[0] != "info") {
    out = "usage: navmesh info | navmesh bake [object path] | navmesh connected \"PATH\" \"PATH\"";
    return false;
  }
  const NavMeshInfo i = NavMesh::Info();
  std::ostringstream os;
  if (!i.baked)
    os << "navmesh: not baked";
  else
    os << "navmesh: " << i.tiles << " tiles, " << i.polygons << " polygons, " << i.islands << " islands";
  os << "; " << i.agents << " agents on it, " << i.waitingAgents << " off it";
  out = os.str();
  return true;
}

// Hooks and the console command go in as the program starts, so a game, a test or a
// benchmark gets moving agents without any set-up call.
const bool kInstalled = [] {
  Engine::Get().AddHook(
      Phase::Animate,
      [] {
        UpdateCrowd();
        DrawDebug();
      },
      -10);
  // A scene change takes the level's ground away; agents of the next scene wait for its bake.
  Engine::Get().AddHook(Phase::SceneUnload, [] { NavMesh::Clear(); });
  ConsoleCommands::Add("navmesh",
                       "navmesh info: tiles, polygons, islands and agents; navmesh bake [object path]: bake "
                       "from the colliders under an object, or the whole scene; navmesh connected PATH "
                       "PATH: fails unless a walk joins the two objects",
                       &NavCommand);
  return true;
}();

}  // namespace

void DrawDebug() {
  World& w = Get();
  if (!DebugDraw::Enabled() || !w.mesh) return;
  DrawTiles(*w.mesh);
  if (!w.crowd) return;
  // Each walking agent: a line to each of its next corners.
  for (size_t i = 0; i < w.crowdSlots.size(); ++i) {
    if (!w.crowdSlots[i]) continue;
    const dtCrowdAgent* ag = w.crowd->getAgent(int(i));
    vec3 prev = V(ag->npos) + kUp * kLift;
    for (int c = 0; c < ag->ncorners; ++c) {
      const vec3 next = V(ag->cornerVerts + c * 3) + kUp * kLift;
      DebugDraw::Line3(prev, next, kPathColor);
      prev = next;
    }
  }
}

}  // namespace engine::nav
