#pragma once

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The HUD notice of a kill by the local player: the panel reappears with the victim's name.
class KilledPlayerFeedback : public engine::Behaviour {
  ENGINE_TYPE(KilledPlayerFeedback, "Tarnvale.Gameplay.KilledPlayerFeedback", engine::Behaviour)

 public:
  KilledPlayerFeedback() = default;
  KilledPlayerFeedback(const KilledPlayerFeedback&) = default;

  engine::Ref<engine::Text> m_VictimNameLabel;
  engine::Ref<engine::GameObject> m_FeedbackPanel;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnStateChangeGlobal(HealthState state, DamageArgs args);
};
