/*
 * Builds rigid frames from poses and computes the boxes that enclose shapes.
 */
#include "engine/physics/Geometry.h"

// Frames and shapes. The queries are in GeometryRay, GeometrySweep, GeometryOverlap and GeometryClosestPoint.

#include <cmath>

#include "engine/physics/detail/GeometryCommon.h"

namespace engine::geom {

using namespace detail;

namespace detail {

Vector3 FrameExtents(const Frame& inFrame, const Frame& box, const Vector3& e) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    // Each box axis adds the absolute size of its components. Half extents of 1 turned 45 degrees
    // about z give 0.707 + 0.707 = 1.414 along x.
    const Vector3 axisLocal = inFrame.DirToLocal(box.axis[i]);
    const float ei = Get(e, i);
    out += Vector3(std::fabs(axisLocal.x), std::fabs(axisLocal.y), std::fabs(axisLocal.z)) * ei;
  }
  return out;
}

}  // namespace detail

Frame Frame::FromPose(const Vector3& position, const Quaternion& rotation) {
  // ToLocal inverts a frame with dot products alone, which holds only while the axes are unit
  // length and perpendicular.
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
    // A mesh is boxed by halfExtents too, so they must enclose its triangles around the frame
    // origin.
    case ShapeType::Mesh: {
      Frame world;
      const Vector3 e = FrameExtents(world, frame, halfExtents);
      min = frame.origin - e;
      max = frame.origin + e;
      return;
    }
  }
}

}  // namespace engine::geom
