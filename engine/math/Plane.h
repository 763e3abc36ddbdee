#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// Points p with Dot(normal, p) + distance == 0; the normal side is positive.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(const Vector3& inNormal, float d);
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);  // clockwise a, b, c seen from the normal side

    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal * GetDistanceToPoint(point); }
    Plane flipped() const;
    // enter gets the distance along the ray; false when parallel or the plane lies behind (enter < 0 then).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
