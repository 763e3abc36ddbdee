/*
 * Runs the part of a match that two-team modes share. Initialize assigns the team tokens before it
 * subscribes to kills; from then on a kill goes to the mode's scoring and, where the mode allows
 * it, to a delayed respawn that checks the match state again when it fires. A round is awarded by
 * counting the standing players in the hub's list, which SpawnOfflineSeat fills for offline
 * matches. The tokens decide that count as well as a seat's layer and name, so they must be set
 * before the first seat is spawned.
 */
#include "modes/DM_2TeamsBase.h"

#include <bit>
#include <cstdint>

#include "app/settings/GameSharedSettings.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/IHealth.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/presentation/PlayerAudioListenerHandler.h"
#include "combat/presentation/PlayerDeathHandler.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/input/PlayerInput.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "toolkit/routines/SequenceBuilder.h"

// Shooting is allowed in one state more than IsRoundBeingFought accepts: RoundStarted, in which a
// round can't be decided yet.
bool DM_2TeamsBase::CanShootNow() {
  const ::MatchState state = MatchState;
  return state == ::MatchState::RoundStarted || state == ::MatchState::RoundRunning ||
         state == ::MatchState::RoundDraw;
}

// The base call comes first because SetupTeams works through m_Manager.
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
  // The mode may be destroyed during the wait, so the closure holds a reference that it tests
  // before use, and its own copy of args, which outlives this call.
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
  // The death handler may sit under the separate Player object instead of under the team
  // controller, so both are searched before giving up.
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
  // Without a character, or without a health component on it, nothing can contradict the profile,
  // so its Alive stands.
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

bool DM_2TeamsBase::IsRoundBeingFought() const {
  const ::MatchState state = MatchState;
  return state == ::MatchState::RoundRunning || state == ::MatchState::RoundDraw;
}

// Every call adds a point, so callers should check IsRoundBeingFought first. With 3 standing
// against 2, the test 2 < 3 gives this client's side the point; with 1 against 1, or 0 against 0,
// it fails and the enemy side scores.
MatchResultArgs DM_2TeamsBase::AwardRoundToLivelierTeam() {
  const int mine = GetAlivePlayersFromTeam(MyTeamToken());
  const int theirs = GetAlivePlayersFromTeam(EnemyTeamToken());
  if (theirs < mine) {
    MyTeamPoints = MyTeamPoints + 1;
    return MatchResultArgs(MatchResultArgs::MatchResults::MyTeam, MatchResultArgs::MatchResults::MyTeam);
  }
  EnemyTeamPoints = EnemyTeamPoints + 1;
  return MatchResultArgs(MatchResultArgs::MatchResults::EnemyTeam, MatchResultArgs::MatchResults::MyTeam);
}

void DM_2TeamsBase::AddScore(const std::shared_ptr<PlayerTeamProfile>& profile) {
  if (profile) profile->Score(profile->Score() + 1);
}

// The result is stored before the event fires, so a listener that reads CurrentMatchResults
// already gets the new one.
void DM_2TeamsBase::FetchResults(MatchResultArgs args) {
  *m_CurrentMatchResults = args;
  OnResultsFetched->Invoke(args);
}

void DM_2TeamsBase::SetControllerPlayer(engine::Ref<PlayerController> player) {
  player->PlayerSharedData()->IsControllable(true);
  *m_MyPlayer = player;
}

// The prefab must carry a PlayerController, since its profile is used without a null check; the
// input controller and the camera may be missing. Team tokens and the hub must be set up before
// the call.
engine::Ref<PlayerController> DM_2TeamsBase::SpawnOfflineSeat(const engine::Ref<PlayerController>& prefab,
                                                              const engine::Ref<engine::Transform>& container,
                                                              const engine::Ref<QVTCameraController>& cameraPrefab,
                                                              engine::Ref<engine::Transform> spawnPoint,
                                                              TeamToken token, bool isMine) {
  engine::Vector3 position = engine::Vector3::zero();
  engine::Quaternion rotation = engine::Quaternion::identity();
  if (spawnPoint) {
    position = spawnPoint->position();
    rotation = spawnPoint->rotation();
  }
  engine::Ref<engine::GameObject> copy =
      engine::Instantiate(engine::Ref<engine::GameObject>(&prefab->gameObject()), position, rotation, container);
  engine::Ref<PlayerController> character = copy->GetComponent<PlayerController>();
  engine::Ref<InputControllerBase> input = copy->GetComponentInChildren<InputControllerBase>(true);
  const std::shared_ptr<PlayerTeamProfile> profile = character->PlayerSharedData();

  if (engine::Ref<GameSharedSettings> shared = GameSharedSettings::Instance()) {
    // The settings hold a layer as a bit mask, while SetLayer takes an index. A mask of 256 has
    // only bit 8 set, so countr_zero gives layer 8; with several bits set, the lowest wins. A zero
    // mask would give 32, so the copy then keeps the prefab's layer. The cast is needed because
    // countr_zero accepts only unsigned types.
    const std::uint32_t mask =
        static_cast<std::uint32_t>(token == MyTeamToken() ? shared->AllyLayer.value : shared->EnemyLayer.value);
    if (mask != 0) copy->SetLayer(std::countr_zero(mask));
  }

  if (isMine) {
    // Without a prefab the existing camera instance is used. That can be null too, hence the
    // camera checks below.
    engine::Ref<QVTCameraController> camera =
        cameraPrefab ? engine::Instantiate(cameraPrefab) : QVTCameraController::Instance();
    if (input) {
      if (engine::Ref<PlayerInputController> human = input.As<PlayerInputController>(); human && camera) {
        human->SetCamera(engine::Ref<IPlayerCamera>(camera));
      }
      if (engine::Ref<::UIMobileControlsManager> controls = UIMobileControlsManager()) controls->SetPlayerInput(input);
    }
    SetControllerPlayer(character);
    MyCamera(camera);
    engine::Ref<PlayerAudioListenerHandler> listener = copy->AddComponent<PlayerAudioListenerHandler>();
    if (camera) listener->SetCamera(camera->GetComponent<engine::Camera>());
  } else {
    // Both the input controller and the engine's PlayerInput are switched off, so that the local
    // player's devices don't drive this character as well.
    profile->IsControllable(false);
    if (input) input->SetEnabled(false);
    if (engine::Ref<engine::PlayerInput> actions = copy->GetComponentInChildren<engine::PlayerInput>(true)) {
      actions->SetEnabled(false);
    }
  }

  // Token and name are set before AddPlayer, so the hub receives a finished profile.
  profile->TeamToken(token);
  if (isMine) {
    profile->Name("Human");
  } else {
    // The number is drawn at random and not checked against other seats, so two of them can share
    // a name; don't use it to identify a player.
    const int number = engine::Random::Range(0, 100);
    profile->Name(engine::Format(token == (*m_Manager)->MyTeamToken ? "Ally {0}" : "Enemy {0}", number));
  }
  (*m_Manager)->AddPlayer(profile);
  return character;
}
