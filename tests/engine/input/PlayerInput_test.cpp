/*
 * Checks that a PlayerInput component filled with the default player actions passes device changes
 * on to subscribers while it is enabled and stays silent once it is switched off.
 */
#include "engine/input/PlayerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerActions.h"
#include "tests/support/ContextFixture.h"

namespace {

using engine::InputAction;
using engine::PlayerActions;

class PlayerInputTest : public test_support::ContextFixture {
 protected:
  engine::InputSystem& input = engine::InputSystem::Current();
};

TEST_F(PlayerInputTest, DefaultActionsReachCallbacksOnlyWhileTheComponentIsOn) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Player");
  engine::Ref<engine::PlayerInput> pi = go->AddComponent<engine::PlayerInput>();
  for (InputAction& a : PlayerActions::Create()) pi->AddAction(a);
  ASSERT_NE(pi->FindAction(PlayerActions::UtilityUp), nullptr);
  EXPECT_EQ(pi->FindAction("Nope"), nullptr);

  std::vector<std::string> fed;
  auto feed = [&](std::string_view name) {
    // The callback refers to the test's own list and keeps a view of the name, so both the list
    // and the name's characters must outlive the subscription.
    pi->action(name).performed.Subscribe([&fed, name](const InputAction::CallbackContext& c) {
      if (c.performed() && c.action().WasPerformedThisFrame()) fed.emplace_back(name);
    });
  };
  for (std::string_view n : {PlayerActions::Dash, PlayerActions::FireDown, PlayerActions::FireUp,
                             PlayerActions::SwitchWeapon, PlayerActions::Move}) {
    feed(n);
  }

  input.mouse().Press(engine::MouseButton::Left);
  input.keyboard().Press(engine::Key::Space);
  Step();
  input.mouse().Release(engine::MouseButton::Left);
  input.gamepad().SetStick(engine::GamepadStick::Left, {0, 1});
  Step();
  // The first step yields FireDown and Dash in the order the devices were pressed, the second
  // FireUp from the release and Move from the stick. SwitchWeapon is watched too but gets no
  // input.
  EXPECT_EQ(fed, (std::vector<std::string>{"FireDown", "Dash", "FireUp", "Move"}));

  // Switched off (a character run by another device): nothing arrives.
  fed.clear();
  pi->SetEnabled(false);
  input.keyboard().Press(engine::Key::Q);
  // The stick goes from (0,1) to (1,0), a change that would perform Move if the component were
  // still on.
  input.gamepad().SetStick(engine::GamepadStick::Left, {1, 0});
  Step();
  EXPECT_TRUE(fed.empty());
  EXPECT_FALSE(pi->action(PlayerActions::Move).enabled());
}

}  // namespace
