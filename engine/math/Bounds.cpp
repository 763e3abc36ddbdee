/*
 * Box queries that work on the corner pair derived from centre and half size, plus growth that
 * writes new corners back through SetMinMax. The queries compare axis by axis and count the faces
 * as part of the box. The ray test narrows one interval along the ray across the three axes.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

// The centre is built from the new extents, so they are set first: x from 2 to 6 gives extent 2,
// then centre 4.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// The old box stays inside the result, so seed a box with its first point instead of expecting an
// empty state.
void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
}

// The amount is added to the full size: 2 moves each face out by 1.
void Bounds::Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float d = 0.0f;
    return IntersectRay(ray, d);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test.
    const Vector3 lo = min(), hi = max();
    float tMin = -Mathf::Infinity;
    float tMax = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // A ray parallel to this slab would divide by almost zero; it can only hit if its origin
        // already lies between the two faces.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t1 = (lo[axis] - o) / d;
        float t2 = (hi[axis] - o) / d;
        // A negative direction component meets the high face first, so order the pair as entry,
        // then exit.
        if (t1 > t2) std::swap(t1, t2);
        tMin = Mathf::Max(tMin, t1);
        tMax = Mathf::Min(tMax, t2);
        if (tMin > tMax) {
            distance = 0.0f;
            return false;
        }
    }
    // The exit lies behind the origin, so the whole box does too.
    if (tMax < 0.0f) {
        distance = 0.0f;
        return false;
    }
    distance = Mathf::Max(tMin, 0.0f);
    return true;
}

}  // namespace engine
