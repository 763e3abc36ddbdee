#include "engine/input/InputAction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/core/testing/QuietOptions.h"
#include "engine/input/InputSystem.h"

namespace {

using engine::ButtonTrigger;
using engine::InputAction;
using engine::InputActionPhase;
using engine::InputActionType;
using engine::InputBinding;
using engine::Key;
using engine::Vector2;

class InputActionTest : public ::testing::Test {
 protected:
  engine::Context ctx{engine::testing::QuietOptions()};
  engine::Context::Scope scope{ctx};
  engine::InputSystem& input = engine::InputSystem::Current();
  std::vector<std::string> log;

  void Frame() { ctx.Frame(0.02f); }

  // Records "<phase>:<x>,<y>:<performed this frame>" for every callback.
  void Record(InputAction& a) {
    auto rec = [this](const char* tag) {
      return [this, tag](const InputAction::CallbackContext& c) {
        const Vector2 v = c.ReadValue<Vector2>();
        log.push_back(std::string(tag) + ":" + Num(v.x) + "," + Num(v.y) +
                      (c.action().WasPerformedThisFrame() ? ":now" : ""));
      };
    };
    a.started.Subscribe(rec("started"));
    a.performed.Subscribe(rec("performed"));
    a.canceled.Subscribe(rec("canceled"));
  }
  static std::string Num(float f) {
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
};

TEST_F(InputActionTest, ButtonPhasesFollowPressAndReleaseByTrigger) {
  InputAction fireDown("FireDown", InputActionType::Button, ButtonTrigger::Press);
  InputAction fireUp("FireUp", InputActionType::Button, ButtonTrigger::Release);
  for (InputAction* a : {&fireDown, &fireUp}) {
    a->AddBinding(InputBinding::OfKey(Key::Space));
    a->AddBinding(InputBinding::OfMouseButton(engine::MouseButton::Left));
  }
  std::vector<std::string> down, up;
  Record(fireDown);
  fireDown.Enable();
  fireUp.Enable();
  fireUp.started.Subscribe([&](const InputAction::CallbackContext& c) { up.push_back(c.started() ? "s" : "?"); });
  fireUp.performed.Subscribe([&](const InputAction::CallbackContext& c) {
    up.push_back(c.performed() && c.action().WasPerformedThisFrame() ? "p" : "?");
  });
  fireUp.canceled.Subscribe([&](const InputAction::CallbackContext&) { up.push_back("c"); });

  input.keyboard().Press(Key::Space);
  EXPECT_TRUE(log.empty()) << "device changes wait for the input phase";
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"started:1,0", "performed:1,0:now"}));
  EXPECT_EQ(up, (std::vector<std::string>{"s"}));
  EXPECT_EQ(fireDown.phase(), InputActionPhase::Performed);
  EXPECT_TRUE(fireDown.IsPressed());

  // A second source while the first is held changes nothing; the action follows the strongest.
  log.clear();
  input.mouse().Press(engine::MouseButton::Left);
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(fireDown.WasPerformedThisFrame()) << "performed a frame ago";

  input.keyboard().Release(Key::Space);
  input.mouse().Release(engine::MouseButton::Left);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"canceled:0,0"}));
  EXPECT_EQ(up, (std::vector<std::string>{"s", "p"}));
  EXPECT_EQ(fireDown.phase(), InputActionPhase::Waiting);
  EXPECT_TRUE(fireDown.WasReleasedThisFrame());

  // Press and release between two frames still give every phase, in order.
  log.clear();
  up.clear();
  input.keyboard().Press(Key::Space);
  input.keyboard().Release(Key::Space);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"started:1,0", "performed:1,0:now", "canceled:0,0:now"}));
  EXPECT_EQ(up, (std::vector<std::string>{"s", "p"}));
}

TEST_F(InputActionTest, ValueActionStartsPerformsOnChangeAndCancelsAtZero) {
  InputAction move("Move", InputActionType::Value);
  move.AddBinding(InputBinding::OfKeys2D(Key::W, Key::S, Key::A, Key::D));
  move.AddBinding(InputBinding::OfGamepadStick(engine::GamepadStick::Left));
  Record(move);
  move.Enable();

  input.keyboard().Press(Key::W);
  Frame();
  input.keyboard().Press(Key::D);  // diagonal: normalized
  Frame();
  Frame();  // no change, no callback
  input.gamepad().SetStick(engine::GamepadStick::Left, {0.25f, 0.0f});  // weaker than the keys: ignored
  Frame();
  input.keyboard().Release(Key::W);
  input.keyboard().Release(Key::D);
  Frame();  // the stick is all that is left
  input.gamepad().SetStick(engine::GamepadStick::Left, {0.0f, 0.0f});
  Frame();

  // Releasing W first leaves D alone for one step, then the stick.
  EXPECT_EQ(log, (std::vector<std::string>{"started:0,1", "performed:0,1:now", "performed:0.707107,0.707107:now",
                                           "performed:1,0:now", "performed:0.25,0:now", "canceled:0,0"}));
  EXPECT_EQ(move.ReadValue<Vector2>(), Vector2::zero());
}

TEST_F(InputActionTest, PassThroughPerformsOnEveryChangeOfTheLastChangedSource) {
  InputAction look("LookPointer", InputActionType::PassThrough);
  look.AddBinding(InputBinding::OfMousePosition());
  look.AddBinding(InputBinding::OfTouchPosition(0));
  Record(look);
  look.Enable();

  input.mouse().MoveTo({10, 20});
  Frame();
  Frame();
  input.touchscreen().Begin(3, {300, 400});
  Frame();
  input.touchscreen().End(3);  // an absent touch reports nothing
  Frame();
  input.mouse().MoveTo({11, 20});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"performed:10,20:now", "performed:300,400:now", "performed:11,20:now"}));
}

TEST_F(InputActionTest, DisablingCancelsAndSilencesAndAHeldButtonMustBeReleasedFirst) {
  InputAction dash("Dash", InputActionType::Button);
  dash.AddBinding(InputBinding::OfGamepadButton(engine::GamepadButton::South));
  Record(dash);
  dash.Enable();
  input.gamepad().Press(engine::GamepadButton::South);
  Frame();
  dash.Disable();
  EXPECT_EQ(log.back(), "canceled:0,0:now") << "still the frame it was performed in";
  EXPECT_EQ(dash.phase(), InputActionPhase::Disabled);

  log.clear();
  input.gamepad().Release(engine::GamepadButton::South);
  input.gamepad().Press(engine::GamepadButton::South);
  Frame();
  EXPECT_TRUE(log.empty());

  // Enabled while held: no press until it has been let go.
  dash.Enable();
  Frame();
  EXPECT_TRUE(log.empty());
  input.gamepad().Release(engine::GamepadButton::South);
  Frame();
  input.gamepad().Press(engine::GamepadButton::South);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"started:1,0", "performed:1,0:now"}));
}

TEST_F(InputActionTest, ThrowingCallbackIsLoggedAndOtherActionsStillRun) {
  engine::testing::LogCapture capture;
  InputAction a("A", InputActionType::Button), b("B", InputActionType::Button);
  a.AddBinding(InputBinding::OfKey(Key::E));
  b.AddBinding(InputBinding::OfKey(Key::E));
  a.performed.Subscribe([](const InputAction::CallbackContext&) { throw std::runtime_error("boom"); });
  int bPerformed = 0;
  b.performed.Subscribe([&](const InputAction::CallbackContext&) { ++bPerformed; });
  a.Enable();
  b.Enable();
  input.keyboard().Press(Key::E);
  Frame();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "boom"));
  EXPECT_EQ(bPerformed, 1);
}

TEST_F(InputActionTest, CopiesKeepBindingsButNotSubscribersOrEnabledState) {
  InputAction a("Cancel", InputActionType::Button);
  a.AddBinding(InputBinding::OfKey(Key::Escape));
  int calls = 0;
  a.performed.Subscribe([&](const InputAction::CallbackContext&) { ++calls; });
  a.Enable();
  InputAction copy(a);
  EXPECT_FALSE(copy.enabled());
  EXPECT_EQ(copy.bindings().size(), 1u);
  copy.Enable();
  int copyCalls = 0;
  copy.performed.Subscribe([&](const InputAction::CallbackContext&) { ++copyCalls; });
  input.keyboard().Press(Key::Escape);
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(copyCalls, 1);
}

TEST(InputActionContexts, EachContextHasItsOwnDevicesAndScreen) {
  engine::Context a(engine::testing::QuietOptions()), b(engine::testing::QuietOptions());
  InputAction actionA("Dash", InputActionType::Button);
  {
    engine::Context::Scope s(a);
    actionA.AddBinding(InputBinding::OfKey(Key::Space));
    actionA.Enable();
    engine::InputSystem::Current().keyboard().Press(Key::Space);
    engine::InputSystem::Current().screenWidth = 800;
  }
  {
    engine::Context::Scope s(b);
    b.Frame(0.02f);
    EXPECT_FALSE(engine::InputSystem::Current().keyboard().IsHeld(Key::Space));
    EXPECT_EQ(engine::InputSystem::Current().screenWidth, 1920);
  }
  {
    engine::Context::Scope s(a);
    a.Frame(0.02f);
    EXPECT_TRUE(actionA.IsPressed());
  }
}

}  // namespace
