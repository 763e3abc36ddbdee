/*
 * Finds nearest points between points, segments, boxes and triangles, and builds the shape queries
 * on them. Box and mesh work is done in the shape's own frame and the result turned back to world
 * space, while spheres and capsules are handled in world space as a point or segment with a
 * radius. The segment helpers return squared distances, so callers compare them with a squared
 * radius; ConvexGap instead returns a signed distance that is negative on overlap. Results at the
 * end of a segment return the given end point itself, which avoids rounding.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/GeometryCommon.h"

namespace engine::geom {

using namespace detail;

namespace {

// The point must lie on the inner side of each edge, seen from the side n points to. Zero passes,
// so edges and corners count as inside. The point is taken to be in the triangle's plane already.
bool PointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n) {
  return Dot(Cross(b - a, p - a), n) >= 0.0f && Dot(Cross(c - b, p - b), n) >= 0.0f &&
         Dot(Cross(a - c, p - c), n) >= 0.0f;
}

}  // namespace

namespace detail {

// Takes the segment in the box's space, returns the squared distance and gives both points in that
// space. The result is 0 when the segment reaches into the box.
float SegmentBoxClosest(const Vector3& a, const Vector3& b, const Vector3& e, Vector3& segPt, Vector3& boxPt) {
  const Vector3 ab = b - a;
  auto at = [&](float s) { return a + ab * s; };
  auto f = [&](float s) { return SqrDistanceToBox(at(s), e); };
  // The distance to a convex set along a segment is convex: golden-section search finds its minimum.
  constexpr float kPhi = 0.618033988749895f;
  float lo = 0.0f;
  float hi = 1.0f;
  float x1 = hi - kPhi * (hi - lo);
  float x2 = lo + kPhi * (hi - lo);
  float f1 = f(x1);
  float f2 = f(x2);
  // Each step keeps 0.618 of the interval, so 40 steps narrow it to about 4e-9 of the segment. A
  // probe at distance 0 is already in the box and cannot be improved, so the search stops there.
  for (int i = 0; i < 40 && f1 > 0.0f && f2 > 0.0f; ++i) {
    if (f1 <= f2) {
      hi = x2;
      // The surviving probe sits where the shorter interval needs its other probe, so one new
      // evaluation per step is enough.
      x2 = x1;
      f2 = f1;
      x1 = hi - kPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  float bestS = f1 <= f2 ? x1 : x2;
  float bestF = std::min(f1, f2);
  // The probes only approach the ends, so both are tested exactly here. On a tie the start wins,
  // as for a segment that runs parallel to a face and stays over it.
  const float f0 = f(0.0f);
  const float fEnd = f(1.0f);
  if (f0 <= bestF) {
    bestS = 0.0f;
    bestF = f0;
  }
  if (fEnd < bestF) {
    bestS = 1.0f;
    bestF = fEnd;
  }
  segPt = bestS == 0.0f ? a : (bestS == 1.0f ? b : at(bestS));
  boxPt = ClampToBox(segPt, e);
  return bestF;
}

float SegmentTriangleClosest(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b, const Vector3& c,
                             const Vector3& n, Vector3& segPt, Vector3& triPt) {
  // Signed heights of the two ends over the triangle's plane. Opposite signs mean the segment
  // crosses it: heights 3 and -1 put the crossing at 3 / (3 + 1) = 0.75 of the way.
  const float dp = Dot(p - a, n);
  const float dq = Dot(q - a, n);
  if ((dp <= 0.0f && dq >= 0.0f) || (dp >= 0.0f && dq <= 0.0f)) {
    // Equal heights here mean both ends lie in the plane, or n is zero. There is no single
    // crossing point then, and the division below would be by zero.
    if (dp != dq) {
      const Vector3 x = p + (q - p) * (dp / (dp - dq));
      if (PointInTriangle(x, a, b, c, n)) {
        segPt = x;
        triPt = x;
        return 0.0f;
      }
    }
  }
  // Without a crossing inside the triangle, the nearest pair includes an end of the segment or a
  // point on a triangle edge, so these five candidates cover every case.
  float best = kInf;
  auto consider = [&](const Vector3& s, const Vector3& tpt) {
    const float d2 = (s - tpt).sqrMagnitude();
    if (d2 < best) {
      best = d2;
      segPt = s;
      triPt = tpt;
    }
  };
  consider(p, ClosestPointOnTriangle(p, a, b, c));
  consider(q, ClosestPointOnTriangle(q, a, b, c));
  Vector3 c1;
  Vector3 c2;
  ClosestPointsSegments(p, q, a, b, c1, c2);
  consider(c1, c2);
  ClosestPointsSegments(p, q, b, c, c1, c2);
  consider(c1, c2);
  ClosestPointsSegments(p, q, c, a, c1, c2);
  consider(c1, c2);
  return best;
}

// Signed gap between a capsule with core a-b and a convex shape; a sphere is passed as a == b. The
// normal points from the shape toward the core, and point lies on the shape's surface. Meshes must
// not come here, since whatever is not a box is treated as a sphere or capsule.
float ConvexGap(const Shape& shape, const Vector3& a, const Vector3& b, float radius, Vector3& point,
                Vector3& normal) {
  if (shape.type == ShapeType::Box) {
    const Vector3 la = shape.frame.ToLocal(a);
    const Vector3 lb = shape.frame.ToLocal(b);
    const Vector3& e = shape.halfExtents;
    Vector3 own = la;
    Vector3 q;
    float d2 = 0.0f;
    if ((lb - la).sqrMagnitude() <= 1e-12f) {
      q = ClampToBox(la, e);
      d2 = (la - q).sqrMagnitude();
    } else {
      d2 = SegmentBoxClosest(la, lb, e, own, q);
    }
    if (d2 > kTinyLength * kTinyLength) {
      const float d = std::sqrt(d2);
      point = shape.frame.ToWorld(q);
      normal = shape.frame.DirToWorld((own - q) / d);
      return d - radius;
    }
    // The core is on or in the box: out through the nearest face.
    int axis = 0;
    float depth = kInf;
    for (int i = 0; i < 3; ++i) {
      // Distance from the core point to the nearer face on this axis. With half extents of 2 on
      // each axis, a core point at (1.5, 0, 0) has depth 0.5 on x; a radius of 0.5 then gives a
      // gap of -1.
      const float di = Get(e, i) - std::fabs(Get(own, i));
      if (di < depth) {
        depth = di;
        axis = i;
      }
    }
    const float sign = Get(own, axis) < 0.0f ? -1.0f : 1.0f;
    Vector3 onFace = own;
    Set(onFace, axis, sign * Get(e, axis));
    point = shape.frame.ToWorld(onFace);
    normal = shape.frame.DirToWorld(Axis(axis, sign));
    return -depth - radius;
  }
  // A sphere becomes a capsule whose core has no length, so one segment test serves both.
  const bool sphere = shape.type == ShapeType::Sphere;
  const Vector3 sa = sphere ? shape.frame.origin : shape.SegmentA();
  const Vector3 sb = sphere ? shape.frame.origin : shape.SegmentB();
  Vector3 own;
  Vector3 other;
  const float d = std::sqrt(ClosestPointsSegments(a, b, sa, sb, own, other));
  // Cores that meet give no direction, so the normal is zero and callers must be ready for that.
  normal = d > kTinyLength ? (own - other) / d : Vector3::zero();
  point = other + normal * shape.radius;
  return d - radius - shape.radius;
}

}  // namespace detail

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float len2 = Dot(ab, ab);
  // A segment without length would divide by zero below.
  if (len2 <= 0.0f) return a;
  const float t = std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return t == 0.0f ? a : (t == 1.0f ? b : a + ab * t);
}

float ClosestPointsSegments(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                            Vector3& c2) {
  const Vector3 d1 = q1 - p1;
  const Vector3 d2 = q2 - p2;
  const Vector3 r = p1 - p2;
  const float a = Dot(d1, d1);
  const float e = Dot(d2, d2);
  const float f = Dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  constexpr float kEps = 1e-12f;
  if (a <= kEps && e <= kEps) {
    c1 = p1;
    c2 = p2;
    return (c1 - c2).sqrMagnitude();
  }
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have many nearest pairs and a denominator near zero, so s starts at 0
      // and t is derived from it.
      s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the point on the second segment, so s must be solved again for that end.
      // For (0,0,0)-(4,0,0) and (3,1,0)-(3,5,0), t comes out as -0.25 and becomes 0, s is 0.75,
      // and the points are (3,0,0) and (3,1,0).
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = s == 0.0f ? p1 : (s == 1.0f ? q1 : p1 + d1 * s);
  c2 = t == 0.0f ? p2 : (t == 1.0f ? q2 : p2 + d2 * t);
  return (c1 - c2).sqrMagnitude();
}

// Finds which region p projects into, trying corners and edges before the face. For a (0,0,0), b
// (4,0,0), c (0,4,0) and p (1,-2,0), d1 is 4, d3 is -12 and vc is -128, so edge ab answers with 4
// / 16 of its length: (1,0,0).
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 ab = b - a;
  const Vector3 ac = c - a;
  const Vector3 ap = p - a;
  const float d1 = Dot(ab, ap);
  const float d2 = Dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  const Vector3 bp = p - b;
  const float d3 = Dot(ab, bp);
  const float d4 = Dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  const Vector3 cp = p - c;
  const float d5 = Dot(ab, cp);
  const float d6 = Dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  // Projection onto the plane: exact on axis-aligned faces, unlike the barycentric sum.
  const Vector3 n = Normalized(Cross(ab, ac));
  // Without a usable normal, the weights of the three corners give the point instead.
  if (n.sqrMagnitude() > 0.0f) return p - n * Dot(ap, n);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

Vector3 ClosestPoint(const Shape& shape, const Vector3& p) {
  switch (shape.type) {
    case ShapeType::Sphere: {
      const Vector3 d = p - shape.frame.origin;
      const float len = d.magnitude();
      // Past this test len exceeds the radius, so the division below is not by zero.
      if (len <= shape.radius) return p;
      return shape.frame.origin + d * (shape.radius / len);
    }
    case ShapeType::Box: {
      const Vector3 local = shape.frame.ToLocal(p);
      // Returning p itself keeps an inside point exact, with no trip through the frame and back.
      if (InsideBox(local, shape.halfExtents)) return p;
      return shape.frame.ToWorld(ClampToBox(local, shape.halfExtents));
    }
    case ShapeType::Capsule: {
      const Vector3 q = ClosestPointOnSegment(p, shape.SegmentA(), shape.SegmentB());
      const Vector3 d = p - q;
      const float len = d.magnitude();
      if (len <= shape.radius) return p;
      return q + d * (shape.radius / len);
    }
    case ShapeType::Mesh: {
      if (shape.mesh == nullptr) return p;
      const Vector3 local = shape.frame.ToLocal(p);
      float best = kInf;
      Vector3 bestPt = local;
      auto visit = [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        const Vector3 q = ClosestPointOnTriangle(local, a, b, c);
        const float d2 = (q - local).sqrMagnitude();
        if (d2 < best) {
          best = d2;
          bestPt = q;
        }
      };
      // Grow the search box until it holds a triangle, then once more to the distance found.
      float reach = 1.0f;
      // The box grows fourfold per try, from 1 to 4 to 16, and the limit of 24 tries ends the loop
      // for a mesh without triangles.
      for (int i = 0; i < 24 && best == kInf; ++i, reach *= 4.0f) {
        shape.mesh->QueryAabb(local - Vector3(reach, reach, reach), local + Vector3(reach, reach, reach), visit);
      }
      if (best == kInf) return p;
      const float d = std::sqrt(best);
      // The first triangle found need not be the nearest. A search of reach 1 can meet one at the
      // box corner, 1.73 away, and miss another 1.2 away along an axis; any nearer triangle must
      // meet this second box.
      shape.mesh->QueryAabb(local - Vector3(d, d, d), local + Vector3(d, d, d), visit);
      return shape.frame.ToWorld(bestPt);
    }
  }
  return p;
}

}  // namespace engine::geom
