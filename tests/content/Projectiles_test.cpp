/*
 * Copies projectile templates, plays pooled hit effects and looks up a surface material, checking
 * the links that a shot relies on from flight to impact. Projectiles are checked on instantiated
 * copies, because references between components must point into the copy and not back at the
 * template. The effects run on the fixture's simulated frames, so their end and their return to
 * the pool can be seen without real waiting. The material lookup goes from a key, through an
 * object marked with it, to the particle shown on a hit.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "combat/projectiles/EnvironmentMaterialsContainer.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "combat/weapons/Projectile_TurretSpawner.h"
#include "combat/weapons/TurretWeaponController.h"
#include "content/projectiles/ProjectileTemplates.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/effects/PoolManager.h"

namespace content_test {
namespace {

using ProjectileContentTest = test_support::GameContentFixture;

TEST_F(ProjectileContentTest, EveryProjectileCopyIsLinkedToItsMotorAndKeepsTriggersOnTheTriggerLayer) {
  const int trigger = engine::LayerMask::NameToLayer("Trigger");
  // The same checks cover the bullet and the thrown items, the turret spawner included, as all
  // four share the motor and behaviour pair.
  for (std::string_view name : {ProjectileTemplates::AssaultRifleBullet, ProjectileTemplates::Grenade,
                                ProjectileTemplates::Landmine, ProjectileTemplates::TurretSpawner}) {
    SCOPED_TRACE(std::string(name));
    engine::Ref<engine::GameObject> copy = engine::Instantiate(engine::Templates::Get(name), engine::Vector3(),
                                                               engine::Quaternion::identity());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->layer(), engine::LayerMask::NameToLayer("IgnoreQueries"));
    engine::Ref<ProjectileMotorController> motor = copy->GetComponent<ProjectileMotorController>();
    engine::Ref<Projectile_BulletFramework> behaviour = copy->GetComponent<Projectile_BulletFramework>();
    ASSERT_TRUE(motor && behaviour);
    // The motor holds its projectile through the IProjectile interface, so the behaviour is cast
    // to that interface first and two references of one type are compared. The next line checks
    // the link in the other direction.
    EXPECT_TRUE(*motor->Projectile == engine::Ref<IProjectile>(static_cast<IProjectile*>(&*behaviour)));
    EXPECT_TRUE(behaviour->_motor == motor);
    EXPECT_GT(motor->Radius(), 0.0f);
    // A zero mask would select no layer at all, leaving the motor nothing to hit.
    EXPECT_NE(motor->projectileHitLayers.value, 0);
    for (const engine::Ref<engine::Collider>& c : copy->GetComponentsInChildren<engine::Collider>(true)) {
      // Solid colliders are passed over; the rule binds triggers alone, so a projectile without a
      // trigger passes too.
      if (c->isTrigger()) {
        EXPECT_EQ(c->gameObject().layer(), trigger);
      }
    }
  }
  engine::Ref<Projectile_TurretSpawner> spawner = engine::Templates::Get<Projectile_TurretSpawner>(ProjectileTemplates::TurretSpawner);
  EXPECT_TRUE(spawner->TurretTemplate);
  EXPECT_TRUE(spawner->TurretTemplate->Detector);
  // The turret shoots from a barrel on its rotor.
  engine::Ref<TurretWeaponController> turret = spawner->TurretTemplate;
  ASSERT_TRUE(turret->MasterShootPoint && turret->Rotor);
  // Being a child of the rotor makes the muzzle turn with it, so shots leave in the direction the
  // rotor faces.
  EXPECT_TRUE(turret->MasterShootPoint->IsChildOf(*turret->Rotor));
  EXPECT_EQ(turret->SharedSettings->Projectiles.size(), 1u);
}

TEST_F(ProjectileContentTest, HitEffectsEndSoonAndGoBackToThePool) {
  // Every hit hands out one; an effect that never ended would leave one more live object behind per hit.
  for (std::string_view name :
       {ProjectileTemplates::HitEffect, ProjectileTemplates::DestroyEffect, ProjectileTemplates::ConcreteHitEffect}) {
    SCOPED_TRACE(std::string(name));
    const engine::Ref<engine::GameObject> effect = engine::Templates::Get(name);
    const engine::Quaternion still = engine::Quaternion::identity();
    engine::Ref<engine::ParticleSystem> first =
        HalvernTools::PoolManager::Create<engine::ParticleSystem>(effect, engine::Vector3(), still);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPlaying());
    // Fifty frames of 0.02 s make one second, the longest an effect may live here.
    for (int i = 0; i < 50; ++i) ctx.Frame(0.02f);
    EXPECT_FALSE(first->gameObject().activeSelf());
    engine::Ref<engine::ParticleSystem> second =
        HalvernTools::PoolManager::Create<engine::ParticleSystem>(effect, engine::Vector3(), still);
    // Getting the very same object back proves reuse; an inactive object alone could also be one
    // that was switched off and never handed out again.
    EXPECT_TRUE(second == first);
  }
}

TEST_F(ProjectileContentTest, ConcreteIsAKnownMaterial) {
  const std::vector<EnvironmentKeyItem> keys = EnvironmentMaterialsContainer::GetEnvironmentKeys();
  // Asserted because the next line reads element 0.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[0].value, "concrete");
  engine::Ref<engine::GameObject> wall = engine::GameObject::Create("Wall");
  engine::Ref<EnvironmentMaterialObject> surface = wall->AddComponent<EnvironmentMaterialObject>();
  // The string must equal a known key, here the first one checked above, for the lookup to find
  // its material.
  surface->SetType("concrete");
  engine::Ref<EnvironmentMaterialSO> material = EnvironmentMaterialsContainer::GetMaterial(surface);
  ASSERT_TRUE(material);
  EXPECT_TRUE(material->GetHitParticle());
}

}  // namespace
}  // namespace content_test
