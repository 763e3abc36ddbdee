/*
 * Forwards calls to a component on the same object and answers with neutral values when there is
 * none: -1 for the view id, zero or false for the animator. The view is kept once found, while the
 * animator is looked up on every call.
 */
#include "modes/NetworkViewLink.h"

std::int32_t NetworkViewLink::ViewID() const {
  // The search is repeated until it succeeds, so a view added later is still found. Storing it
  // from a const method is why the field is mutable.
  if (!*m_View) m_View = GetComponent<services::realtime::NetworkView>();
  const services::realtime::NetworkView* view = m_View->TryGet();
  return view != nullptr ? view->ViewID() : -1;
}

engine::Animator* AnimatorSyncValues::Find() const { return GetComponent<engine::Animator>().TryGet(); }

float AnimatorSyncValues::GetFloat(std::string_view name) const {
  const engine::Animator* a = Find();
  return a != nullptr ? a->GetFloat(name) : 0.0f;
}
void AnimatorSyncValues::SetFloat(std::string_view name, float value) {
  if (engine::Animator* a = Find()) a->SetFloat(name, value);
}
int AnimatorSyncValues::GetInteger(std::string_view name) const {
  const engine::Animator* a = Find();
  return a != nullptr ? a->GetInteger(name) : 0;
}
void AnimatorSyncValues::SetInteger(std::string_view name, int value) {
  if (engine::Animator* a = Find()) a->SetInteger(name, value);
}
bool AnimatorSyncValues::GetBool(std::string_view name) const {
  const engine::Animator* a = Find();
  return a != nullptr && a->GetBool(name);
}
void AnimatorSyncValues::SetBool(std::string_view name, bool value) {
  if (engine::Animator* a = Find()) a->SetBool(name, value);
}
bool AnimatorSyncValues::IsTriggerSet(std::string_view name) const {
  const engine::Animator* a = Find();
  return a != nullptr && a->IsTriggerSet(name);
}
void AnimatorSyncValues::SetTrigger(std::string_view name) {
  if (engine::Animator* a = Find()) a->SetTrigger(name);
}
int AnimatorSyncValues::layerCount() const {
  const engine::Animator* a = Find();
  return a != nullptr ? a->layerCount() : 0;
}
float AnimatorSyncValues::GetLayerWeight(int layer) const {
  const engine::Animator* a = Find();
  // With two layers, 0 and 1 are read, while -1 and 2 give 0.
  return a != nullptr && layer >= 0 && layer < a->layerCount() ? a->GetLayerWeight(layer) : 0.0f;
}
void AnimatorSyncValues::SetLayerWeight(int layer, float weight) {
  engine::Animator* a = Find();
  // A weight for a layer this animator does not have is dropped.
  if (a != nullptr && layer >= 0 && layer < a->layerCount()) a->SetLayerWeight(layer, weight);
}
