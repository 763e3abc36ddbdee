/*
 * Sweeps a sphere or a capsule along a direction and finds when and where it first touches a
 * shape. The radius is moved from the mover to the target, which turns each sweep into rays
 * against grown shapes. SphereCast and CapsuleCast first check whether the start position already
 * settles the answer, then take the earliest time over the target's faces and edges, and last
 * recompute the closest points at that time to get the contact point and normal. Convex shapes are
 * settled as a whole, meshes triangle by triangle. Boxes and meshes are solved in their own frame,
 * so directions must have unit length and frames must keep lengths.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/GeometryCommon.h"

namespace engine::geom {

using namespace detail;

namespace {

// Box around a segment swept along d for up to t (t may be infinite: then no box is made and nothing is culled).
struct SweptBox {
  bool bounded = false;
  Vector3 min;
  Vector3 max;
  SweptBox(const Vector3& a, const Vector3& b, const Vector3& d, float t, float r) {
    if (!std::isfinite(t)) return;
    bounded = true;
    // Enclosing the segment's ends at the start and at the end of the motion encloses the whole
    // sweep, since a box is convex.
    const Vector3 ad = a + d * t;
    const Vector3 bd = b + d * t;
    min = Vector3::Min(Vector3::Min(a, b), Vector3::Min(ad, bd)) - Vector3(r, r, r);
    max = Vector3::Max(Vector3::Max(a, b), Vector3::Max(ad, bd)) + Vector3(r, r, r);
  }
  bool Meets(const Vector3& p, const Vector3& q, float r = 0.0f) const {
    // Without bounds min and max carry no meaning, so everything counts as met.
    if (!bounded) return true;
    return BoxesMeet(min, max, Vector3::Min(p, q) - Vector3(r, r, r), Vector3::Max(p, q) + Vector3(r, r, r));
  }
};

// Ray against the box grown by r on every side with rounded edges (the set of centres of spheres touching it),
// up to maxT (edges the ray cannot reach by then are skipped).
bool RayRoundedBox(const Vector3& o, const Vector3& d, const Vector3& e, float r, float maxT, float& t) {
  // The ray gets no thickness of its own; r is added on the box's side in Meets instead.
  const SweptBox reach(o, o, d, maxT, 0.0f);
  if (!reach.Meets(-e, e, r)) return false;
  float best = kInf;
  int axis = 0;
  float th = 0.0f;
  // Three boxes, each grown along one axis, cover the flat faces. With e = (1, 1, 1) and r = 0.5
  // they are (1.5, 1, 1), (1, 1.5, 1) and (1, 1, 1.5). The start must lie outside the rounded box,
  // which the casts ensure through SettledAtStart.
  for (int i = 0; i < 3; ++i) {
    Vector3 grown = e;
    Set(grown, i, Get(e, i) + r);
    if (RayBoxLocal(o, d, grown, th, axis)) best = std::min(best, th);
  }
  // Capsules around the twelve edges fill the gaps between the grown boxes and round the corners.
  // With r = 0 the box is already complete.
  if (r > 0.0f) {
    for (int i = 0; i < 3; ++i) {
      // The edge runs along i; the signs of j and k choose one of the four edges parallel to it.
      const int j = (i + 1) % 3;
      const int k = (i + 2) % 3;
      for (int sj = -1; sj <= 1; sj += 2) {
        for (int sk = -1; sk <= 1; sk += 2) {
          Vector3 pa;
          Set(pa, j, sj * Get(e, j));
          Set(pa, k, sk * Get(e, k));
          Vector3 pb = pa;
          Set(pa, i, -Get(e, i));
          Set(pb, i, Get(e, i));
          if (reach.Meets(pa, pb, r) && RayCapsule(o, d, pa, pb, r, th)) best = std::min(best, th);
        }
      }
    }
  }
  if (best == kInf) return false;
  t = best;
  return true;
}

// Sphere of radius r against one triangle, moving against its front only.
bool SweepSphereTriangle(const Vector3& o, const Vector3& d, float r, const Vector3& a, const Vector3& b,
                         const Vector3& c, const Vector3& n, float& t) {
  if (Dot(d, n) >= 0.0f) return false;
  float best = kInf;
  float th = 0.0f;
  // The centre of a sphere resting on the front face lies on the triangle shifted by r along its
  // normal.
  const Vector3 off = n * r;
  if (RayTriangle(o, d, a + off, b + off, c + off, n, th)) best = th;
  if (r > 0.0f) {
    // The edge capsules cover contacts with edges and corners, as their end spheres sit on the
    // vertices.
    if (RayCapsule(o, d, a, b, r, th)) best = std::min(best, th);
    if (RayCapsule(o, d, b, c, r, th)) best = std::min(best, th);
    if (RayCapsule(o, d, c, a, r, th)) best = std::min(best, th);
  }
  if (best == kInf) return false;
  t = best;
  return true;
}

// Ray from the origin of the space along d against the set {q - p : q on cd, p on ab} grown by r: the time at which a
// capsule ab of radius r moving along d first touches segment cd.
bool SweepCapsuleSegment(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& dd, float r,
                         const Vector3& d, float& t) {
  // The differences q - p fill the parallelogram p0 + alpha * u + beta * v with alpha and beta in
  // 0..1. The capsule touches the segment when d * t comes within r of it, so its rounded edges
  // and its two faces shifted by r are tested.
  const Vector3 p0 = c - a;
  const Vector3 u = a - b;
  const Vector3 v = dd - c;
  const Vector3 o = Vector3::zero();
  float best = kInf;
  float th = 0.0f;
  if (RayCapsule(o, d, p0, p0 + u, r, th)) best = std::min(best, th);
  if (RayCapsule(o, d, p0 + v, p0 + v + u, r, th)) best = std::min(best, th);
  if (RayCapsule(o, d, p0, p0 + v, r, th)) best = std::min(best, th);
  if (RayCapsule(o, d, p0 + u, p0 + u + v, r, th)) best = std::min(best, th);
  const Vector3 nRaw = Cross(u, v);
  const float uu = Dot(u, u);
  const float vv = Dot(v, v);
  // The left side is the squared sine of the angle between the segments times uu * vv. For
  // parallel or zero-length segments the parallelogram has no area, so the four capsules above
  // suffice, and det, which would be near zero, is never divided by.
  if (nRaw.sqrMagnitude() > 1e-10f * uu * vv && uu > 0.0f && vv > 0.0f) {
    const Vector3 n = Normalized(nRaw);
    const float uv = Dot(u, v);
    const float det = uu * vv - uv * uv;
    // Tries both faces and keeps the one that looks against the motion. Take ab from (0,0,0) to
    // (2,0,0), cd from (1,-1,5) to (1,1,5), r = 1 and d = (0,0,1): p0 = (1,-1,5), m = (0,0,-1),
    // denom = -1 and tt = (-5 + 1) / -1 = 4, with alpha = beta = 0.5, so the middles meet.
    for (int s = -1; s <= 1; s += 2) {
      const Vector3 m = n * static_cast<float>(s);
      const float denom = Dot(d, m);
      if (denom >= 0.0f) continue;
      const float tt = (Dot(p0, m) + r) / denom;
      if (!(tt > 0.0f)) continue;
      // Taking off m * r brings the touching point back into the parallelogram's plane; alpha and
      // beta then solve the two equations for w along u and v.
      const Vector3 w = d * tt - m * r - p0;
      const float wu = Dot(w, u);
      const float wv = Dot(w, v);
      const float alpha = (vv * wu - uv * wv) / det;
      const float beta = (uu * wv - uv * wu) / det;
      if (alpha >= 0.0f && alpha <= 1.0f && beta >= 0.0f && beta <= 1.0f) best = std::min(best, tt);
    }
  }
  if (best == kInf) return false;
  t = best;
  return true;
}

// A convex shape near a cast's start settles the cast: overlapped, it is ignored; touched, it is hit at distance 0
// if the motion runs into it and never otherwise (the gap to a convex shape cannot shrink later when it does not
// shrink at once). False when the start is clear and the sweep decides.
bool SettledAtStart(const Shape& shape, const Vector3& a, const Vector3& b, float radius, const Vector3& dir, Hit& hit,
                    bool& hits) {
  const float reach = radius + kTouchDistance;
  // A bounds test in the box's frame avoids the exact gap when the two are clearly apart.
  if (shape.type == ShapeType::Box) {
    const Vector3 la = shape.frame.ToLocal(a);
    const Vector3 lb = shape.frame.ToLocal(b);
    const Vector3 grow(reach, reach, reach);
    if (!BoxesMeet(Vector3::Min(la, lb) - grow, Vector3::Max(la, lb) + grow, -shape.halfExtents, shape.halfExtents))
      return false;
  }
  Vector3 point;
  Vector3 normal;
  const float gap = ConvexGap(shape, a, b, radius, point, normal);
  if (gap > kTouchDistance) return false;
  // A gap below -kTouchDistance is an overlap and gives no hit. Within the touch band only motion
  // against the normal counts, so sliding along the surface or leaving it is free.
  hits = gap >= -kTouchDistance && Dot(dir, normal) < 0.0f;
  if (hits) {
    hit.distance = 0.0f;
    hit.point = point;
    hit.normal = normal;
  }
  return true;
}

// The same for one mesh triangle with face normal n, from the closest points of the cast's core and of the triangle:
// true when the triangle settles the cast, with `hits` and the contact normal when it is met at once.
bool TriangleSettledAtStart(const Vector3& own, const Vector3& onTriangle, float radius, const Vector3& n,
                            const Vector3& dir, bool& hits, Vector3& contact) {
  const Vector3 m = own - onTriangle;
  const float reach = radius + kTouchDistance;
  if (m.sqrMagnitude() > reach * reach) return false;
  const float d = m.magnitude();
  // When the core itself lies on the triangle there is no direction between the closest points, so
  // the face normal stands in.
  contact = d > kTinyLength ? SnapToFace(m / d, n) : n;
  // The motion has to run against the front face and into the contact as well. A triangle that
  // fails here is still settled, so callers drop it from the sweep.
  hits = d - radius >= -kTouchDistance && Dot(dir, n) < 0.0f && Dot(dir, contact) < 0.0f;
  return true;
}

}  // namespace

// The returned point lies on the shape's surface, not at the sphere's centre, and the normal
// points from the shape towards the sphere. `hit` is written only when the result is true.
bool SphereCast(const Shape& shape, const Vector3& origin, float radius, const Vector3& dir, float maxDistance,
                Hit& hit) {
  bool settled = false;
  // The sphere is passed as a segment of zero length. Meshes are left out because a concave
  // surface touched in one place can still be hit elsewhere later.
  if (shape.type != ShapeType::Mesh && SettledAtStart(shape, origin, origin, radius, dir, hit, settled))
    return settled;
  float t = 0.0f;
  switch (shape.type) {
    case ShapeType::Sphere: {
      // Two spheres touch when their centres are the sum of the radii apart. Radii 0.5 and 1 with
      // centres 10 apart along the motion give t = 8.5.
      const float rr = radius + shape.radius;
      if (!RaySphere(origin, dir, shape.frame.origin, rr, t) || t > maxDistance) return false;
      const Vector3 c = origin + dir * t;
      hit.distance = t;
      hit.normal = Normalized(c - shape.frame.origin);
      hit.point = shape.frame.origin + hit.normal * shape.radius;
      return true;
    }
    case ShapeType::Capsule: {
      const Vector3 a = shape.SegmentA();
      const Vector3 b = shape.SegmentB();
      const float rr = radius + shape.radius;
      if (!RayCapsule(origin, dir, a, b, rr, t) || t > maxDistance) return false;
      const Vector3 c = origin + dir * t;
      const Vector3 q = ClosestPointOnSegment(c, a, b);
      hit.distance = t;
      hit.normal = Normalized(c - q);
      hit.point = q + hit.normal * shape.radius;
      return true;
    }
    case ShapeType::Box: {
      const Vector3 o = shape.frame.ToLocal(origin);
      const Vector3 d = shape.frame.DirToLocal(dir);
      const Vector3& e = shape.halfExtents;
      if (!RayRoundedBox(o, d, e, radius, maxDistance, t) || t > maxDistance) return false;
      const Vector3 c = o + d * t;
      const Vector3 q = ClampToBox(c, e);
      hit.distance = t;
      hit.point = shape.frame.ToWorld(q);
      const Vector3 n = Normalized(c - q);
      // With radius 0 the centre ends on the box itself and c - q may have no direction; the
      // reversed motion is used then.
      hit.normal = shape.frame.DirToWorld(n.sqrMagnitude() > 0.0f ? n : -d);
      return true;
    }
    case ShapeType::Mesh: {
      if (shape.mesh == nullptr || !std::isfinite(maxDistance)) return false;
      const Vector3 o = shape.frame.ToLocal(origin);
      const Vector3 d = shape.frame.DirToLocal(dir);
      float best = kInf;
      Vector3 bestPt;
      Vector3 bestN;
      // The extra touch distance lets the query find triangles that are only touched at the start
      // and would be hit at distance 0.
      const float reach = radius + kTouchDistance;
      shape.mesh->QuerySweep(
          o, o + d * maxDistance, Vector3(reach, reach, reach),
          [&](const Vector3& a, const Vector3& b, const Vector3& c) {
            const Vector3 n = TriangleNormal(a, b, c);
            if (n.sqrMagnitude() == 0.0f) return;
            const Vector3 nearest = ClosestPointOnTriangle(o, a, b, c);
            bool atOnce = false;
            Vector3 contact;
            if (TriangleSettledAtStart(o, nearest, radius, n, d, atOnce, contact)) {
              // Distance 0 cannot be beaten, so the first triangle met at once keeps the hit and
              // later ones do not replace its point and normal.
              if (atOnce && best > 0.0f) {
                best = 0.0f;
                bestPt = nearest;
                bestN = contact;
              }
              return;
            }
            float tt = 0.0f;
            // Time of the sphere's centre reaching contact; on equal times the triangle visited
            // first stays.
            if (!SweepSphereTriangle(o, d, radius, a, b, c, n, tt) || tt > maxDistance || tt >= best) return;
            const Vector3 centre = o + d * tt;
            const Vector3 q = ClosestPointOnTriangle(centre, a, b, c);
            best = tt;
            bestPt = q;
            const Vector3 dirN = Normalized(centre - q);
            bestN = dirN.sqrMagnitude() > 0.0f ? SnapToFace(dirN, n) : n;
          });
      if (best == kInf) return false;
      hit.distance = best;
      hit.point = shape.frame.ToWorld(bestPt);
      hit.normal = shape.frame.DirToWorld(bestN);
      return true;
    }
  }
  return false;
}

// a and b are the ends of the capsule's core segment, so its caps reach a further radius beyond
// them. As in SphereCast, the point lies on the shape and the normal points towards the mover.
bool CapsuleCast(const Shape& shape, const Vector3& a, const Vector3& b, float radius, const Vector3& dir,
                 float maxDistance, Hit& hit) {
  bool settled = false;
  if (shape.type != ShapeType::Mesh && SettledAtStart(shape, a, b, radius, dir, hit, settled))
    return settled;
  float t = 0.0f;
  switch (shape.type) {
    case ShapeType::Sphere: {
      const Vector3 c = shape.frame.origin;
      const float rr = radius + shape.radius;
      // Only relative motion matters: a capsule moving along dir meets a still sphere exactly when
      // the sphere's centre moving along -dir meets the still capsule. The time is the same, so
      // the core is moved by dir * t afterwards.
      if (!RayCapsule(c, -dir, a, b, rr, t) || t > maxDistance) return false;
      const Vector3 q = ClosestPointOnSegment(c, a + dir * t, b + dir * t);
      hit.distance = t;
      hit.normal = Normalized(q - c);
      hit.point = c + hit.normal * shape.radius;
      return true;
    }
    case ShapeType::Capsule: {
      const Vector3 c = shape.SegmentA();
      const Vector3 d = shape.SegmentB();
      const float rr = radius + shape.radius;
      Vector3 c1;
      Vector3 c2;
      if (!SweepCapsuleSegment(a, b, c, d, rr, dir, t) || t > maxDistance) return false;
      ClosestPointsSegments(a + dir * t, b + dir * t, c, d, c1, c2);
      hit.distance = t;
      const Vector3 n = Normalized(c1 - c2);
      // Cores that meet, as they can when both radii are 0, leave no direction between the closest
      // points.
      hit.normal = n.sqrMagnitude() > 0.0f ? n : -dir;
      hit.point = c2 + hit.normal * shape.radius;
      return true;
    }
    case ShapeType::Box: {
      const Vector3 la = shape.frame.ToLocal(a);
      const Vector3 lb = shape.frame.ToLocal(b);
      const Vector3 d = shape.frame.DirToLocal(dir);
      const Vector3& e = shape.halfExtents;
      // Here the radius is already in the swept bounds, so the box and its edges are compared
      // without growing them.
      const SweptBox swept(la, lb, d, maxDistance, radius);
      if (!swept.Meets(-e, e)) return false;
      Vector3 segPt;
      Vector3 boxPt;
      float best = kInf;
      float th = 0.0f;
      // First contact is either an end of the core against the box, found by these two rays, or
      // the inside of the core against a box edge, found by the loop below.
      if (RayRoundedBox(la, d, e, radius, maxDistance, th)) best = std::min(best, th);
      if (RayRoundedBox(lb, d, e, radius, maxDistance, th)) best = std::min(best, th);
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2) {
          for (int sk = -1; sk <= 1; sk += 2) {
            Vector3 pa;
            Set(pa, j, sj * Get(e, j));
            Set(pa, k, sk * Get(e, k));
            Vector3 pb = pa;
            Set(pa, i, -Get(e, i));
            Set(pb, i, Get(e, i));
            if (swept.Meets(pa, pb) && SweepCapsuleSegment(la, lb, pa, pb, radius, d, th)) best = std::min(best, th);
          }
        }
      }
      // The edge sweeps know no distance limit, so the limit is applied once to the earliest time.
      if (best == kInf || best > maxDistance) return false;
      SegmentBoxClosest(la + d * best, lb + d * best, e, segPt, boxPt);
      const Vector3 n = Normalized(segPt - boxPt);
      hit.distance = best;
      hit.point = shape.frame.ToWorld(boxPt);
      hit.normal = shape.frame.DirToWorld(n.sqrMagnitude() > 0.0f ? n : -d);
      return true;
    }
    case ShapeType::Mesh: {
      if (shape.mesh == nullptr || !std::isfinite(maxDistance)) return false;
      const Vector3 la = shape.frame.ToLocal(a);
      const Vector3 lb = shape.frame.ToLocal(b);
      const Vector3 d = shape.frame.DirToLocal(dir);
      // The query sweeps the capsule's bounding box, given as centre and half size. A core from
      // (0,-1,0) to (0,1,0) with radius 0.5 gives half sizes (0.5, 1.5, 0.5) plus the touch
      // distance.
      const Vector3 mid = (la + lb) * 0.5f;
      const float reach = radius + kTouchDistance;
      const Vector3 half = Vector3(std::fabs(lb.x - la.x), std::fabs(lb.y - la.y), std::fabs(lb.z - la.z)) * 0.5f +
                           Vector3(reach, reach, reach);
      float best = kInf;
      Vector3 bestPt;
      Vector3 bestN;
      shape.mesh->QuerySweep(
          mid, mid + d * maxDistance, half, [&](const Vector3& p0, const Vector3& p1, const Vector3& p2) {
            const Vector3 n = TriangleNormal(p0, p1, p2);
            // Neither the start check nor the sweeps can hit a triangle from behind, so it is
            // dropped before the costlier closest-point work.
            if (n.sqrMagnitude() == 0.0f || Dot(d, n) >= 0.0f) return;
            Vector3 sp;
            Vector3 tp;
            SegmentTriangleClosest(la, lb, p0, p1, p2, n, sp, tp);
            bool atOnce = false;
            Vector3 contact;
            if (TriangleSettledAtStart(sp, tp, radius, n, d, atOnce, contact)) {
              if (atOnce && best > 0.0f) {
                best = 0.0f;
                bestPt = tp;
                bestN = contact;
              }
              return;
            }
            float tt = kInf;
            float th = 0.0f;
            // The core's two ends are swept as spheres against the face and its edges, then the
            // whole core against each edge, which adds contacts in the middle of the core.
            if (SweepSphereTriangle(la, d, radius, p0, p1, p2, n, th)) tt = std::min(tt, th);
            if (SweepSphereTriangle(lb, d, radius, p0, p1, p2, n, th)) tt = std::min(tt, th);
            if (SweepCapsuleSegment(la, lb, p0, p1, radius, d, th)) tt = std::min(tt, th);
            if (SweepCapsuleSegment(la, lb, p1, p2, radius, d, th)) tt = std::min(tt, th);
            if (SweepCapsuleSegment(la, lb, p2, p0, radius, d, th)) tt = std::min(tt, th);
            // If none of the sweeps hit, tt is still kInf and fails here even while best is kInf.
            if (tt > maxDistance || tt >= best) return;
            // sp and tp held the closest points at the start position, so they are computed again
            // at the moment of contact.
            SegmentTriangleClosest(la + d * tt, lb + d * tt, p0, p1, p2, n, sp, tp);
            best = tt;
            bestPt = tp;
            const Vector3 dirN = Normalized(sp - tp);
            bestN = dirN.sqrMagnitude() > 0.0f ? SnapToFace(dirN, n) : n;
          });
      if (best == kInf) return false;
      hit.distance = best;
      hit.point = shape.frame.ToWorld(bestPt);
      hit.normal = shape.frame.DirToWorld(bestN);
      return true;
    }
  }
  return false;
}

}  // namespace engine::geom
