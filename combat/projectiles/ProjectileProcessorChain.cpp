/*
 * Hands each lifecycle call to a list of modules in the order they were added, passing over
 * disabled ones and those whose hook bits leave that call out. The modules share the same
 * velocity, position and rotation references, so each works on what the one before it left. A
 * module may change the list from inside a call: `walking_` and `retired_` keep a removed module
 * alive until the outermost call has ended.
 */
#include "combat/projectiles/ProjectileProcessorChain.h"

// `newModule` must not be null. It is enabled here because modules start out disabled and would
// otherwise be passed over.
ProjectileProcessorChain& ProjectileProcessorChain::AddProcessor(std::shared_ptr<ProjectileProcessorModule> newModule) {
  newModule->IsEnabled(true);
  // Hooks() is virtual, so it is asked on the finished object; in the base constructor an override
  // would not be reached. The mask keeps the seven defined bits, at most 127, which fit the byte.
  newModule->hooks_ = static_cast<std::uint8_t>(newModule->Hooks() & kAllHooks);
  Modules.push_back(std::move(newModule));
  return *this;
}

ProjectileProcessorChain& ProjectileProcessorChain::RemoveProcessor(const std::type_info& processorType) {
  // Runs from the back, so erasing an entry does not shift those still to be checked.
  for (auto i = static_cast<std::ptrdiff_t>(Modules.size()) - 1; i >= 0; --i) {
    const ProjectileProcessorModule& module = *Modules[static_cast<std::size_t>(i)];
    if (typeid(module) != processorType) continue;
    // The copy is made before the erase, as the list may hold the last owner of a module whose
    // call is still running.
    if (walking_ > 0) retired_.push_back(Modules[static_cast<std::size_t>(i)]);
    Modules.erase(Modules.begin() + i);
  }
  return *this;
}

ProjectileProcessorChain& ProjectileProcessorChain::EnableAllProcessors() {
  for (auto it = Modules.rbegin(); it != Modules.rend(); ++it) (*it)->IsEnabled(true);
  return *this;
}

ProjectileProcessorChain& ProjectileProcessorChain::DisableAllProcessors() {
  for (auto it = Modules.rbegin(); it != Modules.rend(); ++it) (*it)->IsEnabled(false);
  return *this;
}

template<class F>
void ProjectileProcessorChain::ForEachEnabled(Hook hook, F&& call) {
  // A guard object lowers the count even when a module throws. A call made from inside another
  // raises `walking_` to 2, and `retired_` is cleared only once it is back at 0.
  struct Walk {
    ProjectileProcessorChain& chain;
    explicit Walk(ProjectileProcessorChain& c) : chain(c) { ++chain.walking_; }
    ~Walk() {
      if (--chain.walking_ == 0) chain.retired_.clear();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
  } walk(*this);
  // With three modules, one that appends a fourth leaves `count` at 3, so the new one first runs
  // in the next call.
  const std::size_t count = Modules.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A processor removed meanwhile shortens the list; what is left past the end is skipped.
    if (i >= Modules.size()) break;
    // Refers to the module itself and not to its slot in the vector, so it stays valid when the
    // call makes the list reallocate.
    ProjectileProcessorModule& module = *Modules[i];
    if ((module.hooks_ & hook) != 0 && module.IsEnabled()) call(module);
  }
}

void ProjectileProcessorChain::OnDespawned(engine::Vector3& velocity) {
  ForEachEnabled(kOnDespawned, [&](ProjectileProcessorModule& m) { m.OnDespawned(velocity); });
}

void ProjectileProcessorChain::OnHit(engine::Vector3& velocity, engine::Vector3& position,
                                     const engine::RaycastHit& hit, float fixedDeltaTime) {
  ForEachEnabled(kOnHit, [&](ProjectileProcessorModule& m) { m.OnHit(velocity, position, hit, fixedDeltaTime); });
}

void ProjectileProcessorChain::OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                                         engine::Ref<WeaponController> weapon) {
  ForEachEnabled(kOnSpawned, [&](ProjectileProcessorModule& m) { m.OnSpawned(velocity, shootDirection, weapon); });
}

void ProjectileProcessorChain::PostUpdate(float fixedDeltaTime) {
  ForEachEnabled(kPostUpdate, [&](ProjectileProcessorModule& m) { m.PostUpdate(fixedDeltaTime); });
}

void ProjectileProcessorChain::PreUpdate(float fixedDeltaTime) {
  ForEachEnabled(kPreUpdate, [&](ProjectileProcessorModule& m) { m.PreUpdate(fixedDeltaTime); });
}

void ProjectileProcessorChain::UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                                                   float fixedDeltaTime) {
  ForEachEnabled(kUpdateCurveRotation,
                 [&](ProjectileProcessorModule& m) { m.UpdateCurveRotation(velocity, curveRotation, fixedDeltaTime); });
}

void ProjectileProcessorChain::UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) {
  ForEachEnabled(kUpdateVelocity, [&](ProjectileProcessorModule& m) { m.UpdateVelocity(velocity, fixedDeltaTime); });
}
