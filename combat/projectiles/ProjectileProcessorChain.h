#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "combat/projectiles/ProjectileProcessorModule.h"

// An ordered list of processors; each lifecycle call goes to every enabled one in turn. The count is taken when a
// call begins.
class ProjectileProcessorChain : public ProjectileProcessorModule {
 public:
  explicit ProjectileProcessorChain(ProjectileFramework* context) : ProjectileProcessorModule(context) {}

  std::vector<std::shared_ptr<ProjectileProcessorModule>> Modules;

  ProjectileProcessorChain& AddProcessor(std::shared_ptr<ProjectileProcessorModule> newModule);
  // Every processor of exactly this type, none of its subclasses.
  ProjectileProcessorChain& RemoveProcessor(const std::type_info& processorType);
  template<class T>
  ProjectileProcessorChain& RemoveProcessor() {
    return RemoveProcessor(typeid(T));
  }
  ProjectileProcessorChain& EnableAllProcessors();
  ProjectileProcessorChain& DisableAllProcessors();

  void OnDespawned(engine::Vector3& velocity) override;
  void OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
             float fixedDeltaTime) override;
  void OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                 engine::Ref<WeaponController> weapon) override;
  void PostUpdate(float fixedDeltaTime) override;
  void PreUpdate(float fixedDeltaTime) override;
  void UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                           float fixedDeltaTime) override;
  void UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) override;

 private:
  // Every enabled processor that acts on `hook`, in turn.
  template<class F>
  void ForEachEnabled(Hook hook, F&& call);

  // Calls under way; a processor removed meanwhile is kept in `retired_` until the last one ends, so that one never
  // ends under its own call.
  int walking_ = 0;
  std::vector<std::shared_ptr<ProjectileProcessorModule>> retired_;
};
