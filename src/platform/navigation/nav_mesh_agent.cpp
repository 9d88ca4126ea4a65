#include "platform/navigation/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_world.h"

namespace engine {

namespace {
// The crowd keeps agents apart within this radius; larger agents are clamped to it.
constexpr float kMaxAgentRadius = 2.f;
// A changed destination is planned again at most this often, however often the game sets it:
// hunters re-target the player every cycle, and planning is the expensive part of a frame.
constexpr int64_t kReplanFrames = 6;
// Within this distance a new destination counts as the one already being walked to.
constexpr float kSameTarget = 0.05f;
// Slowest motion that still turns the object.
constexpr float kTurnMinSpeed = 0.1f;
}  // namespace

// The crowd code below reaches into agents' private state through this.
struct NavAgentAccess {
  static bool Join(NavMeshAgent& a, bool fromNavPos);
  static void Leave(NavMeshAgent& a);
  static void RequestNow(NavMeshAgent& a);
  static void Sync(NavMeshAgent& a);
  static void WriteBack(NavMeshAgent& a, float dt);
  static void RememberPosition(NavMeshAgent& a);
};

namespace nav {
namespace {

dtCrowdAgentParams MakeParams(const NavMeshAgent& a, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(std::isfinite(a.radius) ? a.radius : 0.4f, 0.05f, kMaxAgentRadius);
  p.height = std::max(std::isfinite(a.height) ? a.height : 1.8f, 0.1f);
  p.maxAcceleration = std::max(std::isfinite(a.acceleration) ? a.acceleration : 0.f, 0.f);
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags =
      DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  // Avoidance samples velocities up to the top speed; a halted agent has nothing to sample.
  if (maxSpeed > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags;
}

bool IsPending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void CreateCrowd(World& w, int capacity) {
  w.crowd = dtAllocCrowd();
  if (!w.crowd || !w.crowd->init(capacity, kMaxAgentRadius, w.mesh)) {
    dtFreeCrowd(w.crowd);
    w.crowd = nullptr;
    w.crowdCapacity = 0;
    w.crowdSlots.clear();
    return;
  }
  // One avoidance set-up for everyone: a coarse adaptive search is plenty for soldiers.
  dtObstacleAvoidanceParams ap{};
  ap.velBias = 0.4f;
  ap.weightDesVel = 2.f;
  ap.weightCurVel = 0.75f;
  ap.weightSide = 0.75f;
  ap.weightToi = 2.5f;
  ap.horizTime = 2.5f;
  ap.gridSize = 33;
  ap.adaptiveDivs = 5;
  ap.adaptiveRings = 2;
  ap.adaptiveDepth = 2;
  w.crowd->setObstacleAvoidanceParams(0, &ap);
  w.crowdCapacity = capacity;
  w.crowdSlots.assign(size_t(capacity), nullptr);
}

// A full crowd is re-made twice as large with everyone re-added where they stand.
bool GrowCrowd(World& w) {
  w.growing = true;
  struct Done {
    World& w;
    ~Done() { w.growing = false; }
  } done{w};
  // Members go back where they stand on the mesh; agents waiting off it try from their objects.
  std::vector<char> member(w.agents.size(), 0);
  for (size_t i = 0; i < w.agents.size(); ++i) {
    member[i] = w.agents[i]->isOnNavMesh();
    NavAgentAccess::RememberPosition(*w.agents[i]);
  }
  const int capacity = std::max(64, w.crowdCapacity * 2);
  for (NavMeshAgent* a : w.agents) NavAgentAccess::Leave(*a);
  dtFreeCrowd(w.crowd);
  w.crowd = nullptr;
  CreateCrowd(w, capacity);
  if (!w.crowd) return false;
  for (size_t i = 0; i < w.agents.size(); ++i) NavAgentAccess::Join(*w.agents[i], member[i] != 0);
  return true;
}

}  // namespace

void RegisterAgent(NavMeshAgent* a) {
  World& w = Get();
  w.agents.push_back(a);
  if (w.mesh && !w.crowd) CreateCrowd(w, std::max(64, int(w.agents.size()) * 2));
  if (w.crowd) NavAgentAccess::Join(*a, false);
}

void UnregisterAgent(NavMeshAgent* a) {
  World& w = Get();
  NavAgentAccess::Leave(*a);
  std::erase(w.agents, a);
}

void DestroyCrowd() {
  World& w = Get();
  for (NavMeshAgent* a : w.agents) NavAgentAccess::Leave(*a);
  dtFreeCrowd(w.crowd);
  w.crowd = nullptr;
  w.crowdCapacity = 0;
  w.crowdSlots.clear();
}

void RebuildCrowd() {
  World& w = Get();
  DestroyCrowd();
  if (!w.mesh) return;
  CreateCrowd(w, std::max(64, int(w.agents.size()) * 2));
  if (!w.crowd) return;
  for (NavMeshAgent* a : w.agents) NavAgentAccess::Join(*a, false);
}

void UpdateCrowd() {
  World& w = Get();
  if (!w.crowd) return;
  const float dt = float(Time::deltaTime);
  if (dt <= 0.f) return;
  // Indexing, not iterators: joining may grow the crowd, never the agent list.
  for (size_t i = 0; i < w.agents.size(); ++i) NavAgentAccess::Sync(*w.agents[i]);
  w.crowd->update(dt, nullptr);
  for (size_t i = 0; i < w.agents.size(); ++i) NavAgentAccess::WriteBack(*w.agents[i], dt);
}

}  // namespace nav

// ----- crowd membership -----------------------------------------------------------------------

void NavAgentAccess::RememberPosition(NavMeshAgent& a) {
  nav::World& w = nav::Get();
  if (a.crowdIndex_ < 0 || !w.crowd) return;
  a.navPos_ = nav::V(w.crowd->getAgent(a.crowdIndex_)->npos);
  a.hasNavPos_ = true;
}

bool NavAgentAccess::Join(NavMeshAgent& a, bool fromNavPos) {
  nav::World& w = nav::Get();
  if (a.crowdIndex_ >= 0 || !w.crowd || !a.gameObject()) return a.crowdIndex_ >= 0;
  Transform& t = a.transform();
  a.lastStamp_ = t.changeStamp();
  const vec3 feet = fromNavPos && a.hasNavPos_ ? a.navPos_ : t.position() - kUp * a.baseOffset;
  dtPolyRef ref = 0;
  vec3 p;
  if (!nav::FindNearest(feet, nav::kPlaceHalfExtents, ref, p)) return false;
  const dtCrowdAgentParams params = nav::MakeParams(a, a.stopped_ ? 0.f : std::max(a.speed, 0.f));
  int idx = w.crowd->addAgent(nav::F(p), &params);
  if (idx < 0) {
    // Full: grow once (re-adding everyone, this agent too). Joins made by the growing itself
    // never grow again.
    if (w.growing || !nav::GrowCrowd(w)) return false;
    return a.crowdIndex_ >= 0;
  }
  a.crowdIndex_ = idx;
  w.crowdSlots[size_t(idx)] = &a;
  a.navPos_ = p;
  a.hasNavPos_ = true;
  a.lastWritten_ = t.position();
  if (a.hasDestination_) RequestNow(a);
  return true;
}

void NavAgentAccess::Leave(NavMeshAgent& a) {
  nav::World& w = nav::Get();
  if (a.crowdIndex_ < 0) return;
  if (w.crowd) {
    w.crowd->removeAgent(a.crowdIndex_);
    if (size_t(a.crowdIndex_) < w.crowdSlots.size()) w.crowdSlots[size_t(a.crowdIndex_)] = nullptr;
  }
  a.crowdIndex_ = -1;
}

void NavAgentAccess::RequestNow(NavMeshAgent& a) {
  nav::World& w = nav::Get();
  a.requestQueued_ = false;
  if (a.crowdIndex_ < 0 || !a.hasDestination_) return;
  // The destination was found on whatever mesh was current then; find it again on this one.
  dtPolyRef ref = 0;
  vec3 p;
  if (!nav::FindNearest(a.destination_, nav::kTargetHalfExtents, ref, p)) {
    w.crowd->resetMoveTarget(a.crowdIndex_);
    a.hasDestination_ = false;
    return;
  }
  a.destination_ = p;
  a.targetPoly_ = ref;
  w.crowd->requestMoveTarget(a.crowdIndex_, ref, nav::F(p));
  a.lastRequestFrame_ = Time::frameCount;
}

void NavAgentAccess::Sync(NavMeshAgent& a) {
  nav::World& w = nav::Get();
  Transform& t = a.transform();
  if (a.crowdIndex_ < 0) {
    // Waiting off the mesh: try again whenever the object is moved.
    if (t.changeStamp() != a.lastStamp_) Join(a, false);
    if (a.crowdIndex_ < 0) return;
  } else if (a.updatePosition && t.changeStamp() != a.lastStamp_ &&
             glm::distance(t.position(), a.lastWritten_) > 1e-3f) {
    // Someone else moved the object (a teleport, a tween): the agent goes where it is put,
    // or leaves the mesh when that is nowhere near it.
    if (!a.Warp(t.position() - kUp * a.baseOffset)) {
      Leave(a);
      a.lastStamp_ = t.changeStamp();
      return;
    }
  }
  if (a.requestQueued_ && Time::frameCount - a.lastRequestFrame_ >= kReplanFrames) RequestNow(a);

  const dtCrowdAgent* ag = w.crowd->getAgent(a.crowdIndex_);
  float top = a.stopped_ || !std::isfinite(a.speed) ? 0.f : std::max(a.speed, 0.f);
  if (a.hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
      (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    // The end is among the next few corners, so the distance left is exact.
    float left = glm::distance(nav::V(ag->npos), nav::V(ag->cornerVerts));
    for (int i = 1; i < ag->ncorners; ++i)
      left += glm::distance(nav::V(ag->cornerVerts + (i - 1) * 3), nav::V(ag->cornerVerts + i * 3));
    left -= std::max(a.stoppingDistance, 0.f);
    if (left <= 0.f)
      top = 0.f;
    else if (a.autoBraking)
      top = std::min(top, std::sqrt(2.f * std::max(a.acceleration, 0.f) * left));
  }
  const dtCrowdAgentParams p = nav::MakeParams(a, top);
  if (!nav::SameParams(p, ag->params)) w.crowd->updateAgentParameters(a.crowdIndex_, &p);
}

void NavAgentAccess::WriteBack(NavMeshAgent& a, float dt) {
  nav::World& w = nav::Get();
  if (a.crowdIndex_ < 0) return;
  const dtCrowdAgent* ag = w.crowd->getAgent(a.crowdIndex_);
  a.navPos_ = nav::V(ag->npos);
  Transform& t = a.transform();
  if (a.updatePosition) t.SetPosition(a.navPos_ + kUp * a.baseOffset);
  if (a.updateRotation) {
    vec3 v(ag->vel[0], 0.f, ag->vel[2]);
    const float s = glm::length(v);
    if (s > kTurnMinSpeed) {
      const quat want = LookRotation(v / s);
      t.SetRotation(RotateTowards(t.rotation(), want, std::max(a.angularSpeed, 0.f) * dt));
    }
  }
  a.lastWritten_ = t.position();
  a.lastStamp_ = t.changeStamp();
}

// ----- the component --------------------------------------------------------------------------

void NavMeshAgent::OnEnable() {
  if (registered_) return;
  registered_ = true;
  nav::RegisterAgent(this);
}

void NavMeshAgent::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  nav::UnregisterAgent(this);
  // A re-enabled agent stands where it is put until it is given somewhere to go.
  hasDestination_ = false;
  requestQueued_ = false;
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

bool NavMeshAgent::SetDestination(const vec3& target) {
  nav::World& w = nav::Get();
  dtPolyRef ref = 0;
  vec3 p = target;
  if (!w.mesh || crowdIndex_ < 0) {
    // Remembered, so the agent sets off once it is on a navmesh.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    if (w.mesh) nav::FindNearest(target, nav::kTargetHalfExtents, ref, p);
    destination_ = p;
    targetPoly_ = ref;
    hasDestination_ = true;
    return false;
  }
  if (!nav::FindNearest(target, nav::kTargetHalfExtents, ref, p)) return false;
  const dtCrowdAgent* ag = w.crowd->getAgent(crowdIndex_);
  const bool complete = nav::IslandOf(ref) == nav::IslandOf(ag->corridor.getFirstPoly());
  const bool same = hasDestination_ && !requestQueued_ && glm::distance(p, destination_) <= kSameTarget &&
                    ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                    ag->targetState != DT_CROWDAGENT_TARGET_NONE;
  if (same) return complete;
  destination_ = p;
  targetPoly_ = ref;
  const bool moving = hasDestination_ && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                      ag->targetState != DT_CROWDAGENT_TARGET_NONE;
  hasDestination_ = true;
  // A first destination is planned at once; a changed one waits for the agent's next slot
  // while it keeps walking its current path.
  if (!moving || Time::frameCount - lastRequestFrame_ >= kReplanFrames)
    NavAgentAccess::RequestNow(*this);
  else
    requestQueued_ = true;
  return complete;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  requestQueued_ = false;
  nav::World& w = nav::Get();
  if (crowdIndex_ >= 0) w.crowd->resetMoveTarget(crowdIndex_);
}

void NavMeshAgent::Stop() { stopped_ = true; }
void NavMeshAgent::Resume() { stopped_ = false; }
void NavMeshAgent::SetIsStopped(bool stopped) { stopped_ = stopped; }

bool NavMeshAgent::Warp(const vec3& position) {
  nav::World& w = nav::Get();
  dtPolyRef ref = 0;
  vec3 p;
  if (!w.mesh || !nav::FindNearest(position, nav::kPlaceHalfExtents, ref, p)) return false;
  if (gameObject()) {
    transform().SetPosition(p + kUp * baseOffset);
    lastWritten_ = transform().position();
    lastStamp_ = transform().changeStamp();
  }
  navPos_ = p;
  hasNavPos_ = true;
  if (!registered_ || !w.crowd) return true;
  NavAgentAccess::Leave(*this);
  NavAgentAccess::Join(*this, true);
  return crowdIndex_ >= 0;
}

bool NavMeshAgent::hasPath() const {
  if (!hasDestination_ || crowdIndex_ < 0) return false;
  const unsigned char s = nav::Get().crowd->getAgent(crowdIndex_)->targetState;
  return s != DT_CROWDAGENT_TARGET_FAILED && s != DT_CROWDAGENT_TARGET_NONE;
}

bool NavMeshAgent::pathPending() const {
  if (!hasDestination_ || crowdIndex_ < 0) return false;
  return requestQueued_ || nav::IsPending(nav::Get().crowd->getAgent(crowdIndex_)->targetState);
}

NavPathStatus NavMeshAgent::pathStatus() const {
  if (!hasDestination_ || crowdIndex_ < 0) return NavPathStatus::Invalid;
  const dtCrowdAgent* ag = nav::Get().crowd->getAgent(crowdIndex_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE)
    return NavPathStatus::Invalid;
  if (nav::IslandOf(dtPolyRef(targetPoly_)) != nav::IslandOf(ag->corridor.getFirstPoly()))
    return NavPathStatus::Partial;
  // The crowd plans a bounded number of polygons; a very long way can come back cut short.
  if (!requestQueued_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      ag->corridor.getLastPoly() != dtPolyRef(targetPoly_))
    return NavPathStatus::Partial;
  return NavPathStatus::Complete;
}

float NavMeshAgent::remainingDistance() const {
  nav::World& w = nav::Get();
  if (!hasDestination_ || crowdIndex_ < 0) return 0.f;
  dtCrowdAgent* ag = w.crowd->getEditableAgent(crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
  const int n = ag->corridor.findCorners(w.cornerVerts, w.cornerFlags, w.cornerPolys, nav::kMaxCorners,
                                         w.query, &w.filter);
  vec3 prev = nav::V(ag->npos);
  float d = 0;
  for (int i = 0; i < n; ++i) {
    const vec3 c = nav::V(w.cornerVerts + i * 3);
    d += glm::distance(prev, c);
    prev = c;
  }
  // Past the last corner we know, the rest is at least the straight line.
  if (n == 0 || !(w.cornerFlags[n - 1] & DT_STRAIGHTPATH_END))
    d += glm::distance(prev, nav::V(ag->targetPos));
  return d;
}

vec3 NavMeshAgent::velocity() const {
  if (crowdIndex_ < 0) return vec3(0);
  return nav::V(nav::Get().crowd->getAgent(crowdIndex_)->vel);
}

vec3 NavMeshAgent::nextPosition() const {
  if (crowdIndex_ >= 0) return nav::V(nav::Get().crowd->getAgent(crowdIndex_)->npos);
  return gameObject() ? transform().position() - kUp * baseOffset : navPos_;
}

namespace {
template <class V>
constexpr auto ReadOnly() {
  return static_cast<void (NavMeshAgent::*)(V)>(nullptr);
}
}  // namespace

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped)
      .Method("SetDestination", &NavMeshAgent::SetDestination)
      .Method("ResetPath", &NavMeshAgent::ResetPath)
      .Method("Stop", &NavMeshAgent::Stop)
      .Method("Resume", &NavMeshAgent::Resume)
      .Method("Warp", &NavMeshAgent::Warp)
      // Read-only state, for the console and scripted checks.
      .Property("isOnNavMesh", &NavMeshAgent::isOnNavMesh, ReadOnly<bool>())
      .Property("hasPath", &NavMeshAgent::hasPath, ReadOnly<bool>())
      .Property("pathPending", &NavMeshAgent::pathPending, ReadOnly<bool>())
      .Property("remainingDistance", &NavMeshAgent::remainingDistance, ReadOnly<float>())
      .Property("destination", &NavMeshAgent::destination, ReadOnly<vec3>())
      .Property("velocity", &NavMeshAgent::velocity, ReadOnly<vec3>());
}
KM_REFLECT(NavMeshAgent)

}  // namespace engine
