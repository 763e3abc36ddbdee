/*
 * Checks the arena's follow camera with its saved preset, its tracking of the local character
 * through walking and dashing, and the camera buttons of a development build. The follow test
 * compares the camera with a position computed from the shared settings, first at rest, then while
 * moving, then at rest again. The character has to be spawned and the round running before input
 * is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArenaCharacters.h"
#include "app/settings/CameraSharedSettings.h"
#include "combat/camera/CameraStatesFactory.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/TeamToken.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "content/arena/ArenaScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "tests/content/ArenaMatchFixture.h"
#include "tests/content/OfflineNetwork.h"
#include "toolkit/debug/DebugControls.h"

namespace camera_arena_test {
namespace {

using engine::Vector3;

// Formats a vector for failure messages, so a failed direction check shows the coordinates
// involved.
std::string camera_test_str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class CameraArenaTest : public content_test::ArenaMatchFixture {
 protected:
  // Where the camera settles for a still character: behind the follow point by the settings' framing.
  static Vector3 Framed(const Vector3& point) {
    // Only the yaw turns the offset; height is added afterwards along the world's y axis. With
    // Distance 6, Height 11 and a Rotation of 0, the result is the point plus (0, 11, -6).
    const CameraSharedSettings& s = *CameraSharedSettings::Instance();
    return point + engine::Quaternion::Euler(0.0f, s.Rotation, 0.0f) * Vector3(0.0f, 0.0f, -s.Distance) +
           Vector3(0.0f, s.Height, 0.0f);
  }

};

TEST_F(CameraArenaTest, TheArenaCameraIsTheFollowCameraWithItsListenerAndSavedPreset) {
  ctx.Frame(kStep);
  engine::Ref<QVTCameraController> camera = QVTCameraController::Instance();
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->gameObject().name(), "Main Camera");
  EXPECT_EQ(camera->SharedSettings, CameraSharedSettings::Instance());
  EXPECT_TRUE(camera->GetComponent<engine::AudioListener>()->isActiveAndEnabled());
  // Camera mode 0 of a fresh save record.
  EXPECT_FLOAT_EQ(camera->SharedSettings->RotationOffset.x, 64.0f);
  EXPECT_FLOAT_EQ(camera->SharedSettings->Distance, 6.0f);
  EXPECT_FLOAT_EQ(camera->SharedSettings->Height, 11.0f);
}

TEST_F(CameraArenaTest, TheCameraFollowsTheLocalCharacterAsItMovesAndDashes) {
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-12.0f, 0.0f, -5.0f), Vector3::forward());
  engine::Ref<QVTCameraController> camera = QVTCameraController::Instance();
  // Both the followed transform and the followed player must belong to the spawned character;
  // otherwise the position checks below would mean nothing.
  ASSERT_EQ(camera->FollowTransform(), player->CameraFollowPoint);
  ASSERT_EQ(*camera->FollowPlayerComponent, player);
  hub->SetState(MatchState::RoundStarted);
  hub->SetState(MatchState::RoundRunning);
  // Two seconds without input let the camera come to rest, which gives the reference position for
  // measuring its later travel.
  Seconds(2.0f);
  const Vector3 settled = Framed(player->CameraFollowPoint->position());
  EXPECT_LT((camera->transform().position() - settled).magnitude(), 0.05f);

  // Stick right, seen from the camera.
  engine::Ref<PlayerInputController> input = player->GetComponent<PlayerInputController>();
  const Vector3 before = player->transform().position();
  input->UI_MoveStick(engine::Vector2(1.0f, 0.0f));
  // Long enough for the dash cooldown since the clock's start to pass.
  Seconds(2.5f);
  const Vector3 moved = player->transform().position() - before;
  // A minimum distance is asserted first, because the direction of a tiny movement says nothing.
  ASSERT_GT(moved.magnitude(), 4.0f) << camera_test_str(moved);
  const Vector3 cameraRight = camera->transform().right();
  // A dot product above 0.95 allows about 18 degrees between the movement and the camera's right,
  // both taken as unit vectors, with the camera's flattened to the ground.
  EXPECT_GT(Vector3::Dot(moved.normalized(), Vector3(cameraRight.x, 0.0f, cameraRight.z).normalized()), 0.95f)
      << camera_test_str(moved) << " right " << camera_test_str(cameraRight);
  // It trails a little behind the lead but keeps the character framed.
  EXPECT_GT(Vector3::Dot(camera->transform().position() - settled, moved.normalized()), 1.5f);
  EXPECT_LT((camera->RealPosition() - Framed(player->CameraFollowPoint->position())).magnitude(), 3.0f);

  input->FEED_Dash();
  // Checked after two steps, while the dash is still under way; the dash state ends on its own.
  Seconds(2.0f * kStep);
  EXPECT_EQ(camera->CurrentState(), camera->States().Dashing());

  input->UI_MoveStick(engine::Vector2(0.0f, 0.0f));
  Seconds(2.0f);
  // Once the stick is released the camera must leave the dash state and settle again at the
  // computed framing, now around the new position.
  EXPECT_EQ(camera->CurrentState(), camera->States().NormalFollow());
  EXPECT_LT((camera->transform().position() - Framed(player->CameraFollowPoint->position())).magnitude(), 0.05f);
}

// Stands outside the fixture because the development flag has to be in the options before the
// context is created, so the test sets up its own context, network and scene.
TEST(CameraArenaDevelopmentTest, ADevelopmentBuildGetsTheCameraButtonsInTheDebugMenu) {
  engine::ContextOptions o = test_support::WithGameContent();
  o.platform.isDevelopmentBuild = true;
  test_support::CurrentContext run(o);
  UseOfflineNetwork();
  content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
  run.Step();
  std::vector<std::string> titles;
  for (const auto& button : engine::FindObjectsOfType<io::Quorbit::DebugManager::UI::DebugButton>(true)) {
    titles.push_back(button->TitleString);
  }
  // The comparison covers the number of buttons and their order as well as their titles, so a new
  // camera button has to be added here too.
  EXPECT_EQ(titles, (std::vector<std::string>{"Camera 1", "Camera 2", "Camera 3", "Camera 45 Degrees",
                                              "Camera 90 Degrees"}));
}

}  // namespace
}  // namespace camera_arena_test
