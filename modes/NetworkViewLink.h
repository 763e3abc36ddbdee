#pragma once

#include <cstdint>
#include <string_view>

#include "combat/match/INetworkView.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/anim/Animator.h"
#include "services/realtime/AnimatorSync.h"
#include "services/realtime/NetworkView.h"

// Lets the combat core read the realtime service's network view of a character: the service sits below the
// combat layer and cannot answer the core's interface itself.
class NetworkViewLink : public engine::Behaviour, public INetworkView {
  ENGINE_TYPE(NetworkViewLink, "NetworkViewLink", engine::Behaviour)

 public:
  NetworkViewLink() = default;
  NetworkViewLink(const NetworkViewLink&) = default;

  // The view on this object; -1 without one.
  std::int32_t ViewID() const override;

 private:
  mutable engine::NonSerialized<engine::Ref<services::realtime::NetworkView>> m_View;
};

// The animator of a character's skin as the realtime service's animator synchronisation reads and writes it.
class AnimatorSyncValues : public engine::Behaviour, public services::realtime::IAnimatorValues {
  ENGINE_TYPE(AnimatorSyncValues, "AnimatorSyncValues", engine::Behaviour)

 public:
  AnimatorSyncValues() = default;
  AnimatorSyncValues(const AnimatorSyncValues&) = default;

  float GetFloat(std::string_view name) const override;
  void SetFloat(std::string_view name, float value) override;
  int GetInteger(std::string_view name) const override;
  void SetInteger(std::string_view name, int value) override;
  bool GetBool(std::string_view name) const override;
  void SetBool(std::string_view name, bool value) override;
  bool IsTriggerSet(std::string_view name) const override;
  void SetTrigger(std::string_view name) override;
  int layerCount() const override;
  float GetLayerWeight(int layer) const override;
  void SetLayerWeight(int layer, float weight) override;

 private:
  engine::Animator* Find() const;
};
