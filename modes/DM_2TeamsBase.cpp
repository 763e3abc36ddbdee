#include "modes/DM_2TeamsBase.h"

#include "combat/match/IHealth.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "combat/presentation/PlayerDeathHandler.h"
#include "toolkit/routines/SequenceBuilder.h"

bool DM_2TeamsBase::CanShootNow() {
  const ::MatchState state = MatchState;
  return state == ::MatchState::RoundStarted || state == ::MatchState::RoundRunning ||
         state == ::MatchState::RoundDraw;
}

void DM_2TeamsBase::Initialize(engine::Ref<MatchManager> manager) {
  MatchControllerBase::Initialize(manager);
  SetupTeams();
  MatchManager::OnPlayerKilled->Subscribe(this, &DM_2TeamsBase::OnPlayerKilled);
}

void DM_2TeamsBase::SetupTeams() {
  MyTeamToken(TeamToken(1));
  EnemyTeamToken(TeamToken(2));
  engine::Ref<MatchManager> hub = *m_Manager;
  hub->SetTeams({MyTeamToken(), EnemyTeamToken()});
  hub->SetMyTeamToken(MyTeamToken());
}

void DM_2TeamsBase::OnDestroy() { MatchManager::OnPlayerKilled->Unsubscribe(this, &DM_2TeamsBase::OnPlayerKilled); }

void DM_2TeamsBase::OnPlayerKilled(DamageArgs args) {
  HandleAddingScoreToKiller(args);
  TryRespawnPlayer(args);
}

void DM_2TeamsBase::TryRespawnPlayer(DamageArgs args) {
  if (!GetModeData().AllowRespawn) return;
  engine::Ref<DM_2TeamsBase> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(kRespawnDelay)
      ->Append([self, args] {
        if (self) self->RespawnStep(args);
      })
      ->Run();
}

// The state is read when the wait ends: a victim whose round is over by then stays down until the next pre-round.
void DM_2TeamsBase::RespawnStep(const DamageArgs& args) {
  engine::Ref<MatchManager> hub = *m_Manager;
  if (!hub) return;
  const ::MatchState state = hub->GetState();
  if (state != ::MatchState::RoundRunning && state != ::MatchState::RoundDraw) return;
  const std::shared_ptr<PlayerTeamProfile> victim = args.GetVictimProfile();
  if (!victim) return;
  engine::Ref<PlayerTeamController> team = victim->GetPlayer();
  if (!team) return;
  engine::Ref<PlayerDeathHandler> death = team->GetComponentInChildren<PlayerDeathHandler>(true);
  if (!death && team->Player) death = team->Player->GetComponentInChildren<PlayerDeathHandler>(true);
  if (!death) return;
  death->Respawn(true);
}

namespace {

// The profile mirrors its character's health, but the kill is announced before the mirror hears of the death: the
// character's own health is asked too, so the check that follows a kill counts its victim as down.
bool IsStanding(const PlayerTeamProfile& profile) {
  if (profile.HealthState != HealthState::Alive) return false;
  engine::Ref<PlayerTeamController> character = profile.GetPlayer();
  if (!character) return true;
  engine::Ref<IHealth> health = character->GetComponent<IHealth>();
  return !health || health->GetState() == HealthState::Alive;
}

}  // namespace

int DM_2TeamsBase::GetAlivePlayersFromTeam(TeamToken token) const {
  engine::Ref<MatchManager> hub = *m_Manager;
  if (!hub) return 0;
  int alive = 0;
  for (const std::shared_ptr<PlayerTeamProfile>& profile : *hub->Players) {
    if (profile && profile->TeamToken() == token && IsStanding(*profile)) ++alive;
  }
  return alive;
}

void DM_2TeamsBase::AddScore(const std::shared_ptr<PlayerTeamProfile>& profile) {
  if (profile) profile->Score(profile->Score() + 1);
}

void DM_2TeamsBase::FetchResults(MatchResultArgs args) {
  *m_CurrentMatchResults = args;
  OnResultsFetched->Invoke(args);
}

void DM_2TeamsBase::SetControllerPlayer(engine::Ref<PlayerController> player) {
  player->PlayerSharedData()->IsControllable(true);
  *m_MyPlayer = player;
}
