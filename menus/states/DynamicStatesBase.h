#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// One named look of an element: the objects shown only while it is current, and extra objects that belong to it
// (a purchasable state's price text) for subclasses to read.
struct ShopState {
  std::string Key;
  std::vector<engine::Ref<engine::GameObject>> ToggleableObjects;
  std::vector<engine::Ref<engine::GameObject>> OtherReferences;
};

// An element switched between designer-listed states by key alone. Subclasses work out which key applies in
// RefreshState; this base stores, shows and announces. Setting the current key again is not skipped: the objects
// are shown again and both events fire with equal keys.
class DynamicStatesBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(DynamicStatesBase, "DynamicStatesBase", engine::Behaviour)

 public:
  // (element, previous key, new key)
  using OnStateChangeGlobal = engine::Event<engine::Ref<DynamicStatesBase>, std::string, std::string>;

  std::vector<ShopState> m_ShopStates;
  // The key in the template is the initial state.
  std::string m_CurrentState;
  engine::NonSerialized<std::string> m_PreviousState;

  OnStateChangeGlobal OnStateChanged;
  inline static engine::PerContext<OnStateChangeGlobal> OnGlobalStateChanged{
      OnStateChangeGlobal(engine::startsWithEmptyHandler)};

  virtual void SetState(const std::string& state);
  void Awake() override;
  virtual void HandleStateObjects();
  virtual void RefreshState() = 0;

  const std::string& CurrentStateKey() const { return m_CurrentState; }
  const std::string& PreviousStateKey() const { return *m_PreviousState; }
  // The current key's state; null (logged) when it names none.
  ShopState* GetState();
  // The first state with exactly this key; null (logged) when none.
  ShopState* FindState(const std::string& state);
  static void HandleToggleableObjects(const ShopState* state, bool active);
  // Every key in list order, for the designer's pick lists.
  std::vector<std::string> ValuesFunction() const;

 protected:
  DynamicStatesBase() = default;
  DynamicStatesBase(const DynamicStatesBase&) = default;
  // The creation work; subclasses that need their own Awake call it first.
  void AwakeStates();
};
