/*
 * Answers whether shapes overlap and how a capsule can be pushed out of one. Round shapes reduce
 * to a nearest-point distance compared with a radius, while box against box and box against
 * triangle look for a separating axis. For a mesh, the query volume is moved into the mesh's
 * frame, its box selects candidate triangles, and each candidate is then tested exactly. Overlaps
 * picks the test from the pair of types. The overlap tests count touching as overlap, but
 * CapsulePenetration reports nothing for it, since no push is needed.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/GeometryCommon.h"

namespace engine::geom {

using namespace detail;

namespace {

// Any unit vector perpendicular to v (v need not be unit).
Vector3 Perpendicular(const Vector3& v) {
  const Vector3 other = std::fabs(v.x) < 0.57f ? Vector3::right() : Vector3::up();
  const Vector3 p = Normalized(Cross(v, other));
  // The cross product is zero for a zero v, or for a short v along x such as (0.3, 0, 0), which is
  // crossed with right. Up is perpendicular to the latter and a valid unit vector for both.
  return p.sqrMagnitude() > 0.0f ? p : Vector3::up();
}

// Two boxes are apart exactly when one of 15 axes separates them: three face normals of each box
// and the nine cross products of their edges. All quantities are expressed in the first box's
// frame, so R holds the second box's axes as seen from the first.
bool BoxesOverlap(const Frame& fa, const Vector3& ea, const Frame& fb, const Vector3& eb) {
  float R[3][3];
  float AbsR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Dot(fa.axis[i], fb.axis[j]);
      // Nearly parallel edges give a cross product close to zero, where rounding alone could look
      // like a gap. The small addition widens the radii enough to prevent that.
      AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    }
  }
  const Vector3 tw = fb.origin - fa.origin;
  const float t[3] = {Dot(tw, fa.axis[0]), Dot(tw, fa.axis[1]), Dot(tw, fa.axis[2])};
  const float a[3] = {ea.x, ea.y, ea.z};
  const float b[3] = {eb.x, eb.y, eb.z};
  for (int i = 0; i < 3; ++i) {
    const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    // Two aligned boxes with half extents of 1 and centres 2.5 apart on x are separate, as 2.5
    // exceeds 1 + 1. At exactly 2 they touch, and the strict comparison keeps that as overlap.
    if (std::fabs(t[i]) > a[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      // The cross product axis is not normalized. Its length scales both sides equally, so the
      // comparison still holds.
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Triangle given in the box's space.
bool BoxTriangleOverlap(const Vector3& e, const Vector3& v0, const Vector3& v1, const Vector3& v2) {
  const Vector3 f[3] = {v1 - v0, v2 - v1, v0 - v2};
  // Projects the triangle and the box, which is centred at the origin, onto one axis. They are
  // separated when the three corners all lie beyond the same end of the box's span; equality is
  // contact and does not separate.
  auto separated = [&](const Vector3& axis) {
    // Parallel edges produce no axis, and a zero axis cannot prove a gap.
    if (axis.sqrMagnitude() < 1e-12f) return false;
    const float p0 = Dot(v0, axis);
    const float p1 = Dot(v1, axis);
    const float p2 = Dot(v2, axis);
    const float r = e.x * std::fabs(axis.x) + e.y * std::fabs(axis.y) + e.z * std::fabs(axis.z);
    return std::max({p0, p1, p2}) < -r || std::min({p0, p1, p2}) > r;
  };
  for (int i = 0; i < 3; ++i) {
    if (separated(Axis(i, 1.0f))) return false;
  }
  // Two edges of the triangle give its plane normal, which finds a box lying wholly on one side of
  // the plane.
  if (separated(Cross(f[0], f[1]))) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (separated(Cross(Axis(i, 1.0f), f[j]))) return false;
    }
  }
  return true;
}

}  // namespace

bool OverlapsSphereBeyondTouch(const Shape& shape, const Vector3& centre, float radius) {
  if (shape.type == ShapeType::Mesh) {
    // ConvexGap has no mesh case, so the allowance is taken off the radius instead: 0.5 becomes
    // 0.4999. A sphere no larger than the allowance cannot overlap a mesh beyond touch.
    const float inner = radius - kTouchDistance;
    return inner > 0.0f && OverlapsSphere(shape, centre, inner);
  }
  Vector3 point;
  Vector3 normal;
  // Passing the centre twice makes the capsule core a single point, which is a sphere. The gap is
  // negative on overlap, so it must lie below minus the allowance.
  return ConvexGap(shape, centre, centre, radius, point, normal) < -kTouchDistance;
}

bool OverlapsSphere(const Shape& shape, const Vector3& centre, float radius) {
  switch (shape.type) {
    case ShapeType::Sphere: {
      const float rr = radius + shape.radius;
      return (centre - shape.frame.origin).sqrMagnitude() <= rr * rr;
    }
    case ShapeType::Capsule: {
      const float rr = radius + shape.radius;
      return (centre - ClosestPointOnSegment(centre, shape.SegmentA(), shape.SegmentB())).sqrMagnitude() <= rr * rr;
    }
    case ShapeType::Box:
      return SqrDistanceToBox(shape.frame.ToLocal(centre), shape.halfExtents) <= radius * radius;
    case ShapeType::Mesh: {
      if (shape.mesh == nullptr) return false;
      const Vector3 c = shape.frame.ToLocal(centre);
      bool found = false;
      shape.mesh->QueryAabb(c - Vector3(radius, radius, radius), c + Vector3(radius, radius, radius),
                            [&](const Vector3& a, const Vector3& b, const Vector3& p) {
                              // The visit cannot be stopped early, so once a triangle is found the
                              // remaining ones skip the distance work.
                              if (!found && (ClosestPointOnTriangle(c, a, b, p) - c).sqrMagnitude() <= radius * radius)
                                found = true;
                            });
      return found;
    }
  }
  return false;
}

bool OverlapsCapsule(const Shape& shape, const Vector3& a, const Vector3& b, float radius) {
  switch (shape.type) {
    case ShapeType::Sphere: {
      const float rr = radius + shape.radius;
      const Vector3 c = shape.frame.origin;
      return (c - ClosestPointOnSegment(c, a, b)).sqrMagnitude() <= rr * rr;
    }
    case ShapeType::Capsule: {
      const float rr = radius + shape.radius;
      Vector3 c1;
      Vector3 c2;
      // Two capsules overlap when their core segments come within the sum of the radii. The result
      // is already squared, hence rr * rr.
      return ClosestPointsSegments(a, b, shape.SegmentA(), shape.SegmentB(), c1, c2) <= rr * rr;
    }
    case ShapeType::Box: {
      Vector3 sp;
      Vector3 bp;
      return SegmentBoxClosest(shape.frame.ToLocal(a), shape.frame.ToLocal(b), shape.halfExtents, sp, bp) <=
             radius * radius;
    }
    case ShapeType::Mesh: {
      if (shape.mesh == nullptr) return false;
      const Vector3 la = shape.frame.ToLocal(a);
      const Vector3 lb = shape.frame.ToLocal(b);
      Vector3 mn;
      Vector3 mx;
      // The box around the core is grown by the radius, so it takes in each triangle the capsule
      // could reach.
      LocalAabbOfPoints(la, lb, radius, mn, mx);
      bool found = false;
      shape.mesh->QueryAabb(mn, mx, [&](const Vector3& p0, const Vector3& p1, const Vector3& p2) {
        if (found) return;
        Vector3 sp;
        Vector3 tp;
        const Vector3 n = TriangleNormal(p0, p1, p2);
        if (SegmentTriangleClosest(la, lb, p0, p1, p2, n, sp, tp) <= radius * radius) found = true;
      });
      return found;
    }
  }
  return false;
}

bool OverlapsBox(const Shape& shape, const Frame& box, const Vector3& halfExtents) {
  switch (shape.type) {
    case ShapeType::Sphere:
      // The roles are swapped here: the sphere's centre goes into the query box's space and is
      // measured against that box.
      return SqrDistanceToBox(box.ToLocal(shape.frame.origin), halfExtents) <= shape.radius * shape.radius;
    case ShapeType::Capsule: {
      Vector3 sp;
      Vector3 bp;
      return SegmentBoxClosest(box.ToLocal(shape.SegmentA()), box.ToLocal(shape.SegmentB()), halfExtents, sp, bp) <=
             shape.radius * shape.radius;
    }
    case ShapeType::Box:
      return BoxesOverlap(shape.frame, shape.halfExtents, box, halfExtents);
    case ShapeType::Mesh: {
      if (shape.mesh == nullptr) return false;
      const Vector3 centre = shape.frame.ToLocal(box.origin);
      // Half size, along the mesh's axes, of a box that encloses the turned query box. It can take
      // in triangles the query box misses, so each one is still tested below.
      const Vector3 ext = FrameExtents(shape.frame, box, halfExtents);
      bool found = false;
      shape.mesh->QueryAabb(centre - ext, centre + ext, [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        if (found) return;
        // Into the box's own space.
        const Vector3 wa = box.ToLocal(shape.frame.ToWorld(a));
        const Vector3 wb = box.ToLocal(shape.frame.ToWorld(b));
        const Vector3 wc = box.ToLocal(shape.frame.ToWorld(c));
        if (BoxTriangleOverlap(halfExtents, wa, wb, wc)) found = true;
      });
      return found;
    }
  }
  return false;
}

bool Overlaps(const Shape& a, const Shape& b) {
  // The order matters: each test takes one simple shape and accepts any type as the other. With
  // spheres, capsules and boxes tried in turn on both sides, a mesh is only ever passed as the
  // other shape, and two meshes fall through to false.
  if (a.type == ShapeType::Sphere) return OverlapsSphere(b, a.frame.origin, a.radius);
  if (b.type == ShapeType::Sphere) return OverlapsSphere(a, b.frame.origin, b.radius);
  if (a.type == ShapeType::Capsule) return OverlapsCapsule(b, a.SegmentA(), a.SegmentB(), a.radius);
  if (b.type == ShapeType::Capsule) return OverlapsCapsule(a, b.SegmentA(), b.SegmentB(), b.radius);
  if (a.type == ShapeType::Box) return OverlapsBox(b, a.frame, a.halfExtents);
  if (b.type == ShapeType::Box) return OverlapsBox(a, b.frame, b.halfExtents);
  return false;
}

// ---- penetration ----

void CapsulePenetration(const Shape& shape, const Vector3& a, const Vector3& b, float radius,
                        const PenetrationVisit& out) {
  // Used only to choose a sideways push when the cores meet and give no direction of their own.
  const Vector3 axis = b - a;
  auto fromPoints = [&](const Vector3& own, const Vector3& other, float reach) {
    const Vector3 v = own - other;
    const float d2 = v.sqrMagnitude();
    // Contact at exactly the combined radius needs no push. With a reach of 1 and cores 0.7 apart,
    // the capsule has to move 0.3 away from the other core.
    if (d2 >= reach * reach) return;
    const float d = std::sqrt(d2);
    out(d > kTinyLength ? v / d : Perpendicular(axis), reach - d);
  };
  switch (shape.type) {
    case ShapeType::Sphere: {
      const Vector3 c = shape.frame.origin;
      fromPoints(ClosestPointOnSegment(c, a, b), c, radius + shape.radius);
      return;
    }
    case ShapeType::Capsule: {
      Vector3 c1;
      Vector3 c2;
      ClosestPointsSegments(a, b, shape.SegmentA(), shape.SegmentB(), c1, c2);
      fromPoints(c1, c2, radius + shape.radius);
      return;
    }
    case ShapeType::Box: {
      const Vector3 la = shape.frame.ToLocal(a);
      const Vector3 lb = shape.frame.ToLocal(b);
      const Vector3& e = shape.halfExtents;
      Vector3 sp;
      Vector3 bp;
      const float d2 = SegmentBoxClosest(la, lb, e, sp, bp);
      if (d2 >= radius * radius) return;
      const float d = std::sqrt(d2);
      // The core is outside the box, so the line between the nearest points gives the direction
      // and only the missing part of the radius is left to move.
      if (d > kTinyLength) {
        out(shape.frame.DirToWorld((sp - bp) / d), radius - d);
        return;
      }
      // The segment is inside: leave through the face that needs the shortest push.
      float bestPush = kInf;
      Vector3 bestDir;
      for (int i = 0; i < 3; ++i) {
        const float lo = std::min(Get(la, i), Get(lb, i));
        const float hi = std::max(Get(la, i), Get(lb, i));
        // The end farthest from a face must clear it by the whole radius. With a half extent of 2,
        // a radius of 0.5 and the core spanning 1 to 1.5, the push up is 2 + 0.5 - 1 = 1.5 and the
        // push down 2 + 0.5 + 1.5 = 4. Moving up by 1.5 puts the low end at 2.5, just touching.
        const float up = Get(e, i) + radius - lo;
        const float down = Get(e, i) + radius + hi;
        if (up < bestPush) {
          bestPush = up;
          bestDir = Axis(i, 1.0f);
        }
        if (down < bestPush) {
          bestPush = down;
          bestDir = Axis(i, -1.0f);
        }
      }
      out(shape.frame.DirToWorld(bestDir), bestPush);
      return;
    }
    case ShapeType::Mesh: {
      if (shape.mesh == nullptr) return;
      const Vector3 la = shape.frame.ToLocal(a);
      const Vector3 lb = shape.frame.ToLocal(b);
      Vector3 mn;
      Vector3 mx;
      LocalAabbOfPoints(la, lb, radius, mn, mx);
      shape.mesh->QueryAabb(mn, mx, [&](const Vector3& p0, const Vector3& p1, const Vector3& p2) {
        const Vector3 n = TriangleNormal(p0, p1, p2);
        // A triangle without a normal has no front side to push toward.
        if (n.sqrMagnitude() == 0.0f) return;
        Vector3 sp;
        Vector3 tp;
        const float d2 = SegmentTriangleClosest(la, lb, p0, p1, p2, n, sp, tp);
        if (d2 >= radius * radius) return;
        const float d = std::sqrt(d2);
        if (d > kTinyLength) {
          const Vector3 dir = (sp - tp) / d;
          if (Dot(dir, n) < 0.0f) return;  // behind a one-sided triangle
          out(shape.frame.DirToWorld(SnapToFace(dir, n)), radius - d);
          return;
        }
        // The core meets the triangle here, so the push follows the normal until the lower end
        // stands a radius in front of the plane. Ends at heights 0.5 and -0.3 with a radius of 0.4
        // give 0.4 + 0.3 = 0.7.
        const float deepest = std::min(Dot(la - p0, n), Dot(lb - p0, n));
        out(shape.frame.DirToWorld(n), radius - deepest);
      });
      return;
    }
  }
}

}  // namespace engine::geom
