/*
 * Makes the three accessors throw std::logic_error, so code holding a module as an IProjectile
 * must not ask it for these; the processors reach the motor through `_ctx`.
 */
#include "combat/projectiles/ProjectileProcessorModule.h"

#include <stdexcept>

engine::Ref<ProjectileMotorController> ProjectileProcessorModule::Motor() {
  throw std::logic_error("The method or operation is not implemented.");
}

engine::Ref<WeaponController> ProjectileProcessorModule::Weapon() {
  throw std::logic_error("The method or operation is not implemented.");
}

engine::Ref<PlayerController> ProjectileProcessorModule::Shooter() {
  throw std::logic_error("The method or operation is not implemented.");
}
