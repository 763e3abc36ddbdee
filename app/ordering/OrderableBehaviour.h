#pragma once

#include "toolkit/singletons/SerializedBases.h"

// A character component whose lifecycle and frame work run in the order of its object's
// BehaviourExecutionManager list instead of the engine's own order.
class OrderableBehaviour : public toolkit::SerializedBehaviour {
  ENGINE_TYPE_INFO(OrderableBehaviour, "OrderableBehaviour", toolkit::SerializedBehaviour)

 public:
  virtual void OrderedAwake() {}
  virtual void OrderedOnDestroy() {}
  virtual void OrderedOnEnable() {}
  virtual void OrderedOnDisable() {}
  virtual void OrderedStart() {}
  virtual void OrderedUpdate() {}
  virtual void OrderedLateUpdate() {}
  virtual void OrderedFixedUpdate() {}

 protected:
  OrderableBehaviour() = default;
  OrderableBehaviour(const OrderableBehaviour&) = default;
};
