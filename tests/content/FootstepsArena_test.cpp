/*
 * Checks footsteps from the floor's ground type to the clips that are played, along with the
 * animation parts behind them. A character is spawned and made to run or stop through its feeder,
 * and the audio backend's record of played clips tells what was heard. Clearing that record marks
 * the start of each stretch being measured. The last two tests look at how the character is put
 * together: the order of its behaviours, its material and its animator layers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ordering/BehaviourExecutionManager.h"
#include "app/settings/FootstepSoundsContainer.h"
#include "combat/presentation/FootstepGroundAttribute.h"
#include "combat/presentation/PlayerAnimatorController.h"
#include "combat/presentation/PlayerAnimatorEventsController.h"
#include "combat/presentation/PlayerEffectsHandler.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/presentation/PlayerWeaponSwitchAnimationHandler.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/content/ArenaMatchFixture.h"

namespace content_test {
namespace {

using engine::Vector3;

class FootstepsArenaTest : public ArenaMatchFixture {
 protected:
  // Filters by the character's object name and the clip prefix, so other characters and other
  // sounds do not count. The records are copied, so the result outlives a later Clear, and they
  // keep the order of play.
  static std::vector<engine::AudioPlayRecord> StepsOf(const engine::Ref<PlayerController>& p) {
    std::vector<engine::AudioPlayRecord> out;
    for (const engine::AudioPlayRecord& r : engine::AudioBackend::Current().played()) {
      if (r.objectName == p->gameObject().name() && r.clipName.rfind("Footstep_", 0) == 0) out.push_back(r);
    }
    return out;
  }
};

TEST_F(FootstepsArenaTest, TheFloorIsConcreteUnderFoot) {
  const std::vector<engine::Ref<FootstepGroundAttribute>> grounds =
      engine::FindObjectsOfType<FootstepGroundAttribute>();
  // Asserted because the lines below read the first element; a second ground attribute in the
  // arena would fail here as well.
  ASSERT_EQ(grounds.size(), 1u);
  EXPECT_EQ(grounds[0]->gameObject().name(), "Floor");
  EXPECT_EQ(grounds[0]->type, GroundType::Concrete);
  EXPECT_FLOAT_EQ(grounds[0]->volume, 1.0f);
}

TEST_F(FootstepsArenaTest, ARunningCharacterPlaysConcreteFootsteps) {
  // Starts before the spawn, so the check at the end also covers errors logged while the character
  // is set up.
  engine::testing::LogCapture logs;
  engine::Ref<PlayerController> runner = Spawn(1, Vector3(0.0f, 0.0f, -8.0f), Vector3::forward());
  StartRound();
  engine::Ref<engine::Animator> animator = (*runner->GetComponent<PlayerSkinController>()->CurrentSkin)->Animator;
  ASSERT_TRUE(animator);
  // The controller has to drive the animator of the skin being worn; another one would leave the
  // visible character without its animation.
  EXPECT_EQ(runner->GetComponent<PlayerAnimatorController>()->Animator(), animator);
  // Drops what was played during spawning and the round's start, so that only the run is counted.
  engine::AudioBackend::Current().Clear();
  EXPECT_TRUE(StepsOf(runner).empty());

  Feeder(runner)->FEED_MoveVector(Vector3::forward());
  Seconds(2.0f);
  EXPECT_TRUE(animator->GetBool("Running"));
  EXPECT_EQ(animator->CurrentStateName(0), "Run");
  const std::vector<engine::AudioPlayRecord> steps = StepsOf(runner);
  // Two seconds of running must give four steps or more. It also makes the call to back() below
  // valid.
  ASSERT_GE(steps.size(), 4u);
  // Walking steps while it speeds up, running ones after.
  EXPECT_EQ(steps.back().clipName.rfind("Footstep_Concrete_Run_", 0), 0u) << steps.back().clipName;
  for (const engine::AudioPlayRecord& step : steps) {
    // Only the ground part of the name is fixed here, as early steps may use walking clips; the
    // check on the last step covers the run.
    EXPECT_EQ(step.clipName.rfind("Footstep_Concrete_", 0), 0u) << step.clipName;
    // The local human on a full-volume floor.
    EXPECT_FLOAT_EQ(step.volume, FootstepSoundsContainer::Instance()->MyFootstepsVolume);
    EXPECT_EQ(step.groupName, "FootstepsSFX");
  }
  EXPECT_TRUE(runner->GetComponent<PlayerAnimatorEventsController>()->FootstepParticle()->isPlaying());

  // Stopping ends the steps.
  Feeder(runner)->FEED_MoveVector(Vector3::zero());
  // Leaves time to slow down. The record is cleared only once the character is idle, so steps
  // taken while stopping are not held against it.
  Seconds(2.0f);
  EXPECT_EQ(animator->CurrentStateName(0), "Idle");
  engine::AudioBackend::Current().Clear();
  Seconds(1.0f);
  EXPECT_TRUE(StepsOf(runner).empty());
  // Checked last, so it covers the whole run from spawn to standstill.
  for (const engine::LogLine& line : logs.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// The order matters between neighbours in a chain: animator, its events, the weapon switch, then
// the aiming cone, with the skin controller closing the list.
TEST_F(FootstepsArenaTest, TheCharacterListsItsAnimationPartsInOrder) {
  engine::Ref<PlayerController> player = Spawn(1, Vector3::zero(), Vector3::forward());
  const std::vector<engine::Ref<OrderableBehaviour>>& order =
      player->GetComponent<BehaviourExecutionManager>()->Behaviours();
  std::vector<std::string> names;
  for (const engine::Ref<OrderableBehaviour>& b : order) names.push_back(std::string(b->TypeName()));
  // Gives a name's position in the list, so a smaller number means an earlier place.
  const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(at("PlayerAnimatorController"), at("PlayerAnimatorEventsController"));
  EXPECT_LT(at("PlayerAnimatorEventsController"), at("PlayerWeaponSwitchAnimationHandler"));
  EXPECT_LT(at("PlayerWeaponSwitchAnimationHandler"), at("AimingConeController"));
  EXPECT_EQ(names.back(), "PlayerSkinController");
}

TEST_F(FootstepsArenaTest, SkinsWearTheirSidesMaterialAndCarryTheThrowLayer) {
  engine::Ref<PlayerController> ally = Spawn(1, Vector3(-3.0f, 0.0f, 0.0f), Vector3::forward());
  engine::Ref<PlayerController> enemy = Spawn(2, Vector3(3.0f, 0.0f, 0.0f), Vector3::back());
  // Two steps give both characters time to take on their side's look before it is read.
  Seconds(kStep * 2.0f);
  // Pairs each player with the material name expected for its side. Both names decay to const
  // char*, so the two pairs have one type and fit in one list despite their different lengths.
  for (auto [player, material] : {std::pair{ally, "Soldier_Ally"}, std::pair{enemy, "Soldier_Enemy"}}) {
    engine::Ref<PlayerSkinAttributes> skin = *player->GetComponent<PlayerSkinController>()->CurrentSkin;
    ASSERT_TRUE(skin);
    engine::Ref<PlayerEffectsHandler> effects = skin->GetComponent<PlayerEffectsHandler>();
    ASSERT_TRUE(effects);
    EXPECT_EQ(effects->Renderer->sharedMaterial()->name(), material);
    // Checks the constant against the skin's own animator: if layers were added or moved there,
    // ThrowLayer would point at a layer with another name.
    EXPECT_EQ(skin->Animator->GetLayerName(PlayerAnimatorController::ThrowLayer), "Throw");
  }
}

}  // namespace
}  // namespace content_test
