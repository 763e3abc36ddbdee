/*
 * Checks when the touch controls are visible, whose input they feed and how two layouts are
 * swapped. A layout takes a feeder through SetPlayerInput, listens to its sticks and buttons, and
 * turns their events into FEED calls, which the recording feeder writes down in order. Visibility
 * depends on the platform, the feeder and the match state together, so those tests set all three
 * before they look at the panel. The registered feeder is read through the layout class rather
 * than through one layout. The input tests raise the stick and button events directly and need
 * neither a phone nor a visible panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudTestKit.h"
#include "combat/hud/ControlSwitchButton.h"
#include "combat/hud/UIManager.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/hud/UIMobileControlsManagerHoldToShoot.h"
#include "combat/hud/UI_Joystick.h"
#include "combat/player/PlayerInputController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/support/ContextFixture.h"

namespace hud_test {
namespace {

// The three states in which the controls may show. The visibility test also uses it to work out
// whether the sticks should have been switched off.
bool IsFought(MatchState s) {
  return s == MatchState::RoundStarted || s == MatchState::RoundRunning || s == MatchState::RoundDraw;
}

// Records what the controls feed; it has no character.
class RecordingFeeder : public PlayerInputController {
  ENGINE_TYPE(RecordingFeeder, "Tests.RecordingFeeder", PlayerInputController)

 public:
  RecordingFeeder() = default;
  // The overrides record a name and do not call the base class, so no character is needed.
  void FEED_Dash() override { calls.emplace_back("Dash"); }
  void FEED_Aim() override { calls.emplace_back("Aim"); }
  void FEED_Fire() override { calls.emplace_back("Fire"); }
  void FEED_UtilityAim() override { calls.emplace_back("UtilityAim"); }
  void FEED_UtilityFire() override { calls.emplace_back("UtilityFire"); }
  void FEED_WeaponSwitch() override { calls.emplace_back("WeaponSwitch"); }
  std::vector<std::string> calls;
};

// A bot's feeder.
class BotFeeder : public InputControllerBase {
  // Derives from the common base and not from PlayerInputController; that difference in type is
  // what the layout has to notice.
  ENGINE_TYPE(BotFeeder, "Tests.BotFeeder", InputControllerBase)

 public:
  BotFeeder() = default;
};

class MobileControlsTest : public test_support::ContextFixture {
 protected:
  // Parents without keeping the world placement, so the child starts at its parent's origin.
  engine::Ref<engine::GameObject> Child(engine::GameObject& parent, const std::string& name) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->transform().SetParent(parent.transform(), false);
    return go;
  }

  // Works for any layout type with the same fields, which lets the hold-to-shoot layout share this
  // wiring. The name only tells objects apart.
  template<class Layout = UIMobileControlsManager>
  engine::Ref<Layout> MakeLayout(const std::string& name = "Controls") {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    // The layout must not be enabled before its panel, sticks and buttons are assigned, because
    // enabling it is what attaches its listeners.
    go->SetActive(false);
    engine::Ref<Layout> layout = go->AddComponent<Layout>();
    engine::Ref<engine::GameObject> panel = Child(*go, "Panel");
    // The panel starts hidden, so a test that finds it shown knows that the layout did it.
    panel->SetActive(false);
    layout->UI_MobileControlsPanel = panel;
    layout->MoveStick = Child(*panel, "Move")->AddComponent<UI_Joystick>();
    layout->LookStick = Child(*panel, "Look")->AddComponent<UI_Joystick>();
    layout->UtilityStick = Child(*panel, "Utility")->AddComponent<UI_Joystick>();
    layout->Dash = Child(*panel, "Dash")->AddComponent<engine::Button>();
    layout->WeaponSwitchButton = Child(*panel, "Switch")->AddComponent<engine::Button>();
    layout->DashFillbar = Child(*panel, "Fill")->AddComponent<engine::Image>();
    go->SetActive(true);
    return layout;
  }

  engine::Ref<RecordingFeeder> MakeFeeder() {
    return engine::GameObject::Create("Player")->AddComponent<RecordingFeeder>();
  }

  // Changes the fixture's own context. A test that opens a local context has to set the platform
  // there instead.
  void Phone() { ctx.Platform() = engine::PlatformFlags::FromName("android"); }
  // Reads the panel's own flag, so the result does not depend on whether its parents are active.
  static bool Shown(const engine::Ref<UIMobileControlsManager>& layout) {
    return layout->UI_MobileControlsPanel->activeSelf();
  }
};

TEST_F(MobileControlsTest, TheControlsShowOnlyOnAPhoneWithAFeederWhileARoundIsFought) {
  struct Case {
    bool phone;
    bool feeder;
    MatchState state;
    bool shown;
  };
  // The first two cases each lack one condition, the phone or the feeder, during a running round.
  // The rest have both and vary only the state.
  for (const Case& c : {Case{false, true, MatchState::RoundRunning, false},
                        Case{true, false, MatchState::RoundRunning, false},
                        Case{true, true, MatchState::RoundStarted, true},
                        Case{true, true, MatchState::RoundRunning, true},
                        Case{true, true, MatchState::RoundDraw, true},
                        Case{true, true, MatchState::PreRoundStart, false},
                        Case{true, true, MatchState::RoundEnded, false}}) {
    // A fresh context per case keeps the platform, the hub and the registered feeder of one case
    // out of the next.
    test_support::CurrentContext local;
    if (c.phone) local->Platform() = engine::PlatformFlags::FromName("android");
    engine::Ref<ShootRange> mode = MakeHub<ShootRange>();
    engine::Ref<UIMobileControlsManager> layout = MakeLayout();
    if (c.feeder) layout->SetPlayerInput(engine::Ref<InputControllerBase>(MakeFeeder()));
    mode->Manager()->SetState(c.state);
    EXPECT_EQ(Shown(layout), c.shown) << "phone " << c.phone << " feeder " << c.feeder << " state "
                                      << ToString(c.state);
    // The sticks are switched off only when a round is fought but the controls may not show.
    // Without a phone in RoundRunning both sides are false, so the stick is off; in PreRoundStart
    // the right side is true, so the stick keeps its active flag although the panel is hidden.
    EXPECT_EQ(layout->MoveStick->gameObject().activeSelf(), c.shown || !IsFought(c.state));
  }
}

TEST_F(MobileControlsTest, EndingTheRoundHidesThePanelButLeavesTheSticks) {
  Phone();
  engine::Ref<ShootRange> mode = MakeHub<ShootRange>();
  engine::Ref<UIMobileControlsManager> layout = MakeLayout();
  layout->SetPlayerInput(engine::Ref<InputControllerBase>(MakeFeeder()));
  mode->Manager()->SetState(MatchState::RoundRunning);
  // The panel has to be shown first, or the hidden panel below would prove nothing.
  mode->Manager()->SetState(MatchState::RoundEnded);
  EXPECT_FALSE(Shown(layout));
  // The stick's own flag stays on; it is out of sight only because its parent panel is inactive.
  EXPECT_TRUE(layout->LookStick->gameObject().activeSelf());
}

TEST_F(MobileControlsTest, ALayoutEnabledBeforeTheModeWaitsForIt) {
  Phone();
  engine::Ref<UIMobileControlsManager> layout = MakeLayout();
  layout->SetPlayerInput(engine::Ref<InputControllerBase>(MakeFeeder()));
  // One frame passes with the layout enabled and no hub present, so the layout has to cope with a
  // missing mode.
  Step();
  engine::Ref<ShootRange> mode = MakeHub<ShootRange>();
  // The hub's first state arrives before the layout hears the mode; the wait catches up.
  mode->Manager()->SetState(MatchState::RoundRunning);
  EXPECT_TRUE(Shown(layout));
  // No state changes after this line, so if the panel is shown again, the layout's own wait did it
  // and not a state event.
  layout->UI_MobileControlsPanel->SetActive(false);
  Step();
  Step();
  EXPECT_TRUE(Shown(layout));
}

TEST_F(MobileControlsTest, ABotsFeederIsIgnored) {
  engine::Ref<UIMobileControlsManager> layout = MakeLayout();
  engine::Ref<RecordingFeeder> human = MakeFeeder();
  int registered = 0;
  // Counts accepted feeders: the event must be raised for the human and stay silent for the bot
  // and for null.
  UIMobileControlsManager::OnPlayerRegistered->Subscribe([&](engine::Ref<PlayerInputController>) { ++registered; });
  layout->SetPlayerInput(engine::Ref<InputControllerBase>(human));
  layout->SetPlayerInput(engine::Ref<InputControllerBase>(
      engine::GameObject::Create("Bot")->AddComponent<BotFeeder>()));
  // Null neither raises the event nor clears the registered feeder, as the two checks below show.
  layout->SetPlayerInput(nullptr);
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(UIMobileControlsManager::InputController(), engine::Ref<PlayerInputController>(human));
  // A feeder whose character is gone reads as none.
  engine::DestroyImmediate(&human->gameObject());
  EXPECT_FALSE(UIMobileControlsManager::InputController());
}

TEST_F(MobileControlsTest, SticksAndButtonsFeedTheRegisteredCharacter) {
  MakeHub<ShootRange>();
  engine::Ref<UIMobileControlsManager> layout = MakeLayout();
  engine::Ref<RecordingFeeder> feeder = MakeFeeder();
  layout->SetPlayerInput(engine::Ref<InputControllerBase>(feeder));
  // A press on the look stick aims and its release fires; the utility stick works the same way
  // with its own pair of calls.
  layout->LookStick->OnSelectionStateChanged.Invoke(true);
  layout->LookStick->OnSelectionStateChanged.Invoke(false);
  layout->UtilityStick->OnSelectionStateChanged.Invoke(true);
  layout->UtilityStick->OnSelectionStateChanged.Invoke(false);
  // The move stick's press adds nothing to the expected list.
  layout->MoveStick->OnSelectionStateChanged.Invoke(true);
  layout->Dash->onClick.Invoke();
  layout->WeaponSwitchButton->onClick.Invoke();
  EXPECT_EQ(feeder->calls,
            (std::vector<std::string>{"Aim", "Fire", "UtilityAim", "UtilityFire", "Dash", "WeaponSwitch"}));

  // Disabled, the layout takes its listeners off.
  feeder->calls.clear();
  layout->SetEnabled(false);
  layout->LookStick->OnSelectionStateChanged.Invoke(true);
  layout->Dash->onClick.Invoke();
  EXPECT_TRUE(feeder->calls.empty());
}

TEST_F(MobileControlsTest, HoldToShootFiresOnPressAndReleaseAndThrowsTheUtilityAtOnce) {
  MakeHub<ShootRange>();
  engine::Ref<UIMobileControlsManagerHoldToShoot> layout = MakeLayout<UIMobileControlsManagerHoldToShoot>();
  engine::Ref<RecordingFeeder> feeder = MakeFeeder();
  layout->SetPlayerInput(engine::Ref<InputControllerBase>(feeder));
  // In the normal layout this press gives only Aim. Here the look stick gives Aim, Fire and Fire
  // over one press and release, and the holding flag is true in between.
  layout->LookStick->OnSelectionStateChanged.Invoke(true);
  EXPECT_TRUE(*layout->m_IsHoldingFire);
  layout->LookStick->OnSelectionStateChanged.Invoke(false);
  EXPECT_FALSE(*layout->m_IsHoldingFire);
  layout->UtilityStick->OnSelectionStateChanged.Invoke(true);
  layout->UtilityStick->OnSelectionStateChanged.Invoke(false);
  // The utility stick still gives one aim and one fire, in that order, so the second Fire of the
  // look stick is the only extra call.
  EXPECT_EQ(feeder->calls, (std::vector<std::string>{"Aim", "Fire", "Fire", "UtilityAim", "UtilityFire"}));
}

TEST_F(MobileControlsTest, TheLayoutSwitchAlternatesAndTellsTheHud) {
  engine::Ref<engine::GameObject> hudObject = engine::GameObject::Create("HUD");
  // The HUD is made before the button, which is never handed a reference to it and has to find it
  // by itself.
  hudObject->SetActive(false);
  engine::Ref<Tarnvale::Gameplay::UIManager> hud = hudObject->AddComponent<Tarnvale::Gameplay::UIManager>();
  hudObject->SetActive(true);
  std::vector<engine::Ref<UIMobileControlsManager>> told;
  // Subscribed before the layouts exist, so the final list also shows that creating them tells the
  // HUD nothing.
  hud->OnMobileControlsManagerChanged.Subscribe([&](engine::Ref<UIMobileControlsManager> c) { told.push_back(c); });
  // Both layouts start active. The first press therefore has to hide A as well as keep B shown.
  engine::Ref<UIMobileControlsManager> a = MakeLayout("A");
  engine::Ref<UIMobileControlsManager> b = MakeLayout<UIMobileControlsManagerHoldToShoot>("B");
  engine::Ref<ControlSwitchButton> button = engine::GameObject::Create("Switch")->AddComponent<ControlSwitchButton>();
  button->MobileControlsManagerA = a;
  button->MobileControlsManagerB = b;

  // The index goes to 1 and selects B; the second press wraps it to 0 and selects A again.
  button->BUTTON_Switch();
  EXPECT_EQ(*button->m_Index, 1);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_TRUE(b->gameObject().activeSelf());
  button->BUTTON_Switch();
  EXPECT_EQ(*button->m_Index, 0);
  EXPECT_TRUE(a->gameObject().activeSelf());
  EXPECT_FALSE(b->gameObject().activeSelf());
  // One entry per press, each naming the layout that was just switched on.
  EXPECT_EQ(told, (std::vector<engine::Ref<UIMobileControlsManager>>{b, a}));
  EXPECT_EQ(hud->MobileControlsManager, a);
}

}  // namespace
}  // namespace hud_test
