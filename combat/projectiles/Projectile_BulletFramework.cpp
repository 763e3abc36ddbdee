#include "combat/projectiles/Projectile_BulletFramework.h"

#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/ProjectileProcessors.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace {

// The processors every bullet starts with, made together: each step walks all of them, and in one block they take a
// few cache lines that lie side by side instead of one line apiece wherever the heap put it. Each one's pointer in
// the chain shares the block's ownership.
struct StandardProcessors {
  StandardProcessors(ProjectileFramework* context, int maxReflects)
      : initial(context), velocity(context), drag(context), gravity(context), curved(context),
        reflection(context, maxReflects) {}
  ProjectileProcessor_InitialShootVelocity initial;
  ProjectileProcessor_Velocity velocity;
  ProjectileProcessor_Drag drag;
  ProjectileProcessor_Gravity gravity;
  ProjectileProcessor_CurvedVelocity curved;
  ProjectileProcessor_WallReflection reflection;
};

template<class T>
std::shared_ptr<ProjectileProcessorModule> PartOf(const std::shared_ptr<StandardProcessors>& block, T& processor) {
  return std::shared_ptr<ProjectileProcessorModule>(block, &processor);
}

}  // namespace

void Projectile_BulletFramework::OnCreated() {
  ProjectileFramework::OnCreated();
  auto chain = std::make_shared<ProjectileProcessorChain>(this);
  auto standard = std::make_shared<StandardProcessors>(this, MaxReflects);
  chain->Modules.reserve(6);
  chain->AddProcessor(PartOf(standard, standard->initial))
      .AddProcessor(PartOf(standard, standard->velocity))
      .AddProcessor(PartOf(standard, standard->drag))
      .AddProcessor(PartOf(standard, standard->gravity))
      .AddProcessor(PartOf(standard, standard->curved))
      .AddProcessor(PartOf(standard, standard->reflection));
  *Processors = std::move(chain);
}

void Projectile_BulletFramework::OnValidate() {
  _motor = GetComponent<ProjectileMotorController>();
  Trail = GetComponentInChildren<engine::TrailRenderer>(true);
}

ProjectileProcessorChain& Projectile_BulletFramework::Chain() { return **Processors; }

void Projectile_BulletFramework::OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                                           engine::Ref<WeaponController> weapon) {
  ProjectileFramework::OnSpawned(velocity, shootDirection, weapon);
  Chain().OnSpawned(velocity, shootDirection, weapon);
}

void Projectile_BulletFramework::OnDespawned(engine::Vector3& velocity) { Chain().OnDespawned(velocity); }

void Projectile_BulletFramework::PreUpdate(float fixedDeltaTime) { Chain().PreUpdate(fixedDeltaTime); }

void Projectile_BulletFramework::UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                                                     float fixedDeltaTime) {
  Chain().UpdateCurveRotation(velocity, curveRotation, fixedDeltaTime);
}

void Projectile_BulletFramework::UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) {
  Chain().UpdateVelocity(velocity, fixedDeltaTime);
}

void Projectile_BulletFramework::PostUpdate(float fixedDeltaTime) { Chain().PostUpdate(fixedDeltaTime); }

void Projectile_BulletFramework::OnHit(engine::Vector3& velocity, engine::Vector3& position,
                                       const engine::RaycastHit& hit, float fixedDeltaTime) {
  ProjectileFramework::OnHit(velocity, position, hit, fixedDeltaTime);
  if (!_motor->IsLastFrame()) Chain().OnHit(velocity, position, hit, fixedDeltaTime);
}

void Projectile_BulletFramework::DestroyProjectile() {
  SpawnEffect(DestroyEffect);
  _motor->MarkLastFrame();
  if (Trail) {
    Trail->transform().SetParent(nullptr);
    // Left alone a detached trail would pile up; it goes once it has faded.
    engine::Destroy(Trail->gameObject(), Trail->time());
  }
  engine::Ref<ProjectileMotorController> motor = _motor;
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForFrames(1)
      ->Append([motor] {
        // A projectile destroyed meanwhile (a scene unload) has had its end notices already.
        if (motor) motor->DestroyProjectile();
      })
      ->Run();
}
