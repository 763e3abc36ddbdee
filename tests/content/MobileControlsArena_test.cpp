/*
 * Plays the arena's HUD against live characters: injected touches go through the event system to
 * the on-screen sticks, from there to the character's input controller, and the results are read
 * from the character, its weapon and the HUD. The match state and the platform decide whether the
 * controls are shown. Other tests feed input directly or deal damage, to follow the ammo counter,
 * the reload and shot fills, the name badges and the kill feedback.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/camera/QVTCameraController.h"
#include "combat/hud/KilledPlayerFeedback.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/hud/UI_AmmoCount.h"
#include "combat/hud/UI_FloatingPlayerNameBadge.h"
#include "combat/hud/UI_Joystick.h"
#include "combat/hud/UI_ReloadIndicator.h"
#include "combat/hud/UI_ShootIntervalIndicator.h"
#include "combat/hud/UIMobileControlsManagerHoldToShoot.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerInputController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "content/hud/HudBuilders.h"
#include "engine/core/Platform.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/content/ArenaMatchFixture.h"

namespace content_test {
namespace {

using engine::Vector2;
using engine::Vector3;

// Spells a vector out for the failure messages.
std::string Str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The arena's HUD steering the local character, as a match mode hands it over: the follow camera and the
// registration with the on-screen controls.
class MobileControlsArenaTest : public ArenaMatchFixture {
 protected:
  // Hides the base version, adding the link between the character's input and the HUD's controls.
  // It also fills `controls`, so a test that spawns its characters another way must not use that
  // field.
  engine::Ref<PlayerController> SpawnLocal(const Vector3& at) {
    engine::Ref<PlayerController> player = ArenaMatchFixture::SpawnLocal(at, Vector3::forward());
    engine::Ref<PlayerInputController> input = player->GetComponent<PlayerInputController>();
    controls = engine::FindObjectOfType<UIMobileControlsManager>();
    controls->SetPlayerInput(engine::Ref<InputControllerBase>(input));
    return player;
  }

  // A finger pressed at `from`, slid to `to` in steps, held there.
  static void Press(int finger, Vector2 from, Vector2 to) {
    engine::EventSystem& events = engine::EventSystem::current();
    events.InjectPointerDown(from, finger);
    // Four equal moves, so the stick sees a drag and not one jump: a slide of 200 units passes 50,
    // 100, 150 and 200. The finger stays down until `Lift` is called with the same id. With `from`
    // equal to `to` this is a touch without any drag.
    for (int i = 1; i <= 4; ++i) events.InjectPointerMove(from + (to - from) * (static_cast<float>(i) / 4.0f), finger);
  }
  static void Lift(int finger, Vector2 at) { engine::EventSystem::current().InjectPointerUp(at, finger); }

  // Empty until `SpawnLocal` has run.
  engine::Ref<UIMobileControlsManager> controls;
};

// Taken from the HUD builder's own constants, so the touches follow the sticks if the layout
// moves.
const Vector2 kMoveStick{content::hud::kMoveStickX, content::hud::kMoveStickY};
const Vector2 kLookStick{content::hud::kLookStickX, content::hud::kLookStickY};

TEST_F(MobileControlsArenaTest, OnAPhoneTheSticksMoveAndFireTheLocalCharacterWhileTheCameraFollows) {
  // Set before the character spawns and the round starts; on the default platform the panel stays
  // hidden, as the desktop test shows.
  ctx.Platform() = engine::PlatformFlags::FromName("android");
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  engine::Ref<QVTCameraController> camera = QVTCameraController::Instance();
  ASSERT_TRUE(camera);
  // Even on a phone the controls wait for the round.
  EXPECT_FALSE(controls->UI_MobileControlsPanel->activeSelf());
  StartRound();
  ASSERT_TRUE(controls->UI_MobileControlsPanel->activeSelf());
  // A weapon fires only once its shot interval has passed since the clock's start.
  Seconds(1.5f);
  // Both starting points are taken after the wait, so movement during the start of the round does
  // not count.
  const Vector3 start = player->transform().position();
  const Vector3 cameraStart = camera->transform().position();

  // Thumb up on the move stick: away from the camera.
  Press(1, kMoveStick, kMoveStick + Vector2(0.0f, 2.0f * content::hud::kStickRadius));
  // The thumb is held two radii out, past the stick's rim, for the whole of this time.
  Seconds(1.5f);
  Lift(1, kMoveStick + Vector2(0.0f, 2.0f * content::hud::kStickRadius));
  // The last drag of a released stick keeps its direction; stop the character by a centred touch.
  Press(1, kMoveStick, kMoveStick);
  Lift(1, kMoveStick);
  // Lets the character stop and the camera catch up before the distances are measured.
  Seconds(1.0f);
  const Vector3 moved = player->transform().position() - start;
  const Vector3 cameraForward = camera->transform().forward();
  EXPECT_GT(moved.magnitude(), 3.0f) << Str(moved);
  // Height is dropped from the camera's forward, so only the heading on the ground is compared. A
  // dot product of 0.9 between unit vectors allows about 26 degrees.
  EXPECT_GT(Vector3::Dot(moved.normalized(), Vector3(cameraForward.x, 0.0f, cameraForward.z).normalized()), 0.9f)
      << Str(moved);
  // The camera has come along.
  const Vector3 cameraMoved = camera->transform().position() - cameraStart;
  // Projects the camera's shift onto the walking direction: for a walk of 5 m it must have come
  // more than 4 m the same way.
  EXPECT_GT(Vector3::Dot(cameraMoved, moved.normalized()), 0.8f * moved.magnitude()) << Str(cameraMoved);

  // Aim right with the look stick, then lift to fire.
  engine::Ref<WeaponController> weapon = ActiveWeapon(player);
  ASSERT_TRUE(weapon);
  // Read before the finger goes down, so a shot fired while still aiming would show in the count
  // below.
  const int ammo = weapon->CurrentAmmo();
  Press(2, kLookStick, kLookStick + Vector2(content::hud::kStickRadius, 0.0f));
  Seconds(0.5f);
  const Vector3 cameraRight = camera->transform().right();
  // Dragging the stick right must turn the character to the camera's right, not to the world's,
  // hence the flattened camera axis.
  EXPECT_GT(Vector3::Dot(player->transform().forward(), Vector3(cameraRight.x, 0.0f, cameraRight.z).normalized()),
            0.9f)
      << Str(player->transform().forward());
  Lift(2, kLookStick + Vector2(content::hud::kStickRadius, 0.0f));
  Seconds(0.5f);
  // Exactly one round is gone: aiming costs nothing and the release fires once.
  EXPECT_EQ(weapon->CurrentAmmo(), ammo - 1);
  // The HUD counter follows the local weapon.
  engine::Ref<UI_AmmoCount> counter = engine::FindObjectOfType<UI_AmmoCount>();
  ASSERT_TRUE(counter);
  // The counter must agree with the weapon's ammunition after the shot, so it is compared with the
  // same number.
  EXPECT_EQ((*counter->m_AmmoCountLabel)->text, std::to_string(ammo - 1));

  // The dash button, by touch.
  const float cooldownBefore = player->GetDashCooldown();
  // Down and up at the same point, a plain tap on the dash button.
  Press(3, Vector2(960.0f, 108.0f), Vector2(960.0f, 108.0f));
  Lift(3, Vector2(960.0f, 108.0f));
  Seconds(0.1f);
  // Compared with the value from before the tap, so the rise is due to this dash.
  EXPECT_GT(player->GetDashCooldown(), cooldownBefore);
  EXPECT_GT(controls->DashFillbar->fillAmount(), 0.0f);

  // Out of the round the controls go.
  hub->SetState(MatchState::RoundEnded);
  EXPECT_FALSE(controls->UI_MobileControlsPanel->activeSelf());
}

// The platform is left as the fixture sets it. The drag is like the one that walks the character
// over 3 m on a phone; here 5 cm is the most it may shift.
TEST_F(MobileControlsArenaTest, OnADesktopTheControlsStayHiddenAndTouchesDoNothing) {
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  StartRound();
  EXPECT_FALSE(controls->UI_MobileControlsPanel->activeSelf());
  const Vector3 start = player->transform().position();
  Press(1, kMoveStick, kMoveStick + Vector2(0.0f, 200.0f));
  Seconds(1.0f);
  EXPECT_LT((player->transform().position() - start).magnitude(), 0.05f);
}

TEST_F(MobileControlsArenaTest, NameBadgesShowTeamMatesInTheirColourAndHideAtDeath) {
  // One character on team 1 and one on team 2; the badges treat team 1 as the viewer's side.
  engine::Ref<PlayerController> mate = Spawn(1, Vector3(-4.0f, 0.0f, -4.0f), Vector3::forward());
  engine::Ref<PlayerController> enemy = Spawn(2, Vector3(4.0f, 0.0f, 4.0f), Vector3::back());
  mate->PlayerSharedData()->Name("Mate");
  enemy->PlayerSharedData()->Name("Foe");
  StartRound();
  // Passing `true` includes inactive children, which matters for the enemy's badge, hidden by now.
  engine::Ref<UI_FloatingPlayerNameBadge> mateBadge = mate->GetComponentInChildren<UI_FloatingPlayerNameBadge>(true);
  engine::Ref<UI_FloatingPlayerNameBadge> enemyBadge =
      enemy->GetComponentInChildren<UI_FloatingPlayerNameBadge>(true);
  ASSERT_TRUE(mateBadge);
  ASSERT_TRUE(enemyBadge);
  EXPECT_TRUE(mateBadge->gameObject().activeSelf());
  EXPECT_EQ((*mateBadge->m_Text)->text, "Mate");
  EXPECT_EQ((*mateBadge->m_Text)->color, engine::Color(0.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_FALSE(enemyBadge->gameObject().activeSelf());
  // The hidden badge still gets its team colour, so it is checked although nobody sees it.
  EXPECT_EQ((*enemyBadge->m_Text)->color, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));

  // The kill below identifies the victim by ViewID, so the hub is told about the player first.
  hub->AddPlayer(mate->PlayerSharedData());
  // The killer's ID is -1, for nobody known, and the damage is far more than the character's
  // health.
  Health(mate)->RemoveHealth(DamageArgs(-1, mate->PlayerSharedData()->ViewID, std::nullopt, std::nullopt, nullptr,
                                        engine::Ref<IHealth>(Health(mate))),
                             1000.0f);
  Seconds(0.2f);
  EXPECT_FALSE(mateBadge->gameObject().activeSelf());
  // The feedback names only kills by the local human or by nobody known.
  engine::Ref<KilledPlayerFeedback> feedback = engine::FindObjectOfType<KilledPlayerFeedback>();
  ASSERT_TRUE(feedback);
  // With no known killer the feedback still names the victim, by the name given at the start.
  EXPECT_EQ(feedback->m_VictimNameLabel->text, "Mate");
}

// Samples the indicator at the start of a reload, halfway through and after its end. The delay
// comes from the weapon's settings, so the test holds for other reload times too.
TEST_F(MobileControlsArenaTest, TheReloadFillEmptiesOverTheReload) {
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  StartRound();
  Seconds(1.0f);
  engine::Ref<WeaponController> weapon = ActiveWeapon(player);
  ASSERT_TRUE(weapon);
  engine::Ref<UI_ReloadIndicator> reload = player->GetComponentInChildren<UI_ReloadIndicator>(true);
  ASSERT_TRUE(reload);
  const float delay = weapon->SharedSettings->ReloadDelay;
  // Shoot the magazine empty; the reload starts by itself.
  bool reloading = false;
  // Subscribed before the first shot, so the start of the reload cannot be missed.
  player->GetComponent<PlayerWeaponEventsWrapper>()->OnReloadPerformed.Subscribe([&] { reloading = true; });
  engine::Ref<InputControllerBase> feeder = Feeder(player);
  // The limit of 100 shots makes a weapon that never reloads end in the assertion below and not in
  // an endless loop.
  for (int shot = 0; shot < 100 && !reloading; ++shot) {
    // Aim is fed a moment before fire, as a player would do it; each pass asks for one shot.
    feeder->FEED_Aim();
    Seconds(0.04f);
    feeder->FEED_Fire();
    // Waits out the shot interval frame by frame and stops on the frame the reload begins, so the
    // fill is read while it is still close to 1.
    for (int frame = 0; frame < 40 && !reloading; ++frame) ctx.Frame(kStep);
  }
  ASSERT_TRUE(reloading);
  EXPECT_NEAR((*reload->m_Image)->fillAmount(), 1.0f, 0.05f);
  Seconds(delay * 0.5f);
  // Half the delay has passed, so the fill is 1 - 0.5 = 0.5, give or take a few frames.
  EXPECT_NEAR((*reload->m_Image)->fillAmount(), 0.5f, 0.05f);
  // Adds a full delay to the half already spent, which is well past the end; by then the image has
  // faded out.
  Seconds(delay);
  EXPECT_NEAR((*reload->m_Image)->color.a, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace content_test

namespace content_test {
namespace {

// Switching weapons must change the number and also play the counter's scale animation.
TEST_F(MobileControlsArenaTest, TheAmmoCounterShowsTheEquippedWeaponAndPunches) {
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  StartRound();
  engine::Ref<UI_AmmoCount> counter = engine::FindObjectOfType<UI_AmmoCount>();
  ASSERT_TRUE(counter);
  // The counter must listen to this very character, or the checks below would prove nothing about
  // the local player.
  ASSERT_EQ(*counter->m_PlayerWeaponEventsWrapper, player->GetComponent<PlayerWeaponEventsWrapper>());
  Feeder(player)->FEED_WeaponSwitch();
  Seconds(0.1f);
  engine::Ref<WeaponController> weapon = ActiveWeapon(player);
  ASSERT_TRUE(weapon);
  // One switch leads to the second slot.
  EXPECT_EQ(weapon, player->GetComponent<PlayerInventoryController>()->Slots()[1].As<WeaponController>());
  EXPECT_EQ((*counter->m_AmmoCountLabel)->text, std::to_string(weapon->CurrentAmmo()));
  // Looked at 0.1 s after the switch, while the punch is still running.
  EXPECT_TRUE(engine::Tween::IsTweening(counter->transform()));
  Seconds(0.5f);
  // Once the tween is over the scale must be back at exactly one, so repeated punches cannot add
  // up.
  EXPECT_EQ(counter->transform().localScale(), Vector3::one());
}

// Two dummies die in the same way and only the killer differs, so the panel's reaction depends on
// who made the kill.
TEST_F(MobileControlsArenaTest, KillFeedbackNamesOnlyKillsOfTheLocalHumanAndCallsADummyDummy) {
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  engine::Ref<PlayerController> bot = Spawn(2, Vector3(6.0f, 0.0f, 6.0f), Vector3::back());
  // Marked as a bot before it is registered with the hub.
  bot->PlayerSharedData()->IsBot(true);
  hub->AddPlayer(player->PlayerSharedData());
  hub->AddPlayer(bot->PlayerSharedData());
  StartRound();
  engine::Ref<KilledPlayerFeedback> feedback = engine::FindObjectOfType<KilledPlayerFeedback>();
  ASSERT_TRUE(feedback);
  EXPECT_FALSE(feedback->m_FeedbackPanel->activeSelf());

  // A dummy the bot kills: nothing.
  const auto dummy = [] {
    // An object with health and no player data, which is why -1 is passed as the victim's ID
    // below.
    return engine::GameObject::Create("Dummy")->AddComponent<HealthControllerFramework>();
  };
  engine::Ref<HealthControllerFramework> first = dummy();
  first->RemoveHealth(DamageArgs(bot->PlayerSharedData()->ViewID, -1, std::nullopt, std::nullopt, bot,
                                 engine::Ref<IHealth>(first)),
                      1000.0f);
  // Makes sure the dummy really died; otherwise the hidden panel would prove nothing.
  ASSERT_TRUE(first->IsDead());
  EXPECT_FALSE(feedback->m_FeedbackPanel->activeSelf());

  // One the local player kills: shown, named "Dummy".
  engine::Ref<HealthControllerFramework> second = dummy();
  // The same blow as before, with the local player's ViewID as the killer.
  second->RemoveHealth(DamageArgs(player->PlayerSharedData()->ViewID, -1, std::nullopt, std::nullopt, player,
                                  engine::Ref<IHealth>(second)),
                       1000.0f);
  EXPECT_TRUE(feedback->m_FeedbackPanel->activeSelf());
  EXPECT_EQ(feedback->m_VictimNameLabel->text, "Dummy");
}

}  // namespace
}  // namespace content_test

namespace content_test {
namespace {

// Follows one throw from press to release: the stick reports a single press, the utility fires
// once on release, and the stick goes when no charge is left.
TEST_F(MobileControlsArenaTest, TheUtilityStickHidesOnceTheLastChargeIsThrown) {
  ctx.Platform() = engine::PlatformFlags::FromName("android");
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  StartRound();
  Seconds(1.0f);
  engine::Ref<WeaponController> utility =
      player->GetComponent<PlayerInventoryController>()->GetUtility().As<WeaponController>();
  ASSERT_TRUE(utility);
  // A utility that does not recharge: its last charge stays spent.
  utility->SharedSettings->CanReload = false;
  // A single charge, so one throw is enough to empty it.
  utility->CurrentAmmo(1);
  ASSERT_TRUE(controls->UtilityStick->gameObject().activeSelf());
  const Vector2 at(1680.0f, 675.0f);
  int presses = 0;
  // Counts changes of the selection in either direction, so a repeated report would raise it too.
  controls->UtilityStick->OnSelectionStateChanged.Subscribe([&](bool) { ++presses; });
  Press(4, at, at + Vector2(0.0f, 60.0f));
  EXPECT_EQ(presses, 1);
  // The same finger goes down again without a lift. The stick is already selected, so no further
  // change may be reported.
  Press(4, at, at + Vector2(0.0f, 60.0f));
  EXPECT_EQ(presses, 1);
  int shots = 0;
  // Subscribed while the finger is still down, so it catches the throw made on release.
  player->GetComponent<PlayerWeaponEventsWrapper>()->OnUtilityShoot.Subscribe(
      [&](engine::Ref<WeaponController>, Vector3, Vector3) { ++shots; });
  Seconds(0.1f);
  Lift(4, at + Vector2(0.0f, 60.0f));
  Seconds(1.0f);
  // Exactly one throw, and with recharging switched off the ammunition stays at zero, which hides
  // the stick.
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(utility->CurrentAmmo(), 0);
  EXPECT_FALSE(controls->UtilityStick->gameObject().activeSelf());
}

// Death and a drawn round together must not hide the controls, unlike the end of a round, which
// does.
TEST_F(MobileControlsArenaTest, ADeadCharactersControlsKeepTheirVisibilityIntoTheDrawRound) {
  ctx.Platform() = engine::PlatformFlags::FromName("android");
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  StartRound();
  ASSERT_TRUE(controls->UI_MobileControlsPanel->activeSelf());
  Health(player)->RemoveHealth(DamageArgs(), 1000.0f);
  // The state is changed only once the character is known to be dead, since that is the case being
  // tested.
  ASSERT_EQ(player->PlayerSharedData()->HealthState, HealthState::Dead);
  hub->SetState(MatchState::RoundDraw);
  EXPECT_TRUE(controls->UI_MobileControlsPanel->activeSelf());
  EXPECT_TRUE(controls->MoveStick->gameObject().activeSelf());
}

}  // namespace
}  // namespace content_test

namespace content_test {
namespace {

// Measures the slope of the fill and not just its ends, so an indicator that drops in one jump
// would fail.
TEST_F(MobileControlsArenaTest, TheShotFillEmptiesOverTheShotInterval) {
  engine::Ref<PlayerController> player = SpawnLocal(Vector3(-8.0f, 0.0f, -8.0f));
  StartRound();
  Seconds(1.5f);
  engine::Ref<UI_ShootIntervalIndicator> fill = engine::FindObjectOfType<UI_ShootIntervalIndicator>();
  ASSERT_TRUE(fill);
  engine::Ref<WeaponController> weapon = ActiveWeapon(player);
  bool shot = false;
  player->GetComponent<PlayerWeaponEventsWrapper>()->OnWeaponShoot.Subscribe(
      [&](engine::Ref<WeaponController>, Vector3, Vector3) { shot = true; });
  Feeder(player)->FEED_Aim();
  Seconds(0.04f);
  Feeder(player)->FEED_Fire();
  // Stops on the frame of the shot, so the fill is read near its full value; the limit of 20
  // frames keeps a weapon that does not fire from hanging the test.
  for (int frame = 0; frame < 20 && !shot; ++frame) ctx.Frame(kStep);
  ASSERT_TRUE(shot);
  // Linear: five frames take away their share of the interval.
  const float interval = weapon->SharedSettings->ShootInterval;
  // The five frames measured must fit inside the interval, or the fill would stop at zero and the
  // difference come out too small.
  ASSERT_GT(interval, 0.2f);
  const float before = (*fill->m_Image)->fillAmount();
  EXPECT_GT(before, 0.5f);
  for (int frame = 0; frame < 5; ++frame) ctx.Frame(kStep);
  // As an example, with a frame of 0.02 s and an interval of 0.5 s the fill would lose 5 * 0.02 /
  // 0.5 = 0.2.
  EXPECT_NEAR(before - (*fill->m_Image)->fillAmount(), 5.0f * kStep / interval, 1e-3f);
  // A full interval on top of the five frames, so the fill must have run out.
  Seconds(interval);
  EXPECT_NEAR((*fill->m_Image)->fillAmount(), 0.0f, 1e-4f);
}

// Swaps in the layout that fires while the look stick is held, then checks that it keeps shooting
// and that death ends the firing though the finger is still down.
TEST_F(MobileControlsArenaTest, HoldingTheLookStickKeepsFiringUntilTheCharacterDies) {
  ctx.Platform() = engine::PlatformFlags::FromName("android");
  // The second layout, in place of the standard one.
  engine::Ref<UIMobileControlsManager> standard = engine::FindObjectOfType<UIMobileControlsManager>();
  engine::Ref<engine::GameObject> holder = engine::GameObject::Create("Holder");
  // Inactive while the second layout is built under it, so the two layouts are not active
  // together; it is switched on only after the standard one is off.
  holder->SetActive(false);
  holder->transform().SetParent(standard->transform().parent()->gameObject().transform(), false);
  engine::Ref<engine::RectTransform> rect = holder->AddComponent<engine::RectTransform>();
  // Anchored to all corners with no extra size, the holder covers its parent, so the stick
  // positions used for the standard layout apply here as well.
  rect->SetAnchorMin({0.0f, 0.0f});
  rect->SetAnchorMax({1.0f, 1.0f});
  rect->SetSizeDelta({0.0f, 0.0f});
  rect->SetAnchoredPosition({0.0f, 0.0f});
  engine::Ref<UIMobileControlsManagerHoldToShoot> hold =
      content::hud::BuildMobileControls(holder->transform(), true).As<UIMobileControlsManagerHoldToShoot>();
  // The cast gives an empty reference if the builder returned the standard kind.
  ASSERT_TRUE(hold);
  standard->gameObject().SetActive(false);
  holder->SetActive(true);

  // The camera, the controls and the hub are connected by hand here, because `SpawnLocal` would
  // link the input to whichever controls it finds.
  engine::Ref<PlayerController> player = Spawn(1, Vector3(-8.0f, 0.0f, -8.0f), Vector3::forward());
  engine::Ref<PlayerInputController> input = player->GetComponent<PlayerInputController>();
  input->SetCamera(QVTCameraController::Instance());
  hold->SetPlayerInput(engine::Ref<InputControllerBase>(input));
  hub->AddPlayer(player->PlayerSharedData());
  StartRound();
  Seconds(1.5f);
  engine::Ref<WeaponController> weapon = ActiveWeapon(player);
  const int ammo = weapon->CurrentAmmo();
  // Enough rounds that the magazine does not run dry during the hold, which would break off the
  // firing being counted.
  ASSERT_GE(ammo, 6);

  Press(2, kLookStick, kLookStick + Vector2(content::hud::kStickRadius, 0.0f));
  Seconds(2.2f);
  // Shots are counted as rounds spent; three or more from one press can only come from holding.
  const int fired = ammo - weapon->CurrentAmmo();
  EXPECT_GE(fired, 3);
  EXPECT_TRUE(*hold->m_IsHoldingFire);

  Health(player)->RemoveHealth(
      DamageArgs(-1, player->PlayerSharedData()->ViewID, std::nullopt, std::nullopt, nullptr,
                 engine::Ref<IHealth>(Health(player))),
      1000.0f);
  Seconds(0.1f);
  // Finger 2 is never lifted, so it is the death that clears the flag.
  EXPECT_FALSE(*hold->m_IsHoldingFire);
}

}  // namespace
}  // namespace content_test
