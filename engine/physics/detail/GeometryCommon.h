#pragma once

// Internals shared by the geometry query files (ray, sweep, overlap, closest point). Included by the physics
// library's own sources only.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Vector3.h"
#include "engine/physics/Geometry.h"

namespace engine::geom::detail {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Below this length a contact direction is taken as undefined.
constexpr float kTinyLength = 1e-6f;

inline float Dot(const Vector3& a, const Vector3& b) { return Vector3::Dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); }
inline float Get(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
inline void Set(Vector3& v, int i, float value) {
  if (i == 0) {
    v.x = value;
  } else if (i == 1) {
    v.y = value;
  } else {
    v.z = value;
  }
}
inline Vector3 Axis(int i, float sign) {
  Vector3 v;
  Set(v, i, sign);
  return v;
}
inline Vector3 ClampToBox(const Vector3& p, const Vector3& e) {
  return {std::clamp(p.x, -e.x, e.x), std::clamp(p.y, -e.y, e.y), std::clamp(p.z, -e.z, e.z)};
}
inline bool InsideBox(const Vector3& p, const Vector3& e) {
  return p.x >= -e.x && p.x <= e.x && p.y >= -e.y && p.y <= e.y && p.z >= -e.z && p.z <= e.z;
}
inline float SqrDistanceToBox(const Vector3& p, const Vector3& e) { return (p - ClampToBox(p, e)).sqrMagnitude(); }
inline Vector3 Normalized(const Vector3& v) {
  const float len = v.magnitude();
  return len > 0.0f ? v / len : Vector3::zero();
}

inline bool BoxesMeet(const Vector3& amin, const Vector3& amax, const Vector3& bmin, const Vector3& bmax) {
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}

inline Vector3 TriangleNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
  return Normalized(Cross(b - a, c - a));
}

inline void LocalAabbOfPoints(const Vector3& a, const Vector3& b, float r, Vector3& mn, Vector3& mx) {
  mn = Vector3::Min(a, b) - Vector3(r, r, r);
  mx = Vector3::Max(a, b) + Vector3(r, r, r);
}

// Face normal when the contact direction is within rounding of it, so flat meshes give exact normals.
inline Vector3 SnapToFace(const Vector3& dir, const Vector3& faceNormal) {
  return Dot(dir, faceNormal) > 0.99999f ? faceNormal : dir;
}

// Half size, along the axes of `inFrame`, of the box around the oriented box `box` of half extents e.
Vector3 FrameExtents(const Frame& inFrame, const Frame& box, const Vector3& e);

// Rays against primitives (GeometryRay.cpp): origin outside; first entry t > 0.

bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t);
// Box centred at the origin of its own space; false when the origin is inside or on the box.
bool RayBoxLocal(const Vector3& o, const Vector3& d, const Vector3& e, float& tHit, int& hitAxis);
bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float& t);
// Two-sided ray against triangle abc (with its plane normal n, unit); inside test with a small slack so that
// rays along shared edges do not slip between two triangles.
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c,
                 const Vector3& n, float& t);

// Closest points (GeometryClosestPoint.cpp).

// Squared distance between segment ab and the box of half size e (all in the box's space), with the closest points.
float SegmentBoxClosest(const Vector3& a, const Vector3& b, const Vector3& e, Vector3& segPt, Vector3& boxPt);
// Squared distance between segment pq and triangle abc (face normal n), with the closest points.
float SegmentTriangleClosest(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b, const Vector3& c,
                             const Vector3& n, Vector3& segPt, Vector3& triPt);
// The gap between a capsule (a sphere when a == b) and a convex shape, negative by the depth where they overlap;
// `point` is the nearest point of the shape's surface and `normal` the way from it toward the capsule, zero where
// that is undefined (the capsule's core on a round shape's core).
float ConvexGap(const Shape& shape, const Vector3& a, const Vector3& b, float radius, Vector3& point,
                Vector3& normal);

}  // namespace engine::geom::detail
