/*
 * Checks matrices, frustum planes, rectangles, boxes, planes, rays and colours against values
 * worked out by hand. The matrix tests go from a plain transform and its inverse to a full
 * view-projection, whose result is then passed on to extract the frustum planes and test points
 * and boxes against them. The shape tests concentrate on edges, where the types differ in whether
 * touching counts. Vectors and matrices are mostly compared with their own equality operator,
 * single floats with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/GeometryUtility.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

using namespace engine;

TEST(MatrixTest, TrsInverseAndPoints) {
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
    // Scale, rotation and translation apply in that order: (0,0,1) becomes (0,0,2), yaw 90 turns
    // it into (2,0,0), and adding (1,2,3) gives (3,2,3). MultiplyVector skips the last step.
    EXPECT_TRUE(m.MultiplyPoint3x4(Vector3::forward()) == Vector3(3, 2, 3));
    EXPECT_TRUE(m.MultiplyVector(Vector3::forward()) == Vector3(2, 0, 0));
    const Matrix4x4 inv = m.inverse();
    EXPECT_TRUE(inv.MultiplyPoint3x4(Vector3(3, 2, 3)) == Vector3::forward());
    const Matrix4x4 product = m * inv;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], Matrix4x4::identity()[i], 1e-5f);
    // A matrix without an inverse gives the zero matrix, not infinities or NaN.
    EXPECT_TRUE(Matrix4x4::zero().inverse() == Matrix4x4::zero());
    EXPECT_TRUE(m.rotation() == Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(m.lossyScale() == Vector3(2, 2, 2));
    // The indices are row, then column, so the translation sits in column 3.
    EXPECT_FLOAT_EQ(m(0, 3), 1.0f);
    EXPECT_TRUE(m.GetColumn(3) == Vector4(1, 2, 3, 1));
    EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
}

TEST(MatrixTest, PerspectiveProjectsAndFrustumPlanesFaceInward) {
    // A camera at the origin looking along +z; camera space looks down -z, hence the flip.
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 100.0f);
    const Matrix4x4 view = Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::LookAt(Vector3::zero(), Vector3::forward(), Vector3::up()).inverse();
    const Matrix4x4 vp = proj * view;

    const Vector3 centre = vp.MultiplyPoint(Vector3(0, 0, 10));
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    // Depth runs from -1 at the near plane to 1 at the far plane after the division by w, which
    // MultiplyPoint performs.
    EXPECT_NEAR(vp.MultiplyPoint(Vector3(0, 0, 0.3f)).z, -1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint(Vector3(0, 0, 100.0f)).z, 1.0f, 1e-4f);
    // Top edge of a 60 degree view at distance 10.
    EXPECT_NEAR(vp.MultiplyPoint(Vector3(0, 10 * std::tan(30 * Mathf::Deg2Rad), 10)).y, 1.0f, 1e-4f);
    EXPECT_GT(vp.MultiplyPoint(Vector3(1, 0, 10)).x, 0.0f);  // +x is screen right

    const auto planes = GeometryUtility::CalculateFrustumPlanes(vp);
    // The normals point inward, so a point is outside as soon as one distance is negative; a point
    // exactly on a plane counts as inside.
    auto inside = [&](const Vector3& p) {
        for (const Plane& pl : planes)
            if (pl.GetDistanceToPoint(p) < 0) return false;
        return true;
    };
    EXPECT_TRUE(inside(Vector3(0, 0, 10)));
    EXPECT_FALSE(inside(Vector3(0, 0, -1)));     // behind
    EXPECT_FALSE(inside(Vector3(0, 0, 0.1f)));   // before the near plane
    EXPECT_FALSE(inside(Vector3(0, 0, 101)));    // past the far plane
    EXPECT_FALSE(inside(Vector3(0, 20, 10)));    // above
    EXPECT_FALSE(inside(Vector3(-30, 0, 10)));   // left
    // Index 4 is the near plane: a point at depth 1.3 lies 1.0 beyond the near distance of 0.3.
    // Code that reads planes by index depends on this order.
    EXPECT_NEAR(planes[4].GetDistanceToPoint(Vector3(0, 0, 1.3f)), 1.0f, 1e-4f);
    // The second argument is the full size, so this box spans z from -3 to 1 and reaches past the
    // near plane although its centre is behind the camera. The next box ends at -4.5 and is
    // rejected.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vector3(0, 0, -1), Vector3(4, 4, 4))));
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vector3(0, 0, -5), Vector3(1, 1, 1))));

    const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
    // The projection takes camera space looking down -z, so the near plane at 0.1 is the point z =
    // -0.1 and maps to -1.
    EXPECT_TRUE(ortho.MultiplyPoint(Vector3(2, -1, -0.1f)) == Vector3(1, -1, -1));
}

TEST(ShapesTest, RectContainsAndOverlaps) {
    const Rect r(0, 0, 10, 5);
    // The minimum edges belong to the rectangle and the maximum edges do not, so rectangles laid
    // side by side never both claim a point.
    EXPECT_TRUE(r.Contains(Vector2(0, 0)));
    EXPECT_FALSE(r.Contains(Vector2(10, 2)));
    EXPECT_TRUE(r.center() == Vector2(5, 2.5f));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // touching only
    // A negative size is allowed: x runs from 10 back to 0 and y from 5 back to 0, and min()
    // returns the lower corner.
    EXPECT_TRUE(Rect(10, 5, -10, -5).min() == Vector2(0, 0));
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 6) == Rect(1, 2, 3, 4));
}

TEST(ShapesTest, BoundsQueries) {
    Bounds b(Vector3::zero(), Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    EXPECT_TRUE(b.ClosestPoint(Vector3(5, 0.5f, -5)) == Vector3(1, 0.5f, -1));
    EXPECT_TRUE(b.ClosestPoint(Vector3(0.2f, 0, 0)) == Vector3(0.2f, 0, 0));
    // Boxes that merely touch, here at x = 1, do intersect, unlike the rectangles above.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    // Growing to take in the point moves only the face at x = 1 out to 3; the other faces stay
    // put, so the centre shifts.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(b.min() == Vector3(-1, -1, -1));
    EXPECT_TRUE(b.max() == Vector3(3, 1, 1));
    float d = 0;
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3(-5, 0, 0), Vector3::right()), d));
    // The ray starts at x = -5 and meets the nearest face at x = -1, a distance of 4.
    EXPECT_NEAR(d, 4.0f, 1e-5f);
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3(-5, 0, 0), Vector3::left()), d));
}

TEST(ShapesTest, PlaneAndRay) {
    // The constructor normalizes the direction, so GetPoint and the ray distances below are in
    // world units whatever length was passed in.
    const Ray ray(Vector3(0, 5, 0), Vector3(0, -10, 0));
    EXPECT_TRUE(ray.direction == Vector3::down());
    EXPECT_TRUE(ray.GetPoint(2) == Vector3(0, 3, 0));
    const Plane ground(Vector3::up(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(3, 4, 0)), 3.0f);
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(ray, enter));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    // The distance is written even when the call returns false: negative when the plane lies
    // behind the ray, 0 when the ray runs parallel to it. The return value has to be checked to
    // tell a hit from a miss.
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3::up()), enter));
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3::right()), enter));
    EXPECT_FLOAT_EQ(enter, 0.0f);
}

TEST(ShapesTest, ColorLerpAndBytes) {
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 2.0f) == Color::white());
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    // Channels are clamped to 0..1 and then rounded: 0.5 * 255 = 127.5 becomes 128, and the alpha
    // of 2 becomes 255.
    EXPECT_EQ(Color32::FromColor(Color(1, 0.5f, 0, 2)), Color32(255, 128, 0, 255));
    EXPECT_TRUE(Color32(255, 0, 0, 255).ToColor() == Color::red());
}
