/*
 * Feeds a character's input component with mouse and keyboard events and with direct UI_ calls,
 * then checks what reaches its player controller. The fixture builds a character whose input and
 * device components are wired before the first step, plus cameras that give sticks and pointer
 * their world directions. Device events need a step before their effect can be read, while the UI_
 * calls act at once. Stick and pointer tests set a camera first, because directions are worked out
 * relative to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/camera/CameraControllerBase.h"
#include "combat/player/PlayerInputController.h"
#include "engine/core/Destroy.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/PlayerActions.h"
#include "engine/input/PlayerInput.h"
#include "engine/render/Camera.h"
#include "tests/combat/player/PlayerTestKit.h"

namespace player_test {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

struct LocalPlayer {
  Character c;
  engine::Ref<PlayerInputController> input;
  engine::Ref<engine::PlayerInput> devices;
};

class InputFeedersTest : public PlayerFixture {
 protected:
  // All the wiring happens in the setup callback, so the controllable flag is already in place
  // when the closing step runs. A caller gets a character that has been through one step, with the
  // device component switched on or off to match that flag.
  LocalPlayer MakeLocalPlayer(bool controllable = true) {
    LocalPlayer p;
    p.c = MakeCharacter("Local", [&](Character& c) {
      engine::Ref<engine::GameObject> follow = engine::GameObject::Create("CameraFollowPoint");
      follow->transform().SetParent(c.object->transform());
      c.player->CameraFollowPoint = follow->transform();
      p.devices = c.object->AddComponent<engine::PlayerInput>();
      for (engine::InputAction& action : engine::PlayerActions::Create()) p.devices->AddAction(action);
      p.input = c.object->AddComponent<PlayerInputController>();
      p.input->Player = c.player;
      // The input component is put into the character's execution list by hand, next to the
      // behaviours MakeCharacter set up.
      c.object->GetComponent<BehaviourExecutionManager>()->MutableBehaviours().push_back(p.input);
      c.player->PlayerSharedData()->IsControllable(controllable);
    });
    Step(1);
    return p;
  }

  engine::Ref<CameraControllerBase> MakeCamera(const Vector3& position, const Quaternion& rotation) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Camera");
    go->transform().SetPositionAndRotation(position, rotation);
    go->AddComponent<engine::Camera>();
    return go->AddComponent<CameraControllerBase>();
  }
};

TEST_F(InputFeedersTest, SticksAreTurnedRelativeToTheCameraAndKeptWithinUnitLength) {
  struct Case {
    const char* name;
    Vector3 cameraEuler;
    Vector2 stick;
    Vector3 expected;
  };
  // The corner stick (1, 1) has length 1.414; cut to unit length it becomes (0.7071, 0, 0.7071).
  const float h = std::sqrt(0.5f);
  // At yaw 90 the camera's forward is +x and its right is -z, which gives the first two rows. The
  // tilted row keeps the full 0.4 forward rather than 0.4 * cos 30 = 0.35, so pitch must not
  // shorten the stick. Looking straight down, the camera's forward has no horizontal part, and the
  // heading has to come from its yaw alone.
  const std::vector<Case> cases = {
      {"yawed right, stick up", {0, 90, 0}, {0, 1}, {1, 0, 0}},
      {"yawed right, stick right", {0, 90, 0}, {1, 0}, {0, 0, -1}},
      {"tilted, short stick", {30, 0, 0}, {0.3f, 0.4f}, {0.3f, 0, 0.4f}},
      {"stick in the corner", {0, 0, 0}, {1, 1}, {h, 0, h}},
      {"looking straight down", {90, 0, 0}, {0, 1}, {0, 0, 1}},
      {"looking straight down, yawed", {90, 90, 0}, {0, 1}, {1, 0, 0}},
  };
  LocalPlayer p = MakeLocalPlayer();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // One character serves all rows, so each SetCamera also has to replace the camera of the row
    // before, which was destroyed at the end of that pass.
    engine::Ref<CameraControllerBase> camera = MakeCamera(Vector3(0, 10, -5), Quaternion::Euler(test.cameraEuler));
    p.input->SetCamera(camera);
    p.input->UI_MoveStick(test.stick);
    EXPECT_EQ(p.c.player->MoveInputVector(), test.expected);
    p.input->UI_LookStick(test.stick);
    EXPECT_EQ(p.c.player->LookInputVector(), test.expected);
    engine::DestroyImmediate(camera->gameObject());
  }
}

TEST_F(InputFeedersTest, SetCameraMakesTheCameraFollowTheCharacterAndStickInputWaitsForIt) {
  LocalPlayer p = MakeLocalPlayer();
  // Without a camera there is no frame to turn the stick into, so the vector stays zero instead of
  // being taken as world axes.
  p.input->UI_MoveStick(Vector2(0, 1));
  EXPECT_EQ(p.c.player->MoveInputVector(), Vector3::zero());

  engine::Ref<CameraControllerBase> camera = MakeCamera(Vector3::zero(), Quaternion::identity());
  p.input->SetCamera(camera);
  EXPECT_EQ(p.input->PlayerCamera, camera);
  EXPECT_EQ(camera->FollowTransform(), p.c.player->CameraFollowPoint);
  EXPECT_TRUE(camera->Camera->IsAlive());
}

TEST_F(InputFeedersTest, ThePointerAimsAtTheGroundPlaneAroundTheCharacter) {
  LocalPlayer p = MakeLocalPlayer();
  // Position and yaw are both off zero: the look vector must be measured from the character, and
  // its forward (+x) differs from the camera's (+z), which the parallel ray below relies on.
  p.c.motor->SetPositionAndRotation(Vector3(2, 0, 3), Quaternion::Euler(0, 90, 0));
  engine::Mouse& mouse = engine::Mouse::current();

  // No camera: the pointer is ignored.
  mouse.MoveTo(Vector2(100, 100));
  Step(1);
  EXPECT_EQ(p.c.player->LookInputVector(), Vector3::zero());

  engine::Ref<CameraControllerBase> camera = MakeCamera(Vector3(2, 12, -4), Quaternion::Euler(60, 0, 0));
  p.input->SetCamera(camera);
  // Going from a world point to the screen lets the test state its aim in world units. The point
  // lies at height 1.5, on the aiming plane; less the character's (2, 3) in x and z it leaves
  // (0.3, 0.4), length 0.5, so nothing is cut.
  const Vector3 screen = (*camera->Camera)->WorldToScreenPoint(Vector3(2.3f, 1.5f, 3.4f));
  mouse.MoveTo(Vector2(screen.x, screen.y));
  Step(1);
  const Vector3 look = p.c.player->LookInputVector();
  EXPECT_NEAR(look.x, 0.3f, 1e-3f);
  EXPECT_EQ(look.y, 0.0f);
  EXPECT_NEAR(look.z, 0.4f, 1e-3f);

  // Far away on the plane: cut to unit length.
  const Vector3 far = (*camera->Camera)->WorldToScreenPoint(Vector3(2.0f, 1.5f, 13.0f));
  mouse.MoveTo(Vector2(far.x, far.y));
  Step(1);
  // The point is (0, 10) away from the character in x and z, and comes back as (0, 0, 1).
  EXPECT_EQ(p.c.player->LookInputVector(), Vector3::forward());

  // A ray parallel to the plane: the character's own forward.
  camera->transform().SetPositionAndRotation(Vector3(0, 5, 0), Quaternion::identity());
  // The level camera looks along +z at height 5, so the ray through this point stays above the
  // plane and never meets it.
  const Vector3 centre = (*camera->Camera)->WorldToScreenPoint(Vector3(0, 5, 10));
  mouse.MoveTo(Vector2(centre.x, centre.y));
  Step(1);
  EXPECT_EQ(p.c.player->LookInputVector(), Vector3::right());
}

TEST_F(InputFeedersTest, ButtonsFeedOnlyOnTheirPerformedPhase) {
  LocalPlayer p = MakeLocalPlayer();
  engine::Ref<TestWeapon> weapon = GiveWeapon(p.c);
  engine::Mouse& mouse = engine::Mouse::current();
  engine::Keyboard& keyboard = engine::Keyboard::current();

  // Pressing fire starts aiming (the release action only starts); releasing fires once.
  mouse.Press(engine::MouseButton::Left);
  Step(1);
  EXPECT_TRUE(weapon->UseDown);
  EXPECT_TRUE(weapon->queued.empty());
  mouse.Release(engine::MouseButton::Left);
  Step(1);
  EXPECT_FALSE(weapon->UseDown);
  EXPECT_EQ(weapon->queued.size(), 1u);

  // Dash: started and performed on press; the release cancels and feeds nothing.
  keyboard.Press(engine::Key::Space);
  // The flag is cleared between press and frame, so a true afterwards can only come from this
  // frame's input. It is cleared again before the release for the same reason.
  p.c.player->DashDown(false);
  ctx.Frame(kStep);
  EXPECT_TRUE(p.c.player->DashDown());
  p.c.player->DashDown(false);
  keyboard.Release(engine::Key::Space);
  Step(1);
  EXPECT_FALSE(p.c.player->DashDown());

  keyboard.Press(engine::Key::Q);
  Step(1);
  keyboard.Release(engine::Key::Q);
  Step(1);
  // Press and release together ask for one switch, from slot 0 to slot 1; a feed on the release as
  // well would add a second entry.
  EXPECT_EQ(p.c.object->GetComponent<TestInventory>()->equipped, std::vector<std::int32_t>{1});
}

TEST_F(InputFeedersTest, KeysMoveTheCharacterThroughTheCamera) {
  LocalPlayer p = MakeLocalPlayer();
  p.input->SetCamera(MakeCamera(Vector3::zero(), Quaternion::Euler(0, 90, 0)));
  engine::Keyboard& keyboard = engine::Keyboard::current();
  keyboard.Press(engine::Key::W);
  Step(1);
  EXPECT_EQ(p.c.player->MoveInputVector(), Vector3::right());
  // Letting go has to feed a zero vector, or the controller would keep the last direction and the
  // character would go on moving.
  keyboard.Release(engine::Key::W);
  Step(1);
  EXPECT_EQ(p.c.player->MoveInputVector(), Vector3::zero());
}

TEST_F(InputFeedersTest, ANonControllableCharacterIgnoresEveryFeedAndItsDevices) {
  LocalPlayer p = MakeLocalPlayer(/*controllable=*/false);
  engine::Ref<TestWeapon> weapon = GiveWeapon(p.c);
  EXPECT_FALSE(p.devices->enabled());
  // With a camera and a weapon present, the zero vectors and untouched flags below can only be due
  // to the character not being controllable.
  p.input->SetCamera(MakeCamera(Vector3::zero(), Quaternion::identity()));

  // These calls go past the disabled device component, so each feed has to check the flag itself.
  p.input->UI_MoveStick(Vector2(0, 1));
  p.input->UI_LookStick(Vector2(1, 0));
  p.input->UI_Dash();
  p.input->UI_Aim();
  p.input->UI_UtilityAim();
  p.input->UI_SwitchWeapon();
  p.input->UI_Fire();
  p.input->UI_UtilityFire();
  EXPECT_EQ(p.c.player->MoveInputVector(), Vector3::zero());
  EXPECT_EQ(p.c.player->LookInputVector(), Vector3::zero());
  EXPECT_FALSE(p.c.player->DashDown());
  EXPECT_FALSE(weapon->UseDown);
  EXPECT_TRUE(weapon->queued.empty());
  EXPECT_TRUE(p.c.object->GetComponent<TestInventory>()->equipped.empty());

  // Read at every feed: handing control back lets input through at once.
  p.c.player->PlayerSharedData()->IsControllable(true);
  p.input->UI_Dash();
  EXPECT_TRUE(p.c.player->DashDown());
}

}  // namespace
}  // namespace player_test
