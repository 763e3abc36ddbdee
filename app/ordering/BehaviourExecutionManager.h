#pragma once

#include <vector>

#include "app/ordering/OrderableBehaviour.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FunctionRef.h"
#include "engine/core/Ref.h"

// Receives every engine callback of a character and forwards it to the listed components, in list order.
// The listed components are called whatever their own enabled flag; only this component's state gates the calls.
class BehaviourExecutionManager : public engine::Behaviour {
  ENGINE_TYPE(BehaviourExecutionManager, "BehaviourExecutionManager", engine::Behaviour)

 public:
  BehaviourExecutionManager() = default;

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

  // Calls `action` with each listed component. A failure (an entry that is empty or gone, an index past a list that
  // shrank, an exception inside the call) is logged as an error and the pass goes on; entries added during the pass
  // wait for the next one.
  void InvokeFunctionForAllBehaviors(engine::FunctionRef<void(OrderableBehaviour&)> action);

  // Authoring: the list becomes every OrderableBehaviour on this object and its active children, hierarchy order.
  void FindOrderableBehaviours();

  // Template builders set the list; duplicates and empty entries are kept as given.
  const std::vector<engine::Ref<OrderableBehaviour>>& Behaviours() const { return _behaviours; }
  std::vector<engine::Ref<OrderableBehaviour>>& MutableBehaviours() { return _behaviours; }

 private:
  std::vector<engine::Ref<OrderableBehaviour>> _behaviours;
};
