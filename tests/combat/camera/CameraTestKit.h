/*
 * Gives the camera tests a vector comparison with readable failure text, and a fixture that builds
 * a follow camera and a character for it to follow. The fixture's constructor registers the camera
 * settings and keeps the shared instance, which MakeCamera hands to each camera it builds, so a
 * test that edits `cameraSettings` changes what its cameras read.
 */
#pragma once

#include <cmath>
#include <string>

#include "app/settings/CameraSharedSettings.h"
#include "combat/camera/CameraStates.h"
#include "combat/camera/CameraStatesFactory.h"
#include "combat/camera/QVTCameraController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "tests/combat/player/PlayerTestKit.h"

namespace camera_test {

inline float Distance(const engine::Vector3& a, const engine::Vector3& b) { return (a - b).magnitude(); }
inline std::string Str(const engine::Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Compares the straight-line distance, not each component, and needs it strictly below `tol`. The
// arguments are evaluated again when the check fails, so they should have no side effects.
#define EXPECT_VEC_NEAR(a, b, tol) \
  EXPECT_LT(::camera_test::Distance((a), (b)), (tol)) << ::camera_test::Str(a) << " vs " << ::camera_test::Str(b)

// The character fixture plus the camera's settings asset (registered under the fixed name, so presets and
// the camera share it) and a follow camera made from code.
class CameraFixture : public player_test::PlayerFixture {
 protected:
  CameraFixture() {
    engine::Resources::Register<CameraSharedSettings>(std::string(CameraSharedSettings::FILE_NAME));
    cameraSettings = CameraSharedSettings::Instance();
  }

  engine::Ref<QVTCameraController> MakeCamera(const engine::Vector3& position = engine::Vector3(0.0f, 20.0f, 0.0f),
                                              float fov = 80.0f) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Main Camera");
    go->transform().SetPosition(position);
    go->AddComponent<engine::Camera>()->SetFieldOfView(fov);
    engine::Ref<QVTCameraController> camera = go->AddComponent<QVTCameraController>();
    camera->SharedSettings = cameraSettings;
    return camera;
  }

  // A character with its camera follow point 1.5 above its feet.
  player_test::Character MakeFollowedCharacter(const std::string& name = "Player") {
    return MakeCharacter(name, [](player_test::Character& c) {
      engine::Ref<engine::GameObject> follow = engine::GameObject::Create("CameraFollowPoint");
      follow->transform().SetParent(c.object->transform());
      // A local offset, set after parenting, so the point stays 1.5 above the feet wherever the
      // character is moved.
      follow->transform().SetLocalPosition(engine::Vector3(0.0f, 1.5f, 0.0f));
      c.player->CameraFollowPoint = follow->transform();
    });
  }

  engine::Ref<CameraSharedSettings> cameraSettings;
};

}  // namespace camera_test
