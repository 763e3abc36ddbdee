/*
 * Exercises the helpers around the follow camera: transitions between cameras, the menu switcher,
 * the saved presets, billboards, the projection blend and the debug buttons. The fixture registers
 * the shared camera settings before each test and offers factories for view cameras and for the
 * transitioner. The tests build their objects from code, step time forward and read the result
 * from transforms, lenses, settings or recorded events. The preset tests check the one settings
 * instance that the code under test writes to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "app/settings/CameraSharedSettings.h"
#include "combat/camera/Billboard.h"
#include "combat/camera/CameraDebugTests.h"
#include "combat/camera/CameraPrepUtil.h"
#include "combat/camera/CameraSettingsHandler.h"
#include "combat/camera/CameraTransitioner.h"
#include "combat/camera/MainMenuCamerasController.h"
#include "combat/camera/QVTCameraController.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/input/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/combat/camera/CameraTestKit.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/debug/DebugControls.h"
#include "toolkit/debug/DebugManager.h"
#include "toolkit/debug/DebugManagerScriptable.h"
#include "toolkit/debug/DebugMenuController.h"

namespace camera_test {
namespace {

using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

// No test here needs a match or a character, so this derives from the plain context fixture and
// registers the camera settings itself.
class CameraToolsTest : public test_support::ContextFixture {
 protected:
  static constexpr float kStep = test_support::kFixedStep;

  CameraToolsTest() {
    engine::Resources::Register<CameraSharedSettings>(std::string(CameraSharedSettings::FILE_NAME));
    settings = CameraSharedSettings::Instance();
  }

  // A camera with its audio listener, as every camera handed to the transitioner carries.
  static Ref<engine::Camera> MakeViewCamera(const std::string& name, const Vector3& position, const Vector3& euler,
                                            float fov, bool withListener = true) {
    Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->transform().SetPositionAndRotation(position, Quaternion::Euler(euler));
    Ref<engine::Camera> camera = go->AddComponent<engine::Camera>();
    camera->SetFieldOfView(fov);
    if (withListener) go->AddComponent<engine::AudioListener>();
    return camera;
  }

  // The transitioner shows the moving view through a camera of its own, so its object needs a lens
  // and a listener too. Both are added before the component that works with them.
  static Ref<CameraTransitioner> MakeTransitioner() {
    Ref<engine::GameObject> go = engine::GameObject::Create("Camera Transitioner");
    go->AddComponent<engine::Camera>();
    go->AddComponent<engine::AudioListener>();
    return go->AddComponent<CameraTransitioner>();
  }

  // Tests isActiveAndEnabled, so a listener on an inactive object counts as off too. The camera
  // must have been made with a listener.
  static bool ListenerOn(const Ref<engine::Camera>& camera) {
    return camera->GetComponent<engine::AudioListener>()->isActiveAndEnabled();
  }


  Ref<CameraSharedSettings> settings;
};

TEST_F(CameraToolsTest, ATransitionCarriesTheViewToAMovingDestinationAndHandsOver) {
  Ref<CameraTransitioner> transitioner = MakeTransitioner();
  EXPECT_EQ(CameraTransitioner::Instance(), transitioner);
  EXPECT_FALSE(transitioner->gameObject().activeSelf());
  Ref<engine::Camera> from = MakeViewCamera("From", Vector3::zero(), Vector3::zero(), 60.0f);
  Ref<engine::Camera> to = MakeViewCamera("To", Vector3(10.0f, 0.0f, 0.0f), Vector3(0.0f, 90.0f, 0.0f), 90.0f);

  std::vector<std::string> events;
  // An empty Ref is logged as "none" instead of being dereferenced.
  const auto name = [](const Ref<engine::Camera>& c) { return c ? c->name() : std::string("none"); };
  CameraTransitioner::OnCameraChanged->Subscribe(
      [&](Ref<engine::Camera> a, Ref<engine::Camera> b) { events.push_back(name(a) + ">" + name(b)); });
  CameraTransitioner::OnFinishedCallbacksOnce->Subscribe([&] { events.push_back("finished"); });

  // Records the start of the move; TransitionTo then begins from this record and not from the
  // current view.
  transitioner->CacheFromData(from);
  transitioner->TransitionTo(to, 1.0f, engine::Ease::Linear);
  Ref<engine::Camera> own = transitioner->GetCamera();
  // From here to the hand-over exactly one lens and one listener are on, the transitioner's own;
  // both ends are switched off.
  EXPECT_TRUE(transitioner->IsAnimating());
  EXPECT_TRUE(transitioner->gameObject().activeSelf());
  EXPECT_TRUE(own->enabled());
  EXPECT_FALSE(from->enabled());
  EXPECT_FALSE(to->enabled());
  EXPECT_TRUE(ListenerOn(own));
  EXPECT_FALSE(ListenerOn(from));
  EXPECT_FALSE(ListenerOn(to));

  StepSeconds(0.5f);
  // Halfway through a linear second: x from 0 to 10 gives 5, the field of view from 60 to 90 gives
  // 75, and the yaw from 0 to 90 gives 45. A 0.02 s step is worth 0.2 units, 0.6 and 1.8 degrees,
  // so each tolerance allows for about one step.
  EXPECT_NEAR(own->transform().position().x, 5.0f, 0.25f);
  EXPECT_NEAR(own->fieldOfView(), 75.0f, 1.0f);
  EXPECT_NEAR(own->transform().eulerAngles().y, 45.0f, 2.0f);
  // The destination is read anew at every update.
  to->transform().SetPosition(Vector3(10.0f, 0.0f, 10.0f));
  StepSeconds(0.3f);
  // At 0.8 s the way from z 0 to the new z 10 stands near 8. Had the destination been captured at
  // the start, z would still be 0.
  EXPECT_GT(own->transform().position().z, 5.0f);

  // Makes 1.1 s in all, just past the one-second duration, so the hand-over is done.
  StepSeconds(0.3f);
  EXPECT_FALSE(transitioner->IsAnimating());
  EXPECT_FALSE(transitioner->gameObject().activeSelf());
  EXPECT_TRUE(to->enabled());
  EXPECT_FALSE(from->enabled());
  EXPECT_FALSE(own->enabled());
  EXPECT_TRUE(ListenerOn(to));
  EXPECT_FALSE(ListenerOn(from));
  EXPECT_VEC_NEAR(own->transform().position(), Vector3(10.0f, 0.0f, 10.0f), 1e-4f);
  // The order matters: the change to the transitioner is reported at the start, the once-callbacks
  // run at the end, and only then is the change to the destination reported.
  EXPECT_EQ(events, (std::vector<std::string>{"From>Camera Transitioner", "finished", "Camera Transitioner>To"}));

  // The once-callbacks are gone after their transition.
  transitioner->CacheFromData(to);
  transitioner->TransitionTo(from, 0.2f, engine::Ease::Linear);
  StepSeconds(0.4f);
  // The three entries from before plus two camera changes; a sixth would mean that "finished" had
  // fired again.
  EXPECT_EQ(events.size(), 5u);
  EXPECT_EQ(events.back(), "Camera Transitioner>From");
}

TEST_F(CameraToolsTest, ASecondTransitionFinishesTheFirstThenStartsFromTheLastRecordedStart) {
  Ref<CameraTransitioner> transitioner = MakeTransitioner();
  Ref<engine::Camera> a = MakeViewCamera("A", Vector3::zero(), Vector3::zero(), 60.0f);
  Ref<engine::Camera> b = MakeViewCamera("B", Vector3(10.0f, 0.0f, 0.0f), Vector3::zero(), 70.0f);
  Ref<engine::Camera> c = MakeViewCamera("C", Vector3(0.0f, 0.0f, 20.0f), Vector3::zero(), 80.0f);
  int finished = 0;
  CameraTransitioner::OnFinishedCallbacksOnce->Subscribe([&] { ++finished; });

  transitioner->CacheFromData(a);
  transitioner->TransitionTo(b, 1.0f, engine::Ease::Linear);
  StepSeconds(0.2f);
  // At 0.2 s the view is only near x 2, so the start at x 10 checked below can come only from this
  // record, not from where the view was.
  transitioner->CacheFromData(b);
  transitioner->TransitionTo(c, 1.0f, engine::Ease::Linear);
  // The second call completes the first transition on the spot, which fires its once-callback
  // before the new move begins.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(transitioner->IsAnimating());
  EXPECT_FALSE(b->enabled());  // enabled by the finish, then handed over again
  EXPECT_VEC_NEAR(transitioner->GetCamera()->transform().position(), Vector3(10.0f, 0.0f, 0.0f), 1e-4f);
  EXPECT_NEAR(transitioner->GetCamera()->fieldOfView(), 70.0f, 1e-4f);
  StepSeconds(1.1f);
  EXPECT_TRUE(c->enabled());
  // Still 1, because the first finish used up the subscription.
  EXPECT_EQ(finished, 1);
}

TEST_F(CameraToolsTest, TheMenuSwitcherTransitionsOnlyToAnotherCamera) {
  Ref<CameraTransitioner> transitioner = MakeTransitioner();
  Ref<engine::GameObject> menu = engine::GameObject::Create("Menu Cameras");
  Ref<MainMenuCamerasController> switcher = menu->AddComponent<MainMenuCamerasController>();
  EXPECT_EQ(MainMenuCamerasController::Instance(), switcher);
  Ref<engine::Camera> home = MakeViewCamera("Home", Vector3::zero(), Vector3::zero(), 60.0f);
  Ref<engine::Camera> shop = MakeViewCamera("Shop", Vector3(4.0f, 0.0f, 0.0f), Vector3::zero(), 50.0f);
  // The switcher compares with and departs from this camera, so it is set before the first call.
  switcher->CurrentCamera = home;

  switcher->TransitionToCamera(home);
  EXPECT_FALSE(transitioner->IsAnimating());
  switcher->TransitionToCamera(shop);
  EXPECT_TRUE(transitioner->IsAnimating());
  EXPECT_EQ(transitioner->FromCam(), home);
  // The current camera changes as soon as the transition starts, not when it ends.
  EXPECT_EQ(switcher->CurrentCamera, shop);
  // Waits for the switcher's own duration, so the test holds if that value changes; the extra 0.1
  // s absorbs rounding to whole steps.
  StepSeconds(switcher->TransitionsDuration + 0.1f);
  EXPECT_FALSE(transitioner->IsAnimating());
  EXPECT_TRUE(shop->enabled());
  EXPECT_FALSE(home->enabled());
}

TEST_F(CameraToolsTest, TheSavedCameraModePicksAPresetAndTheButtonTogglesIt) {
  // Set before the handler exists, because the handler applies the saved mode by the end of the
  // Step below.
  SaveDataManager::SaveData().CameraMode = 0;
  Ref<engine::GameObject> go = engine::GameObject::Create("Settings");
  Ref<CameraSettingsHandler> handler = go->AddComponent<CameraSettingsHandler>();
  // Three distinct values show that a preset replaces x alone: 10 becomes 64 or 78, while 20 and
  // 30 must survive.
  settings->RotationOffset = Vector3(10.0f, 20.0f, 30.0f);
  Step();

  struct Preset {
    int mode;
    float x;
    float distance;
    float height;
  };
  const auto expect = [&](const Preset& p) {
    EXPECT_EQ(SaveDataManager::SaveData().CameraMode, p.mode);
    EXPECT_VEC_NEAR(settings->RotationOffset, Vector3(p.x, 20.0f, 30.0f), 1e-5f);
    EXPECT_FLOAT_EQ(settings->Distance, p.distance);
    EXPECT_FLOAT_EQ(settings->Height, p.height);
  };
  expect({0, 64.0f, 6.0f, 11.0f});
  // The toggle changes the saved mode along with the asset, which `expect` reads back from the
  // save data.
  handler->BUTTON_ToggleCamMode();
  expect({1, 78.0f, 3.0f, 13.0f});
  handler->BUTTON_ToggleCamMode();
  expect({0, 64.0f, 6.0f, 11.0f});

  // An unknown mode leaves the asset alone; the toggle repairs it to 0.
  settings->Distance = 9.0f;
  SaveDataManager::SaveData().CameraMode = 7;
  handler->ApplyCameraMode();
  EXPECT_FLOAT_EQ(settings->Distance, 9.0f);
  handler->BUTTON_ToggleCamMode();
  expect({0, 64.0f, 6.0f, 11.0f});
}

TEST_F(CameraToolsTest, ABillboardCopiesTheGameplayCamerasFacingOnceThereIsOne) {
  Ref<engine::GameObject> badge = engine::GameObject::Create("Badge");
  badge->transform().SetPosition(Vector3(3.0f, 0.0f, 3.0f));
  Ref<Billboard> billboard = badge->AddComponent<Billboard>();
  Step();
  // With no gameplay camera in the scene the step must pass quietly and leave the reference empty,
  // to be filled later.
  EXPECT_FALSE(*billboard->cam);

  Ref<engine::GameObject> go = engine::GameObject::Create("Main Camera");
  go->transform().SetPositionAndRotation(Vector3(0.0f, 10.0f, -5.0f), Quaternion::Euler(60.0f, 30.0f, 0.0f));
  go->AddComponent<engine::Camera>();
  go->AddComponent<QVTCameraController>();
  Step();
  // The forward vectors are equal, so this is no look-at: the badge keeps the camera's direction
  // whatever its own position is.
  EXPECT_VEC_NEAR(badge->transform().forward(), go->transform().forward(), 1e-4f);
}

TEST_F(CameraToolsTest, TheProjectionBlendsToASymmetricOrthographicViewAndBack) {
  // One pixel short of 1920 by 1080 each way, yet the expected aspect is that of the full size.
  // 1919 / 1079 is 1.7785 and 1920 / 1080 is 1.7778, so the tolerance of 1e-5 tells them apart.
  engine::Screen::SetResolution(1919, 1079);
  Ref<engine::Camera> camera = MakeViewCamera("Prep", Vector3::zero(), Vector3::zero(), 60.0f, false);
  Ref<CameraPrepUtil> prep = camera->gameObject().AddComponent<CameraPrepUtil>();
  Step();
  const float aspect = 1920.0f / 1080.0f;
  EXPECT_NEAR(*prep->aspect, aspect, 1e-5f);
  // Ten units high and centred: no vertical offset, the same scale as the width over the aspect.
  const engine::Matrix4x4& ortho = *prep->Ortho;
  // An orthographic scale is 2 over the extent, so ten units of height give 2 / 10 = 0.2, and m00
  // is 0.2 / 1.7778 = 0.1125. m13 and m03 hold the offsets, which are 0 for a symmetric view.
  EXPECT_NEAR(ortho.m11, 0.2f, 1e-6f);
  EXPECT_NEAR(ortho.m13, 0.0f, 1e-6f);
  EXPECT_NEAR(ortho.m00, 0.2f / aspect, 1e-6f);
  EXPECT_NEAR(ortho.m03, 0.0f, 1e-6f);
  // Copied before the blend starts, as the matrix the camera must return to at the end.
  const engine::Matrix4x4 perspective = camera->projectionMatrix();

  const engine::Matrix4x4 half = CameraPrepUtil::MatrixLerp(perspective, ortho, 0.5f);
  EXPECT_NEAR(half.m11, (perspective.m11 + 0.2f) * 0.5f, 1e-5f);
  // Factors outside 0 to 1 are clamped: 3 gives the orthographic matrix and -1 the perspective
  // one.
  EXPECT_NEAR(CameraPrepUtil::MatrixLerp(perspective, ortho, 3.0f).m11, 0.2f, 1e-6f);
  EXPECT_NEAR(CameraPrepUtil::MatrixLerp(perspective, ortho, -1.0f).m11, perspective.m11, 1e-6f);

  // Each call blends toward the other of the two views. `startLearp` is true while a blend runs,
  // and `ortho` tells in which view the finished one ended.
  prep->StartLerp();
  StepSeconds(1.0f);
  EXPECT_FALSE(*prep->startLearp);
  EXPECT_TRUE(*prep->ortho);
  EXPECT_NEAR(camera->projectionMatrix().m11, 0.2f, 1e-5f);
  prep->StartLerp();
  StepSeconds(0.5f);
  // Still running at 0.5 s and done at 1 s, so the second check below really sees the end of a
  // blend and not an instant switch.
  EXPECT_TRUE(*prep->startLearp);
  StepSeconds(0.5f);
  EXPECT_FALSE(*prep->ortho);
  EXPECT_NEAR(camera->projectionMatrix().m11, perspective.m11, 1e-5f);
}

// The menu and a button template, enough for the camera buttons.
void RegisterDebugMenu() {
  using namespace io::Quorbit::DebugManager::UI;
  engine::Templates::Register("Tests/DebugMenu", [](engine::GameObject& root) {
    Ref<DebugMenuController> menu = root.AddComponent<DebugMenuController>();
    Ref<engine::GameObject> controls = engine::GameObject::Create("Controls");
    controls->transform().SetParent(root.transform(), false);
    menu->ControlsParent = controls->transform();
    root.SetActive(false);
  });
  engine::Templates::Register("Tests/DebugButton", [](engine::GameObject& root) {
    Ref<DebugButton> c = root.AddComponent<DebugButton>();
    c->Button = root.AddComponent<engine::Button>();
    c->Title = root.AddComponent<engine::Text>();
  });
  // The builder looks both templates up by path, so they are registered before the asset that uses
  // them.
  engine::Resources::Register<io::Quorbit::DebugManager::Initialization::DebugManagerScriptable>(
      "Tests/Debug", [](io::Quorbit::DebugManager::Initialization::DebugManagerScriptable& s) {
        s.DebugMenuTemplate = engine::Templates::Get<DebugMenuController>("Tests/DebugMenu");
        s.DebugControls = {engine::Templates::Get<DebugButton>("Tests/DebugButton")};
      });
}

TEST_F(CameraToolsTest, TheDebugButtonsSwitchTheCameraPresets) {
  // Must come before CameraDebugTests is added, so that the menu and button templates exist when
  // its buttons are made.
  RegisterDebugMenu();
  Ref<engine::GameObject> go = engine::GameObject::Create("Main Camera");
  go->AddComponent<engine::Camera>();
  Ref<QVTCameraController> camera = go->AddComponent<QVTCameraController>();
  camera->SharedSettings = settings;
  go->AddComponent<CameraDebugTests>();
  Step();

  // The values expected after one click. The numbered cameras replace the offset's x, the distance
  // and the height; the degree buttons write the same angle to the rotation and to the offset's y,
  // and leave the rest.
  struct Case {
    const char* button;
    float rotation;
    Vector3 offset;
    float distance;
    float height;
  };
  // Each starts from rotation 45, offset (1, 2, 3), distance 5, height 10.
  const std::vector<Case> cases = {
      {"Camera 1", 45.0f, {64.0f, 2.0f, 3.0f}, 6.0f, 11.0f},
      {"Camera 2", 45.0f, {78.0f, 2.0f, 3.0f}, 3.0f, 13.0f},
      {"Camera 3", 45.0f, {90.0f, 2.0f, 3.0f}, 0.0f, 13.0f},
      {"Camera 45 Degrees", -45.0f, {1.0f, -45.0f, 3.0f}, 5.0f, 10.0f},
      {"Camera 90 Degrees", -90.0f, {1.0f, -90.0f, 3.0f}, 5.0f, 10.0f},
  };
  for (const Case& k : cases) {
    // Restored for each row, because all the buttons write to the one settings asset and a row
    // would otherwise start from the previous row's result.
    settings->Rotation = 45.0f;
    settings->RotationOffset = Vector3(1.0f, 2.0f, 3.0f);
    settings->Distance = 5.0f;
    settings->Height = 10.0f;
    bool found = false;
    // Passing true includes inactive objects, as the menu template switches its root off.
    for (const Ref<io::Quorbit::DebugManager::UI::DebugButton>& b :
         engine::FindObjectsOfType<io::Quorbit::DebugManager::UI::DebugButton>(true)) {
      if (b->TitleString != k.button) continue;
      b->Button->onClick.Invoke();
      found = true;
    }
    // Stops here when no button has this title; the checks below would only compare the untouched
    // start values.
    ASSERT_TRUE(found) << k.button;
    EXPECT_FLOAT_EQ(settings->Rotation, k.rotation) << k.button;
    EXPECT_VEC_NEAR(settings->RotationOffset, k.offset, 1e-5f);
    EXPECT_FLOAT_EQ(settings->Distance, k.distance) << k.button;
    EXPECT_FLOAT_EQ(settings->Height, k.height) << k.button;
  }
}

}  // namespace
}  // namespace camera_test
