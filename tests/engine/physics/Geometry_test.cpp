/*
 * Checks rays, sphere and capsule casts, overlaps, closest points and penetration against single
 * shapes, without bodies or a simulation. Small builders make the shapes, and distances follow
 * from simple sums on their faces and radii. Two tables drive the casts: one for casts from a
 * clear distance, one for casts that begin at or near a surface. A seeded random test then
 * compares casts with many small overlap tests, so the two kinds of query check each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "engine/physics/Geometry.h"

namespace engine::geom {
namespace {

// Sizes are half extents: {1, 1, 1} makes a cube 2 wide.
Shape BoxAt(const Vector3& c, const Vector3& half, const Quaternion& q = Quaternion::identity()) {
  Shape s;
  s.type = ShapeType::Box;
  s.frame = Frame::FromPose(c, q);
  s.halfExtents = half;
  return s;
}
Shape SphereAt(const Vector3& c, float r) {
  Shape s;
  s.type = ShapeType::Sphere;
  s.frame = Frame::FromPose(c, Quaternion::identity());
  s.radius = r;
  return s;
}
// halfHeight runs from the centre to the centre of an end sphere, without the cap. Radius 0.5 and
// halfHeight 1 therefore reach 1.5 from the centre. Axis 0, 1 or 2 lays the capsule along x, y or
// z.
Shape CapsuleAt(const Vector3& c, float r, float halfHeight, int axis = 1) {
  Shape s;
  s.type = ShapeType::Capsule;
  s.frame = Frame::FromPose(c, Quaternion::identity());
  s.radius = r;
  s.halfHeight = halfHeight;
  s.axis = axis;
  return s;
}

// Two triangles making the square [-1,1] x [-1,1] at y = 0, facing up.
class Quad final : public TriangleSource {
 public:
  // Both queries ignore their bounds and hand out both triangles, so the geometry code has to
  // reject those its shape does not meet.
  void QueryAabb(const Vector3&, const Vector3&, const Visit& visit) const override { All(visit); }
  void QuerySweep(const Vector3&, const Vector3&, const Vector3&, const Visit& visit) const override { All(visit); }

 private:
  static void All(const Visit& visit) {
    // The order of the corners sets the front. Here the edges (0, 0, 2) and (2, 0, 2) have the
    // cross product (0, 4, 0), which points up; swapping two corners would turn the face over.
    visit({-1, 0, -1}, {-1, 0, 1}, {1, 0, 1});
    visit({-1, 0, -1}, {1, 0, 1}, {1, 0, -1});
  }
};

TEST(Geometry, RaysMeetFacesExactlyWithAxisNormals) {
  Hit h;
  // The wall spans x from 10 to 11 and y from 0 to 3, so a ray from x = 0 travels exactly 10 to
  // its face.
  const Shape wall = BoxAt({10.5f, 1.5f, 0}, {0.5f, 1.5f, 11});
  ASSERT_TRUE(Raycast(wall, {0, 1, 0}, {1, 0, 0}, 100, h));
  EXPECT_EQ(h.distance, 10.0f);
  EXPECT_TRUE(h.normal.Equals({-1, 0, 0}));
  EXPECT_TRUE(h.point.Equals({10, 1, 0}));
  EXPECT_FALSE(Raycast(wall, {0, 1, 0}, {1, 0, 0}, 9.99f, h)) << "beyond the maximum distance";
  EXPECT_FALSE(Raycast(wall, {10.5f, 1, 0}, {1, 0, 0}, 100, h)) << "starts inside";

  ASSERT_TRUE(Raycast(SphereAt({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 100, h));
  EXPECT_FLOAT_EQ(h.distance, 4.0f);
  // The ray passes at y = 0.5, between the end sphere centres at -1 and 1, and so meets the side
  // at 3 - 0.5 = 2.5.
  ASSERT_TRUE(Raycast(CapsuleAt({3, 0, 0}, 0.5f, 1), {0, 0.5f, 0}, {1, 0, 0}, 100, h)) << "cylinder side";
  EXPECT_FLOAT_EQ(h.distance, 2.5f);
  EXPECT_NEAR(h.normal.x, -1.0f, 1e-6f);
  // The top of the cap is at 1 + 0.5 = 1.5, which leaves 5 - 1.5 = 3.5.
  ASSERT_TRUE(Raycast(CapsuleAt({0, 0, 0}, 0.5f, 1), {0, 5, 0}, {0, -1, 0}, 100, h)) << "end cap";
  EXPECT_FLOAT_EQ(h.distance, 3.5f);
}

TEST(Geometry, MeshTrianglesAreHitFromTheFrontOnly) {
  Quad quad;
  Shape mesh;
  mesh.type = ShapeType::Mesh;
  mesh.mesh = &quad;
  Hit h;
  ASSERT_TRUE(Raycast(mesh, {0.25f, 2, 0.5f}, {0, -1, 0}, 10, h));
  EXPECT_EQ(h.distance, 2.0f);
  EXPECT_TRUE(h.normal.Equals({0, 1, 0}));
  // The same spot from below meets the back of the triangle, which does not block.
  EXPECT_FALSE(Raycast(mesh, {0.25f, -2, 0.5f}, {0, 1, 0}, 10, h));
  // The sphere comes down on the diagonal shared by the two triangles. The hit must still carry
  // the face normal, and the centre travels 3 - 0.5 = 2.5.
  ASSERT_TRUE(SphereCast(mesh, {0, 3, 0}, 0.5f, {0, -1, 0}, 10, h));
  EXPECT_FLOAT_EQ(h.distance, 2.5f);
  EXPECT_TRUE(h.normal.Equals({0, 1, 0}));
  EXPECT_FALSE(SphereCast(mesh, {0, -3, 0}, 0.5f, {0, 1, 0}, 10, h));
  // The centre is 0.3 below the square, less than the radius of 0.5.
  EXPECT_TRUE(OverlapsSphere(mesh, {0.9f, -0.3f, 0.9f}, 0.5f)) << "overlaps count both sides";
  EXPECT_TRUE(ClosestPoint(mesh, {0.5f, 4, -0.5f}).Equals({0.5f, 0, -0.5f}));
}

// One cast from a clear distance or from inside. When hits is false, distance and normal are not
// looked at.
struct CastCase {
  const char* name;
  Shape target;
  Vector3 origin;
  Vector3 dir;
  float radius;
  bool hits;
  float distance;
  Vector3 normal;
};

class SphereCasts : public ::testing::TestWithParam<CastCase> {};

TEST_P(SphereCasts, DistanceIsTheCentreTravel) {
  const CastCase& c = GetParam();
  Hit h;
  // The directions in the table have length 1, which the distance and the contact centre below
  // depend on.
  ASSERT_EQ(SphereCast(c.target, c.origin, c.radius, c.dir, 50, h), c.hits);
  if (!c.hits) return;
  EXPECT_NEAR(h.distance, c.distance, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(h.normal, c.normal), 0.0f, 1e-5f);
  // The contact point lies one radius back along the normal from the sphere's centre at contact.
  const Vector3 centre = c.origin + c.dir * h.distance;
  EXPECT_NEAR(Vector3::Distance(h.point + h.normal * c.radius, centre), 0.0f, 1e-4f);
}

// In BoxEdge the sphere passes 0.25 above the edge at x = 4, y = 1. At contact its centre is
// sqrt(0.25 - 0.0625) = 0.433 short of the edge, so it travels 3.567, and the normal leans up by
// 0.25 / 0.5 = 0.5. BoxMissedBeside passes 0.6 above the top, more than the radius. RotatedBox
// turns an edge towards the sphere, at 5 - sqrt(2) = 3.586, which leaves 3.086 after the radius.
INSTANTIATE_TEST_SUITE_P(
    Geometry, SphereCasts,
    ::testing::Values(
        CastCase{"BoxFace", BoxAt({5, 0, 0}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, 0.5f, true, 3.5f, {-1, 0, 0}},
        CastCase{"BoxEdge", BoxAt({5, 0, 0}, {1, 1, 1}), {0, 1.25f, 0}, {1, 0, 0}, 0.5f, true,
                 4.0f - std::sqrt(0.25f - 0.0625f), {-std::sqrt(0.75f), 0.5f, 0}},
        CastCase{"BoxMissedBeside", BoxAt({5, 0, 0}, {1, 1, 1}), {0, 1.6f, 0}, {1, 0, 0}, 0.5f, false, 0, {}},
        CastCase{"StartsInsideBox", BoxAt({5, 0, 0}, {1, 1, 1}), {5, 0, 0}, {1, 0, 0}, 0.5f, false, 0, {}},
        CastCase{"RotatedBox", BoxAt({5, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)), {0, 0, 0}, {1, 0, 0},
                 0.5f, true, 4.5f - std::sqrt(2.0f), {-1, 0, 0}},
        CastCase{"Sphere", SphereAt({0, 0, 6}, 1), {0, 0, 0}, {0, 0, 1}, 0.5f, true, 4.5f, {0, 0, -1}},
        CastCase{"CapsuleSide", CapsuleAt({4, 0, 0}, 0.5f, 1), {0, 0.5f, 0}, {1, 0, 0}, 0.5f, true, 3.0f,
                 {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

// Casts that start at a surface: within the touch distance on either side they hit it at once when they move into
// it and never when they leave or slide along it; deeper in, the shape is overlapped and ignored.
struct TouchCase {
  const char* name;
  Shape target;
  // The centres of the capsule's two end spheres.
  Vector3 a;
  Vector3 b;  // equal to a: a sphere cast
  Vector3 dir;
  float radius;
  bool hits;
  // Compared only when hits is true, like the normal.
  float distance;
  Vector3 normal;
};

// GoogleTest finds this by its name and the argument's namespace. Without it, a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// Shapes keep a pointer to this object, so it has to outlive every case that uses the mesh.
const Quad kQuad;

Shape QuadMesh() {
  Shape s;
  s.type = ShapeType::Mesh;
  s.mesh = &kQuad;
  return s;
}

class StartingCasts : public ::testing::TestWithParam<TouchCase> {};

TEST_P(StartingCasts, HitAtOnceOnlyWhenMovingIn) {
  const TouchCase& c = GetParam();
  // Some rows give directions that are not of length 1, such as {1, 0, 1}. Unscaled, they would
  // make the distance mean something other than travel.
  const Vector3 dir = c.dir.normalized();
  Hit h;
  // Equal end points select SphereCast, so the rows for both kinds of cast share one table and the
  // same checks.
  const bool hit = c.a == c.b ? SphereCast(c.target, c.a, c.radius, dir, 5, h)
                              : CapsuleCast(c.target, c.a, c.b, c.radius, dir, 5, h);
  ASSERT_EQ(hit, c.hits);
  if (!hit) return;
  EXPECT_NEAR(h.distance, c.distance, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(h.normal, c.normal), 0.0f, 1e-5f);
  // A point on the surface is its own closest point, so any gap means the contact was put beside
  // the shape.
  EXPECT_NEAR(Vector3::Distance(ClosestPoint(c.target, h.point), h.point), 0.0f, 1e-5f) << "on the surface";
}

// The near face is at x = 4, so a sphere of radius 0.5 just touches it with its centre at 3.5.
const Shape kCube = BoxAt({5, 0, 0}, {1, 1, 1});
const Shape kWall = BoxAt({10.5f, 1.5f, 0}, {0.5f, 1.5f, 11});
const Shape kFloor = BoxAt({0, -0.5f, 0}, {20, 0.5f, 20});
// The offset on two axes that puts a sphere of radius 0.5 in touch with an edge at 45 degrees:
// each part is 0.354, and together they are 0.5 long.
const float kDiag = 0.5f / std::sqrt(2.0f);

// The rows fence in the touch distance: 0.00005 to either side of the face counts as touching and
// gives distance 0. A gap of 0.001 is travelled and reported, and an overlap of 0.001 is ignored.
// Direction decides the rest. Along the floor the movement has no part into the surface, so a
// walking capsule is not blocked, while a downward part of 0.1 is enough for a hit.
INSTANTIATE_TEST_SUITE_P(
    Geometry, StartingCasts,
    ::testing::Values(
        TouchCase{"SphereOnBoxFaceMovingIn", kCube, {3.5f, 0, 0}, {3.5f, 0, 0}, {1, 0, 0}, 0.5f, true, 0, {-1, 0, 0}},
        TouchCase{"SphereOnBoxFaceObliquelyIn", kCube, {3.5f, 0, 0}, {3.5f, 0, 0}, {1, 0, 1}, 0.5f, true, 0,
                  {-1, 0, 0}},
        TouchCase{"SphereOnBoxFaceMovingAway", kCube, {3.5f, 0, 0}, {3.5f, 0, 0}, {-1, 0, 0}, 0.5f, false, 0, {}},
        TouchCase{"SphereOnBoxFaceSliding", kCube, {3.5f, 0, 0}, {3.5f, 0, 0}, {0, 1, 0}, 0.5f, false, 0, {}},
        TouchCase{"SphereJustOffBoxFace", kCube, {3.49995f, 0, 0}, {3.49995f, 0, 0}, {1, 0, 0}, 0.5f, true, 0,
                  {-1, 0, 0}},
        TouchCase{"SphereJustIntoBoxFace", kCube, {3.50005f, 0, 0}, {3.50005f, 0, 0}, {1, 0, 0}, 0.5f, true, 0,
                  {-1, 0, 0}},
        TouchCase{"SphereClearOfBoxFace", kCube, {3.499f, 0, 0}, {3.499f, 0, 0}, {1, 0, 0}, 0.5f, true, 0.001f,
                  {-1, 0, 0}},
        TouchCase{"SphereOverlappingBoxFace", kCube, {3.501f, 0, 0}, {3.501f, 0, 0}, {1, 0, 0}, 0.5f, false, 0, {}},
        TouchCase{"SphereOnBoxEdge", kCube, {6 + kDiag, 1 + kDiag, 0}, {6 + kDiag, 1 + kDiag, 0}, {-1, 0, 0}, 0.5f,
                  true, 0, {std::sqrt(0.5f), std::sqrt(0.5f), 0}},
        TouchCase{"PointOnBoxFace", kCube, {4, 0.5f, 0}, {4, 0.5f, 0}, {1, 0, 0}, 0.0f, true, 0, {-1, 0, 0}},
        TouchCase{"SphereOnSphere", SphereAt({0, 0, 2}, 1), {0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 1}, 0.5f, true, 0,
                  {0, 0, -1}},
        TouchCase{"SphereLeavingSphere", SphereAt({0, 0, 2}, 1), {0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, -1}, 0.5f, false,
                  0, {}},
        TouchCase{"SphereOnCapsuleSide", CapsuleAt({1, 0, 0}, 0.5f, 1), {0, 0.5f, 0}, {0, 0.5f, 0}, {1, 0, 0}, 0.5f,
                  true, 0, {-1, 0, 0}},
        TouchCase{"SphereOnMeshFront", QuadMesh(), {0, 0.5f, 0}, {0, 0.5f, 0}, {0, -1, 0}, 0.5f, true, 0, {0, 1, 0}},
        TouchCase{"SphereLeavingMeshFront", QuadMesh(), {0, 0.5f, 0}, {0, 0.5f, 0}, {0, 1, 0}, 0.5f, false, 0, {}},
        TouchCase{"SphereOnMeshBack", QuadMesh(), {0, -0.5f, 0}, {0, -0.5f, 0}, {0, 1, 0}, 0.5f, false, 0, {}},
        TouchCase{"CapsuleOnWallMovingIn", kWall, {9.5f, 0.5f, 0}, {9.5f, 1.5f, 0}, {1, 0, 0}, 0.5f, true, 0,
                  {-1, 0, 0}},
        TouchCase{"CapsuleOnWallMovingAway", kWall, {9.5f, 0.5f, 0}, {9.5f, 1.5f, 0}, {-1, 0, 0}, 0.5f, false, 0, {}},
        TouchCase{"CapsuleJustIntoWall", kWall, {9.50005f, 0.5f, 0}, {9.50005f, 1.5f, 0}, {1, 0, 0}, 0.5f, true, 0,
                  {-1, 0, 0}},
        TouchCase{"CapsuleOverlappingWall", kWall, {9.6f, 0.5f, 0}, {9.6f, 1.5f, 0}, {1, 0, 0}, 0.5f, false, 0, {}},
        TouchCase{"CapsuleWalkingAlongFloor", kFloor, {0, 0.5f, 0}, {0, 1.5f, 0}, {1, 0, 0}, 0.5f, false, 0, {}},
        TouchCase{"CapsulePressingIntoFloor", kFloor, {0, 0.5f, 0}, {0, 1.5f, 0}, {1, -0.1f, 0}, 0.5f, true, 0,
                  {0, 1, 0}},
        TouchCase{"CapsuleOnCapsule", CapsuleAt({1, 1, 0}, 0.5f, 0.5f), {0, 0.5f, 0}, {0, 1.5f, 0}, {1, 0, 0}, 0.5f,
                  true, 0, {-1, 0, 0}},
        TouchCase{"CapsuleOnSphere", SphereAt({0, 3, 0}, 1), {0, 0.5f, 0}, {0, 1.5f, 0}, {0, 1, 0}, 0.5f, true, 0,
                  {0, -1, 0}},
        TouchCase{"CapsuleLyingOnMesh", QuadMesh(), {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, -1, 0}, 0.5f, true, 0,
                  {0, 1, 0}},
        TouchCase{"CapsuleLyingOnMeshSliding", QuadMesh(), {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {1, 0, 0}, 0.5f, false,
                  0, {}}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST(Geometry, CapsuleCastsStopAtTheFirstContact) {
  Hit h;
  // Upright capsule (radius 0.5, end-sphere centres 0.5 apart from its centre) walking into a wall face.
  const Shape wall = BoxAt({10.5f, 1.5f, 0}, {0.5f, 1.5f, 11});
  // The front of the capsule starts at 8 + 0.5 = 8.5 and the wall face is at 10, so it travels
  // 1.5.
  ASSERT_TRUE(CapsuleCast(wall, {8, 0.5f, 0}, {8, 1.5f, 0}, 0.5f, {1, 0, 0}, 5, h));
  EXPECT_FLOAT_EQ(h.distance, 1.5f);
  EXPECT_TRUE(h.normal.Equals({-1, 0, 0}));
  // Falling onto a floor: the lower end sphere lands.
  const Shape floor = BoxAt({0, -0.5f, 0}, {20, 0.5f, 20});
  // The lower end sphere has its centre at y = 2, so its underside has 1.5 to go.
  ASSERT_TRUE(CapsuleCast(floor, {0, 2, 0}, {0, 3, 0}, 0.5f, {0, -1, 0}, 5, h));
  EXPECT_FLOAT_EQ(h.distance, 1.5f);
  EXPECT_TRUE(h.normal.Equals({0, 1, 0}));
  // Lying capsule meeting a box edge with its side.
  ASSERT_TRUE(CapsuleCast(BoxAt({0, -1, 0}, {1, 1, 1}), {-2, 1, 0}, {2, 1, 0}, 0.5f, {0, -1, 0}, 5, h));
  // The box top is at y = 0 and the capsule's underside at 0.5. The end spheres lie at x = -2 and
  // 2, beyond the box's -1 to 1, so a cast that tested just the ends would miss.
  EXPECT_FLOAT_EQ(h.distance, 0.5f);
  EXPECT_NEAR(h.normal.y, 1.0f, 1e-6f);
  // Two capsules side by side, parallel: centre gap 3, radii 0.5 each.
  ASSERT_TRUE(CapsuleCast(CapsuleAt({3, 1, 0}, 0.5f, 0.5f), {0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f, {1, 0, 0}, 5, h));
  EXPECT_FLOAT_EQ(h.distance, 2.0f);
  EXPECT_NEAR(h.normal.x, -1.0f, 1e-6f);
  // Crossed capsules: segment against segment.
  ASSERT_TRUE(CapsuleCast(CapsuleAt({0, 0, 3}, 0.25f, 2, 0), {0, -1, 0}, {0, 1, 0}, 0.25f, {0, 0, 1}, 5, h));
  // The target lies along x and the moving capsule stands along y. Their axes start 3 apart, and
  // two radii of 0.25 leave 2.5.
  EXPECT_FLOAT_EQ(h.distance, 2.5f);
  EXPECT_FALSE(CapsuleCast(wall, {9.6f, 0.5f, 0}, {9.6f, 1.5f, 0}, 0.5f, {1, 0, 0}, 5, h)) << "starts overlapping";
}

// Casts against a brute-force march: the reported distance is the first touch, nothing is missed before it.
TEST(Geometry, CastsAgreeWithMarchingOverlapTests) {
  // A fixed seed repeats the same cases on each run of a build. The distribution's formula is left
  // to the standard library, so another library may draw other cases.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  auto vec = [&](float s) { return Vector3(u(rng), u(rng), u(rng)) * s; };
  Quad quad;
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    Shape target;
    switch (i % 4) {
      case 0:
        // Half extents fall between 0.2 and 1.2, so a box never becomes flat or inverted.
        target = BoxAt(vec(1), Vector3(0.7f, 0.7f, 0.7f) + vec(0.5f), Quaternion::Euler(vec(180)));
        break;
      case 1:
        // Since i % 4 and i % 3 share no factor, the capsule targets go through all three axes.
        target = CapsuleAt(vec(1), 0.3f + 0.2f * std::fabs(u(rng)), 0.5f + 0.4f * u(rng), i % 3);
        break;
      case 2:
        target = SphereAt(vec(1), 0.5f + 0.3f * u(rng));
        break;
      default:
        target.type = ShapeType::Mesh;
        target.mesh = &quad;
        break;
    }
    const float r = 0.1f + 0.3f * std::fabs(u(rng));
    // This follows from i % 4 above: boxes and spheres are met by capsules, capsules and the mesh
    // by spheres.
    const bool capsule = i % 2 == 0;
    const Vector3 a = vec(4) + Vector3(0, 3, 0);
    const Vector3 b = capsule ? a + vec(0.8f) : a;
    // Aiming at a point near the origin, where the targets are, makes enough of the casts hit.
    const Vector3 dir = (vec(0.8f) - a).normalized();
    const float maxT = 10.0f;
    auto overlaps = [&](float t, float radius) {
      return OverlapsCapsule(target, a + dir * t, b + dir * t, radius);
    };
    // Casts ignore a shape they start inside, so marching could not agree with them here.
    if (overlaps(0.0f, r)) continue;
    Hit h;
    const bool hit = capsule ? CapsuleCast(target, a, b, r, dir, maxT, h) : SphereCast(target, a, r, dir, maxT, h);
    // The march stops 0.002 short of the reported contact, so that rounding there is not taken for
    // a missed one.
    const float end = hit ? h.distance - 2e-3f : maxT;
    for (float t = 0.0f; t < end; t += 0.005f) {
      // Meshes block from the front only: skip the march for them unless the cast says where.
      if (target.type == ShapeType::Mesh && !hit) break;
      // The radius is cut by 0.001 so that a mere graze is not counted; a real contact before the
      // hit still shows within the 0.005 steps.
      ASSERT_FALSE(overlaps(t, r - 1e-3f)) << "case " << i << ": missed a contact at " << t;
    }
    if (!hit) continue;
    ++hits;
    // Here the radius grows by 0.001 instead, since at the exact distance the two only just touch.
    EXPECT_TRUE(overlaps(h.distance, r + 1e-3f)) << "case " << i << ": no contact at the reported distance";
    EXPECT_NEAR(h.normal.magnitude(), 1.0f, 1e-4f) << "case " << i;
    EXPECT_NEAR(Vector3::Distance(ClosestPoint(target, h.point), h.point), 0.0f, 1e-3f) << "case " << i;
  }
  // Without this the test could pass while nearly all cases were skipped or missed.
  EXPECT_GT(hits, 50);
}

TEST(Geometry, OverlapsOfEveryPair) {
  const Shape box = BoxAt({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(Overlaps(box, SphereAt({1.5f, 0, 0}, 0.5f))) << "touching counts";
  EXPECT_FALSE(Overlaps(box, SphereAt({1.51f, 0, 0}, 0.5f)));
  // The sphere is 0.4 past the corner on two axes, which makes 0.566, more than its radius. Boxes
  // simply grown by the radius would wrongly meet.
  EXPECT_FALSE(Overlaps(box, SphereAt({1.4f, 1.4f, 0}, 0.5f))) << "off the rounded corner";
  EXPECT_TRUE(Overlaps(box, CapsuleAt({0, 1.4f, 0}, 0.5f, 1, 0)));
  EXPECT_FALSE(Overlaps(box, CapsuleAt({0, 1.6f, 0}, 0.5f, 1, 0)));
  EXPECT_TRUE(Overlaps(box, BoxAt({1.9f, 1.9f, 0}, {1, 1, 1}, Quaternion::identity())));
  EXPECT_FALSE(Overlaps(box, BoxAt({2.6f, 2.6f, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45))));
  // Turned by 45 degrees, the second box reaches sqrt(2) = 1.414 along x. Together with the first
  // box's 1 that is 2.414, more than 2.3, while two unturned boxes would be apart.
  EXPECT_TRUE(Overlaps(box, BoxAt({2.3f, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45))));
  // The axes cross at right angles 0.9 apart, and the two radii add up to 1. At 1.1 the same pair
  // is clear.
  EXPECT_TRUE(Overlaps(CapsuleAt({0, 0, 0}, 0.5f, 1), CapsuleAt({0.9f, 0, 0}, 0.5f, 1, 2)));
  EXPECT_FALSE(Overlaps(CapsuleAt({0, 0, 0}, 0.5f, 1), CapsuleAt({1.1f, 0, 0}, 0.5f, 1, 2)));
}

TEST(Geometry, PenetrationPushesTheCapsuleOutOfTheNearestFace) {
  const Shape wall = BoxAt({10.5f, 1.5f, 0}, {0.5f, 1.5f, 11});
  std::vector<std::pair<Vector3, float>> pushes;
  auto collect = [&](const Vector3& d, float depth) { pushes.emplace_back(d, depth); };
  // The capsule's front is at 9.8 + 0.5 = 10.3, which is 0.3 into the face at x = 10.
  CapsulePenetration(wall, {9.8f, 0.5f, 0}, {9.8f, 1.5f, 0}, 0.5f, collect);
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_TRUE(pushes[0].first.Equals({-1, 0, 0}));
  EXPECT_NEAR(pushes[0].second, 0.3f, 1e-5f);
  pushes.clear();
  // The axis itself is now in the wall, 0.4 behind the near face. Getting out takes 0.4 + 0.5 =
  // 0.9 that way and 0.6 + 0.5 = 1.1 through the far face, so the near one is chosen.
  CapsulePenetration(wall, {10.4f, 0.5f, 0}, {10.4f, 1.5f, 0}, 0.5f, collect);  // centre inside
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_TRUE(pushes[0].first.Equals({-1, 0, 0}));
  EXPECT_NEAR(pushes[0].second, 0.9f, 1e-5f);
  pushes.clear();
  // The front is at 9.9, short of the wall, and without an overlap the callback is not called.
  CapsulePenetration(wall, {9.4f, 0.5f, 0}, {9.4f, 1.5f, 0}, 0.5f, collect);
  EXPECT_TRUE(pushes.empty());
}

}  // namespace
}  // namespace engine::geom
