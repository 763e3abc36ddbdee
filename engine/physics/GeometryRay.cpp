/*
 * Intersects rays with spheres, boxes, capsules and triangle meshes in closed form. The helpers in
 * detail work on bare vectors, and what they write counts only when they return true. Raycast
 * picks one by shape type, moves the ray into the shape's own frame for boxes and meshes, and
 * turns the first contact into a distance, a world point and a normal. Distances found in a local
 * frame are used in world space as they are, so directions must have unit length and frames must
 * keep lengths.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/GeometryCommon.h"

namespace engine::geom {

using namespace detail;

namespace detail {

// Solves t*t + 2*b*t + cc = 0, which holds only for a unit d. A start in or on the sphere (cc <=
// 0) or a ray heading away (b > 0) is a miss. Starting 5 in front of the centre with r = 1 gives b
// = -5, cc = 24, disc = 1 and t = 4.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
  const Vector3 m = o - c;
  const float b = Dot(m, d);
  const float cc = Dot(m, m) - r * r;
  if (cc <= 0.0f || b > 0.0f) return false;
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t > 0.0f;
}

// Box centred at the origin of its own space; false when the origin is inside or on the box.
bool RayBoxLocal(const Vector3& o, const Vector3& d, const Vector3& e, float& tHit, int& hitAxis) {
  if (InsideBox(o, e)) return false;
  // Each axis gives the distances at which the ray enters and leaves a pair of planes; the ray is
  // in the box between the latest entry and the earliest exit. The axis of the latest entry names
  // the face that is hit.
  float tmin = -kInf;
  float tmax = kInf;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    const float oi = Get(o, i);
    const float di = Get(d, i);
    const float ei = Get(e, i);
    // A ray parallel to these planes either misses for good or is not limited by them. Skipping
    // the axis also avoids 0/0 when the origin lies on a plane.
    if (di == 0.0f) {
      if (oi < -ei || oi > ei) return false;
      continue;
    }
    float t1 = (-ei - oi) / di;
    float t2 = (ei - oi) / di;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // The origin is outside here, so an entry at or before zero means the box lies behind.
  if (axis < 0 || tmin <= 0.0f) return false;
  tHit = tmin;
  hitAxis = axis;
  return true;
}

// Nearest hit of the side and the two end spheres. The start must be outside: from within the
// shaft the far end sphere could still be reported, so Raycast checks the origin first.
bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float& t) {
  float best = kInf;
  const Vector3 ab = b - a;
  const float len2 = Dot(ab, ab);
  if (len2 > 1e-12f) {
    const Vector3 m = o - a;
    const float md = Dot(m, ab);
    const float nd = Dot(d, ab);
    // Without their parts along the axis, ray and cylinder become a line against a circle. qa
    // nears zero when the ray runs along the axis, where only the end spheres can be met.
    const Vector3 mp = m - ab * (md / len2);
    const Vector3 dp = d - ab * (nd / len2);
    const float qa = Dot(dp, dp);
    const float qb = Dot(mp, dp);
    const float qc = Dot(mp, mp) - r * r;
    if (qa > 1e-12f && qc > 0.0f && qb < 0.0f) {
      const float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        const float tc = (-qb - std::sqrt(disc)) / qa;
        // Position of the hit along the axis, 0 at a and 1 at b; beyond that range the end spheres
        // decide.
        const float s = (md + tc * nd) / len2;
        if (tc > 0.0f && s >= 0.0f && s <= 1.0f) best = tc;
      }
    }
  }
  float ts = 0.0f;
  if (RaySphere(o, d, a, r, ts)) best = std::min(best, ts);
  if (len2 > 0.0f && RaySphere(o, d, b, r, ts)) best = std::min(best, ts);
  if (best == kInf) return false;
  t = best;
  return true;
}

// Two-sided ray against triangle abc (with its plane normal n, unit); inside test with a small slack so that
// rays along shared edges do not slip between two triangles.
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c,
                 const Vector3& n, float& t) {
  const float denom = Dot(d, n);
  if (denom == 0.0f) return false;
  const float tt = Dot(a - o, n) / denom;
  // Written as a negation so that NaN is rejected too.
  if (!(tt > 0.0f)) return false;
  const Vector3 p = o + d * tt;
  const Vector3 e0 = b - a;
  const Vector3 e1 = c - b;
  const Vector3 e2 = a - c;
  // The edge products below are areas, so the slack scales with squared edge lengths: sides 1, 1
  // and root 2 give -4e-6.
  const float slack = -1e-6f * (e0.sqrMagnitude() + e1.sqrMagnitude() + e2.sqrMagnitude());
  if (Dot(Cross(e0, p - a), n) < slack) return false;
  if (Dot(Cross(e1, p - b), n) < slack) return false;
  if (Dot(Cross(e2, p - c), n) < slack) return false;
  t = tt;
  return true;
}

}  // namespace detail

bool Raycast(const Shape& shape, const Vector3& origin, const Vector3& dir, float maxDistance, Hit& hit) {
  float t = 0.0f;
  switch (shape.type) {
    case ShapeType::Sphere: {
      if (!RaySphere(origin, dir, shape.frame.origin, shape.radius, t) || t > maxDistance) return false;
      hit.distance = t;
      hit.point = origin + dir * t;
      hit.normal = Normalized(hit.point - shape.frame.origin);
      return true;
    }
    case ShapeType::Box: {
      const Vector3 o = shape.frame.ToLocal(origin);
      const Vector3 d = shape.frame.DirToLocal(dir);
      int axis = 0;
      if (!RayBoxLocal(o, d, shape.halfExtents, t, axis) || t > maxDistance) return false;
      hit.distance = t;
      hit.point = origin + dir * t;
      // The face that is entered looks against the motion: a ray going towards +x meets the -x
      // face.
      hit.normal = shape.frame.DirToWorld(Axis(axis, Get(d, axis) > 0.0f ? -1.0f : 1.0f));
      return true;
    }
    case ShapeType::Capsule: {
      const Vector3 a = shape.SegmentA();
      const Vector3 b = shape.SegmentB();
      if ((origin - ClosestPointOnSegment(origin, a, b)).sqrMagnitude() <= shape.radius * shape.radius) return false;
      if (!RayCapsule(origin, dir, a, b, shape.radius, t) || t > maxDistance) return false;
      hit.distance = t;
      hit.point = origin + dir * t;
      hit.normal = Normalized(hit.point - ClosestPointOnSegment(hit.point, a, b));
      return true;
    }
    case ShapeType::Mesh: {
      // An infinite distance would give the mesh query an end point that is not finite.
      if (shape.mesh == nullptr || !std::isfinite(maxDistance)) return false;
      const Vector3 o = shape.frame.ToLocal(origin);
      const Vector3 d = shape.frame.DirToLocal(dir);
      float best = kInf;
      Vector3 bestN;
      shape.mesh->QuerySweep(o, o + d * maxDistance, Vector3::zero(),
                             [&](const Vector3& a, const Vector3& b, const Vector3& c) {
                               const Vector3 n = TriangleNormal(a, b, c);
                               if (Dot(d, n) >= 0.0f) return;  // back face
                               float tt = 0.0f;
                               if (RayTriangle(o, d, a, b, c, n, tt) && tt <= maxDistance && tt < best) {
                                 best = tt;
                                 bestN = n;
                               }
                             });
      if (best == kInf) return false;
      hit.distance = best;
      hit.point = origin + dir * best;
      hit.normal = shape.frame.DirToWorld(bestN);
      return true;
    }
  }
  return false;
}

}  // namespace engine::geom
