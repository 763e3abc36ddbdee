/*
 * Runs a two-team match in a realtime room on top of a mode's own rules, which come in as Base.
 * Steps of the match make a round trip: the Start methods pause locally and the master writes the
 * step to the room properties, then each client carries it out in the matching RPC_ method when
 * the room event arrives. A step stays in m_PendingStep between the two, so that a new master can
 * write it again. Characters take a second path, in which each spawned one gets its team, profile,
 * control, layer and animator sync here.
 */
#include "modes/online/PhotonTeamsController.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "app/seams/MenuEvents.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "app/settings/GameBalancingSettings.h"
#include "app/settings/GameSharedSettings.h"
#include "app/shared/GameSharedData.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/IHealth.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/presentation/PlayerAudioListenerHandler.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "engine/anim/Animator.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "modes/DM_2TeamsMultiplayer.h"
#include "modes/NetworkViewLink.h"
#include "modes/RoomsPropsManager.h"
#include "modes/TDM_2TeamsMultiplayer.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/AIPlayersDataManager.h"
#include "modes/bots/AIProfile.h"
#include "modes/online/PhotonInstantiateManager.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"
#include "toolkit/routines/SequenceBuilder.h"

using services::realtime::RealtimeClient;

namespace {

// Int, Bool and Trigger map to their namesakes, and whatever else comes, Float included, is sent
// as Float.
services::realtime::AnimatorParameterType SyncTypeOf(engine::AnimatorControllerParameterType type) {
  switch (type) {
    case engine::AnimatorControllerParameterType::Int: return services::realtime::AnimatorParameterType::Int;
    case engine::AnimatorControllerParameterType::Bool: return services::realtime::AnimatorParameterType::Bool;
    case engine::AnimatorControllerParameterType::Trigger: return services::realtime::AnimatorParameterType::Trigger;
    default: return services::realtime::AnimatorParameterType::Float;
  }
}

}  // namespace

template<class Base>
bool PhotonTeamsController<Base>::IsMaster() {
  return RealtimeClient::IsMasterClient();
}

template<class Base>
bool PhotonTeamsController<Base>::OnTeam1() const {
  return this->MyTeamToken() == TeamToken(1);
}

// Base keeps the points as mine and the enemy's, which differ from client to client, while team 1
// and team 2 mean the same everywhere. On a team 2 client with 3 points of its own against 1,
// Team1Points gives 1 and Team2Points gives 3.
template<class Base>
int PhotonTeamsController<Base>::Team1Points() const {
  return OnTeam1() ? *this->MyTeamPoints : *this->EnemyTeamPoints;
}

template<class Base>
int PhotonTeamsController<Base>::Team2Points() const {
  return OnTeam1() ? *this->EnemyTeamPoints : *this->MyTeamPoints;
}

// The reverse of Team1Points and Team2Points: a team 2 client that gets (1, 3) stores 3 as its own
// points and 1 as the enemy's. The local team token must be set before, or the two sides land the
// wrong way round.
template<class Base>
void PhotonTeamsController<Base>::SetPointsFromTeams(int team1Points, int team2Points) {
  this->MyTeamPoints = OnTeam1() ? team1Points : team2Points;
  this->EnemyTeamPoints = OnTeam1() ? team2Points : team1Points;
}

// Counts the characters of a team that can still fight. A player counts when the profile says
// alive, its character still exists and the character's health does not contradict the profile;
// without a match manager the count is 0.
template<class Base>
int PhotonTeamsController<Base>::StandingInTeam(int teamCode) const {
  const engine::Ref<MatchManager> hub = *this->m_Manager;
  if (!hub) return 0;
  int standing = 0;
  for (const std::shared_ptr<PlayerTeamProfile>& profile : *hub->Players) {
    if (!profile || profile->TeamToken() != TeamToken(teamCode) || profile->HealthState != HealthState::Alive) continue;
    const engine::Ref<PlayerTeamController> character = profile->GetPlayer();
    if (!character) continue;
    // The kill is announced before the profile mirrors it: the character's own health has the last word.
    const engine::Ref<IHealth> health = character->template GetComponent<IHealth>();
    // A character with no health component is judged by its profile alone.
    if (!health || health->GetState() == HealthState::Alive) ++standing;
  }
  return standing;
}

template<class Base>
void PhotonTeamsController<Base>::OnEnable() {
  Base::OnEnable();
  Listen(true);
}

template<class Base>
void PhotonTeamsController<Base>::OnDisable() {
  Base::OnDisable();
  Listen(false);
}

// Listens before the base sets up, so that an event raised during the set-up is not missed. If
// OnEnable has already subscribed, the call does nothing.
template<class Base>
void PhotonTeamsController<Base>::Initialize(engine::Ref<MatchManager> manager) {
  Listen(true);
  Base::Initialize(manager);
}

// OnEnable and Initialize may both switch listening on, and the flag lets only a real change
// through, so each handler is subscribed once. A subscription added to one branch needs its
// counterpart in the other, or it outlives the disable.
template<class Base>
void PhotonTeamsController<Base>::Listen(bool on) {
  if (*m_Listening == on) return;
  m_Listening = on;
  using Self = PhotonTeamsController;
  if (on) {
    PlayerController::OnPlayerSpawned->Subscribe(this, &Self::PlayerController_OnPlayerSpawned);
    RoomsPropsManager::OnMatchStart->Subscribe(this, &Self::HandleMatchStart);
    RoomsPropsManager::OnPreRoundStart->Subscribe(this, &Self::RPC_StartPreRound);
    RoomsPropsManager::OnRoundStarted->Subscribe(this, &Self::RPC_StartRound);
    RoomsPropsManager::OnMatchTimerUpdated->Subscribe(this, &Self::RPC_UpdateMatchTimer);
    RoomsPropsManager::OnRoundDraw->Subscribe(this, &Self::RPC_StartDrawRound);
    ProjectileMotorController::OnProjectileSpawned->Subscribe(this, &Self::HandleEnemyProjectileSpawned);
    RoomsPropsManager::OnMatchScore->Subscribe(this, &Self::HandleScoreFromMaster);
    UIEvents::Game_Results_HomeButton->Subscribe(this, &Self::HandleToHome);
    MatchManager::OnPlayerLostReference->Subscribe(this, &Self::MatchManager_OnPlayerLostReference);
    RealtimeClient::AddCallbackTarget(this, this->LifeToken());
  } else {
    PlayerController::OnPlayerSpawned->Unsubscribe(this, &Self::PlayerController_OnPlayerSpawned);
    RoomsPropsManager::OnMatchStart->Unsubscribe(this, &Self::HandleMatchStart);
    RoomsPropsManager::OnPreRoundStart->Unsubscribe(this, &Self::RPC_StartPreRound);
    RoomsPropsManager::OnRoundStarted->Unsubscribe(this, &Self::RPC_StartRound);
    RoomsPropsManager::OnMatchTimerUpdated->Unsubscribe(this, &Self::RPC_UpdateMatchTimer);
    RoomsPropsManager::OnRoundDraw->Unsubscribe(this, &Self::RPC_StartDrawRound);
    ProjectileMotorController::OnProjectileSpawned->Unsubscribe(this, &Self::HandleEnemyProjectileSpawned);
    RoomsPropsManager::OnMatchScore->Unsubscribe(this, &Self::HandleScoreFromMaster);
    UIEvents::Game_Results_HomeButton->Unsubscribe(this, &Self::HandleToHome);
    MatchManager::OnPlayerLostReference->Unsubscribe(this, &Self::MatchManager_OnPlayerLostReference);
    RealtimeClient::RemoveCallbackTarget(this);
  }
}

// The local player is on team 1 when its code is kBlue; any other code, also that of a player
// without a team, makes it team 2. The enemy token is the remaining one.
template<class Base>
void PhotonTeamsController<Base>::SetupTeams() {
  const bool team1 = RealtimeClient::LocalPlayer()->GetTeamCode() == services::realtime::RealtimeTeams::kBlue;
  this->MyTeamToken(TeamToken(team1 ? 1 : 2));
  this->EnemyTeamToken(TeamToken(team1 ? 2 : 1));
  const engine::Ref<MatchManager> hub = *this->m_Manager;
  // The order of this list matters: TryHandlePlayerSpawned takes the first entry for team code 1
  // and the second for the rest.
  hub->SetTeams({TeamToken(1), TeamToken(2)});
  hub->SetMyTeamToken(this->MyTeamToken());
}

// Only starts the spawning; the set-up of each character happens in
// PlayerController_OnPlayerSpawned.
template<class Base>
void PhotonTeamsController<Base>::SpawnPlayers() {
  engine::Log::Error("Instantiating");
  if (photonInstantiateManager) photonInstantiateManager->Initialize();
}

// Every client that gets the event goes through both states itself and then pauses for the first
// pre-round, but only the master's StartPreRound reaches the room.
template<class Base>
void PhotonTeamsController<Base>::HandleMatchStart(float /*time*/) {
  MatchManager& hub = **this->m_Manager;
  hub.SetState(::MatchState::PreMatchStart);
  hub.SetState(::MatchState::MatchStarted);
  StartPreRound();
}

// The step is noted on every client, before the master check, so that whoever becomes master later
// knows which step is still owed. The note goes away when the step arrives in its RPC_ method.
template<class Base>
void PhotonTeamsController<Base>::WriteStep(PendingStep step) {
  m_PendingStep = step;
  if (!IsMaster() || !roomspropsManager) return;
  const float now = GameSharedData::GetTime();
  switch (step) {
    case PendingStep::PreRound: roomspropsManager->StartPreRound(now); break;
    case PendingStep::Round: roomspropsManager->StartRound(now); break;
    case PendingStep::DrawRound: roomspropsManager->StartDrawRound(now); break;
    case PendingStep::None: break;
  }
}

template<class Base>
void PhotonTeamsController<Base>::PauseOnce() {
  MatchManager& hub = **this->m_Manager;
  if (hub.GetState() != ::MatchState::RoundPaused) hub.SetState(::MatchState::RoundPaused);
}

// The local half of the step: the camera returns to the player's follow point and the match
// pauses. The pre-round itself begins in RPC_StartPreRound, once the room event is there.
template<class Base>
void PhotonTeamsController<Base>::StartPreRound() {
  if (this->MyCamera() && this->MyPlayer()) this->MyCamera()->SetFollowTransform(this->MyPlayer()->CameraFollowPoint);
  (*this->m_Manager)->SetState(::MatchState::RoundPaused);
  WriteStep(PendingStep::PreRound);
}

// The pending step is cleared before the base runs: cleared afterwards, it would wipe out any new
// step decided inside the base call. The camera is set again because a client can get the event
// without having gone through StartPreRound.
template<class Base>
void PhotonTeamsController<Base>::RPC_StartPreRound(float networkTime) {
  m_PendingStep = PendingStep::None;
  if (this->MyCamera() && this->MyPlayer()) this->MyCamera()->SetFollowTransform(this->MyPlayer()->CameraFollowPoint);
  Base::RPC_StartPreRound(networkTime);
}

// Takes the same way as StartPreRound: pause, note the step, let the master write it, and wait for
// RPC_StartRound.
template<class Base>
void PhotonTeamsController<Base>::StartRound() {
  (*this->m_Manager)->SetState(::MatchState::RoundPaused);
  WriteStep(PendingStep::Round);
}

template<class Base>
void PhotonTeamsController<Base>::RPC_StartRound(float networkTime) {
  m_PendingStep = PendingStep::None;
  Base::RPC_StartRound(networkTime);
}

template<class Base>
void PhotonTeamsController<Base>::StartDrawRound() {
  (*this->m_Manager)->SetState(::MatchState::RoundPaused);
  WriteStep(PendingStep::DrawRound);
}

// As in the other two RPC_ methods, the arrival settles the pending step first, so a change of
// master from here on does not write it again.
template<class Base>
void PhotonTeamsController<Base>::RPC_StartDrawRound(float networkTime) {
  m_PendingStep = PendingStep::None;
  Base::RPC_StartDrawRound(networkTime);
}

template<class Base>
void PhotonTeamsController<Base>::RPC_UpdateMatchTimer(float networkTime) {
  MatchManager& hub = **this->m_Manager;
  hub.SetTimer(networkTime, static_cast<float>(this->GetModeData().Time));
  // The timer can run out after this controller is gone, so the callback tests its reference
  // before it checks the end of the round.
  engine::Ref<PhotonTeamsController> self(this);
  MatchManager::OnTimerCompletedOnce->Add([self] {
    if (self) self->CheckEndRoundTimer();
  });
}

// A player that drops out can leave a team with nobody standing, just as a kill can, so the same
// check runs.
template<class Base>
void PhotonTeamsController<Base>::MatchManager_OnPlayerLostReference(std::shared_ptr<PlayerTeamProfile> /*profile*/) {
  this->CheckTeamsDeath();
}

// The switch is reported to every client, and only the one that is now master goes on; the others
// keep their pending step in case the role reaches them later.
template<class Base>
void PhotonTeamsController<Base>::OnMasterClientSwitched(const services::realtime::PlayerRef& /*newMasterClient*/) {
  if (!IsMaster()) return;
  // The old master may have left between deciding a step and writing it: write it again. When its write did go
  // out, the step arrives twice and its phase restarts a moment later, which is better than no step at all.
  if (*m_PendingStep != PendingStep::None) WriteStep(*m_PendingStep);
  // A team may have fallen while no master was there to judge it, so the check is made again.
  this->CheckTeamsDeath();
}

// Ends the match once. Further calls are dropped while the flag is set, and the first delay
// counts: a call with 3 seconds followed by one with 5 ends the match after 3.
template<class Base>
void PhotonTeamsController<Base>::EndMatchAfter(float seconds) {
  if (*m_MatchEnding) return;
  m_MatchEnding = true;
  engine::Ref<PhotonTeamsController> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(seconds)
      ->Append([self] {
        // The sequence can outlive the controller, for example when the scene is left during the
        // delay.
        if (!self) return;
        MatchManager& hub = **self->m_Manager;
        // Results follows MatchEnded at once, so listeners of either state get their turn in that
        // order.
        hub.SetState(::MatchState::MatchEnded);
        hub.SetState(::MatchState::Results);
        hub.StopTimer();
      })
      ->Run();
}

// ---- character set-up

template<class Base>
void PhotonTeamsController<Base>::PlayerController_OnPlayerSpawned(engine::Ref<PlayerController> character) {
  if (!character) return;
  engine::Ref<services::realtime::NetworkView> view = character->GetComponent<services::realtime::NetworkView>();
  // An offline character (a menu or range copy) is none of the match's.
  if (!view) return;
  // The combat core reads the character's view id through its own interface.
  if (!character->GetComponent<NetworkViewLink>()) character->gameObject().AddComponent<NetworkViewLink>();
  // Both handlers can be called for any character, since each returns unless it finds its own
  // input component. HandleLayers has to come last, because it compares the team token that the
  // other two put into the profile.
  HandleHumanSpawned(character, view);
  HandleAISpawned(character, view);
  HandleLayers(character);
}

template<class Base>
void PhotonTeamsController<Base>::HandleHumanSpawned(const engine::Ref<PlayerController>& character,
                                                     const engine::Ref<services::realtime::NetworkView>& view) {
  // The input component, not the view's owner, tells a human from a bot, since a bot's view can
  // have an owner too.
  if (!character->GetComponent<PlayerInputController>()) return;
  services::realtime::PlayerRef owner = view->Owner();
  // A view without an owner gives team code 0 and empty texts, and code 0 ends up in the second
  // team.
  TryHandlePlayerSpawned(character, owner ? owner->GetTeamCode() : 0, owner ? owner->NickName() : std::string(),
                         owner ? owner->UserId() : std::string(), false);
}

template<class Base>
void PhotonTeamsController<Base>::HandleAISpawned(const engine::Ref<PlayerController>& character,
                                                  const engine::Ref<services::realtime::NetworkView>& view) {
  engine::Ref<AIInputController> bot = character->GetComponent<AIInputController>();
  if (!bot) return;
  // These are the values SetupBots sent along: the spawn point index first, the bot's actor number
  // second. With fewer than two there is no way to the roster, and the bot is not set up.
  const services::realtime::ValueArray& data = view->InstantiationData();
  if (data.size() < 2) return;
  const int actor = data[1].ToInt(0);
  AIPlayersDataManager::BotPtr entry = AIPlayersDataManager::GetPlayer(actor);
  // A bot the roster does not list has no side, name or profile: it takes no part in the match.
  if (!entry) {
    engine::Log::Error("PhotonTeamsController: no roster entry for the bot of actor " + std::to_string(actor) +
                       " (view " + std::to_string(view->ViewID()) + "); it is not set up");
    return;
  }
  services::realtime::PlayerRef owner = view->Owner();
  // Team and nickname come from the roster, because the view's owner is a player and not the bot;
  // only the user id is taken from that owner.
  TryHandlePlayerSpawned(character, entry->Team, entry->Nickname, owner ? owner->UserId() : std::string(), true);
  // An index with no profile gets the default profile.
  if (engine::Ref<AIProfileDefaultScriptable> profiles = AIProfileDefaultScriptable::Instance()) {
    bot->SetAIProfile(profiles->GetProfile(entry->BrainIndex));
  }
}

// The shared set-up of humans and bots. It fills the character's profile, hands it to the match
// manager and decides who controls the character. Team code 1 means the first team, and every
// other code the second.
template<class Base>
void PhotonTeamsController<Base>::TryHandlePlayerSpawned(const engine::Ref<PlayerController>& character, int teamCode,
                                                         const std::string& nickname, const std::string& authID,
                                                         bool isBot) {
  MatchManager& hub = **this->m_Manager;
  const std::shared_ptr<PlayerTeamProfile> profile = character->PlayerSharedData();
  // If the match manager's team list is not filled yet, tokens 1 and 2 stand in, the same values
  // that SetupTeams puts there.
  const TeamToken first = hub.Teams.size() > 0 ? hub.Teams[0] : TeamToken(1);
  const TeamToken second = hub.Teams.size() > 1 ? hub.Teams[1] : TeamToken(2);
  profile->TeamToken(teamCode == 1 ? first : second);
  if (engine::Ref<PlayerSkinController> skins = character->GetComponent<PlayerSkinController>()) {
    skins->OnSkinChanged.Subscribe(this, &PhotonTeamsController::PhotonGamePlayManager_OnSkinChanged);
  }
  // The nickname is written one frame later, so code that runs before then, AddPlayer included,
  // does not see it yet. The weak pointer keeps the waiting step from holding on to the profile of
  // a character that has left meanwhile.
  std::weak_ptr<PlayerTeamProfile> later = profile;
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForFrames(1)
      ->Append([later, nickname] {
        if (std::shared_ptr<PlayerTeamProfile> p = later.lock()) p->Name(nickname);
      })
      ->Run();
  engine::Ref<services::realtime::NetworkView> view = character->GetComponent<services::realtime::NetworkView>();
  // The profile is completed before AddPlayer, so the match manager receives it with its team and
  // ids in place. A view id of -1 means that there is no view.
  profile->AuthID(authID);
  profile->IsBot(isBot);
  profile->ViewID = view ? view->ViewID() : -1;
  hub.AddPlayer(profile);
  // Local ownership decides about control. The client that owns a bot's view may control the bot,
  // but only a human character becomes the local player with camera and input; on all other
  // clients the same character is not controllable.
  if (view && view->IsOwnedLocally()) {
    if (!isBot) {
      m_PlayerController = character;
      myCharacter = engine::Ref<engine::Transform>(&character->transform());
      profile->IsControllable(true);
      m_PlayerInputController = character->GetComponent<PlayerInputController>();
      // Reads the controller and input references stored just above, so it must follow them.
      InitializeTheLocalPlayerAddOn();
    } else {
      profile->IsControllable(true);
    }
  } else {
    profile->IsControllable(false);
  }
}

// Connects the local player with its camera, touch controls and audio listener. Without a camera
// prefab the existing camera instance is used, and if that is missing too, the parts that need a
// camera are skipped or get an empty reference.
template<class Base>
void PhotonTeamsController<Base>::InitializeTheLocalPlayerAddOn() {
  engine::Ref<QVTCameraController> camera =
      this->m_PlayerCameraPrefab ? engine::Instantiate(this->m_PlayerCameraPrefab) : QVTCameraController::Instance();
  if (*m_PlayerInputController && camera) (*m_PlayerInputController)->SetCamera(engine::Ref<IPlayerCamera>(camera));
  if (engine::Ref<::UIMobileControlsManager> controls = this->UIMobileControlsManager()) {
    controls->SetPlayerInput(engine::Ref<InputControllerBase>(*m_PlayerInputController));
  }
  this->SetControllerCamera(camera);
  this->SetControllerPlayer(*m_PlayerController);
  engine::Ref<PlayerAudioListenerHandler> listener =
      (*m_PlayerController)->gameObject().template AddComponent<PlayerAudioListenerHandler>();
  if (camera) listener->SetCamera(camera->template GetComponent<engine::Camera>());
}

template<class Base>
void PhotonTeamsController<Base>::HandleLayers(const engine::Ref<PlayerController>& character) {
  engine::Ref<GameSharedSettings> shared = GameSharedSettings::Instance();
  if (!shared) return;
  // Ally and enemy are seen from the local player's side, so the same character can be on
  // different layers on different clients.
  const bool ally = character->PlayerSharedData()->TeamToken() == (*this->m_Manager)->MyTeamToken;
  // A mask of 256, which is bit 8 alone, gives layer 8. For 0 the count of trailing zeros would be
  // 32, which is no layer, so an unset mask leaves the character's layer as it is.
  const auto mask = static_cast<std::uint32_t>(ally ? shared->AllyLayer.value : shared->EnemyLayer.value);
  // Each mask holds one layer; its index is the mask's base-2 logarithm.
  if (mask != 0) character->gameObject().SetLayer(std::countr_zero(mask));
}

// Prepares the animator of a new skin for the network. Components are added only where they are
// missing, so a skin that comes back keeps the sync it already has; a skin without an animator has
// nothing to send.
template<class Base>
void PhotonTeamsController<Base>::PhotonGamePlayManager_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin) {
  if (!skin || !skin->Animator) return;
  engine::GameObject& animatorObject = skin->Animator->gameObject();
  if (!animatorObject.GetComponent<AnimatorSyncValues>()) animatorObject.AddComponent<AnimatorSyncValues>();
  engine::Ref<services::realtime::AnimatorSync> sync = animatorObject.GetComponent<services::realtime::AnimatorSync>();
  if (!sync) sync = animatorObject.AddComponent<services::realtime::AnimatorSync>();
  HandleCacheinganimatorData(skin, sync);
}

// Marks every parameter and layer of the animator as continuously sent, then puts the sync into
// the list of components that the character's view observes.
template<class Base>
void PhotonTeamsController<Base>::HandleCacheinganimatorData(
    const engine::Ref<PlayerSkinAttributes>& skin, const engine::Ref<services::realtime::AnimatorSync>& sync) {
  const engine::Animator& animator = *skin->Animator;
  for (const engine::AnimatorControllerParameter& p : animator.controller().parameters) {
    sync->SetParameterSynchronized(p.name, SyncTypeOf(p.type), services::realtime::SynchronizeType::Continuous);
  }
  for (int layer = 0; layer < animator.layerCount(); ++layer) {
    sync->SetLayerSynchronized(layer, services::realtime::SynchronizeType::Continuous);
  }
  // The view sits on a parent of the skin. A skin with no view above it belongs to no networked
  // character, so its object is destroyed and nothing is registered.
  engine::Ref<services::realtime::NetworkView> view = animator.GetComponentInParent<services::realtime::NetworkView>();
  if (!view) {
    engine::Destroy(&animator.gameObject());
    engine::Log::Error(
        "DM_2PhotonTeamsMultiplayer -> HandleCacheinganimatorData : Multi Skin has been created for the player, "
        "Deleting one!!!");
    return;
  }
  // One animator entry, the current skin's: the owner loads its skin more often than the other copies do, and
  // the stream's values are read back in list order, so every copy must list the same components.
  std::vector<engine::Ref<engine::Component>>& observed = view->ObservedComponents;
  // Drops entries whose component is gone and the syncs of earlier skins, and leaves components of
  // other types in their order. A list of [movement, old sync, gone] shrinks to [movement], and
  // the new sync is then appended behind it.
  std::erase_if(observed, [&](const engine::Ref<engine::Component>& entry) {
    engine::Component* c = entry.TryGet();
    return c == nullptr || (dynamic_cast<services::realtime::AnimatorSync*>(c) != nullptr && c != sync.TryGet());
  });
  // When the same skin is reported again, its entry has survived the clean-up, and this search
  // keeps it from being listed twice.
  bool listed = false;
  for (const engine::Ref<engine::Component>& entry : observed) listed = listed || entry.TryGet() == sync.TryGet();
  if (!listed) observed.push_back(engine::Ref<engine::Component>(sync));
}

// Gives bullets shot by the other team their own set of hit layers. Other kinds of projectile, and
// bullets without a shooter or motor, keep what they have.
template<class Base>
void PhotonTeamsController<Base>::HandleEnemyProjectileSpawned(engine::Ref<IProjectile> projectile) {
  auto* bullet = dynamic_cast<Projectile_BulletFramework*>(projectile.TryGetObject());
  if (bullet == nullptr) return;
  engine::Ref<PlayerController> shooter = bullet->Shooter();
  if (!shooter) return;
  // Each client compares with its own team, so one bullet can use different hit layers on the two
  // sides.
  if (shooter->PlayerSharedData()->TeamToken() == this->MyTeamToken()) return;
  if (engine::Ref<ProjectileMotorController> motor = bullet->Motor()) {
    motor->projectileHitLayers = motor->projectileEnemyHitLayers;
  }
}

template<class Base>
void PhotonTeamsController<Base>::HandleToHome() {
  // Without a working connection there is no room to leave and no OnLeftRoom to wait for, so the
  // menu is loaded directly.
  if (!(RealtimeClient::IsConnected() && RealtimeClient::IsReady())) {
    if (engine::Ref<ScenesLoaderManager> loader = ScenesLoaderManager::Instance()) loader->GetMainMenuScene();
    return;
  }
  // The team change needs the room, so it comes before LeaveRoom; it is skipped if that team is
  // not defined.
  if (services::realtime::RealtimeTeams::TryGetTeamByCode(services::realtime::RealtimeTeams::kBlue)) {
    RealtimeClient::LocalPlayer()->SwitchTeam(services::realtime::RealtimeTeams::kBlue);
  }
  RealtimeClient::LeaveRoom(true);
  // The room is left as the connection ends: the menu follows on OnLeftRoom.
  RealtimeClient::Disconnect();
}

// The members are defined in this source file, not in the header, so each mode needs its explicit
// instantiation here. A new mode used as Base without such a line fails at link time.
template class PhotonTeamsController<DM_2TeamsMultiplayer>;
template class PhotonTeamsController<TDM_2TeamsMultiplayer>;
