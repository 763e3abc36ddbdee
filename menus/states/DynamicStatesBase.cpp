/*
 * Switches an element between keyed looks by hiding the objects of the old key, showing those of
 * the new one and then announcing the change. SetState stores both keys first because
 * HandleStateObjects reads them from the members, and the events go out last so listeners find the
 * new look in place.
 */
#include "menus/states/DynamicStatesBase.h"

#include "engine/core/Log.h"

void DynamicStatesBase::Awake() { AwakeStates(); }

void DynamicStatesBase::AwakeStates() {
  // Hiding the objects of every state first leaves just the initial key's objects on, whatever was
  // active in the template.
  for (const ShopState& s : m_ShopStates) HandleToggleableObjects(&s, false);
  SetState(m_CurrentState);
}

void DynamicStatesBase::SetState(const std::string& state) {
  if (FindState(state) == nullptr) {
    engine::Log::Error("Couldn't set state {" + state +
                       "}, please make sure states are matching as provided in ShopElements.");
    return;
  }
  m_PreviousState = m_CurrentState;
  m_CurrentState = state;
  HandleStateObjects();
  const std::string previous = *m_PreviousState;
  engine::Ref<DynamicStatesBase> self(this);
  OnGlobalStateChanged->Invoke(self, previous, state);
  OnStateChanged.Invoke(self, previous, state);
}

ShopState* DynamicStatesBase::GetState() { return FindState(m_CurrentState); }

ShopState* DynamicStatesBase::FindState(const std::string& state) {
  for (ShopState& s : m_ShopStates) {
    if (s.Key == state) return &s;
  }
  engine::Log::Error("Couldn't get state {" + state +
                     "}, please make sure states are matching as provided in ShopElements.");
  return nullptr;
}

void DynamicStatesBase::HandleToggleableObjects(const ShopState* state, bool active) {
  if (state == nullptr) return;
  for (const engine::Ref<engine::GameObject>& go : state->ToggleableObjects) {
    if (engine::GameObject* g = go.TryGet()) g->SetActive(active);
  }
}

void DynamicStatesBase::HandleStateObjects() {
  // Hiding comes before showing, so an object listed under both keys, or under one key set again,
  // ends up active.
  if (!m_PreviousState->empty()) {
    for (const ShopState& s : m_ShopStates) {
      if (s.Key == *m_PreviousState) {
        HandleToggleableObjects(&s, false);
        break;
      }
    }
  }
  for (const ShopState& s : m_ShopStates) {
    if (s.Key == m_CurrentState) {
      HandleToggleableObjects(&s, true);
      break;
    }
  }
}

std::vector<std::string> DynamicStatesBase::ValuesFunction() const {
  std::vector<std::string> keys;
  for (const ShopState& s : m_ShopStates) keys.push_back(s.Key);
  return keys;
}
