/*
 * Builds, combines, converts and blends rotations held as four floats, taking and returning angles
 * in degrees. A zero axis, forward, from or to vector gives identity instead of a division by
 * zero. eulerAngles and ToAngleAxis normalize their input first, while vector rotation, Angle and
 * the blends expect unit quaternions from the caller. LookRotation hands its degenerate case to
 * FromToRotation; Lerp, Slerp and RotateTowards only choose t and leave the work to the unclamped
 * blends.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

float& Quaternion::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
    }
}

// The cast only reuses the index check of the other overload; the element is copied out and never
// written.
float Quaternion::operator[](int i) const { return const_cast<Quaternion&>(*this)[i]; }

// Order matters: a * b applies b first, then a.
Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Multiplies v by the rotation matrix of q, with the doubled products shared between rows. No
// division by the length takes place, so a non-unit q distorts the vector.
Vector3 operator*(const Quaternion& q, const Vector3& v) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 0.999999f; }

Quaternion Quaternion::normalized() const {
    const float mag = std::sqrt(Dot(*this, *this));
    if (mag < 1e-10f) return identity();
    return {x / mag, y / mag, z / mag, w / mag};
}

void Quaternion::Normalize() { *this = normalized(); }

// Works on half angles, in double until the final cast. Euler(0, 90, 0) has sy = cy = 0.7071 and
// sx = sz = 0, which gives (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const double hx = static_cast<double>(xDeg) * (Mathf::Deg2Rad * 0.5);
    const double hy = static_cast<double>(yDeg) * (Mathf::Deg2Rad * 0.5);
    const double hz = static_cast<double>(zDeg) * (Mathf::Deg2Rad * 0.5);
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz, expanded.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

namespace {

float WrapDegrees(double radians) {
    double deg = radians * (180.0 / 3.14159265358979323846);
    deg = std::fmod(deg, 360.0);
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
    if (deg < 0.0) deg += 360.0;
    float result = static_cast<float>(deg) + 0.0f;  // no -0
    // A tiny negative angle plus 360 can round up to exactly 360 as a float, which would leave the
    // half-open range.
    if (result >= 360.0f) result = 0.0f;
    return result;
}

}  // namespace

Vector3 Quaternion::eulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    const double len = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (len < 1e-10) return Vector3::zero();
    qx /= len;
    qy /= len;
    qz /= len;
    qw /= len;
    // Rotation matrix terms of R = Ry * Rx * Rz.
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    // m12 is -sin(x); rounding can push it slightly past 1, so it is clamped.
    const double sinX = std::fmax(-1.0, std::fmin(1.0, -m12));
    // Never negative, so x comes out between -90 and 90 before wrapping: pitches read as 0..90 or
    // 270..360.
    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ex, ey, ez;
    if (cosX < 1e-3) {
        // Looking straight up or down: y and z turn about the same axis, so keep z at 0.
        ex = std::atan2(sinX, cosX);
        // m02 and m22 are both close to zero here, so their atan2 would be noise. With z held at
        // 0, m00 is cos(y) and m20 is -sin(y), which still give y.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    } else {
        ex = std::atan2(sinX, cosX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    const double half = static_cast<double>(angleDeg) * (Mathf::Deg2Rad * 0.5);
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

// The angle lies in 0..360, because acos returns 0..180 degrees for the half angle and the sign of
// w is kept.
void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = normalized();
    const float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angle = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    const float s = std::sqrt(1.0f - cw * cw);
    // s is the sine of the half angle. Near 0 or 360 degrees it vanishes and the axis is
    // undefined, so a fixed one is returned.
    if (s < 1e-6f) {
        axis = Vector3::right();
    } else {
        axis = Vector3(q.x / s, q.y / s, q.z / s);
    }
}

namespace {

// Quaternion of the rotation whose matrix columns are right, up and forward (orthonormal).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // For a rotation matrix the trace is 4w² - 1, and s equals four times the component taken from
    // the square root. Each branch picks a component that is large enough to divide by. Identity
    // has trace 3, so s = 4 and w = 1; a half turn about y has trace -1, lands in the m11 branch
    // with s = 4 and gives y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // Up × forward is right in this handedness: (0,1,0) × (0,0,1) = (1,0,0).
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Up is parallel to forward (or zero): no twist is defined, take the shortest turn from forward.
        return FromToRotation(Vector3::forward(), f);
    }
    r = r.normalized();
    // Recomputed rather than taken from the argument, since up need not be perpendicular to
    // forward. f and r are perpendicular unit vectors, so u needs no normalizing.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions make both the cross product and 1 + d vanish, so the general formula has
    // nothing to normalize. A half turn about an axis perpendicular to a does the job; up replaces
    // right when a runs along right.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        axis = axis.normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // sin(θ) on the axis and 1 + cos(θ) in w are in the ratio of the half-angle sine and cosine,
    // so normalizing replaces any trigonometry. At 90 degrees both are 1 and become 0.7071.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

// Conjugate over squared length, which also inverts non-unit quaternions; a zero one skips the
// division.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sq = Dot(q, q);
    if (sq == 0.0f) return {-q.x, -q.y, -q.z, q.w};
    return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // handing acos a value above 1.
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    if (dot > 0.999999f) return 0.0f;
    return std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Flipping the sign of b when the dot product is negative blends along the shorter arc without
    // changing the rotation reached at t = 1.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float s = 1.0f - t;
    const float u = t * sign;
    return Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u).normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float dot = Dot(a, b);
    Quaternion end = b;
    if (dot < 0.0f) {
        dot = -dot;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    // Below roughly 1.8 degrees of theta, sinTheta is too small to divide by reliably, and the
    // linear blend is nearly identical. end already has the right sign, so LerpUnclamped does not
    // flip it again.
    if (dot > 0.9995f) return LerpUnclamped(a, end, t);
    const double theta = std::acos(static_cast<double>(Mathf::Min(dot, 1.0f)));
    const double sinTheta = std::sin(theta);
    // The weights sweep theta at constant speed. With theta at 60 degrees and t = 0.5, both are
    // sin(30)/sin(60) = 0.577.
    const float wa = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
    const float wb = static_cast<float>(std::sin(t * theta) / sinTheta);
    return Quaternion(a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb)
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Also guards the division below.
    if (angle == 0.0f) return to;
    // The cap prevents overshoot: 90 degrees apart with a step of 30 gives t = 1/3. A negative
    // step gives a negative t and turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
