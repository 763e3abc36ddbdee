#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned box by centre and half size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Boundaries count as inside.
    bool Contains(const Vector3& point) const;
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);
    void Expand(const Vector3& amount);
    Vector3 ClosestPoint(const Vector3& point) const;  // the point itself when inside
    float SqrDistance(const Vector3& point) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& other) const;
    bool IntersectRay(const Ray& ray) const;
    // distance gets the entry distance (0 when the ray starts inside).
    bool IntersectRay(const Ray& ray, float& distance) const;

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
    bool operator!=(const Bounds& o) const { return !(*this == o); }
};

}  // namespace engine
