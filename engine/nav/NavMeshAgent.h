#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace nav_detail {
struct AgentState;
}  // namespace nav_detail

// Moves its object over the current navigation mesh toward a destination: it accelerates up to its speed along
// the shortest path, brakes so as to stop within the stopping distance of the end, and turns the object's
// forward toward where it goes at the angular speed (degrees a second). Its own position (`nextPosition`) stays
// on the mesh; the object is put there each step. When something else moves the object, the agent follows it
// along the mesh surface from where it was; when a wall or the mesh's edge stops it short, it stays there and
// leaves the object alone until it is warped. Enabling the agent places it anew where the object stands, without a
// path. Agents do not avoid each other.
class NavMeshAgent : public Behaviour {
  ENGINE_TYPE(NavMeshAgent, "Engine.NavMeshAgent", Behaviour)

 public:
  NavMeshAgent();
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  float speed = 3.5f;
  float angularSpeed = 120.0f;
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;

  // False, keeping the old path, when the agent is not on a mesh or the point is not near one. A point beyond
  // reach gives the path to the reachable point nearest to it.
  bool SetDestination(const Vector3& target);
  Vector3 destination() const;
  bool hasPath() const;
  void ResetPath();
  // Places the agent at the mesh point nearest to `position`; false when there is none near.
  bool Warp(const Vector3& position);
  bool isOnNavMesh() const;

  Vector3 nextPosition() const;
  // The next corner of the path (the agent's own position without a path).
  Vector3 steeringTarget() const;
  Vector3 velocity() const;
  // Along the path; zero without one.
  float remainingDistance() const;

  // One step of `dt` seconds; Update steps by the frame time.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool PlaceAt(const Vector3& position);

  NonSerialized<std::unique_ptr<nav_detail::AgentState>> state_;
};

}  // namespace engine
