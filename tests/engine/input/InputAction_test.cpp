/*
 * Checks when input actions fire their started, performed and canceled callbacks for the button,
 * value and pass-through types. A test binds an action to device controls, enables it, changes the
 * devices and calls Step, which is when the callbacks arrive. The fixture's log records them in
 * order, so the comparisons pin down both the sequence and the values. Further tests cover
 * disabling while held, throwing callbacks, copying, and the separation between contexts.
 */
#include "engine/input/InputAction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/input/InputSystem.h"
#include "tests/support/ContextFixture.h"

namespace {

using engine::ButtonTrigger;
using engine::InputAction;
using engine::InputActionPhase;
using engine::InputActionType;
using engine::InputBinding;
using engine::Key;
using engine::Vector2;

class InputActionTest : public test_support::ContextFixture {
 protected:
  engine::InputSystem& input = engine::InputSystem::Current();
  std::vector<std::string> log;


  // Records "<phase>:<x>,<y>:<performed this frame>" for every callback.
  void Record(InputAction& a) {
    // The callbacks capture the fixture and the bare tag pointer; the tags passed below are string
    // literals, so the pointer stays valid for as long as the subscriptions last. A button reads
    // as a Vector2 with its value in x, so a press logs as 1,0.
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
    // to_string gives six decimals, so 0.25 starts as 0.250000 and is cut to 0.25, while 1 becomes
    // "1." and then "1". The decimal point stops the stripping, which keeps the zeros of a whole
    // number such as 10.
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
};

TEST_F(InputActionTest, ButtonPhasesFollowPressAndReleaseByTrigger) {
  InputAction fireDown("FireDown", InputActionType::Button, ButtonTrigger::Press);
  InputAction fireUp("FireUp", InputActionType::Button, ButtonTrigger::Release);
  // Both actions share the same two sources, so any difference in their callbacks comes from the
  // trigger alone.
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
  // With the Release trigger, letting go performs the action instead of canceling it. This
  // subscription is there to show that: no "c" turns up in the lists below.
  fireUp.canceled.Subscribe([&](const InputAction::CallbackContext&) { up.push_back("c"); });

  input.keyboard().Press(Key::Space);
  EXPECT_TRUE(log.empty()) << "device changes wait for the input phase";
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"started:1,0", "performed:1,0:now"}));
  EXPECT_EQ(up, (std::vector<std::string>{"s"}));
  EXPECT_EQ(fireDown.phase(), InputActionPhase::Performed);
  EXPECT_TRUE(fireDown.IsPressed());

  // A second source while the first is held changes nothing; the action follows the strongest.
  log.clear();
  input.mouse().Press(engine::MouseButton::Left);
  Step();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(fireDown.WasPerformedThisFrame()) << "performed a frame ago";

  input.keyboard().Release(Key::Space);
  input.mouse().Release(engine::MouseButton::Left);
  Step();
  // Two sources were let go in the same frame, yet there is one cancel, since the action ends when
  // the last of them is released. The entry lacks ":now" because the perform happened two steps
  // earlier.
  EXPECT_EQ(log, (std::vector<std::string>{"canceled:0,0"}));
  EXPECT_EQ(up, (std::vector<std::string>{"s", "p"}));
  EXPECT_EQ(fireDown.phase(), InputActionPhase::Waiting);
  EXPECT_TRUE(fireDown.WasReleasedThisFrame());

  // Press and release between two frames still give every phase, in order.
  log.clear();
  up.clear();
  input.keyboard().Press(Key::Space);
  input.keyboard().Release(Key::Space);
  Step();
  // Perform and cancel fall in the same frame here, so the canceled entry also carries ":now".
  EXPECT_EQ(log, (std::vector<std::string>{"started:1,0", "performed:1,0:now", "canceled:0,0:now"}));
  EXPECT_EQ(up, (std::vector<std::string>{"s", "p"}));
}

TEST_F(InputActionTest, ValueActionStartsPerformsOnChangeAndCancelsAtZero) {
  InputAction move("Move", InputActionType::Value);
  move.AddBinding(InputBinding::OfKeys2D(Key::W, Key::S, Key::A, Key::D));
  move.AddBinding(InputBinding::OfGamepadStick(engine::GamepadStick::Left));
  Record(move);
  move.Enable();

  // The first non-zero value fires both started and performed; later changes fire performed alone,
  // until the value returns to zero.
  input.keyboard().Press(Key::W);
  Step();
  input.keyboard().Press(Key::D);  // diagonal: normalized
  Step();
  Step();  // no change, no callback
  // The keys give a value of length 1 and the stick one of 0.25. The stronger source wins, so the
  // stick's change stays hidden until the keys are released.
  input.gamepad().SetStick(engine::GamepadStick::Left, {0.25f, 0.0f});  // weaker than the keys: ignored
  Step();
  // Both releases are handled one after the other within the same step, so the log shows the value
  // in between, 1,0, before the stick's 0.25,0. Swapping these two lines would change the expected
  // log.
  input.keyboard().Release(Key::W);
  input.keyboard().Release(Key::D);
  Step();  // the stick is all that is left
  input.gamepad().SetStick(engine::GamepadStick::Left, {0.0f, 0.0f});
  Step();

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
  Step();
  Step();
  // The binding names touch 0, the first in the list, and still matches although the finger id is
  // 3.
  input.touchscreen().Begin(3, {300, 400});
  Step();
  input.touchscreen().End(3);  // an absent touch reports nothing
  Step();
  input.mouse().MoveTo({11, 20});
  Step();
  // Pass-through actions have no started or canceled entries here, and the mouse takes over again
  // simply by being the source that changed last, with no comparison of strength.
  EXPECT_EQ(log, (std::vector<std::string>{"performed:10,20:now", "performed:300,400:now", "performed:11,20:now"}));
}

TEST_F(InputActionTest, DisablingCancelsAndSilencesAndAHeldButtonMustBeReleasedFirst) {
  InputAction dash("Dash", InputActionType::Button);
  dash.AddBinding(InputBinding::OfGamepadButton(engine::GamepadButton::South));
  Record(dash);
  dash.Enable();
  input.gamepad().Press(engine::GamepadButton::South);
  Step();
  // Disable sends the cancel immediately, without waiting for a Step, so the log can be checked on
  // the next line.
  dash.Disable();
  EXPECT_EQ(log.back(), "canceled:0,0:now") << "still the frame it was performed in";
  EXPECT_EQ(dash.phase(), InputActionPhase::Disabled);

  log.clear();
  // The release and new press go unreported while the action is disabled, but the device still
  // tracks them and leaves the button held, which sets up the case below.
  input.gamepad().Release(engine::GamepadButton::South);
  input.gamepad().Press(engine::GamepadButton::South);
  Step();
  EXPECT_TRUE(log.empty());

  // Enabled while held: no press until it has been let go.
  dash.Enable();
  Step();
  EXPECT_TRUE(log.empty());
  input.gamepad().Release(engine::GamepadButton::South);
  Step();
  input.gamepad().Press(engine::GamepadButton::South);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"started:1,0", "performed:1,0:now"}));
}

TEST_F(InputActionTest, ThrowingCallbackIsLoggedAndOtherActionsStillRun) {
  engine::testing::LogCapture capture;
  InputAction a("A", InputActionType::Button), b("B", InputActionType::Button);
  a.AddBinding(InputBinding::OfKey(Key::E));
  b.AddBinding(InputBinding::OfKey(Key::E));
  // The exception must not escape from the step: it ends up in the log as an error carrying its
  // text, and the other action bound to the same key, enabled after this one, still performs.
  a.performed.Subscribe([](const InputAction::CallbackContext&) { throw std::runtime_error("boom"); });
  int bPerformed = 0;
  b.performed.Subscribe([&](const InputAction::CallbackContext&) { ++bPerformed; });
  a.Enable();
  b.Enable();
  input.keyboard().Press(Key::E);
  Step();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "boom"));
  EXPECT_EQ(bPerformed, 1);
}

TEST_F(InputActionTest, CopiesKeepBindingsButNotSubscribersOrEnabledState) {
  InputAction a("Cancel", InputActionType::Button);
  a.AddBinding(InputBinding::OfKey(Key::Escape));
  int calls = 0;
  a.performed.Subscribe([&](const InputAction::CallbackContext&) { ++calls; });
  a.Enable();
  // The original is enabled and has a subscriber at this point, so the copy would show it if
  // either were carried over. One press then counts once on each side, which proves the
  // subscriptions are separate.
  InputAction copy(a);
  EXPECT_FALSE(copy.enabled());
  EXPECT_EQ(copy.bindings().size(), 1u);
  copy.Enable();
  int copyCalls = 0;
  copy.performed.Subscribe([&](const InputAction::CallbackContext&) { ++copyCalls; });
  input.keyboard().Press(Key::Escape);
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(copyCalls, 1);
}

TEST(InputActionContexts, EachContextHasItsOwnDevicesAndScreen) {
  // Declared before the action, so the contexts are destroyed after it.
  test_support::Lockstep clients(2);
  InputAction actionA("Dash", InputActionType::Button);
  {
    // The scope decides which context Current() returns, so the binding, the key press and the
    // width all belong to the first client. It is closed before the clients step together.
    engine::Context::Scope s(clients[0]);
    actionA.AddBinding(InputBinding::OfKey(Key::Space));
    actionA.Enable();
    engine::InputSystem::Current().keyboard().Press(Key::Space);
    engine::InputSystem::Current().screenWidth = 800;
  }
  clients.Step();
  {
    engine::Context::Scope s(clients[1]);
    EXPECT_FALSE(engine::InputSystem::Current().keyboard().IsHeld(Key::Space));
    EXPECT_EQ(engine::InputSystem::Current().screenWidth, 1920);
  }
  // Back in the first client, the action sees its own key as held although the second client's
  // keyboard reported it up.
  engine::Context::Scope s(clients[0]);
  EXPECT_TRUE(actionA.IsPressed());
}

}  // namespace
