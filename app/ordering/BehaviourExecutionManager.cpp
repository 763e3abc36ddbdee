/*
 * Fans each engine callback out to a list of components. A callback wraps the matching Ordered
 * method in a small lambda and hands it to InvokeFunctionForAllBehaviors, which walks the list
 * from front to back and catches failures entry by entry, so one that throws does not cost the
 * others their call.
 */
#include "app/ordering/BehaviourExecutionManager.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void BehaviourExecutionManager::Awake() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedAwake(); });
}

// Teardown also runs front to back, so entries listed earlier have already had their
// OrderedOnDestroy call when a later one gets its own.
void BehaviourExecutionManager::OnDestroy() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedOnDestroy(); });
}

void BehaviourExecutionManager::OnEnable() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedOnEnable(); });
}

void BehaviourExecutionManager::OnDisable() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedOnDisable(); });
}

void BehaviourExecutionManager::Start() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedStart(); });
}

void BehaviourExecutionManager::Update() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedUpdate(); });
}

void BehaviourExecutionManager::LateUpdate() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedLateUpdate(); });
}

void BehaviourExecutionManager::FixedUpdate() {
  InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedFixedUpdate(); });
}

void BehaviourExecutionManager::InvokeFunctionForAllBehaviors(engine::FunctionRef<void(OrderableBehaviour&)> action) {
  // Fixed before the loop. If a call cuts 5 entries to 3, indexes 3 and 4 each throw and are
  // logged; if it erases an entry at or before the current index, the later ones move down and the
  // next is skipped in this pass.
  const std::size_t count = _behaviours.size();
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    try {
      // The list is read again at each index: a call may change it.
      if (i >= _behaviours.size()) {
        throw std::out_of_range(engine::Format("BehaviourExecutionManager: no entry at index {0} of {1}", i,
                                               _behaviours.size()));
      }
      // Reached before the call, which may change the list under it. A null or dead entry throws its own text here.
      OrderableBehaviour& entry = *_behaviours[i];
      action(entry);
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    } catch (...) {
      engine::Log::Error("BehaviourExecutionManager: unknown failure in an ordered call");
    }
  }
}

void BehaviourExecutionManager::FindOrderableBehaviours() {
  // Replaces the whole list, so an order arranged by hand is lost.
  _behaviours = gameObject().GetComponentsInChildren<OrderableBehaviour>(false);
}
