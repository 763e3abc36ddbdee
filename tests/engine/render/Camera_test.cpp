/*
 * Checks the camera's conversions between world and screen, its frustum planes and the choice of
 * the main camera. Screen points carry the depth along the view in z, and that depth is what lets
 * ScreenToWorldPoint undo WorldToScreenPoint. The expected pixels rest on the fixture's 800 x 600
 * screen and on a camera at z = -10 that looks along +z until a test turns it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class CameraTest : public test_support::ContextFixture {
 protected:
  CameraTest() {
    // Fixes the pixel values used below: the centre is (400, 300) and the aspect is 4 : 3.
    Screen::SetResolution(800, 600);
    go = GameObject::Create("Camera");
    go->transform().SetPosition({0.0f, 1.0f, -10.0f});
    camera = go->AddComponent<Camera>();
  }

  Ref<GameObject> go;
  Ref<Camera> camera;
};

TEST_F(CameraTest, PointAheadLandsInTheScreenCentreAtItsDistance) {
  const Vector3 s = camera->WorldToScreenPoint({0.0f, 1.0f, 0.0f});
  EXPECT_NEAR(s.x, 400.0f, 1e-3f);
  EXPECT_NEAR(s.y, 300.0f, 1e-3f);
  EXPECT_NEAR(s.z, 10.0f, 1e-4f);
  // Up and right on the screen are up and right in the world.
  const Vector3 upRight = camera->WorldToScreenPoint({1.0f, 2.0f, 0.0f});
  EXPECT_GT(upRight.x, 400.0f);
  EXPECT_GT(upRight.y, 300.0f);
  // The top edge of the view at distance d is d * tan(fov / 2) above the axis.
  const float top = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
  EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, 1.0f + top, 0.0f}).y, 600.0f, 1e-2f);
  EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600.0f);
}

TEST_F(CameraTest, WorldScreenRoundTripAndScreenRays) {
  struct Pose {
    Vector3 euler;
    bool ortho;
  };
  // The last pose adds roll and an orthographic view, where rays run parallel instead of spreading
  // from the camera.
  const Pose poses[] = {{{0, 0, 0}, false}, {{20, 30, 0}, false}, {{64, -45, 0}, false}, {{20, 30, 10}, true}};
  const Vector3 points[] = {{0, 1, 0}, {3, -2, 5}, {-4, 6, 12}, {0.5f, 1.5f, -2}};
  for (const Pose& pose : poses) {
    go->transform().SetEulerAngles(pose.euler);
    camera->SetOrthographic(pose.ortho);
    for (const Vector3& p : points) {
      const Vector3 s = camera->WorldToScreenPoint(p);
      // This also drops points between the camera and the near plane. A ray starts on that plane,
      // so such a point would lie behind its origin.
      if (s.z <= camera->nearClipPlane()) continue;  // behind the camera
      SCOPED_TRACE(::testing::Message() << "pose " << pose.euler.x << "," << pose.euler.y << " ortho " << pose.ortho
                                        << " point " << p.x << "," << p.y << "," << p.z);
      const Vector3 back = camera->ScreenToWorldPoint(s);
      EXPECT_NEAR(Vector3::Distance(back, p), 0.0f, 2e-3f);
      // The ray through that pixel passes through the point.
      const Ray ray = camera->ScreenPointToRay(s);
      const Vector3 toPoint = p - ray.origin;
      // Removing the part along the ray leaves the sideways distance to it. This holds only for a
      // direction of length 1. The dot product below then makes sure that the point is ahead of
      // the origin.
      const Vector3 off = toPoint - ray.direction * Vector3::Dot(toPoint, ray.direction);
      EXPECT_NEAR(off.magnitude(), 0.0f, 2e-3f);
      EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0.0f);
      // Its origin lies on the near plane.
      EXPECT_NEAR(Vector3::Dot(ray.origin - go->transform().position(), go->transform().forward()),
                  camera->nearClipPlane(), 1e-3f);
    }
  }
}

TEST_F(CameraTest, CentreRayGoesAlongForward) {
  go->transform().SetEulerAngles({30.0f, 45.0f, 0.0f});
  const Ray ray = camera->ScreenPointToRay({400.0f, 300.0f, 0.0f});
  EXPECT_NEAR(Vector3::Distance(ray.direction, go->transform().forward()), 0.0f, 1e-4f);
}

TEST_F(CameraTest, FrustumPlanesKeepWhatTheCameraSees) {
  const auto planes = camera->CalculateFrustumPlanes();
  // The planes face inwards, so a point is seen when it is behind none of them; a single negative
  // distance rules it out.
  auto inside = [&](const Vector3& p) {
    for (const Plane& pl : planes) {
      if (pl.GetDistanceToPoint(p) < 0.0f) return false;
    }
    return true;
  };
  EXPECT_TRUE(inside({0.0f, 1.0f, 0.0f}));
  // This pixel is 10 from the right and bottom edges, so it tests the side planes close to a
  // corner. Its counterpart below lies 5 pixels beyond the left edge.
  EXPECT_TRUE(inside(camera->ScreenToWorldPoint({790.0f, 10.0f, 50.0f})));
  EXPECT_FALSE(inside({0.0f, 1.0f, -20.0f}));                     // behind
  EXPECT_FALSE(inside({0.0f, 1.0f, 1000.0f}));                    // past the far plane
  EXPECT_FALSE(inside(camera->ScreenToWorldPoint({-5.0f, 300.0f, 20.0f})));  // left of the screen
  // The camera is at z = -10, so this point is just 0.2 ahead of it.
  EXPECT_FALSE(inside({0.0f, 1.0f, -9.8f}));                      // nearer than the near plane
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  // The fixture's camera exists and is enabled, but it has no tag, so it does not serve as a
  // fallback.
  EXPECT_TRUE(Camera::main().IsNull());
  Ref<GameObject> other = GameObject::Create("Main");
  Ref<Camera> main = other->AddComponent<Camera>();
  other->SetTag("MainCamera");
  EXPECT_TRUE(Camera::main() == main);
  main->SetEnabled(false);
  EXPECT_TRUE(Camera::main().IsNull());
  main->SetEnabled(true);
  other->SetActive(false);
  EXPECT_TRUE(Camera::main().IsNull());
  // The fixture's camera is the one counted; the tagged camera drops out while its object is
  // inactive, although the component itself is enabled.
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

}  // namespace
}  // namespace engine
