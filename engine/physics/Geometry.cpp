#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geom {
namespace {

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
// Any unit vector perpendicular to v (v need not be unit).
Vector3 Perpendicular(const Vector3& v) {
  const Vector3 other = std::fabs(v.x) < 0.57f ? Vector3::right() : Vector3::up();
  const Vector3 p = Normalized(Cross(v, other));
  return p.sqrMagnitude() > 0.0f ? p : Vector3::up();
}

inline bool BoxesMeet(const Vector3& amin, const Vector3& amax, const Vector3& bmin, const Vector3& bmax) {
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}

// Box around a segment swept along d for up to t (t may be infinite: then no box is made and nothing is culled).
struct SweptBox {
  bool bounded = false;
  Vector3 min;
  Vector3 max;
  SweptBox(const Vector3& a, const Vector3& b, const Vector3& d, float t, float r) {
    if (!std::isfinite(t)) return;
    bounded = true;
    const Vector3 ad = a + d * t;
    const Vector3 bd = b + d * t;
    min = Vector3::Min(Vector3::Min(a, b), Vector3::Min(ad, bd)) - Vector3(r, r, r);
    max = Vector3::Max(Vector3::Max(a, b), Vector3::Max(ad, bd)) + Vector3(r, r, r);
  }
  bool Meets(const Vector3& p, const Vector3& q, float r = 0.0f) const {
    if (!bounded) return true;
    return BoxesMeet(min, max, Vector3::Min(p, q) - Vector3(r, r, r), Vector3::Max(p, q) + Vector3(r, r, r));
  }
};

// ---- rays against primitives (origin outside; first entry t > 0) ----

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
  float tmin = -kInf;
  float tmax = kInf;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    const float oi = Get(o, i);
    const float di = Get(d, i);
    const float ei = Get(e, i);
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
  if (axis < 0 || tmin <= 0.0f) return false;
  tHit = tmin;
  hitAxis = axis;
  return true;
}

bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float& t) {
  float best = kInf;
  const Vector3 ab = b - a;
  const float len2 = Dot(ab, ab);
  if (len2 > 1e-12f) {
    const Vector3 m = o - a;
    const float md = Dot(m, ab);
    const float nd = Dot(d, ab);
    const Vector3 mp = m - ab * (md / len2);
    const Vector3 dp = d - ab * (nd / len2);
    const float qa = Dot(dp, dp);
    const float qb = Dot(mp, dp);
    const float qc = Dot(mp, mp) - r * r;
    if (qa > 1e-12f && qc > 0.0f && qb < 0.0f) {
      const float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        const float tc = (-qb - std::sqrt(disc)) / qa;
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
  if (!(tt > 0.0f)) return false;
  const Vector3 p = o + d * tt;
  const Vector3 e0 = b - a;
  const Vector3 e1 = c - b;
  const Vector3 e2 = a - c;
  const float slack = -1e-6f * (e0.sqrMagnitude() + e1.sqrMagnitude() + e2.sqrMagnitude());
  if (Dot(Cross(e0, p - a), n) < slack) return false;
  if (Dot(Cross(e1, p - b), n) < slack) return false;
  if (Dot(Cross(e2, p - c), n) < slack) return false;
  t = tt;
  return true;
}

// Ray against the box grown by r on every side with rounded edges (the set of centres of spheres touching it),
// up to maxT (edges the ray cannot reach by then are skipped).
bool RayRoundedBox(const Vector3& o, const Vector3& d, const Vector3& e, float r, float maxT, float& t) {
  const SweptBox reach(o, o, d, maxT, 0.0f);
  if (!reach.Meets(-e, e, r)) return false;
  float best = kInf;
  int axis = 0;
  float th = 0.0f;
  for (int i = 0; i < 3; ++i) {
    Vector3 grown = e;
    Set(grown, i, Get(e, i) + r);
    if (RayBoxLocal(o, d, grown, th, axis)) best = std::min(best, th);
  }
  if (r > 0.0f) {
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
          if (reach.Meets(pa, pb, r) && RayCapsule(o, d, pa, pb, r, th)) best = std::min(best, th);
        }
      }
    }
  }
  if (best == kInf) return false;
  t = best;
  return true;
}

Vector3 TriangleNormal(const Vector3& a, const Vector3& b, const Vector3& c) { return Normalized(Cross(b - a, c - a)); }

// Sphere of radius r against one triangle, moving against its front only.
bool SweepSphereTriangle(const Vector3& o, const Vector3& d, float r, const Vector3& a, const Vector3& b,
                         const Vector3& c, const Vector3& n, float& t) {
  if (Dot(d, n) >= 0.0f) return false;
  float best = kInf;
  float th = 0.0f;
  const Vector3 off = n * r;
  if (RayTriangle(o, d, a + off, b + off, c + off, n, th)) best = th;
  if (r > 0.0f) {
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
  if (nRaw.sqrMagnitude() > 1e-10f * uu * vv && uu > 0.0f && vv > 0.0f) {
    const Vector3 n = Normalized(nRaw);
    const float uv = Dot(u, v);
    const float det = uu * vv - uv * uv;
    for (int s = -1; s <= 1; s += 2) {
      const Vector3 m = n * static_cast<float>(s);
      const float denom = Dot(d, m);
      if (denom >= 0.0f) continue;
      const float tt = (Dot(p0, m) + r) / denom;
      if (!(tt > 0.0f)) continue;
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

// ---- closest points ----

// Closest points between segment ab and the box of half size e (all in the box's space).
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
  for (int i = 0; i < 40 && f1 > 0.0f && f2 > 0.0f; ++i) {
    if (f1 <= f2) {
      hi = x2;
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

bool PointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n) {
  return Dot(Cross(b - a, p - a), n) >= 0.0f && Dot(Cross(c - b, p - b), n) >= 0.0f &&
         Dot(Cross(a - c, p - c), n) >= 0.0f;
}

float SegmentTriangleClosest(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b, const Vector3& c,
                             const Vector3& n, Vector3& segPt, Vector3& triPt) {
  const float dp = Dot(p - a, n);
  const float dq = Dot(q - a, n);
  if ((dp <= 0.0f && dq >= 0.0f) || (dp >= 0.0f && dq <= 0.0f)) {
    if (dp != dq) {
      const Vector3 x = p + (q - p) * (dp / (dp - dq));
      if (PointInTriangle(x, a, b, c, n)) {
        segPt = x;
        triPt = x;
        return 0.0f;
      }
    }
  }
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

// ---- separating axes ----

bool BoxesOverlap(const Frame& fa, const Vector3& ea, const Frame& fb, const Vector3& eb) {
  float R[3][3];
  float AbsR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Dot(fa.axis[i], fb.axis[j]);
      AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    }
  }
  const Vector3 tw = fb.origin - fa.origin;
  const float t[3] = {Dot(tw, fa.axis[0]), Dot(tw, fa.axis[1]), Dot(tw, fa.axis[2])};
  const float a[3] = {ea.x, ea.y, ea.z};
  const float b[3] = {eb.x, eb.y, eb.z};
  for (int i = 0; i < 3; ++i) {
    const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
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
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Triangle given in the box's space.
bool BoxTriangleOverlap(const Vector3& e, const Vector3& v0, const Vector3& v1, const Vector3& v2) {
  const Vector3 f[3] = {v1 - v0, v2 - v1, v0 - v2};
  auto separated = [&](const Vector3& axis) {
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
  if (separated(Cross(f[0], f[1]))) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (separated(Cross(Axis(i, 1.0f), f[j]))) return false;
    }
  }
  return true;
}

// ---- mesh helpers ----

void LocalAabbOfPoints(const Vector3& a, const Vector3& b, float r, Vector3& mn, Vector3& mx) {
  mn = Vector3::Min(a, b) - Vector3(r, r, r);
  mx = Vector3::Max(a, b) + Vector3(r, r, r);
}

Vector3 FrameExtents(const Frame& inFrame, const Frame& box, const Vector3& e) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    const Vector3 axisLocal = inFrame.DirToLocal(box.axis[i]);
    const float ei = Get(e, i);
    out += Vector3(std::fabs(axisLocal.x), std::fabs(axisLocal.y), std::fabs(axisLocal.z)) * ei;
  }
  return out;
}

// Face normal when the contact direction is within rounding of it, so flat meshes give exact normals.
Vector3 SnapToFace(const Vector3& dir, const Vector3& faceNormal) {
  return Dot(dir, faceNormal) > 0.99999f ? faceNormal : dir;
}

// ---- where a cast starts ----

// The gap between a capsule (a sphere when a == b) and a convex shape, negative by the depth where they overlap;
// `point` is the nearest point of the shape's surface and `normal` the way from it toward the capsule, zero where
// that is undefined (the capsule's core on a round shape's core).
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
  const bool sphere = shape.type == ShapeType::Sphere;
  const Vector3 sa = sphere ? shape.frame.origin : shape.SegmentA();
  const Vector3 sb = sphere ? shape.frame.origin : shape.SegmentB();
  Vector3 own;
  Vector3 other;
  const float d = std::sqrt(ClosestPointsSegments(a, b, sa, sb, own, other));
  normal = d > kTinyLength ? (own - other) / d : Vector3::zero();
  point = other + normal * shape.radius;
  return d - radius - shape.radius;
}

// A convex shape near a cast's start settles the cast: overlapped, it is ignored; touched, it is hit at distance 0
// if the motion runs into it and never otherwise (the gap to a convex shape cannot shrink later when it does not
// shrink at once). False when the start is clear and the sweep decides.
bool SettledAtStart(const Shape& shape, const Vector3& a, const Vector3& b, float radius, const Vector3& dir, Hit& hit,
                    bool& hits) {
  const float reach = radius + kTouchDistance;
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
  contact = d > kTinyLength ? SnapToFace(m / d, n) : n;
  hits = d - radius >= -kTouchDistance && Dot(dir, n) < 0.0f && Dot(dir, contact) < 0.0f;
  return true;
}

}  // namespace

// ---- public building blocks ----

Frame Frame::FromPose(const Vector3& position, const Quaternion& rotation) {
  const Quaternion q = rotation.normalized();
  Frame f;
  f.origin = position;
  f.axis[0] = q * Vector3::right();
  f.axis[1] = q * Vector3::up();
  f.axis[2] = q * Vector3::forward();
  return f;
}

void Shape::Aabb(Vector3& min, Vector3& max) const {
  switch (type) {
    case ShapeType::Sphere:
      min = frame.origin - Vector3(radius, radius, radius);
      max = frame.origin + Vector3(radius, radius, radius);
      return;
    case ShapeType::Capsule:
      LocalAabbOfPoints(SegmentA(), SegmentB(), radius, min, max);
      return;
    case ShapeType::Box:
    case ShapeType::Mesh: {
      Frame world;
      const Vector3 e = FrameExtents(world, frame, halfExtents);
      min = frame.origin - e;
      max = frame.origin + e;
      return;
    }
  }
}

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float len2 = Dot(ab, ab);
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
      s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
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
  if (n.sqrMagnitude() > 0.0f) return p - n * Dot(ap, n);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// ---- closest point ----

Vector3 ClosestPoint(const Shape& shape, const Vector3& p) {
  switch (shape.type) {
    case ShapeType::Sphere: {
      const Vector3 d = p - shape.frame.origin;
      const float len = d.magnitude();
      if (len <= shape.radius) return p;
      return shape.frame.origin + d * (shape.radius / len);
    }
    case ShapeType::Box: {
      const Vector3 local = shape.frame.ToLocal(p);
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
      for (int i = 0; i < 24 && best == kInf; ++i, reach *= 4.0f) {
        shape.mesh->QueryAabb(local - Vector3(reach, reach, reach), local + Vector3(reach, reach, reach), visit);
      }
      if (best == kInf) return p;
      const float d = std::sqrt(best);
      shape.mesh->QueryAabb(local - Vector3(d, d, d), local + Vector3(d, d, d), visit);
      return shape.frame.ToWorld(bestPt);
    }
  }
  return p;
}

// ---- rays ----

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

// ---- sweeps ----

bool SphereCast(const Shape& shape, const Vector3& origin, float radius, const Vector3& dir, float maxDistance,
                Hit& hit) {
  bool settled = false;
  if (shape.type != ShapeType::Mesh && SettledAtStart(shape, origin, origin, radius, dir, hit, settled))
    return settled;
  float t = 0.0f;
  switch (shape.type) {
    case ShapeType::Sphere: {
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
              if (atOnce && best > 0.0f) {
                best = 0.0f;
                bestPt = nearest;
                bestN = contact;
              }
              return;
            }
            float tt = 0.0f;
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
      hit.normal = n.sqrMagnitude() > 0.0f ? n : -dir;
      hit.point = c2 + hit.normal * shape.radius;
      return true;
    }
    case ShapeType::Box: {
      const Vector3 la = shape.frame.ToLocal(a);
      const Vector3 lb = shape.frame.ToLocal(b);
      const Vector3 d = shape.frame.DirToLocal(dir);
      const Vector3& e = shape.halfExtents;
      const SweptBox swept(la, lb, d, maxDistance, radius);
      if (!swept.Meets(-e, e)) return false;
      Vector3 segPt;
      Vector3 boxPt;
      float best = kInf;
      float th = 0.0f;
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
            if (SweepSphereTriangle(la, d, radius, p0, p1, p2, n, th)) tt = std::min(tt, th);
            if (SweepSphereTriangle(lb, d, radius, p0, p1, p2, n, th)) tt = std::min(tt, th);
            if (SweepCapsuleSegment(la, lb, p0, p1, radius, d, th)) tt = std::min(tt, th);
            if (SweepCapsuleSegment(la, lb, p1, p2, radius, d, th)) tt = std::min(tt, th);
            if (SweepCapsuleSegment(la, lb, p2, p0, radius, d, th)) tt = std::min(tt, th);
            if (tt > maxDistance || tt >= best) return;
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

// ---- overlaps ----

bool OverlapsSphereBeyondTouch(const Shape& shape, const Vector3& centre, float radius) {
  if (shape.type == ShapeType::Mesh) {
    const float inner = radius - kTouchDistance;
    return inner > 0.0f && OverlapsSphere(shape, centre, inner);
  }
  Vector3 point;
  Vector3 normal;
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
  const Vector3 axis = b - a;
  auto fromPoints = [&](const Vector3& own, const Vector3& other, float reach) {
    const Vector3 v = own - other;
    const float d2 = v.sqrMagnitude();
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
        const float deepest = std::min(Dot(la - p0, n), Dot(lb - p0, n));
        out(shape.frame.DirToWorld(n), radius - deepest);
      });
      return;
    }
  }
}

}  // namespace engine::geom
