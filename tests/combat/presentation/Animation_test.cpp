/*
 * Checks how a character's movement, state, reloads, throws, footsteps and skin changes show up in
 * its animator, its sounds and its carried weapons. Most tests build a character through the
 * fixture, drive it by motor velocity, state change or event, and let time pass with Step where an
 * effect needs it; one step is 0.02 s, so step counts stand for times. Results are read from
 * animator parameters, layer weights and transforms, or drained with TakeSounds. The last test
 * needs no character and binds a parameter set to a bare animator.
 */
#include <cmath>
#include <string>
#include <vector>

#include "combat/player/PlayerStatesFactory.h"
#include "combat/presentation/AnimatorParameterSet.h"
#include "engine/core/Destroy.h"
#include "engine/math/Quaternion.h"
#include "tests/combat/presentation/AnimationTestKit.h"

namespace animation_test {
namespace {

using engine::Vector3;

class AnimationTest : public AnimationFixture {};

TEST_F(AnimationTest, MotionParametersFollowTheMotorVelocity) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  struct Case {
    float speed;
    bool idle, walking, running;
  };
  // At exactly 0.5 none of the three holds.
  const std::vector<Case> cases = {{0.0f, true, false, false}, {0.5f, false, false, false}, {1.0f, false, true, false},
                                   {3.0f, false, true, false}, {3.01f, false, false, true}, {7.0f, false, false, true}};
  // The cases share one character without a reset, so each also shows that the flags of the speed
  // before it are cleared: going from 3.0 to 3.01 must drop Walking as well as raise Running.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.speed);
    c.stillMotor->velocity = Vector3(0.0f, 0.0f, k.speed);
    Step(1);
    engine::Animator& a = c.animator();
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), k.speed);
    EXPECT_FLOAT_EQ(a.GetFloat("RemappedSpeedNormalized"), k.speed / playerSettings->MaxStableMoveSpeed);
    EXPECT_EQ(a.GetBool("Idle"), k.idle);
    EXPECT_EQ(a.GetBool("Walking"), k.walking);
    EXPECT_EQ(a.GetBool("Running"), k.running);
  }

  // Facing +x, a velocity along +x is all forward; along +z it is to the character's left.
  c.object->transform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  c.stillMotor->velocity = Vector3(2.0f, 0.0f, 0.0f);
  Step(1);
  // GetSpeed() divides the expected values below, so it must not be zero.
  ASSERT_GT(c.player->GetSpeed(), 0.0f);
  EXPECT_NEAR(c.animator().GetFloat("RemappedForwardSpeedNormalized"), 2.0f / c.player->GetSpeed(), 1e-4f);
  EXPECT_NEAR(c.animator().GetFloat("RemappedLateralSpeedNormalized"), 0.0f, 1e-4f);
  c.stillMotor->velocity = Vector3(0.0f, 0.0f, 2.0f);
  Step(1);
  EXPECT_NEAR(c.animator().GetFloat("RemappedForwardSpeedNormalized"), 0.0f, 1e-4f);
  EXPECT_NEAR(c.animator().GetFloat("RemappedLateralSpeedNormalized"), -2.0f / c.player->GetSpeed(), 1e-4f);
}

TEST_F(AnimationTest, DashTriggersAndDeathSetsDead) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  engine::Animator& a = c.animator();
  c.player->TransitionToState(c.player->States().Dash());
  EXPECT_TRUE(a.IsTriggerSet("Dash"));
  EXPECT_FALSE(a.GetBool("Dead"));
  // A trigger stays set until something consumes it, so it is cleared by hand. Otherwise the check
  // after Dead could not tell an old trigger from a new one.
  a.ResetTrigger("Dash");
  c.player->TransitionToState(c.player->States().Dead());
  EXPECT_TRUE(a.GetBool("Dead"));
  EXPECT_FALSE(a.IsTriggerSet("Dash"));
  c.player->TransitionToState(c.player->States().Idle());
  EXPECT_FALSE(a.GetBool("Dead"));
}

TEST_F(AnimationTest, ReloadSpeedStaysFiniteForAnInstantReload) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  ASSERT_TRUE(c.animation->CurrentActiveWeapon());
  // The parameter holds the reciprocal of the delay: 2 s gives 1 / 2 = 0.5. Zero and negative
  // delays have no usable reciprocal and give 1.
  for (auto [delay, expected] : {std::pair{2.0f, 0.5f}, std::pair{0.0f, 1.0f}, std::pair{-1.0f, 1.0f}}) {
    SCOPED_TRACE(delay);
    c.animation->CurrentActiveWeapon()->SharedSettings->ReloadDelay = delay;
    c.events->OnReloadPerformed.Invoke();
    EXPECT_FLOAT_EQ(c.animator().GetFloat("ReloadDuration"), expected);
    EXPECT_TRUE(c.animator().GetBool("Reloading"));
    c.events->OnReloadFinished.Invoke();
    EXPECT_FALSE(c.animator().GetBool("Reloading"));
  }
  // A reload cut short by putting the weapon away gets no finished event here. Unequipping alone
  // has to clear Reloading and let go of the weapon.
  c.events->OnReloadPerformed.Invoke();
  c.events->OnWeaponUnequipped.Invoke(c.animation->CurrentActiveWeapon());
  EXPECT_FALSE(c.animator().GetBool("Reloading"));
  EXPECT_FALSE(c.animation->CurrentActiveWeapon());
}

TEST_F(AnimationTest, ThrowRaisesAndLowersTheThrowLayer) {
  for (bool high : {true, false}) {
    SCOPED_TRACE(high);
    utilitySettings->HighThrowAnimation = high;
    AnimatedCharacter c = MakeAnimatedCharacter();
    engine::Animator& a = c.animator();
    const char* used = high ? "HighThrowState" : "LowThrowState";
    const char* other = high ? "LowThrowState" : "HighThrowState";

    c.events->OnUtilityAimPerformed.Invoke();
    EXPECT_EQ(a.GetInteger(used), 1);
    Step(4);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(PlayerAnimatorController::ThrowLayer), 1.0f);

    c.events->OnUseUtilityPerformed.Invoke();
    EXPECT_EQ(a.GetInteger(used), 2);
    // The layer falls more slowly than it rose: 0.16 s after the throw its weight is still between
    // 0 and 1, and after 0.4 s it is 0. The state stays at 2 while the layer fades and is back at
    // 0 once it is gone.
    Step(8);
    const float falling = a.GetLayerWeight(PlayerAnimatorController::ThrowLayer);
    EXPECT_GT(falling, 0.0f);
    EXPECT_LT(falling, 1.0f);
    EXPECT_EQ(a.GetInteger(used), 2);
    Step(12);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(PlayerAnimatorController::ThrowLayer), 0.0f);
    EXPECT_EQ(a.GetInteger(used), 0);
    EXPECT_EQ(a.GetInteger(other), 0);
    // Destroyed at once, so the next pass starts without this character.
    engine::DestroyImmediate(c.object.TryGet());
  }
}

TEST_F(AnimationTest, StepsCloserThanATenthOfASecondAreDropped) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  PlayerAnimatorEvents& events = *c.skin()->GetComponent<PlayerAnimatorEvents>();
  int walks = 0, runs = 0, dashes = 0;
  events.OnWalkStep.Subscribe([&] { ++walks; });
  events.OnRunStep.Subscribe([&] { ++runs; });
  events.OnStartDash.Subscribe([&] { ++dashes; });
  events.WalkStep();
  Step(2);  // 0.04 s later: walk and run share the limit
  events.WalkStep();
  events.RunStep();
  EXPECT_EQ(walks, 1);
  EXPECT_EQ(runs, 0);
  // Now 0.12 s after the first walk step but only 0.08 s after the dropped ones. The run step
  // passes, so a dropped step does not restart the limit.
  Step(4);
  events.RunStep();
  EXPECT_EQ(runs, 1);
  events.StartDash();
  events.StartDash();
  EXPECT_EQ(dashes, 2);
}

TEST_F(AnimationTest, FootstepsPickTheGroundsClipsAndVolume) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  PlayerAnimatorEvents& events = *c.skin()->GetComponent<PlayerAnimatorEvents>();
  struct Case {
    bool attribute;
    GroundType type;
    float volume;
    const char* clips;
  };
  const std::vector<Case> cases = {{true, GroundType::Concrete, 1.0f, "Concrete"},
                                   {true, GroundType::Marble, 0.5f, "Marble"},
                                   {true, GroundType::Wood, 1.0f, "Wood"},
                                   {true, GroundType::Slabs, 1.0f, "Slabs"},
                                   {true, GroundType::Water, 0.25f, "Water"},
                                   {true, GroundType::Stone, 1.0f, "Stone"},
                                   {true, GroundType::Sand, 1.0f, "Sand"},
                                   {true, GroundType::Metal, 1.0f, "Metal"},
                                   {true, static_cast<GroundType>(42), 1.0f, "Stone"},
                                   // No attribute: stone at half volume.
                                   {false, GroundType::Concrete, 0.5f, "Stone"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.clips);
    engine::Ref<engine::GameObject> ground = MakeGround(k.attribute ? &k.type : nullptr, k.volume);
    // 0.12 s, to get clear of the limit left by the run step of the case before.
    Step(6);
    // Drops what has been recorded so far, so that the check for exactly two sounds counts only
    // the steps below.
    TakeSounds();
    events.WalkStep();
    Step(6);
    events.RunStep();
    const std::vector<engine::AudioPlayRecord> sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].clipName, std::string(k.clips) + " Walk");
    EXPECT_EQ(sounds[1].clipName, std::string(k.clips) + " Run");
    // The ground scales the character's own footstep volume of 0.8: marble gives 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.8f * k.volume);
    EXPECT_FLOAT_EQ(sounds[0].spatialBlend, 1.0f);
    EXPECT_EQ(sounds[0].group, footstepsGroup);
    engine::DestroyImmediate(ground.TryGet());
  }
}

TEST_F(AnimationTest, OnlyTheLocalHumanUsesItsOwnFootstepVolume) {
  const GroundType concrete = GroundType::Concrete;
  MakeGround(&concrete);
  AnimatedCharacter local = MakeAnimatedCharacter("Local");
  AnimatedCharacter bot = MakeAnimatedCharacter("Bot", true);
  AnimatedCharacter remote = MakeAnimatedCharacter("Remote");
  // Not a bot, but not controllable here either: this is what sets the third character apart from
  // the first.
  remote.player->PlayerSharedData()->IsControllable(false);
  Step(6);
  TakeSounds();
  for (const AnimatedCharacter* c : {&local, &bot, &remote})
    c->skin()->GetComponent<PlayerAnimatorEvents>()->WalkStep();
  const std::vector<engine::AudioPlayRecord> sounds = TakeSounds();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(sounds[1].volume, 0.5f);
  EXPECT_FLOAT_EQ(sounds[2].volume, 0.5f);
}

TEST_F(AnimationTest, RunningCycleStepsAndRaisesDustAtTheLowerFoot) {
  const GroundType concrete = GroundType::Concrete;
  MakeGround(&concrete);
  AnimatedCharacter c = MakeAnimatedCharacter();
  Step(1);
  TakeSounds();
  // At 6 the character runs. No step is called by hand here: the running cycle has to produce
  // them, at least three within 40 steps, 0.8 s.
  c.stillMotor->velocity = Vector3(0.0f, 0.0f, 6.0f);
  Step(40);
  const std::vector<engine::AudioPlayRecord> sounds = TakeSounds();
  ASSERT_GE(sounds.size(), 3u);
  for (const engine::AudioPlayRecord& r : sounds) EXPECT_EQ(r.clipName, "Concrete Run");
  engine::Ref<engine::ParticleSystem> dust = c.footsteps->FootstepParticle();
  ASSERT_TRUE(dust);
  EXPECT_TRUE(dust->isPlaying());
  // Which foot is the right answer depends on where the cycle stands after 40 steps, so another
  // speed or step count may call for the other one.
  EXPECT_EQ(dust->transform().position(), c.skin()->rightFootBone->position());

  // The dust does not outlive its character.
  engine::Destroy(c.object);
  Step(1);
  EXPECT_FALSE(dust);
}

TEST_F(AnimationTest, EquippingMovesWeaponsBetweenHandAndBack) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  Step(1);
  engine::Ref<WeaponController> first = c.inventory->Slots()[0].As<WeaponController>();
  engine::Ref<WeaponController> second = c.inventory->Slots()[1].As<WeaponController>();
  ASSERT_TRUE(first && second);
  // Created after the first step, so the lists hold the states entered from the equip on and not
  // those of the start.
  weapons_test::StateJournal firstStates(*first), secondStates(*second);
  c.inventory->Equip(1);
  Step(1);
  EXPECT_EQ(second->transform().parent(), c.skin()->item1Parent);
  EXPECT_EQ(first->transform().parent(), c.skin()->item2Parent);
  // A zero local position means that the weapon sits exactly on its new parent, with no offset
  // left over from the old one.
  EXPECT_EQ(second->transform().localPosition(), Vector3::zero());
  EXPECT_EQ(first->transform().localPosition(), Vector3::zero());
  EXPECT_EQ(secondStates.entered, (std::vector<std::string>{"Switching", "InActive", "Idle"}));
  EXPECT_EQ(firstStates.entered, (std::vector<std::string>{"Switching", "InActive"}));
}

TEST_F(AnimationTest, WeaponsHideDuringAThrowAndReturnHalfASecondAfter) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  Step(1);
  engine::Ref<InventoryItem> held = c.inventory->GetActiveItem();
  ASSERT_TRUE(held);
  c.events->OnUtilityAimPerformed.Invoke();
  EXPECT_FALSE(held->gameObject().activeSelf());
  c.events->OnUseUtilityPerformed.Invoke();
  // 0.4 s after the throw the weapon is still hidden; ten more steps make it 0.6 s, past the half
  // second.
  Step(20);
  EXPECT_FALSE(held->gameObject().activeSelf());
  Step(10);
  for (const engine::Ref<InventoryItem>& slot : c.inventory->Slots()) EXPECT_TRUE(slot->gameObject().activeSelf());
}

TEST_F(AnimationTest, ANewSkinTakesOverTheAnimatorAndTheSteps) {
  const GroundType wood = GroundType::Wood;
  MakeGround(&wood);
  AnimatedCharacter c = MakeAnimatedCharacter();
  engine::Ref<PlayerSkinAttributes> before = c.skin();
  c.skins->LoadSkin(0);
  Step(6);
  ASSERT_TRUE(c.skin());
  // Guards the test itself: with the same instance as before, the checks below would pass without
  // any takeover.
  ASSERT_NE(c.skin(), before);
  EXPECT_EQ(c.animation->Animator(), c.skin()->Animator);
  TakeSounds();
  c.skin()->GetComponent<PlayerAnimatorEvents>()->WalkStep();
  const std::vector<engine::AudioPlayRecord> sounds = TakeSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clipName, "Wood Walk");

  // A replaced skin that lives on is no longer heard through this character.
  engine::Ref<PlayerSkinAttributes> kept = c.skin();
  engine::Ref<PlayerSkinAttributes> other =
      engine::Instantiate(engine::Templates::Get<PlayerSkinAttributes>(weapons_test::kSkin));
  // Raising the event directly swaps the skin without going through LoadSkin, so the old one stays
  // alive and can still send steps.
  c.skins->OnSkinChanged.Invoke(other);
  // Gets past the step limit, so that the silence below cannot be put down to it.
  Step(6);
  kept->GetComponent<PlayerAnimatorEvents>()->WalkStep();
  EXPECT_TRUE(TakeSounds().empty());
  other->GetComponent<PlayerAnimatorEvents>()->WalkStep();
  EXPECT_EQ(TakeSounds().size(), 1u);
}

TEST_F(AnimationTest, ParameterSetBindsItsNamesToItsObjectsAnimator) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Rig");
  // Kept inactive until the names are filled in: the set looks up its animator and hashes the
  // names when the object is activated, and names set later would miss that.
  go->SetActive(false);
  engine::Ref<engine::Animator> animator = go->AddComponent<engine::Animator>();
  engine::Ref<AnimatorParameterSet> set = go->AddComponent<AnimatorParameterSet>();
  set->groundedParameter.animationName = "Grounded";
  set->planarSpeedParameter.animationName = "PlanarSpeed";
  set->heightParameter.animationName = "Height";
  go->SetActive(true);
  EXPECT_EQ(set->m_Animator, animator);
  EXPECT_EQ(set->planarSpeedParameter.animationHash, engine::Animator::StringToHash("PlanarSpeed"));
  set->groundedParameter.SetBool(true);
  set->planarSpeedParameter.SetFloat(2.5f);
  set->heightParameter.SetInt(3);
  EXPECT_TRUE(animator->GetBool("Grounded"));
  EXPECT_FLOAT_EQ(animator->GetFloat("PlanarSpeed"), 2.5f);
  EXPECT_EQ(animator->GetInteger("Height"), 3);
}

}  // namespace
}  // namespace animation_test
