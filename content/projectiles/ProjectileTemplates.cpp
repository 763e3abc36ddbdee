// Projectile templates: a motor, one behaviour, a solid sphere on the layer that queries skip, a body (moved by
// the motor; only the grenade lets physics take it over when slow), sensors as triggers on the trigger layer.
#include "content/projectiles/ProjectileTemplates.h"

#include <cmath>
#include <string>

#include "app/settings/GameSharedSettings.h"
#include "app/settings/WeaponSharedSettings.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "combat/projectiles/Projectile_Grenade.h"
#include "combat/projectiles/Projectile_Landmine.h"
#include "combat/weapons/Projectile_TurretSpawner.h"
#include "combat/weapons/TurretWeaponController.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

constexpr int kIgnoreQueriesLayer = 2;

int Layer(std::string_view name) { return engine::LayerMask::NameToLayer(name); }

// The two sides' character layers, as the game settings name them.
struct SideMasks {
  int ally;
  int enemy;
};

SideMasks Sides() {
  SideMasks m{engine::LayerMask::GetMask("Player"), engine::LayerMask::GetMask("Enemy")};
  if (engine::Ref<GameSharedSettings> s = GameSharedSettings::Instance()) {
    if (s->AllyLayer.value != 0) m.ally = s->AllyLayer;
    if (s->EnemyLayer.value != 0) m.enemy = s->EnemyLayer;
  }
  return m;
}

engine::Ref<engine::SphereCollider> AddTrigger(engine::GameObject& parent, std::string name, float radius) {
  engine::Ref<engine::GameObject> child = engine::GameObject::Create(std::move(name));
  child->SetLayer(Layer("Trigger"));
  child->transform().SetParent(parent.transform(), false);
  engine::Ref<engine::SphereCollider> sphere = child->AddComponent<engine::SphereCollider>();
  sphere->SetIsTrigger(true);
  sphere->SetRadius(radius);
  return sphere;
}

template<class T>
engine::Ref<T> BuildProjectile(engine::GameObject& root, float radius, bool simulated) {
  root.SetLayer(kIgnoreQueriesLayer);
  root.AddComponent<engine::SphereCollider>()->SetRadius(radius);
  engine::Ref<engine::Rigidbody> body = root.AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  if (simulated) {
    body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  } else {
    body->SetIsKinematic(true);
  }
  const SideMasks sides = Sides();
  const int world = engine::LayerMask::GetMask("Wall", "Ground");
  engine::Ref<ProjectileMotorController> motor = root.AddComponent<ProjectileMotorController>();
  motor->projectileHitLayers = world | sides.enemy;
  motor->projectileEnemyHitLayers = world | sides.ally;
  engine::Ref<T> projectile = root.AddComponent<T>();
  projectile->_motor = motor;
  projectile->HitEffect = engine::Templates::Get<engine::ParticleSystem>(ProjectileTemplates::HitEffect);
  projectile->DestroyEffect = engine::Templates::Get<engine::ParticleSystem>(ProjectileTemplates::DestroyEffect);
  ProjectileSharedSettings& s = projectile->SharedSettings;
  s.UseReflect = true;
  s.ReflectLayers = engine::LayerMask::GetMask("Wall");
  return projectile;
}

void AddTrail(engine::GameObject& root, float width) {
  engine::Ref<engine::GameObject> trail = engine::GameObject::Create("Trail");
  trail->transform().SetParent(root.transform(), false);
  trail->AddComponent<engine::TrailRenderer>()->SetWidthMultiplier(width);
}

void BuildEffect(engine::GameObject& root) {
  engine::Ref<engine::ParticleSystem> particles = root.AddComponent<engine::ParticleSystem>();
  // One short burst that then goes back to the pool (an inactive copy is handed out again). A looping effect would
  // never stop, and every hit would leave one more live effect behind.
  engine::ParticleSystem::MainModule& main = particles->main();
  main.loop = false;
  main.duration = 0.1f;
  main.startLifetime = 0.4f;
  main.stopAction = engine::ParticleSystemStopAction::Disable;
}

const engine::AutoRegistrar registerProjectiles(engine::RegistrarKind::GameContent, [](engine::Context&) {
  using namespace ProjectileTemplates;
  engine::Templates::Register(std::string(HitEffect), BuildEffect);
  engine::Templates::Register(std::string(DestroyEffect), BuildEffect);
  engine::Templates::Register(std::string(ConcreteHitEffect), BuildEffect);

  engine::Templates::Register(std::string(AssaultRifleBullet), [](engine::GameObject& root) {
    engine::Ref<Projectile_AssaultRifleBullet> bullet = BuildProjectile<Projectile_AssaultRifleBullet>(root, 0.1f, false);
    bullet->MaxReflects = 1;
    ProjectileSharedSettings& s = bullet->SharedSettings;
    s.Speed(50.0f);
    s.Drag = 0.0f;
    s.Gravity = 0.0f;
    s.Damage = 0.34f;
    AddTrail(root, 0.05f);
    bullet->OnValidate();
  });

  engine::Templates::Register(std::string(Grenade), [](engine::GameObject& root) {
    engine::Ref<Projectile_Grenade> grenade = BuildProjectile<Projectile_Grenade>(root, 0.15f, true);
    ProjectileSharedSettings& s = grenade->SharedSettings;
    s.Speed(15.0f);
    s.Drag = 0.1f;
    s.Gravity = -30.0f;
    s.Damage = 1.0f;
    s.PushForce = 6.0f;
    s.ReflectMultiplier = 0.5f;
    s.ReflectHitDelayForgiveness = 0.1f;
    s.ReflectLayers = engine::LayerMask::GetMask("Wall", "Ground");
    // Every bounce uses one up, off the floor too, and a grenade rolling on the floor meets it at nearly every
    // step; with none left it would stop there and vanish before its fuse. The reflection handles at most one hit
    // per forgiveness window: this is twice what the whole fuse can use.
    grenade->MaxReflects = 2 * static_cast<int>(std::ceil(grenade->detonateDelay / s.ReflectHitDelayForgiveness));
    grenade->HitLayers = engine::LayerMask::GetMask("Wall") | Sides().enemy;
    grenade->RadiusSphere = AddTrigger(root, "BlastRadius", 4.0f);
    grenade->OnValidate();
  });

  engine::Templates::Register(std::string(Landmine), [](engine::GameObject& root) {
    engine::Ref<Projectile_Landmine> mine = BuildProjectile<Projectile_Landmine>(root, 0.15f, false);
    ProjectileSharedSettings& s = mine->SharedSettings;
    s.Speed(8.0f);
    s.Drag = 0.1f;
    s.Gravity = -30.0f;
    s.Damage = 1.0f;
    s.UseReflect = false;
    mine->HitLayers = engine::LayerMask::GetMask("Wall") | Sides().enemy;
    mine->LandmineRadiusSphere = AddTrigger(root, "Sensor", 2.5f);
    mine->LandmineRadiusSphere->gameObject().AddComponent<LandmineTrigger>()->Mine = mine;
    mine->OnValidate();
  });

  // Rifle bullets in short magazines; the turret shoots at its lock once the rotor faces it.
  engine::Resources::Register<WeaponSharedSettings>(std::string(TurretSettings), [](WeaponSharedSettings& s) {
    s.Range = 8.0f;
    s.Ammo = 6;
    s.ReloadDelay = 2.0f;
    s.ShootInterval = 0.5f;
    ShootSequenceData step;
    step.shootDirections = {0.0f};
    step.projectileIndices = {0};
    step.muzzleIndices = {0};
    s.ShootSequence = {step};
    s.Projectiles = {engine::Templates::Get<IProjectileSettingsHolder>(AssaultRifleBullet)};
  });
  engine::Templates::Register(std::string(Turret), [](engine::GameObject& root) {
    engine::Ref<TurretWeaponController> turret = root.AddComponent<TurretWeaponController>();
    turret->SharedSettings = engine::Resources::Load<WeaponSharedSettings>(TurretSettings);
    engine::Ref<engine::GameObject> rotor = engine::GameObject::Create("Rotor");
    rotor->transform().SetParent(root.transform(), false);
    rotor->transform().SetLocalPosition(engine::Vector3(0.0f, 0.6f, 0.0f));
    turret->Rotor = rotor->transform();
    // The barrel turns with the rotor.
    engine::Ref<engine::GameObject> muzzle = engine::GameObject::Create("MasterShootPoint");
    muzzle->transform().SetParent(rotor->transform(), false);
    muzzle->transform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.5f));
    turret->MasterShootPoint = muzzle->transform();
    engine::Ref<engine::SphereCollider> volume = AddTrigger(root, "Detector", 8.0f);
    engine::Ref<TurretPlayerDetector> detector = volume->gameObject().AddComponent<TurretPlayerDetector>();
    detector->TurretWeapon = turret;
    turret->Detector = detector;
  });

  engine::Templates::Register(std::string(TurretSpawner), [](engine::GameObject& root) {
    engine::Ref<Projectile_TurretSpawner> spawner = BuildProjectile<Projectile_TurretSpawner>(root, 0.15f, false);
    ProjectileSharedSettings& s = spawner->SharedSettings;
    s.Speed(15.0f);
    s.Drag = 0.1f;
    s.Gravity = -30.0f;
    s.UseReflect = false;
    spawner->RadiusSphere = AddTrigger(root, "PlacementRadius", 0.5f);
    spawner->TurretTemplate = engine::Templates::Get<TurretWeaponController>(Turret);
    spawner->OnValidate();
  });
});

}  // namespace
