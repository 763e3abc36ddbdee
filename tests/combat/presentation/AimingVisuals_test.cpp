/*
 * Checks what a player sees while aiming, which is the laser lines, the aim cone and the fading
 * bullet trail, and also the relay of projectile hits. The fixture puts a rifle with a laser
 * controller in the first weapon slot, so characters made later can carry it. A state change shows
 * or hides things at once, while a fade needs steps, so the tests change a state, step, and then
 * read the alpha.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/settings/WeaponDataObject.h"
#include "combat/presentation/BulletTrail.h"
#include "combat/presentation/LaserLineController.h"
#include "combat/presentation/WeaponLaserController.h"
#include "combat/weapons/WeaponStates.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/combat/weapons/WeaponsTestKit.h"

namespace weapons_test {
namespace {

constexpr const char* kLaser = "Tests/Weapons/Laser";
constexpr const char* kLaserRifle = "Tests/Weapons/LaserRifle";

class AimingVisuals : public WeaponsFixture {
 protected:
  AimingVisuals() {
    engine::Templates::Register(kLaser, [](engine::GameObject& root) {
      root.AddComponent<engine::LineRenderer>();
      root.AddComponent<LaserLineController>();
    });
    RegisterWeaponTemplate(kLaserRifle, kRifleId, "Tests/WeaponSettings/Rifle");
    // Added to the registered template and not to an instance, so each rifle made from it has a
    // laser controller. The registration above has to come first.
    engine::Templates::Get(kLaserRifle)->AddComponent<WeaponLaserController>();
    InventoryItemsContainer::Instance()->weapons[0] = Item(kLaserRifle);
  }

  // Called before the characters are made, so that their weapons start with these directions.
  void GiveCatalogDirections(const char* directions) {
    WeaponDataObject record;
    record.private_bullet_direction = directions;
    record.private_ammo_count = 10;
    record.private_shoot_interval = 0.5f;
    weaponSettings->FetchData(record);
    weaponSettings->Laser = engine::Templates::Get(kLaser);
  }

  // The angle runs from +z toward +x and comes out signed, so a turn of -10 degrees reads as -10
  // and not as 350. The factor turns radians into degrees.
  static float Yaw(const engine::Quaternion& q) {
    const engine::Vector3 f = q * engine::Vector3::forward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }

  static std::vector<engine::Ref<LaserLineController>> Lasers(const Character& c) {
    // The argument true takes in inactive objects too. Without it a laser that was made but hidden
    // would pass for none at all.
    return c.inventory->GetActiveItem()->GetComponentsInChildren<LaserLineController>(true);
  }
};

TEST_F(AimingVisuals, OneLaserPerBulletDirectionForTheLocalSideOnly) {
  GiveCatalogDirections("(-10, 0, 10)");
  Character own = MakeCharacter("Own");
  own.player->PlayerSharedData()->TeamToken(hub->MyTeamToken);
  Character enemy = MakeCharacter("Enemy");
  enemy.player->PlayerSharedData()->TeamToken(TeamToken(2));
  Character bot = MakeCharacter("Bot");
  // The bot is on the local team, so only the bot flag can keep lasers from it, while the enemy is
  // ruled out by its team.
  bot.player->PlayerSharedData()->TeamToken(hub->MyTeamToken);
  bot.player->PlayerSharedData()->IsBot(true);
  Step(2);
  std::vector<engine::Ref<LaserLineController>> lines = Lasers(own);
  ASSERT_EQ(lines.size(), 3u);
  const float expected[] = {-10.0f, 0.0f, 10.0f};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NEAR(Yaw(lines[i]->transform().localRotation()), expected[i], 0.01f);
    // Shown while idle.
    EXPECT_TRUE(lines[i]->gameObject().activeSelf());
  }
  EXPECT_TRUE(Lasers(enemy).empty());
  EXPECT_TRUE(Lasers(bot).empty());

  engine::Ref<WeaponController> weapon = own.inventory->GetActiveItem().As<WeaponController>();
  weapon->TransitionToState(weapon->States().Reloading());
  // No step in between: the reload hides the lasers during the transition itself.
  EXPECT_FALSE(lines[0]->gameObject().activeSelf());
}

struct PathCase {
  const char* name;
  bool wall;
  std::vector<float> expected;  // local z of the ten line positions
};

class LaserPath : public AimingVisuals, public ::testing::WithParamInterface<PathCase> {};

TEST_P(LaserPath, SamplesTheSimulatedPathUpToTheHit) {
  const PathCase& c = GetParam();
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  engine::Ref<engine::GameObject> laser = engine::Instantiate(engine::Templates::Get(kLaser), weapon->MasterShootPoint);
  if (c.wall) {
    engine::Ref<engine::GameObject> wall = engine::GameObject::Create("Wall");
    wall->SetLayer(kWallLayer);
    wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(4.0f, 4.0f, 0.2f));
    wall->transform().SetPosition(engine::Vector3(0.0f, 1.0f, 5.5f));
  }
  // The wall was moved after its collider was added and no physics step has run, so without this
  // the path's query could miss it at its new place.
  engine::Physics::SyncTransforms();
  engine::Ref<LaserLineController> line = laser->GetComponent<LaserLineController>();
  line->UpdatePath(kStep);
  engine::Ref<engine::LineRenderer> renderer = laser->GetComponent<engine::LineRenderer>();
  ASSERT_EQ(renderer->positionCount(), LaserLineController::LineResolution);
  for (int i = 0; i < LaserLineController::LineResolution; ++i) {
    EXPECT_NEAR(renderer->GetPosition(i).z, c.expected[static_cast<std::size_t>(i)], 1e-3f) << "position " << i;
  }
}

// The path is thinned to ten positions: position i takes point i * steps / 10, rounded down, and
// the last takes the path's end. With a hit in the fifth step, i = 3 gives 15 / 10, so point 1,
// and the end is the hit at 4.9. With 40 free steps, i = 3 gives point 12 and the end is 40.
INSTANTIATE_TEST_SUITE_P(
    Laser, LaserPath,
    ::testing::Values(PathCase{"WallAtTheFifthStep", true, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4.9f}},
                      PathCase{"NoHit", false, {0, 4, 8, 12, 16, 20, 24, 28, 32, 40}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(AimingVisuals, TheConeFadesWithReloadsAndDashes) {
  Character c = MakeCharacter();
  Step(2);
  engine::Ref<WeaponController> weapon = c.inventory->GetActiveItem().As<WeaponController>();
  engine::CanvasGroup& group = *c.cone->group;
  EXPECT_TRUE(c.cone->IsShowing());
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);

  weapon->Angle(30.0f);
  Step(1);
  EXPECT_NEAR(c.cone->cone->fillAmount(), 30.0f / 360.0f, 1e-5f);

  weapon->TransitionToState(weapon->States().Reloading());
  EXPECT_FALSE(c.cone->IsShowing());
  Step(5);
  // The flag drops at once but the alpha runs down over time: still above 0 after 5 steps, at 0 by
  // step 11.
  EXPECT_GT(group.alpha, 0.0f);
  Step(6);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);

  weapon->TransitionToState(weapon->States().Idle());
  Step(6);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);

  c.player->TransitionToState(c.player->States().Dash());
  // An idle weapon shows the cone, as seen above, but the running dash outweighs it.
  weapon->TransitionToState(weapon->States().Idle());
  Step(12);
  EXPECT_FALSE(c.cone->IsShowing());
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
}

TEST_F(AimingVisuals, ABotsEquipHidesTheConeAtOnce) {
  Character c = MakeCharacter();
  Step(1);
  c.player->PlayerSharedData()->IsBot(true);
  c.player->PerformWeaponSwitch();
  EXPECT_FALSE(c.cone->IsShowing());
  EXPECT_FLOAT_EQ(c.cone->group->alpha, 0.0f);
}

TEST_F(AimingVisuals, OnlyThisCharactersProjectileHitsAreRelayed) {
  Character c = MakeCharacter("Own");
  Character other = MakeCharacter("Other");
  int hits = 0;
  c.events->OnWeaponHit.Subscribe([&](engine::Ref<IProjectile>, engine::Ref<IHealth>, engine::RaycastHit) { ++hits; });
  engine::Ref<Projectile_AssaultRifleBullet> bullet =
      engine::Instantiate(engine::Templates::Get<Projectile_AssaultRifleBullet>(kBullet));
  *bullet->_shooter = other.player;
  // The event is static and shared by all projectiles, so a character has to compare the shooter
  // with itself. Health and hit stay empty, as only the shooter matters here.
  ProjectileMotorController::OnProjectileHit->Invoke(engine::Ref<IProjectile>(bullet), nullptr, engine::RaycastHit());
  EXPECT_EQ(hits, 0);
  *bullet->_shooter = c.player;
  ProjectileMotorController::OnProjectileHit->Invoke(engine::Ref<IProjectile>(bullet), nullptr, engine::RaycastHit());
  EXPECT_EQ(hits, 1);
}

TEST_F(AimingVisuals, ATrailPastItsLifetimeHasANegativeAlpha) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Trail");
  engine::Ref<engine::TrailRenderer> trail = go->AddComponent<engine::TrailRenderer>();
  trail->SetTime(0.5f);
  trail->SetWidthMultiplier(2.0f);
  trail->SetStartColor(engine::Color(1.0f, 1.0f, 1.0f, 0.8f));
  engine::Ref<BulletTrail> fade = go->AddComponent<BulletTrail>();
  fade->TrailScaleOverTime = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  Step(13);
  EXPECT_GT(trail->startColor().a, 0.0f);
  EXPECT_LT(trail->widthMultiplier(), 2.0f);
  // That makes 53 steps in all, past the 0.5 s lifetime. The alpha is not clamped at 0, so code
  // that reads it has to expect negative values.
  Step(40);
  EXPECT_LT(trail->startColor().a, 0.0f);
  EXPECT_FLOAT_EQ(trail->endColor().a, trail->startColor().a);
}

}  // namespace
}  // namespace weapons_test
