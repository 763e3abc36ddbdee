/*
 * Implements a 4x4 float matrix: element access, decomposition, inversion, point and vector
 * transforms, and builders for affine and projection matrices. Element access by index or by row
 * and column goes through one table of member pointers, so the column-major order is defined in a
 * single place. Inversion and determinant share a double-precision helper that reports singular
 * input. Builders fill a fresh matrix and return it by value, and products apply the right-hand
 * operand first because points are column vectors.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Column-major order of the named fields.
constexpr float Matrix4x4::*kFields[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
    &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

}  // namespace

// The member-pointer table maps an index to a named field without treating the separate fields as
// an array; index 12 is m03.
float& Matrix4x4::operator[](int index) {
    if (index < 0 || index >= 16) throw std::out_of_range("Invalid matrix index!");
    return this->*kFields[index];
}

// Reuses the bounds check of the mutable overload. The cast is harmless because the element is
// only read and returned by value.
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

float& Matrix4x4::operator()(int row, int column) {
    // Row and column are checked separately, since (4, 0) would otherwise compute index 4 and
    // silently reach m01.
    if (row < 0 || row >= 4 || column < 0 || column >= 4) throw std::out_of_range("Invalid matrix index!");
    // For example, row 1, column 2 gives 1 + 2 * 4 = 9, which is m12.
    return this->*kFields[row + column * 4];
}

float Matrix4x4::operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }

Vector4 Matrix4x4::GetColumn(int i) const { return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)}; }
Vector4 Matrix4x4::GetRow(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)}; }

void Matrix4x4::SetColumn(int i, const Vector4& c) {
    (*this)(0, i) = c.x;
    (*this)(1, i) = c.y;
    (*this)(2, i) = c.z;
    (*this)(3, i) = c.w;
}

void Matrix4x4::SetRow(int i, const Vector4& r) {
    (*this)(i, 0) = r.x;
    (*this)(i, 1) = r.y;
    (*this)(i, 2) = r.z;
    (*this)(i, 3) = r.w;
}

// Measures the length of each basis column, so signs are lost: an axis scaled by -2 reports 2.
// With shear, the three lengths no longer describe the whole transform.
Vector3 Matrix4x4::lossyScale() const {
    return {GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(), GetColumn(2).xyz().magnitude()};
}

// Rebuilds the rotation from the z and y columns alone. The x column is not consulted, so a
// mirrored x axis does not show in the result.
Quaternion Matrix4x4::rotation() const {
    const Vector3 f = GetColumn(2).xyz();
    const Vector3 u = GetColumn(1).xyz();
    return Quaternion::LookRotation(f, u);
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

namespace {

// Cofactor expansion in double so near-singular camera matrices keep their precision.
bool InvertDouble(const Matrix4x4& src, double out[16], double& det) {
    // Works on a widened copy in column-major order, so m[4] is row 0, column 1.
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = src[i];
    double inv[16];
    // inv collects the adjugate: signed 3x3 minors, already transposed. Dividing by the
    // determinant at the end turns it into the inverse.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the source's first column, reusing the four cofactors that form the first row
    // of inv.
    det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // det is already stored when this returns false, which the determinant query relies on; out is
    // left unwritten. A tiny but nonzero determinant still counts as invertible.
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return true;
}

}  // namespace

Matrix4x4 Matrix4x4::inverse() const {
    double out[16];
    double det = 0.0;
    // A failed inversion must return here, because out holds no values in that case.
    if (!InvertDouble(*this, out, det)) return zero();
    Matrix4x4 r;
    // Narrowing happens only after the division, so intermediate products keep double precision.
    for (int i = 0; i < 16; ++i) r[i] = static_cast<float>(out[i]);
    return r;
}

float Matrix4x4::determinant() const {
    double out[16];
    double det = 0.0;
    // The success flag can be ignored because det is assigned on both paths; a singular matrix
    // simply reports its zero.
    InvertDouble(*this, out, det);
    return static_cast<float>(det);
}

// The comparison has no tolerance, so a matrix multiplied by its computed inverse may fail this
// test through rounding.
bool Matrix4x4::isIdentity() const { return *this == identity(); }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    const float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    // A point whose w is 0 yields infinities or NaN here; callers that can produce one must check
    // for it. With an affine matrix w is 1 and the division changes nothing.
    const float invW = 1.0f / w;
    return {x * invW, y * invW, z * invW};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaves out the translation column, which suits directions and offsets. Scale still applies, so a
// unit vector may not stay unit length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 r = identity();
    r.m03 = t.x;
    r.m13 = t.y;
    r.m23 = t.z;
    return r;
}

// Expects a unit quaternion; other lengths distort the result, as nothing is normalised here. A
// quarter turn about z has z = w = 0.7071, so zz and wz are both about 1, giving m00 = 0 and m10 =
// 1: the x axis maps to y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r = identity();
    r.m00 = 1.0f - (yy + zz);
    r.m10 = xy + wz;
    r.m20 = xz - wy;
    r.m01 = xy - wz;
    r.m11 = 1.0f - (xx + zz);
    r.m21 = yz + wx;
    r.m02 = xz + wy;
    r.m12 = yz - wx;
    r.m22 = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r;
    r.m00 = s.x;
    r.m11 = s.y;
    r.m22 = s.z;
    // The matrix starts as all zeros, so this corner must be set for points to keep w = 1.
    r.m33 = 1.0f;
    return r;
}

// Gives the same result as Translate * Rotate * Scale without the two full products. Multiplying
// the rotation's columns applies the scale along the object's own axes, before it is rotated.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    r.SetColumn(0, r.GetColumn(0) * scale.x);
    r.SetColumn(1, r.GetColumn(1) * scale.y);
    r.SetColumn(2, r.GetColumn(2) * scale.z);
    r.m03 = position.x;
    r.m13 = position.y;
    r.m23 = position.z;
    r.m33 = 1.0f;
    return r;
}

// Needs distinct, nonzero planes and a nonzero aspect. With near 1 and far 3, m22 = -2 and m23 =
// -3: a point at z = -1 gets clip z -1 and w 1, and one at z = -3 gets 3 and 3, so depth runs from
// -1 to 1 after the divide.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 r;
    r.m00 = f / aspect;
    r.m11 = f;
    r.m22 = (zFar + zNear) / depth;
    r.m23 = 2.0f * zFar * zNear / depth;
    // Copies -z into w, which makes distant points shrink in the later divide; m33 stays 0 for the
    // same reason.
    r.m32 = -1.0f;
    return r;
}

// Maps each range onto -1..1. With left 0 and right 800, m00 is 0.0025 and m03 is -1, so x = 800
// lands on 1. The negative m22 turns the -z viewing direction into increasing depth. Opposite
// bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity();
    r.m00 = 2.0f / (right - left);
    r.m11 = 2.0f / (top - bottom);
    r.m22 = -2.0f / (zFar - zNear);
    r.m03 = -(right + left) / (right - left);
    r.m13 = -(top + bottom) / (top - bottom);
    r.m23 = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

// The order matters: (a * b) applied to a point transforms it by b first, then by a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
            r(row, col) = sum;
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

// Follows float equality: 0 and -0 match, while a matrix containing NaN is unequal even to itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace engine
