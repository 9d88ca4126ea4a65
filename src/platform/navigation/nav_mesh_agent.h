#pragma once
// A character that walks the navmesh. While enabled it is one member of the level's crowd:
// it plans a path to its destination, steers around walls and other agents, speeds up and
// slows down within its acceleration, and moves its object (and turns it toward where it is
// going). An agent enabled before the level is baked joins as soon as the navmesh exists.
#include "platform/core/component.h"
#include "platform/navigation/nav_mesh.h"

namespace engine {

class NavMeshAgent : public Component {
  KM_COMPONENT(NavMeshAgent, Component)

 public:
  // Tuning, in metres, seconds and degrees. Scene files set these by name; changes take
  // effect on the next frame.
  float speed = 3.5f;            // top speed, m/s (>= 0)
  float angularSpeed = 360.f;    // turn rate toward the motion, degrees/s
  float acceleration = 8.f;      // m/s^2 (>= 0); also how hard it brakes
  float stoppingDistance = 0.f;  // stops this far from the destination, metres
  float radius = 0.4f;           // for avoiding other agents, metres (up to 2)
  float height = 1.8f;           // metres
  float baseOffset = 0.f;        // the object's pivot is this far above the ground, metres
  bool autoBraking = true;       // slow down so as to stop at the stopping distance
  bool updatePosition = true;    // the agent moves its object
  bool updateRotation = true;    // the agent turns its object toward its motion

  // Sends the agent toward `target` (the navmesh point nearest it). Returns true when a
  // complete path exists; false when the target is not near the navmesh, when the agent is
  // off the mesh, or when only part of the way can be walked (the agent then heads for the
  // closest reachable point, and pathStatus() says Partial).
  bool SetDestination(const vec3& target);
  // Forgets the destination; the agent brakes to a halt.
  void ResetPath();
  // Stop keeps the path but brakes to a halt; Resume walks on along it.
  void Stop();
  void Resume();
  bool isStopped() const { return stopped_; }
  void SetIsStopped(bool stopped);
  // Moves the agent to the navmesh point nearest `position` at once, keeping its destination.
  // False (and no move) when there is no navmesh near the position.
  bool Warp(const vec3& position);

  // Enabled and standing within reach of the navmesh (so a member of the crowd).
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  bool hasPath() const;      // has a destination it is heading for, or has reached
  bool pathPending() const;  // the path is still being planned
  // How far the current path goes; Invalid without a destination or off the mesh.
  NavPathStatus pathStatus() const;
  // The navmesh point it is heading for (as given, while it waits off the mesh).
  vec3 destination() const { return destination_; }
  // Metres left along the path; 0 without a path, infinity while it is being planned.
  float remainingDistance() const;
  vec3 velocity() const;      // m/s, world space
  vec3 nextPosition() const;  // where the agent stands on the navmesh

  void OnEnable() override;   // joins the crowd, or waits for a navmesh
  void OnDisable() override;  // leaves the crowd and forgets the destination
  void OnDestroy() override;

 private:
  friend struct NavAgentAccess;
  int crowdIndex_ = -1;
  bool stopped_ = false;
  bool hasDestination_ = false;
  bool requestQueued_ = false;  // a new destination waits for the next planning slot
  bool registered_ = false;
  vec3 destination_{0};
  uint64_t targetPoly_ = 0;
  int64_t lastRequestFrame_ = -1000000;
  vec3 navPos_{0};  // last known position on the navmesh
  bool hasNavPos_ = false;
  vec3 lastWritten_{0};  // position the agent last gave its object
  uint64_t lastStamp_ = 0;
};

}  // namespace engine
