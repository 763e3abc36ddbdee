#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "ArenaCharacters.h"
#include "app/settings/GameSharedSettings.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/TeamToken.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/PlayerSkinController.h"
#include "combat/weapons/WeaponController.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "content/items/ItemIds.h"
#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "tests/content/OfflineNetwork.h"

namespace content_test {
namespace {

using engine::Vector3;

// Teams 1 and 2, shooting always allowed; characters made from the template at a chosen pose.
class ArenaFightController : public MatchControllerBase {
  ENGINE_TYPE(ArenaFightController, "Tests.ArenaFightController", MatchControllerBase)

 public:
  ArenaFightController() = default;
  bool CanShootNow() override { return true; }

  void Initialize(engine::Ref<MatchManager> manager) override {
    MatchControllerBase::Initialize(manager);
    manager->SetTeams({TeamToken(1), TeamToken(2)});
    manager->SetMyTeamToken(TeamToken(1));
  }

  // Side 1 on the ally layer, side 2 on the enemy layer, both fed by the test.
  engine::Ref<PlayerController> Spawn(int team, const Vector3& at, const Vector3& facing) {
    return SpawnArenaCharacter(team, at, engine::Quaternion::LookRotation(facing), true);
  }
};

class ArenaFightTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  static engine::ContextOptions Quiet() {
    engine::ContextOptions o;
    o.echoLog = false;
    return o;
  }

  ArenaFightTest() {
    UseOfflineNetwork();
    content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
    hub = engine::FindObjectOfType<MatchManager>(true);
    mode = hub->gameObject().AddComponent<ArenaFightController>();
    hub->MatchControllers = {engine::Ref<IMatchController>(mode)};
    hub->gameObject().SetActive(true);
    hub->SetState(MatchState::PreRoundStart);
  }

  void Seconds(float seconds) {
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end - 1e-4f) ctx.Frame(kStep);
  }

  void StartRound() {
    hub->SetState(MatchState::RoundStarted);
    hub->SetState(MatchState::RoundRunning);
    Seconds(0.2f);
  }

  static engine::Ref<InputControllerBase> Feeder(const engine::Ref<PlayerController>& p) {
    return p->GetComponent<InputControllerBase>();
  }
  static engine::Ref<WeaponController> ActiveWeapon(const engine::Ref<PlayerController>& p) {
    return p->GetComponent<PlayerInventoryController>()->GetActiveItem().As<WeaponController>();
  }
  static engine::Ref<HealthControllerFramework> Health(const engine::Ref<PlayerController>& p) {
    return p->GetComponent<HealthControllerFramework>();
  }

  // Turns the shooter until its muzzle points, flat, at `target`; the muzzle sits off the character's axis.
  void AimAt(const engine::Ref<PlayerController>& shooter, const Vector3& target) {
    for (int i = 0; i < 4; ++i) {
      Vector3 direction = target - ActiveWeapon(shooter)->MasterShootPoint->position();
      direction.y = 0.0f;
      Feeder(shooter)->FEED_LookVector(direction.normalized());
      Seconds(kStep * 2.0f);
    }
  }

  // Aim, release, and wait out the shot interval, until the victim dies or the shots run out.
  int FireUntilDead(const engine::Ref<PlayerController>& shooter, const engine::Ref<PlayerController>& victim,
                    int maxShots) {
    int shots = 0;
    while (shots < maxShots && !Health(victim)->IsDead()) {
      Feeder(shooter)->FEED_Aim();
      Seconds(0.1f);
      Feeder(shooter)->FEED_Fire();
      Seconds(0.5f);
      ++shots;
    }
    Seconds(0.5f);
    return shots;
  }

  engine::Context ctx{Quiet()};
  engine::Context::Scope scope{ctx};
  engine::Ref<MatchManager> hub;
  engine::Ref<ArenaFightController> mode;
};

TEST_F(ArenaFightTest, AFreshCharacterHasItsSkinItemsAndAnActiveWeapon) {
  engine::Ref<PlayerController> player = mode->Spawn(1, Vector3(0.0f, 0.0f, -5.0f), Vector3::forward());
  Seconds(kStep);
  engine::Ref<PlayerInventoryController> inventory = player->GetComponent<PlayerInventoryController>();
  ASSERT_TRUE(inventory);
  EXPECT_EQ(player->PlayerInventory, engine::Ref<IPlayerInventory>(inventory));
  EXPECT_TRUE(static_cast<bool>(*player->GetComponent<PlayerSkinController>()->CurrentSkin));
  ASSERT_EQ(inventory->Slots().size(), 2u);
  ASSERT_TRUE(inventory->Slots()[0]);
  ASSERT_TRUE(inventory->Slots()[1]);
  EXPECT_EQ(inventory->Slots()[0]->ID.itemID, ItemIds::AssaultRifle);
  EXPECT_EQ(inventory->Slots()[1]->ID.itemID, ItemIds::Shotgun);
  ASSERT_TRUE(inventory->GetUtility());
  EXPECT_EQ(inventory->GetUtility()->ID.itemID, ItemIds::Grenade);
  EXPECT_EQ(inventory->ActiveSlotIndex(), 0);
  engine::Ref<WeaponController> weapon = ActiveWeapon(player);
  ASSERT_TRUE(weapon);
  EXPECT_TRUE(weapon->IsEquipped);
  EXPECT_TRUE(weapon->transform().IsChildOf(player->transform()));
}

TEST_F(ArenaFightTest, RifleBulletsBouncedOffAWallKillTheEnemy) {
  // Both stand facing the north wall; the victim is far off the shooter's line of fire, so only a bounce reaches.
  const float wallFace = content::arena::kHalfSize - content::arena::kWallThickness;
  engine::Ref<PlayerController> shooter = mode->Spawn(1, Vector3(-4.0f, 0.0f, 10.0f), Vector3::forward());
  engine::Ref<PlayerController> victim = mode->Spawn(2, Vector3(4.0f, 0.0f, 10.0f), Vector3::forward());
  StartRound();
  ASSERT_TRUE(ActiveWeapon(shooter));
  ASSERT_FALSE(Health(victim)->IsDead());

  // Aim at the victim's mirror image behind the wall.
  const Vector3 mirrored(4.0f, 1.0f, 2.0f * wallFace - 10.0f);
  AimAt(shooter, mirrored);
  const Vector3 facing = shooter->transform().forward();
  EXPECT_GT(facing.z, 0.6f);
  EXPECT_GT(facing.x, 0.6f);

  const int shots = FireUntilDead(shooter, victim, 8);
  EXPECT_TRUE(Health(victim)->IsDead()) << "after " << shots << " shots";
  EXPECT_EQ(shots, 3);
  EXPECT_FALSE(Health(shooter)->IsDead());
}

TEST_F(ArenaFightTest, AGrenadeKillsTheEnemy) {
  engine::Ref<PlayerController> thrower = mode->Spawn(1, Vector3(0.0f, 0.0f, -4.0f), Vector3::forward());
  engine::Ref<PlayerController> victim = mode->Spawn(2, Vector3(0.0f, 0.0f, 2.0f), Vector3::back());
  StartRound();
  engine::Ref<InventoryItem> utility = thrower->GetComponent<PlayerInventoryController>()->GetUtility();
  ASSERT_TRUE(utility);

  // A weapon fires only once its shot interval has passed since the clock's start.
  Feeder(thrower)->FEED_LookVector(Vector3::forward());
  Seconds(1.0f);
  Feeder(thrower)->FEED_UtilityAim();
  Seconds(0.1f);
  Feeder(thrower)->FEED_UtilityFire();
  // Within the five-second fuse, whether it strikes or blasts.
  Seconds(5.5f);
  EXPECT_TRUE(Health(victim)->IsDead());
  EXPECT_FALSE(Health(thrower)->IsDead());
}

}  // namespace
}  // namespace content_test
