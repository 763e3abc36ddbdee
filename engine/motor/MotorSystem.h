#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SnapshotBuffer.h"
#include "engine/motor/ICharacterMotor.h"

namespace engine {

class Context;

// Steps the Context's motors first in each physics step ("motor.step", after "physics.sync"), in creation order,
// skipping disabled and inactive ones. A motor whose controller throws is logged and the others go on.
class MotorSystem {
 public:
  MotorSystem();
  ~MotorSystem();
  MotorSystem(const MotorSystem&) = delete;
  MotorSystem& operator=(const MotorSystem&) = delete;

  static MotorSystem& Current();

  void Add(ICharacterMotor& motor, Behaviour& owner);
  void Remove(const ICharacterMotor& motor);
  void Step(float deltaTime);

 private:
  // Raw pointers and a life watch, not Refs: a Ref copied while an object is being cloned (as when this list
  // grows during Instantiate) would be re-pointed at the copy.
  struct Entry {
    ICharacterMotor* motor;
    Behaviour* owner;
    LifeWatch life;
  };
  Context* ctx_;
  std::vector<Entry> motors_;
  SnapshotBuffer<Entry> snapshot_;
};

}  // namespace engine
