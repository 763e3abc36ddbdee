#include "combat/hud/KilledPlayerFeedback.h"

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/PlayerTeamProfile.h"

void KilledPlayerFeedback::OnEnable() {
  if (m_FeedbackPanel) m_FeedbackPanel->SetActive(false);
  HealthControllerFramework::OnStateChangeGlobal->Subscribe(this, &KilledPlayerFeedback::OnStateChangeGlobal);
}

void KilledPlayerFeedback::OnDisable() {
  HealthControllerFramework::OnStateChangeGlobal->Unsubscribe(this, &KilledPlayerFeedback::OnStateChangeGlobal);
}

void KilledPlayerFeedback::OnStateChangeGlobal(HealthState state, DamageArgs args) {
  if (state != HealthState::Dead) return;
  // Only kills by the local human, or by nobody known, are announced.
  if (const std::shared_ptr<PlayerTeamProfile> shooter = args.GetShooterProfile()) {
    if (!shooter->IsControllable() || shooter->IsBot()) return;
  }
  // Hidden and shown again so that its appearance starts over.
  if (m_FeedbackPanel) {
    m_FeedbackPanel->SetActive(false);
    m_FeedbackPanel->SetActive(true);
  }
  const std::shared_ptr<PlayerTeamProfile> victim = args.GetVictimProfile();
  if (m_VictimNameLabel) m_VictimNameLabel->text = victim ? victim->Name() : "Dummy";
}
