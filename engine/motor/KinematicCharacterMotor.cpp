/*
 * Moves a capsule through the physics world by sweeping it and sliding along what it meets, with a
 * controller deciding rotation, velocity and which surfaces count. Simulate pushes the capsule out
 * of overlaps, probes for ground, asks the controller for its motion, moves, and then writes the
 * transform. Those stages share the transient pose, the grounding report and the layer mask
 * fetched at the start of the step. A gap of CollisionOffset is kept to surfaces so that the next
 * sweep does not start in contact.
 */
#include "engine/motor/KinematicCharacterMotor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// How far below the capsule ground is looked for: the collision offset, measured along a slope's normal, stands
// higher than that above the slope; this covers slopes up to about 80 degrees.
constexpr float kGroundProbe = 0.06f;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Removes from v what runs into the plane of n, keeping it out of the planes met before in this step too.
void Slide(Vector3& v, const Vector3& n, std::span<const Vector3> before) {
  // Negative when v heads against the plane, whose normal must have unit length. For v (3, -2, 0)
  // and n (0, 1, 0) it is -2, and removing that part leaves (3, 0, 0); motion away from the plane
  // is left alone.
  const float into = Vector3::Dot(v, n);
  if (into < 0.0f) v = v - n * into;
  for (const Vector3& m : before) {
    if (Vector3::Dot(v, m) >= -1e-6f) continue;
    // Caught between two surfaces: only the crease between them is free.
    const Vector3 crease = Vector3::Cross(m, n).normalized();
    // The crease lies in both planes, so keeping only the part of v along it runs into neither.
    v = crease * Vector3::Dot(v, crease);
    for (const Vector3& k : before) {
      // If the crease still runs into another plane, as in a corner of three walls, no direction
      // is left and the motion stops.
      if (Vector3::Dot(v, k) < -1e-6f || Vector3::Dot(v, n) < -1e-6f) v = Vector3::zero();
    }
    return;
  }
}

}  // namespace

void KinematicCharacterMotor::Awake() {
  capsule_ = GetComponent<CapsuleCollider>();
  if (capsule_.IsNull()) {
    capsule_ = gameObject().AddComponent<CapsuleCollider>();
    capsule_->SetCenter({0, 1, 0});
  }
  // CapsuleAt lays the capsule along the character's up axis, so the collider has to use the
  // matching direction.
  if (capsule_->direction() != 1) capsule_->SetDirection(1);
  CharacterMotorBase::Awake();
}

void KinematicCharacterMotor::SetCapsuleDimensions(float radius, float height, float yOffset) {
  CapsuleCollider* c = capsule_.TryGet();
  if (c == nullptr) {
    // Lets the dimensions be set before Awake has found the capsule. When the object has none, the
    // call changes nothing.
    capsule_ = GetComponent<CapsuleCollider>();
    c = capsule_.TryGet();
  }
  if (c == nullptr) return;
  c->SetRadius(radius);
  c->SetHeight(height);
  c->SetCenter({0, yOffset, 0});
  c->SetDirection(1);
}

float KinematicCharacterMotor::CapsuleRadius() const {
  const CapsuleCollider* c = capsule_.TryGet();
  // The collider's own radius, without the object's scale; CapsuleAt applies the scale for
  // collision work.
  return c != nullptr ? c->radius() : 0.5f;
}
float KinematicCharacterMotor::CapsuleHeight() const {
  const CapsuleCollider* c = capsule_.TryGet();
  return c != nullptr ? c->height() : 2.0f;
}
float KinematicCharacterMotor::CapsuleYOffset() const {
  const CapsuleCollider* c = capsule_.TryGet();
  return c != nullptr ? c->center().y : 1.0f;
}

KinematicCharacterMotor::Segment KinematicCharacterMotor::CapsuleAt(const Vector3& position,
                                                                    const Quaternion& rotation) const {
  const CapsuleCollider* c = capsule_.TryGet();
  const Vector3 scale = Abs(transform().lossyScale());
  // One factor, the largest axis, scales radius and height so that the cross-section stays round;
  // the centre is scaled per axis. Absolute values keep a mirrored object from giving negative
  // sizes.
  const float s = std::max({scale.x, scale.y, scale.z});
  const float r = (c != nullptr ? c->radius() : 0.5f) * s;
  // A height below twice the radius is raised to it, which makes the capsule a sphere with both
  // segment ends in one place.
  const float h = std::max((c != nullptr ? c->height() : 2.0f) * s, 2.0f * r);
  const Vector3 centre = Vector3::Scale(c != nullptr ? c->center() : Vector3(0, 1, 0), scale);
  const Vector3 up = rotation * Vector3::up();
  const Vector3 mid = position + rotation * centre;
  // Half the distance between the centres of the end spheres: height 2 and radius 0.5 give 0.5, so
  // with the centre 1 above the position the ends lie 0.5 and 1.5 above it.
  const float half = h * 0.5f - r;
  return {mid - up * half, mid + up * half, r};
}

bool KinematicCharacterMotor::IsObstacle(Collider* collider, int layer, bool isTrigger, bool onDynamicBody) {
  // The controller is asked last, so it only hears of solid colliders on collidable layers that
  // belong to other objects.
  if (isTrigger || onDynamicBody) return false;
  if (&collider->gameObject() == &gameObject()) return false;
  if ((*collidableLayers_ & (1u << layer)) == 0) return false;
  if (ICharacterController* ctrl = controller_.TryGet()) return ctrl->IsColliderValidForCollisions(Ref<Collider>(collider));
  return true;
}

bool KinematicCharacterMotor::Sweep(const Vector3& position, const Vector3& direction, float distance, Hit& out) {
  const Segment s = CapsuleAt(position, *rotation_);
  const Vector3 mid = (s.a + s.b) * 0.5f;
  // Half extents of the box around the whole capsule. The box sweep only collects candidates; the
  // exact capsule cast below decides whether one is hit.
  const Vector3 half = Abs(s.b - s.a) * 0.5f + Vector3(s.radius, s.radius, s.radius);
  bool found = false;
  PhysicsWorld::Current().ForEachAlongSweep(
      mid, mid + direction * distance, half,
      [&](const PhysicsWorld::Candidate& c) {
        if (!IsObstacle(c.collider, c.layer, c.isTrigger, c.onDynamicBody)) return;
        geom::Hit h;
        if (!geom::CapsuleCast(*c.shape, s.a, s.b, s.radius, direction, distance, h)) return;
        // The nearest hit wins, and equal distances go to the lower instance ID, so the result
        // does not depend on the order in which the world visits colliders.
        if (!found || h.distance < out.hit.distance ||
            (h.distance == out.hit.distance && c.collider->GetInstanceID() < out.collider->GetInstanceID())) {
          out = {c.collider, h, c.layer};
          found = true;
        }
      },
      *collidableLayers_, false);
  return found;
}

void KinematicCharacterMotor::Depenetrate() {
  SnapshotBuffer<Ref<Collider>>::Lease touchedLease(touched_);
  std::vector<Ref<Collider>>& touched = *touchedLease;
  for (int iteration = 0; iteration < MaxDecollisionIterations; ++iteration) {
    Segment s = CapsuleAt(*position_, *rotation_);
    // Overlap is tested with the capsule grown by the collision offset. A depth up to the offset
    // means the gap is too small; a greater one means the capsule itself is inside the shape.
    const float reach = s.radius + CollisionOffset;
    std::vector<std::pair<Collider*, const geom::Shape*>>& near = *near_;
    near.clear();
    PhysicsWorld::Current().ForEachInBox(
        Vector3::Min(s.a, s.b) - Vector3(reach, reach, reach), Vector3::Max(s.a, s.b) + Vector3(reach, reach, reach),
        [&](const PhysicsWorld::Candidate& c) {
          if (IsObstacle(c.collider, c.layer, c.isTrigger, c.onDynamicBody)) near.emplace_back(c.collider, c.shape);
        },
        *collidableLayers_, false);
    bool pushed = false;
    for (const auto& [collider, shape] : near) {
      // Computed again for each shape, because a push out of the one before has moved the capsule.
      s = CapsuleAt(*position_, *rotation_);
      // The deepest part of each shape first; the next pass sees what is left.
      Vector3 bestDir;
      float bestDepth = 0.0f;
      geom::CapsulePenetration(*shape, s.a, s.b, reach, [&](const Vector3& dir, float depth) {
        if (depth > bestDepth) {
          bestDepth = depth;
          bestDir = dir;
        }
      });
      // Within a tenth of the offset the capsule rests where it is.
      if (bestDepth <= CollisionOffset * 0.1f) continue;
      position_ = *position_ + bestDir * bestDepth;
      pushed = true;
      if (bestDepth > CollisionOffset) {
        Ref<Collider> r(collider);
        // Each collider is listed once, even when several passes find the capsule inside it.
        if (std::find(touched.begin(), touched.end(), r) == touched.end()) touched.push_back(r);
      }
    }
    if (!pushed) break;
  }
  // The raw pointers are dropped before the controller is called, and the callbacks wait until the
  // pushing is over, so they cannot disturb the loop above.
  near_->clear();
  for (const Ref<Collider>& c : touched) {
    if (ICharacterController* ctrl = controller_.TryGet(); ctrl != nullptr && c) ctrl->OnDiscreteCollisionDetected(c);
  }
}

bool KinematicCharacterMotor::IsStable(const Vector3& normal, int layer) const {
  if ((static_cast<unsigned>(StableGroundLayers) & (1u << layer)) == 0) return false;
  // The slope is measured from the character's own up axis, so a tilted character has a tilted
  // limit. The small margin keeps a slope exactly at the limit from failing through rounding.
  return Vector3::Angle(CharacterUp(), normal) <= MaxStableSlopeAngle + 1e-4f;
}

HitStabilityReport KinematicCharacterMotor::Evaluate(const Hit& hit) {
  HitStabilityReport report;
  // This is the motor's own verdict; the controller receives it by reference and may overturn it
  // before it is used.
  report.IsStable = IsStable(hit.hit.normal, hit.layer);
  if (ICharacterController* ctrl = controller_.TryGet()) {
    ctrl->ProcessHitStabilityReport(Ref<Collider>(hit.collider), hit.hit.normal, hit.hit.point, *position_,
                                    *rotation_, report);
  }
  return report;
}

void KinematicCharacterMotor::ProbeGround(float /*deltaTime*/) {
  lastGrounding_ = *grounding_;
  CharacterGroundingReport g;
  // The longer probe applies only if the last step ended on stable ground, so a walker follows
  // steps and dips downwards while a falling character is not pulled to the floor early.
  const bool snapping = GroundSnapping && lastGrounding_->IsStableOnGround;
  const float probe = kGroundProbe + std::max(0.0f, GroundDetectionExtraDistance) +
                      (snapping ? std::max(0.0f, GroundSnappingDistance) : 0.0f);
  const Vector3 down = -CharacterUp();
  Hit h;
  if (Sweep(*position_, down, probe, h)) {
    g.FoundAnyGround = true;
    g.GroundNormal = h.hit.normal;
    g.GroundPoint = h.hit.point;
    g.GroundCollider = Ref<Collider>(h.collider);
    HitStabilityReport report = Evaluate(h);
    g.IsStableOnGround = report.IsStable;
    if (g.IsStableOnGround) {
      // Rest the collision offset above it.
      const float back = std::min(h.hit.distance, CollisionOffset / std::max(-Vector3::Dot(down, h.hit.normal), 1e-3f));
      position_ = *position_ + down * (h.hit.distance - back);
    }
    // Stored before OnGroundHit, so a controller that reads GroundingStatus there sees this step's
    // ground.
    grounding_ = g;
    if (ICharacterController* ctrl = controller_.TryGet()) {
      ctrl->OnGroundHit(g.GroundCollider, g.GroundNormal, g.GroundPoint, report);
    }
    return;
  }
  grounding_ = g;
}

void KinematicCharacterMotor::Move(float deltaTime) {
  Vector3 v = *velocity_;
  // Two quantities are bent side by side: v is the velocity kept for the next step, remaining is
  // the distance still to cover in this one. If the iterations run out, the rest of the distance
  // is dropped.
  Vector3 remaining = v * deltaTime;
  const bool grounded = grounding_->IsStableOnGround;
  const Vector3 up = CharacterUp();
  // The last three planes met, oldest first.
  std::array<Vector3, 3> planes;
  std::size_t planeCount = 0;
  for (int iteration = 0; iteration < MaxMovementIterations; ++iteration) {
    const float len = remaining.magnitude();
    if (len <= 1e-7f) break;
    const Vector3 dir = remaining / len;
    Hit h;
    // Looks further than the move by the offset, so a surface just beyond its end still gets its
    // gap.
    if (!Sweep(*position_, dir, len + CollisionOffset, h)) {
      position_ = *position_ + remaining;
      break;
    }
    const Vector3 n = h.hit.normal;
    // Stop the collision offset short of the surface, measured along its normal.
    const float back = std::min(h.hit.distance, CollisionOffset / std::max(std::fabs(Vector3::Dot(dir, n)), 1e-3f));
    // With len 0.5, a hit at 0.3 and back 0.1, the capsule travels 0.2 and 0.3 remains. The clamp
    // gives zero when the capsule is already closer than back.
    const float travel = std::clamp(h.hit.distance - back, 0.0f, len);
    position_ = *position_ + dir * travel;
    remaining = dir * (len - travel);
    HitStabilityReport report = Evaluate(h);
    if (ICharacterController* ctrl = controller_.TryGet()) {
      ctrl->OnMovementHit(Ref<Collider>(h.collider), n, h.hit.point, report);
    }
    if (grounded && report.IsStable) {
      // More ground: go on along it at the same speed.
      v = GetDirectionTangentToSurface(v, n) * v.magnitude();
      remaining = GetDirectionTangentToSurface(remaining, n) * remaining.magnitude();
      // Planes met before the change of slope no longer limit the new direction; a wall still in
      // the way is found again by the next sweep.
      planeCount = 0;
      continue;
    }
    Vector3 obstruction = n;
    if (grounded) {
      // Standing on ground, a wall or a steep slope only stops the walk; it never lifts or presses the character.
      const Vector3 flat = n - up * Vector3::Dot(n, up);
      // Removing the part along up turns a steep face into an upright wall. A ceiling's normal has
      // almost no horizontal part to normalise, so n itself stays the obstruction.
      if (flat.sqrMagnitude() > 1e-10f) obstruction = flat.normalized();
    }
    // Taken before the new plane is stored, so Slide compares it only with earlier ones.
    const std::span<const Vector3> before(planes.data(), planeCount);
    Slide(v, obstruction, before);
    Slide(remaining, obstruction, before);
    if (planeCount == planes.size()) {
      // When the array is full, the oldest plane is shifted out to make room for the new one.
      std::move(planes.begin() + 1, planes.end(), planes.begin());
      --planeCount;
    }
    planes[planeCount++] = obstruction;
  }
  if (v.magnitude() < MinVelocityMagnitude) v = Vector3::zero();
  velocity_ = v;
}

void KinematicCharacterMotor::Simulate(float deltaTime) {
  if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
  if (!AdoptTransform()) {
    Log::Error("KinematicCharacterMotor: refused the non-finite pose of '{0}'; it keeps its last valid pose", name());
    // Repairs the transform right away, so that the callbacks below do not read the refused pose
    // from it.
    WriteTransform();
  }
  // Fetched on every step because the object's layer may have changed; the obstacle tests and
  // sweeps below rely on it.
  collidableLayers_ = PhysicsWorld::Current().CollidingLayers(gameObject().layer());

  if (ICharacterController* ctrl = controller_.TryGet()) ctrl->BeforeCharacterUpdate(deltaTime);
  // Overlaps are resolved first, so that the ground probe and the later sweeps start from a free
  // position where possible.
  Depenetrate();
  ProbeGround(deltaTime);
  if (ICharacterController* ctrl = controller_.TryGet()) ctrl->PostGroundingUpdate(deltaTime);

  UpdateRotationAndVelocity(deltaTime);
  // Uses the velocity just stored and replaces it with what the collisions leave, which is what
  // AfterCharacterUpdate and the next step see.
  Move(deltaTime);
  if (ICharacterController* ctrl = controller_.TryGet()) ctrl->AfterCharacterUpdate(deltaTime);
  WriteTransform();
}

}  // namespace engine
