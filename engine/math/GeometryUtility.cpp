/*
 * Extracts view planes from a combined matrix and tests boxes against them. Planes face inward, so
 * a negative distance means outside.
 */
#include "engine/math/GeometryUtility.h"

#include <cmath>

namespace engine {

namespace {

// Clip space keeps -w <= x <= w, so w + x >= 0 and w - x >= 0 each give a plane. Dividing all four
// terms by the normal's length makes distances true lengths.
Plane PlaneFrom(const Vector4& row3, const Vector4& row, float sign) {
    const Vector4 p = row3 + row * sign;
    const Vector3 n(p.x, p.y, p.z);
    const float len = n.magnitude();
    Plane plane;
    if (len > 0.0f) {
        plane.normal = n / len;
        plane.distance = p.w / len;
    }
    return plane;
}

}  // namespace

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    return {PlaneFrom(r3, r0, 1.0f),  PlaneFrom(r3, r0, -1.0f), PlaneFrom(r3, r1, 1.0f),
            PlaneFrom(r3, r1, -1.0f), PlaneFrom(r3, r2, 1.0f),  PlaneFrom(r3, r2, -1.0f)};
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& p : planes) {
        // Distance of the box corner farthest along the normal.
        const float r = bounds.extents.x * std::fabs(p.normal.x) + bounds.extents.y * std::fabs(p.normal.y) +
                        bounds.extents.z * std::fabs(p.normal.z);
        // With normal (1, 0, 0) through the origin, centre x = -2 and extent 1 give -1: wholly
        // outside.
        if (p.GetDistanceToPoint(bounds.center) + r < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
