#pragma once

#include <functional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// Exact narrow-phase geometry for queries, triggers and the character motor. Bullet finds the candidates; these
// functions decide. Work is done in each shape's own frame so that axis-aligned faces give exact axis normals.
namespace engine::geom {

// A rigid frame: world = origin + axis[0]*x + axis[1]*y + axis[2]*z, the axes orthonormal.
struct Frame {
  Vector3 origin;
  Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};

  static Frame FromPose(const Vector3& position, const Quaternion& rotation);
  Vector3 ToWorld(const Vector3& local) const {
    return origin + axis[0] * local.x + axis[1] * local.y + axis[2] * local.z;
  }
  Vector3 DirToWorld(const Vector3& local) const { return axis[0] * local.x + axis[1] * local.y + axis[2] * local.z; }
  Vector3 ToLocal(const Vector3& world) const { return DirToLocal(world - origin); }
  Vector3 DirToLocal(const Vector3& d) const {
    return {Vector3::Dot(axis[0], d), Vector3::Dot(axis[1], d), Vector3::Dot(axis[2], d)};
  }
};

// Triangles of a static mesh in the mesh frame's space (scale already applied). Front faces are those whose
// (b-a) x (c-a) points toward the viewer.
class TriangleSource {
 public:
  using Visit = std::function<void(const Vector3& a, const Vector3& b, const Vector3& c)>;
  virtual ~TriangleSource() = default;
  // Every triangle whose box meets the box [min, max] (more may come; never fewer).
  virtual void QueryAabb(const Vector3& min, const Vector3& max, const Visit& visit) const = 0;
  // Every triangle that a box of the given half size may touch while moving from `from` to `to`.
  virtual void QuerySweep(const Vector3& from, const Vector3& to, const Vector3& halfSize, const Visit& visit) const = 0;
};

enum class ShapeType { Sphere, Box, Capsule, Mesh };

struct Shape {
  ShapeType type = ShapeType::Sphere;
  Frame frame;                // world pose of the shape's centre
  Vector3 halfExtents;        // box
  float radius = 0.0f;        // sphere, capsule
  float halfHeight = 0.0f;    // capsule: centre to the centre of each end sphere
  int axis = 1;               // capsule direction in the frame
  const TriangleSource* mesh = nullptr;

  Vector3 SegmentA() const { return frame.origin - frame.axis[axis] * halfHeight; }
  Vector3 SegmentB() const { return frame.origin + frame.axis[axis] * halfHeight; }
  // World box around the shape.
  void Aabb(Vector3& min, Vector3& max) const;
};

struct Hit {
  float distance = 0.0f;  // travel of the ray origin or of the moving shape
  Vector3 point;          // contact on the surface of the shape hit
  Vector3 normal;         // surface normal of the shape hit at the contact
};

// Convex shapes: the point itself when inside. Meshes: the nearest point on a triangle.
Vector3 ClosestPoint(const Shape& shape, const Vector3& p);

// First entry with 0 < distance <= maxDistance; a ray that starts inside a convex shape reports nothing, and mesh
// triangles are hit from their front only. `dir` is unit length.
bool Raycast(const Shape& shape, const Vector3& origin, const Vector3& dir, float maxDistance, Hit& hit);

// A cast that starts within this distance of a surface, on either side of it, touches the surface rather than
// overlapping it: whatever is put to rest against a surface (a sphere bounced one radius off it) lies there only to
// within rounding.
inline constexpr float kTouchDistance = 1e-4f;

// A sphere moved from `origin` along unit `dir`. A part it touches at the start (the whole convex shape, or single
// mesh triangles) is hit at distance 0 when the sphere moves into it and never when it moves away or along it; parts
// it overlaps deeper at the start are not reported. Mesh triangles block only motion against their front.
bool SphereCast(const Shape& shape, const Vector3& origin, float radius, const Vector3& dir, float maxDistance,
                Hit& hit);
// The same for a capsule with end-sphere centres a and b.
bool CapsuleCast(const Shape& shape, const Vector3& a, const Vector3& b, float radius, const Vector3& dir,
                 float maxDistance, Hit& hit);
// The sphere overlaps the shape (any one mesh triangle, either side) deeper than kTouchDistance.
bool OverlapsSphereBeyondTouch(const Shape& shape, const Vector3& centre, float radius);

// Touching counts as overlapping.
bool OverlapsSphere(const Shape& shape, const Vector3& centre, float radius);
bool OverlapsCapsule(const Shape& shape, const Vector3& a, const Vector3& b, float radius);
bool OverlapsBox(const Shape& shape, const Frame& box, const Vector3& halfExtents);
// Any two shapes (two meshes never overlap: they are static level geometry).
bool Overlaps(const Shape& a, const Shape& b);

// How far and where to move a capsule so that it no longer overlaps one part of the shape. Calls `out` once per
// overlapping part (a mesh may give several); nothing when they do not overlap.
using PenetrationVisit = std::function<void(const Vector3& direction, float depth)>;
void CapsulePenetration(const Shape& shape, const Vector3& a, const Vector3& b, float radius,
                        const PenetrationVisit& out);

// Building blocks, also used by the motor.
Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
// Squared distance between segments p1q1 and p2q2, with the closest points.
float ClosestPointsSegments(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                            Vector3& c2);
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace engine::geom
