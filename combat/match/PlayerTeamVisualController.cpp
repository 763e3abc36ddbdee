/*
 * Keeps the enemy marker in step with two inputs, the team token of the profile and the state of
 * the health component. Start and both event handlers end in Refresh, which works the marker out
 * from scratch against the local side held by the hub. Awake subscribes to both sources and
 * OnDestroy undoes it.
 */
#include "combat/match/PlayerTeamVisualController.h"

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"

std::shared_ptr<PlayerTeamProfile> PlayerTeamVisualController::Profile() const {
  IPlayerCharacter* character = ResolvePlayerCharacter(Player, *this);
  if (character == nullptr) throw engine::MissingReferenceException("PlayerTeamVisualController: Player is missing");
  return character->PlayerSharedData();
}

void PlayerTeamVisualController::Awake() {
  const std::shared_ptr<PlayerTeamProfile> profile = Profile();
  // Held weakly, so OnDestroy can unsubscribe without resolving Player again and without having
  // kept the profile alive.
  m_Profile = profile;
  const engine::Ref<PlayerTeamVisualController> self(this);
  m_TeamTokenToken = profile->OnTeamTokenChanged.Subscribe(LifeToken(), [self](TeamToken token) {
    if (self) self->Profile_OnTeamTokenChanged(token);
  });
  HealthController->OnStateChange.Subscribe(this, &PlayerTeamVisualController::HealthController_OnStateChange);
}

// Sets the marker once, without waiting for a change of side or health.
void PlayerTeamVisualController::Start() { Refresh(Profile()->TeamToken()); }

void PlayerTeamVisualController::OnDestroy() {
  if (const std::shared_ptr<PlayerTeamProfile> profile = m_Profile->lock()) {
    profile->OnTeamTokenChanged.Unsubscribe(m_TeamTokenToken);
  }
  if (HealthController) {
    HealthController->OnStateChange.Unsubscribe(this, &PlayerTeamVisualController::HealthController_OnStateChange);
  }
}

void PlayerTeamVisualController::Refresh(TeamToken side) {
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  const bool enemy = side != hub->MyTeamToken;
  // A dead enemy and a living teammate both hide the marker; it takes a differing side and Alive
  // together to show it.
  EnemyIndicator->SetActive(enemy && HealthController->GetState() == HealthState::Alive);
}

void PlayerTeamVisualController::Profile_OnTeamTokenChanged(TeamToken token) { Refresh(token); }

// The reported state is not used, because Refresh asks the health component itself.
void PlayerTeamVisualController::HealthController_OnStateChange(HealthState /*newState*/, DamageArgs /*args*/) {
  Refresh(Profile()->TeamToken());
}
