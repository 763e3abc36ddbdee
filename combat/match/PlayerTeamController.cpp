/*
 * Turns state changes of the health component into kill and respawn events, letting one death
 * through until the character leaves the dead state. Kills reported by remote call take a separate
 * path that neither reads nor sets that latch.
 */
#include "combat/match/PlayerTeamController.h"

#include "combat/match/HealthControllerFramework.h"

void PlayerTeamController::OrderedAwake() {
  HealthController->OnStateChange.Subscribe(this, &PlayerTeamController::HealthController_OnStateChange);
}

void PlayerTeamController::OrderedStart() { m_NetworkView = GetComponent<INetworkView>(); }

void PlayerTeamController::OrderedOnDestroy() {
  if (HealthController) {
    HealthController->OnStateChange.Unsubscribe(this, &PlayerTeamController::HealthController_OnStateChange);
  }
}

void PlayerTeamController::HealthController_OnStateChange(HealthState newState, DamageArgs args) {
  if (newState == HealthState::Dead) {
    if (deathInvocted) return;
    // Latched before the raise: a listener that sets the dead state again must not announce a second kill.
    deathInvocted = true;
    OnPlayerKilled.Invoke(std::move(args));
    return;
  }
  // Every state other than Dead rearms the latch and raises the respawn event, even if no death
  // came before.
  deathInvocted = false;
  OnPlayerRespawned.Invoke(engine::Ref<PlayerTeamController>(this));
}

void PlayerTeamController::RPC_TeamONDeathHandler(std::int32_t killerID) {
  DamageArgs args;
  args.ShooterViewID = killerID;
  const engine::Ref<INetworkView>& view = m_NetworkView;
  // With no view found at start, the victim id is sent as -1.
  args.VictimViewID = view ? view->ViewID() : -1;
  OnPlayerKilled.Invoke(args);
}
