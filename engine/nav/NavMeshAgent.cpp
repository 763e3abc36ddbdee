/*
 * Walks an object over the navigation mesh along a Detour path corridor. SetDestination finds a
 * route and loads it into the corridor; Update then picks up moves made by other code, steers for
 * the next corner, moves the corridor's position and writes the transform. The agent shares
 * ownership of the mesh it was placed on, so its polygon references stay usable after a rebuild
 * until it is placed on the new one. Placing it again drops its route, and disabling it drops both
 * route and placement.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavMeshData.h"

namespace engine {

namespace nav_detail {

struct AgentState {
  static constexpr int kMaxPath = 256;
  static constexpr int kMaxCorners = 4;

  AgentState() { corridor.init(kMaxPath); }

  std::shared_ptr<NavMeshData> data;
  dtPathCorridor corridor;
  bool placed = false;
  bool hasPath = false;
  Vector3 position;
  Vector3 velocity;
  Vector3 destination;
  Vector3 written;  // where the agent last put its object

  Vector3 Pos() const { return FromDt(corridor.getPos()); }

  // Corners ahead, at most kMaxCorners; the count.
  int Corners(Vector3* out, bool* lastIsEnd) {
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    // Detour skips leading corners the agent already stands on, so the count can be 0 at the end
    // of a path.
    const int n = corridor.findCorners(verts, flags, refs, kMaxCorners, data->query, &data->filter);
    for (int i = 0; i < n; ++i) out[i] = FromDt(&verts[i * 3]);
    *lastIsEnd = n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
    return n;
  }

  void MoveTo(const Vector3& p) {
    float np[3];
    ToDt(p, np);
    // The corridor slides along the mesh towards p and stops at its borders, so the position read
    // back may differ from p.
    corridor.movePosition(np, data->query, &data->filter);
    position = Pos();
  }
};

}  // namespace nav_detail

namespace {

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// How far an object moved by others may end from where the agent could follow it along the mesh.
constexpr float kLostDistance = 0.5f;

}  // namespace

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<nav_detail::AgentState>()) {}
// Copies the settings only. The copy gets its own empty state and has to be placed on the mesh
// itself.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other),
      speed(other.speed),
      angularSpeed(other.angularSpeed),
      acceleration(other.acceleration),
      stoppingDistance(other.stoppingDistance),
      state_(std::make_unique<nav_detail::AgentState>()) {}
NavMeshAgent::~NavMeshAgent() = default;

// Clears route and velocity before it looks for the mesh, so a failed placement leaves the agent
// unplaced and at rest. It does not move the object; Warp does that.
bool NavMeshAgent::PlaceAt(const Vector3& position) {
  nav_detail::AgentState& s = **state_;
  s.data = NavMesh::Current();
  s.placed = false;
  s.hasPath = false;
  s.velocity = Vector3::zero();
  if (!s.data) return false;
  const Vector3 extents(s.data->agentRadius * 2.0f, s.data->agentHeight, s.data->agentRadius * 2.0f);
  Vector3 onMesh;
  const dtPolyRef ref = s.data->Nearest(position, extents, &onMesh);
  if (ref == 0) return false;
  float p[3];
  nav_detail::ToDt(onMesh, p);
  s.corridor.reset(ref, p);
  s.position = onMesh;
  s.destination = onMesh;
  s.placed = true;
  return true;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (!PlaceAt(position)) return false;
  transform().SetPosition((*state_)->position);
  (*state_)->written = (*state_)->position;
  return true;
}

bool NavMeshAgent::isOnNavMesh() const {
  // Comparing pointers is enough to notice a rebuild, since each build makes a new data object.
  return (*state_)->placed && (*state_)->data == NavMesh::Current();
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  nav_detail::AgentState& s = **state_;
  if (!isActiveAndEnabled()) return false;
  // An agent off the mesh is placed from where its object stands before the search starts.
  if (!isOnNavMesh() && !PlaceAt(transform().position())) return false;
  const Vector3 extents(2.0f, s.data->agentHeight, 2.0f);
  Vector3 end;
  const dtPolyRef endRef = s.data->Nearest(target, extents, &end);
  if (endRef == 0) return false;
  float from[3], to[3];
  nav_detail::ToDt(s.position, from);
  nav_detail::ToDt(end, to);
  dtPolyRef path[nav_detail::AgentState::kMaxPath];
  int npath = 0;
  // Starts from the corridor's first polygon, the one under the agent, so the new route joins its
  // current position.
  const dtStatus status = s.data->query->findPath(s.corridor.getFirstPoly(), endRef, from, to, &s.data->filter, path,
                                                  &npath, nav_detail::AgentState::kMaxPath);
  if (dtStatusFailed(status) || npath == 0) return false;
  if (path[npath - 1] != endRef) {
    // Out of reach: head for the nearest point of the last polygon reached.
    float closest[3];
    if (dtStatusFailed(s.data->query->closestPointOnPoly(path[npath - 1], to, closest, nullptr))) return false;
    end = nav_detail::FromDt(closest);
    nav_detail::ToDt(end, to);
  }
  // Only reached once everything has succeeded; a false return after placement leaves the earlier
  // route in force.
  s.corridor.setCorridor(to, path, npath);
  s.destination = end;
  s.hasPath = true;
  return true;
}

Vector3 NavMeshAgent::destination() const { return (*state_)->destination; }
// Stays true after arrival: only resetting, placing or disabling clears it.
bool NavMeshAgent::hasPath() const { return (*state_)->hasPath; }

void NavMeshAgent::ResetPath() {
  nav_detail::AgentState& s = **state_;
  s.hasPath = false;
  if (s.placed) {
    float p[3];
    nav_detail::ToDt(s.position, p);
    // Shrinks the corridor to the agent's own polygon. Velocity is kept, so Step brakes the agent
    // to rest instead of stopping it dead.
    s.corridor.reset(s.corridor.getFirstPoly(), p);
    s.destination = s.position;
  }
}

Vector3 NavMeshAgent::nextPosition() const { return (*state_)->placed ? (*state_)->position : transform().position(); }
Vector3 NavMeshAgent::velocity() const { return (*state_)->velocity; }

Vector3 NavMeshAgent::steeringTarget() const {
  nav_detail::AgentState& s = **state_;
  if (!s.hasPath || !isOnNavMesh()) return nextPosition();
  Vector3 corners[nav_detail::AgentState::kMaxCorners];
  bool lastIsEnd = false;
  return s.Corners(corners, &lastIsEnd) > 0 ? corners[0] : s.position;
}

float NavMeshAgent::remainingDistance() const {
  nav_detail::AgentState& s = **state_;
  if (!s.hasPath || !isOnNavMesh()) return 0.0f;
  Vector3 corners[nav_detail::AgentState::kMaxCorners];
  bool lastIsEnd = false;
  const int n = s.Corners(corners, &lastIsEnd);
  float total = 0.0f;
  Vector3 from = s.position;
  for (int i = 0; i < n; ++i) {
    total += Vector3::Distance(from, corners[i]);
    from = corners[i];
  }
  // Beyond the corners looked at, the rest of the way counts as straight.
  if (n > 0 && !lastIsEnd) total += Vector3::Distance(from, s.destination);
  return total;
}

void NavMeshAgent::Step(float dt) {
  nav_detail::AgentState& s = **state_;
  if (!(dt > 0.0f)) return;
  // Also taken after a rebuild. The warp clears the route, so a destination has to be set again.
  if (!isOnNavMesh() && !Warp(transform().position())) return;
  const Vector3 objectAt = transform().position();
  // The object is no longer where the last step wrote it, so other code moved it. The small
  // tolerance ignores rounding.
  if (Vector3::Distance(objectAt, s.written) > 1.0e-4f) {
    s.MoveTo(objectAt);
    // Put where the mesh does not lead: the object stays there, the agent where it got to, until a warp.
    if (Flat(objectAt - s.position).magnitude() > kLostDistance) {
      s.velocity = Vector3::zero();
      return;
    }
  }

  Vector3 desired = Vector3::zero();
  Vector3 corners[nav_detail::AgentState::kMaxCorners];
  bool lastIsEnd = false;
  // Without a path or corners the desired velocity stays zero, and the agent slows down.
  const int n = s.hasPath ? s.Corners(corners, &lastIsEnd) : 0;
  float toCorner = 0.0f;
  if (n > 0) {
    const float remaining = remainingDistance();
    const Vector3 ahead = Flat(corners[0] - s.position);
    toCorner = ahead.magnitude();
    // The second test also guards the division by toCorner below.
    if (remaining > stoppingDistance && toCorner > 1.0e-4f) {
      // Brake so as to come to rest at the stopping distance.
      const float braking = std::sqrt(2.0f * std::max(acceleration, 0.0f) * (remaining - stoppingDistance));
      // The lower of the two speeds wins: with acceleration 8 and 0.25 units left before the
      // stopping distance, braking is sqrt(2 * 8 * 0.25) = 2 units a second.
      desired = ahead * (std::min(std::max(speed, 0.0f), braking) / toCorner);
    }
  }
  // Velocity changes by at most acceleration * dt, so turns and stops are gradual too.
  s.velocity = Vector3::MoveTowards(s.velocity, desired, std::max(acceleration, 0.0f) * dt);
  Vector3 stepBy = s.velocity * dt;
  // Never past the end of the path in one step.
  if (n == 1 && lastIsEnd && stepBy.magnitude() > toCorner) stepBy = Flat(corners[0] - s.position);
  // Steering is horizontal; the height comes from the mesh as the corridor moves.
  if (stepBy.sqrMagnitude() > 0.0f) s.MoveTo(s.position + stepBy);

  transform().SetPosition(s.position);
  // Must match what was just written, or the next step would take the agent's own move for an
  // outside one.
  s.written = s.position;
  const Vector3 heading = Flat(s.velocity);
  // Nearly at rest there is no reliable direction to face, so the rotation is left alone.
  if (heading.magnitude() > 1.0e-3f) {
    const Quaternion to = Quaternion::LookRotation(heading);
    transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), to, std::max(angularSpeed, 0.0f) * dt));
  }
}

void NavMeshAgent::OnEnable() { Warp(transform().position()); }

// The object stays where it is; OnEnable places the agent afresh from there.
void NavMeshAgent::OnDisable() {
  nav_detail::AgentState& s = **state_;
  s.hasPath = false;
  s.placed = false;
  s.velocity = Vector3::zero();
}

void NavMeshAgent::Update() { Step(Time::deltaTime()); }

}  // namespace engine
