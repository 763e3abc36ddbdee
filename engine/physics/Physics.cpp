/*
 * Answers ray, sphere cast, overlap and closest-point queries on the current physics world and
 * passes on its gravity and layer settings. The ray, cast and overlap queries share one path:
 * refuse bad arguments, sync pending changes, walk the candidates near the query volume, filter
 * them by layer and trigger flag, then run the exact geometry test. The walk has no useful order,
 * so hits are ranked by distance and then by the collider's seq. ClosestPoint leaves that path and
 * places one collider's shape at a pose given by the caller.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using physics_detail::ColliderState;
using physics_detail::IsFinite;
using physics_detail::PhysicsWorldImpl;

namespace {

// The mask is treated as unsigned so that layer 31 and negative masks work: -1 has every bit set
// and accepts all layers, while 1 << 3 = 8 accepts only layer 3.
bool Accept(const ColliderState& c, int mask, bool triggers) {
  return (static_cast<unsigned>(mask) & (1u << c.layer)) != 0 && (triggers || !c.trigger);
}

// Returns true when the query must stop, so callers leave with their empty result right after the
// logged error.
bool Refuse(bool ok, const char* query) {
  if (ok) return false;
  Log::Error("Physics.{0}: refused a non-finite or invalid argument", query);
  return true;
}

// The collider state is borrowed from the world and is only used within the query that found it.
struct Found {
  const ColliderState* c;
  geom::Hit h;
};

// Breaking ties by seq keeps the result the same whatever order the walk visits colliders in.
bool Nearer(const Found& a, const Found& b) {
  return a.h.distance < b.h.distance || (a.h.distance == b.h.distance && a.c->seq < b.c->seq);
}

// Calls `f` with every collider the ray hits, in no particular order.
template<class F>
void ForEachRayHit(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                   QueryTriggerInteraction q, F&& f) {
  // Only NaN is refused as a distance; infinity is allowed and is cut down to the world's reach
  // below.
  if (Refuse(IsFinite(origin) && IsFinite(direction) && !std::isnan(maxDistance), "Raycast")) return;
  // The geometry code needs a unit direction, and with it distances are in world units however
  // long the caller's vector was. A zero direction finds nothing and logs nothing.
  const Vector3 d = direction.normalized();
  if (d.sqrMagnitude() == 0.0f || maxDistance < 0.0f) return;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Current();
  // Has to come before the reach and the candidates are read, or both could be based on outdated
  // colliders.
  w.SyncPending();
  // A negative reach means that the ray meets nothing. Otherwise it caps the distance: an infinite
  // maxDistance with a reach of 120 becomes 120, which matters because mesh tests return no hit
  // for an infinite distance.
  const float reach = w.RayReach(origin, d, 0.0f);
  if (reach < 0.0f) return;
  const float dist = std::min(maxDistance, reach);
  const bool triggers = w.HitTriggers(q);
  w.ForEachAlongSweep(origin, origin + d * dist, Vector3::zero(), static_cast<std::uint32_t>(layerMask), triggers,
                      [&](const PhysicsWorld::Candidate& cand) {
                        const ColliderState* s = w.StateOf(*cand.collider);
                        // The collider's own layer and trigger flag decide, whatever the walk has
                        // already filtered out.
                        if (!Accept(*s, layerMask, triggers)) return;
                        geom::Hit h;
                        if (geom::Raycast(*cand.shape, origin, d, dist, h)) f(Found{s, h});
                      });
}

}  // namespace

Vector3 Physics::gravity() { return PhysicsWorldImpl::Current().Gravity(); }

void Physics::SetGravity(const Vector3& value) {
  // A refused value leaves the gravity as it was.
  if (Refuse(IsFinite(value), "gravity")) return;
  PhysicsWorldImpl::Current().SetGravity(value);
}

bool Physics::queriesHitTriggers() { return PhysicsWorldImpl::Current().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsWorldImpl::Current().queriesHitTriggers = value; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("Physics.IgnoreLayerCollision: layer numbers must be between 0 and 31");
    return;
  }
  PhysicsWorldImpl::Current().SetIgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Out-of-range layers quietly count as not ignored, while the setter logs an error.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  // The world answers the opposite question, whether the two layers collide.
  return !PhysicsWorldImpl::Current().LayersCollide(layer1, layer2);
}

void Physics::SyncTransforms() { PhysicsWorldImpl::Current().SyncColliders(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction queryTriggerInteraction) {
  RaycastHit unused;
  return Raycast(origin, direction, unused, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                      int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
  bool found = false;
  Found best{nullptr, {}};
  // Keeps a running nearest hit instead of collecting and sorting all of them.
  ForEachRayHit(origin, direction, maxDistance, layerMask, queryTriggerInteraction, [&](const Found& f) {
    if (!found || Nearer(f, best)) {
      best = f;
      found = true;
    }
  });
  // On a miss hitInfo keeps whatever the caller had in it.
  if (!found) return false;
  // The full hit record is built once, for the winner only.
  hitInfo = PhysicsWorldImpl::Current().MakeHit(*best.c, best.h);
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int layerMask,
                      QueryTriggerInteraction queryTriggerInteraction) {
  return Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
  std::vector<Found> hits;
  ForEachRayHit(origin, direction, maxDistance, layerMask, queryTriggerInteraction,
                [&](const Found& f) { hits.push_back(f); });
  // Sorted while the entries still hold seq, so that equal distances come out in a fixed order.
  std::sort(hits.begin(), hits.end(), Nearer);
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  PhysicsWorldImpl& w = PhysicsWorldImpl::Current();
  for (const Found& f : hits) out.push_back(w.MakeHit(*f.c, f.h));
  return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction queryTriggerInteraction) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
  // A negative radius is refused here, whereas CheckSphere and OverlapSphere use its absolute
  // value.
  if (Refuse(IsFinite(origin) && IsFinite(direction) && std::isfinite(radius) && radius >= 0.0f &&
                 !std::isnan(maxDistance),
             "SphereCast")) {
    return false;
  }
  const Vector3 d = direction.normalized();
  if (d.sqrMagnitude() == 0.0f || maxDistance < 0.0f) return false;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Current();
  w.SyncPending();
  // The radius is passed along because a sphere can touch colliders that the line of its centre
  // would miss.
  const float reach = w.RayReach(origin, d, radius);
  if (reach < 0.0f) return false;
  const float dist = std::min(maxDistance, reach);
  const bool triggers = w.HitTriggers(queryTriggerInteraction);
  bool found = false;
  Found best{nullptr, {}};
  w.ForEachAlongSweep(origin, origin + d * dist, Vector3(radius, radius, radius),
                      static_cast<std::uint32_t>(layerMask), triggers, [&](const PhysicsWorld::Candidate& cand) {
                        const ColliderState* s = w.StateOf(*cand.collider);
                        if (!Accept(*s, layerMask, triggers)) return;
                        // What the sphere already overlaps where it starts is not in its way; what it only
                        // touches is, when it moves into it.
                        if (geom::OverlapsSphereBeyondTouch(*cand.shape, origin, radius)) return;
                        // The test above drops the collider as a whole; geom::SphereCast alone
                        // would leave out only the overlapped triangles of a mesh and could still
                        // hit others.
                        geom::Hit h;
                        if (!geom::SphereCast(*cand.shape, origin, radius, d, dist, h)) return;
                        const Found f{s, h};
                        if (!found || Nearer(f, best)) {
                          best = f;
                          found = true;
                        }
                      });
  if (!found) return false;
  hitInfo = w.MakeHit(*best.c, best.h);
  return true;
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
  if (Refuse(IsFinite(center) && IsFinite(halfExtents) && IsFinite(orientation), "CheckBox")) return false;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Current();
  w.SyncPending();
  geom::Shape box;
  box.type = geom::ShapeType::Box;
  box.frame = geom::Frame::FromPose(center, orientation);
  // Negative half sizes mean the same box: (-1, 2, 3) is tested as (1, 2, 3).
  box.halfExtents = Vector3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
  Vector3 mn;
  Vector3 mx;
  // The walk needs upright bounds. For a turned box they are larger than the box itself, so the
  // exact test below still has to decide.
  box.Aabb(mn, mx);
  const bool triggers = w.HitTriggers(queryTriggerInteraction);
  bool hit = false;
  w.ForEachInBox(mn, mx, static_cast<std::uint32_t>(layerMask), triggers, [&](const PhysicsWorld::Candidate& cand) {
    // The callback cannot end the walk, so after the first overlap the remaining candidates are
    // passed over cheaply.
    if (hit || !Accept(*w.StateOf(*cand.collider), layerMask, triggers)) return;
    hit = geom::OverlapsBox(*cand.shape, box.frame, box.halfExtents);
  });
  return hit;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask,
                          QueryTriggerInteraction queryTriggerInteraction) {
  if (Refuse(IsFinite(position) && std::isfinite(radius), "CheckSphere")) return false;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Current();
  w.SyncPending();
  // Keeps the bounds below the right way round, with the minimum under the maximum, for a negative
  // radius.
  const float r = std::fabs(radius);
  const bool triggers = w.HitTriggers(queryTriggerInteraction);
  bool hit = false;
  w.ForEachInBox(position - Vector3(r, r, r), position + Vector3(r, r, r), static_cast<std::uint32_t>(layerMask),
                 triggers, [&](const PhysicsWorld::Candidate& cand) {
    if (hit || !Accept(*w.StateOf(*cand.collider), layerMask, triggers)) return;
    hit = geom::OverlapsSphere(*cand.shape, position, r);
  });
  return hit;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                  QueryTriggerInteraction queryTriggerInteraction) {
  std::vector<Ref<Collider>> out;
  if (Refuse(IsFinite(position) && std::isfinite(radius), "OverlapSphere")) return out;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Current();
  w.SyncPending();
  const float r = std::fabs(radius);
  const bool triggers = w.HitTriggers(queryTriggerInteraction);
  std::vector<const ColliderState*> found;
  w.ForEachInBox(position - Vector3(r, r, r), position + Vector3(r, r, r), static_cast<std::uint32_t>(layerMask),
                 triggers, [&](const PhysicsWorld::Candidate& cand) {
    const ColliderState* s = w.StateOf(*cand.collider);
    if (Accept(*s, layerMask, triggers) && geom::OverlapsSphere(*cand.shape, position, r)) found.push_back(s);
  });
  // Overlaps have no distance to rank by, so seq alone gives the list a fixed order.
  std::sort(found.begin(), found.end(), [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; });
  out.reserve(found.size());
  for (const ColliderState* s : found) out.emplace_back(s->owner);
  return out;
}

// Uses the given position and rotation in place of the collider's own, but keeps the scale of its
// transform. The point comes back unchanged when the collider is gone, an argument is refused or a
// mesh has no triangle data in the world.
Vector3 Physics::ClosestPoint(const Vector3& point, const Ref<Collider>& collider, const Vector3& position,
                              const Quaternion& rotation) {
  Collider* c = collider.TryGet();
  if (c == nullptr) return point;
  if (Refuse(IsFinite(point) && IsFinite(position) && IsFinite(rotation), "ClosestPoint")) return point;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Current();
  const ColliderState* s = w.StateOf(*c);
  const ColliderShapeDesc desc = c->Describe();
  // Only meshes need the triangles kept in the world's state; other shapes are built from the
  // description alone, even when the collider has no state there.
  const physics_detail::MeshTriangles* triangles = s != nullptr ? s->triangles.get() : nullptr;
  if (desc.type == geom::ShapeType::Mesh && triangles == nullptr) return point;
  const geom::Shape shape =
      PhysicsWorldImpl::ComputeShape(desc, position, rotation, c->transform().lossyScale(), triangles, nullptr);
  return geom::ClosestPoint(shape, point);
}

Ref<GameObject> RaycastHit::gameObject() const {
  // The collider may be gone by the time the hit is read, which gives an empty reference instead
  // of a failure.
  Collider* c = collider.TryGet();
  return c != nullptr ? Ref<GameObject>(&c->gameObject()) : Ref<GameObject>();
}

Ref<Transform> RaycastHit::transform() const {
  Collider* c = collider.TryGet();
  return c != nullptr ? Ref<Transform>(&c->transform()) : Ref<Transform>();
}

}  // namespace engine
