#pragma once

#include <memory>
#include <utility>

#include "engine/core/Ref.h"

class WeaponController;

// One state of a weapon's machine. A plain object: the weapon's factory makes one per kind and keeps it, so state
// identity can be tested by type.
class WeaponStateBase {
 public:
  explicit WeaponStateBase(engine::Ref<WeaponController> ctx) : _ctx(std::move(ctx)) {}
  virtual ~WeaponStateBase() = default;
  WeaponStateBase(const WeaponStateBase&) = delete;
  WeaponStateBase& operator=(const WeaponStateBase&) = delete;

  // `dt`: the frame's scaled delta time.
  virtual void Update(float dt) = 0;
  virtual void CheckSwitchState() = 0;
  virtual void EnterState() = 0;
  virtual void ExitState() = 0;

 protected:
  engine::Ref<WeaponController> _ctx;
};

// The balancing's shoot queue time (its default before the asset is found): how long before a shot interval or a
// reload ends the next press already counts.
float CurrentShootQueueTime();

// Shared so that listeners of OnWeaponStateChanged may keep the states they are handed.
using WeaponStatePtr = std::shared_ptr<WeaponStateBase>;
