/*
 * Runs the shooting range inside the full arena scene, offline and at a fixed frame length, and
 * checks its round, its dummies and its ammunition. The fixture first builds the scene, then the
 * dummy, its spawn points, the spawner and the range controller, and activates the match hub last,
 * so the match starts with everything connected. The hub drives the match state, the range
 * supplies the player, and the spawner owns the dummies. The tests then only step time and look at
 * the state of these three.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "combat/match/HealthControllerFramework.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "content/arena/ArenaModes.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/physics/CapsuleCollider.h"
#include "modes/ReloadAllPlayerWeaponsOnPreMatchStart.h"
#include "modes/ShootRange.h"
#include "modes/SpawnPointsContainerBase.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/ContextFixture.h"

namespace modes_test {
namespace {

using engine::Vector3;

// The arena as a range: the player's start in the south, four dummy points in the north, the hub woken with the
// range's controller.
class ShootRangeTest : public test_support::GameContentFixture {
 protected:
  ShootRangeTest() {
    frameLength = 1.0f / 60.0f;
    UseOfflineNetwork();
    content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
    // The hub is still inactive at this point, so the search has to include inactive objects.
    hub = engine::FindObjectOfType<MatchManager>(true);

    engine::Ref<engine::GameObject> dummy = engine::GameObject::Create("Dummy");
    // Far below the floor, which keeps the original dummy out of the range and away from the
    // points that OnAPoint accepts.
    dummy->transform().SetPosition({0, -50, 0});
    dummy->AddComponent<engine::CapsuleCollider>();
    dummy->AddComponent<HealthControllerFramework>();
    engine::Ref<engine::GameObject> points = engine::GameObject::Create("DummyPoints");
    engine::Ref<SpawnPointsContainerBase> container = points->AddComponent<SpawnPointsContainerBase>();
    for (int i = 0; i < 4; ++i) {
      engine::Ref<engine::GameObject> p = engine::GameObject::Create("DummyPoint" + std::to_string(i));
      // The points stand at x = -6, -2, 2 and 6, all at z = 8, opposite the player's start at z =
      // -8.
      p->transform().SetPosition({-6.0f + 4.0f * i, 0, 8});
      container->m_Points.push_back(&p->transform());
    }
    engine::Ref<engine::GameObject> start = engine::GameObject::Create("Start");
    start->transform().SetPosition({0, 0, -8});

    spawner = engine::GameObject::Create("Spawner")->AddComponent<ShootRangeSpawner>();
    spawner->DummiesSpawnPoints = container;
    spawner->m_Dummy = dummy;
    // Added while the hub is inactive, so the prefabs, the spawn point and the spawner can be
    // assigned before the controller wakes.
    range = hub->gameObject().AddComponent<ShootRange>();
    range->m_PlayerPrefab = engine::Templates::Get(CharacterTemplates::Player)->GetComponent<PlayerController>();
    range->m_PlayerCameraPrefab =
        engine::Templates::Get(content::arena::kPlayerCameraTemplate)->GetComponent<QVTCameraController>();
    range->SpawnPoint = &start->transform();
    range->Spawner = spawner;
    // Replaces the whole list, leaving the range as the only controller the hub can run.
    hub->MatchControllers = {engine::Ref<IMatchController>(range)};
    // This has to come last: it wakes the hub, and anything assigned later would be missing when
    // the match starts.
    hub->gameObject().SetActive(true);
  }

  // True if the dummy stands within 0.001 of one of the points. It doesn't ask which point or
  // whether another dummy stands there too.
  bool OnAPoint(const engine::Ref<engine::GameObject>& d) const {
    for (const engine::Ref<engine::Transform>& p : spawner->DummiesSpawnPoints->Points()) {
      if (Vector3::Distance(p->position(), d->transform().position()) < 1e-3f) return true;
    }
    return false;
  }

  engine::Ref<MatchManager> hub;
  engine::Ref<ShootRange> range;
  engine::Ref<ShootRangeSpawner> spawner;
};

TEST_F(ShootRangeTest, TheRangeStartsOneEndlessRoundWithThePlayerAndFiveDummies) {
  EXPECT_TRUE(range->CanShootNow());
  ASSERT_TRUE(range->MyPlayer());
  const std::shared_ptr<PlayerTeamProfile> me = range->MyPlayer()->PlayerSharedData();
  EXPECT_EQ(me->TeamToken(), TeamToken(1));
  EXPECT_TRUE(me->IsControllable());
  EXPECT_EQ(hub->MyTeamToken, TeamToken(1));
  EXPECT_EQ(hub->GetPlayer(), me);
  EXPECT_EQ(hub->GetState(), MatchState::PreRoundStart);
  // Five dummies on four points mean that at least two share one, so spawning must not depend on
  // finding a free point.
  ASSERT_EQ(spawner->Dummies().size(), 5u);
  for (const engine::Ref<engine::GameObject>& d : spawner->Dummies()) EXPECT_TRUE(OnAPoint(d));
  // Checked on both sides of the one-second mark: at 0.9 s the round is still waiting, at 1.1 s it
  // runs.
  StepSeconds(0.9f);
  EXPECT_EQ(hub->GetState(), MatchState::PreRoundStart);
  StepSeconds(0.2f);
  EXPECT_EQ(hub->GetState(), MatchState::RoundRunning);
  // Ten minutes of game time, 36000 frames at 60 a second.
  StepSeconds(600.0f);
  EXPECT_EQ(hub->GetState(), MatchState::RoundRunning) << "the round never ends";
}

TEST_F(ShootRangeTest, ADestroyedDummyComesBackThreeSecondsLaterWithOneHealthOnASpawnPoint) {
  // Passes the wait before the round, so the dummy is hit while the round is running.
  StepSeconds(1.2f);
  // The same object is followed through its death and return. A dummy is switched off and on
  // again, not replaced, so this reference and the one to its health stay valid.
  engine::Ref<engine::GameObject> dummy = spawner->Dummies().front();
  engine::Ref<HealthControllerFramework> health = dummy->GetComponent<HealthControllerFramework>();
  // Far more damage than the dummy has health, so a single hit is enough whatever its starting
  // value.
  health->RemoveHealth(DamageArgs(), 1.0e6f);
  EXPECT_FALSE(dummy->activeSelf());
  // The return is due at 3 s: the dummy is still off after 2.9 s and back after 3.1 s.
  StepSeconds(2.9f);
  EXPECT_FALSE(dummy->activeSelf());
  StepSeconds(0.2f);
  EXPECT_TRUE(dummy->activeSelf());
  EXPECT_FALSE(health->IsDead());
  EXPECT_FLOAT_EQ(health->GetHealth(), 1.0f);
  EXPECT_TRUE(OnAPoint(dummy));
  // And again.
  health->RemoveHealth(DamageArgs(), 1.0e6f);
  // The second death must start a new delay of its own, so the return isn't a one-time event.
  StepSeconds(3.1f);
  EXPECT_TRUE(dummy->activeSelf());
}

TEST_F(ShootRangeTest, InTheRangeTheUtilityHasNoLimit) {
  StepSeconds(1.2f);
  engine::Ref<PlayerController> me = range->MyPlayer();
  engine::Ref<PlayerInventoryController> inventory = me->GetComponent<PlayerInventoryController>();
  // Called directly, so the check doesn't depend on when the match itself would trigger a reload.
  me->GetComponent<ReloadAllPlayerWeaponsOnPreMatchStart>()->ReloadAllWeapons();
  // The utility slot may be empty. The cast is tried only on a filled slot, and an empty reference
  // leads to the skip below.
  engine::Ref<WeaponController> utility =
      *inventory->utility ? (*inventory->utility).As<WeaponController>() : engine::Ref<WeaponController>();
  if (!utility) GTEST_SKIP() << "the character carries no utility";
  // No limit is expressed as the largest 32-bit count, not as a separate flag, so code that adds
  // to this number would overflow.
  EXPECT_EQ(utility->CurrentAmmo(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace modes_test
