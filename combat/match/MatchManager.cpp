/*
 * Runs a match: it activates one mode, passes states to it, keeps the countdown and holds the list
 * of player profiles. Awake picks the mode by index, and SetState then updates the hub first, the
 * mode second and the listeners last. Update looks for lost characters before it checks the timer,
 * so completion callbacks see current player flags. Kill and respawn events of the registered
 * characters are passed on through the hub's own events, which spares listeners from following
 * each character.
 */
#include "combat/match/MatchManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/shared/GameSharedData.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/PlayerTeamController.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace {

// Empty text counts as blank too. The unsigned char parameter matters because isspace is undefined
// for negative char values.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

void MatchManager::Awake() {
  // No test for an existing hub: the last one created wins.
  *instance = engine::Ref<MatchManager>(this);
  const std::int32_t index = MatchControllerToActivate.index;
  if (index < 0 || index >= static_cast<std::int32_t>(MatchControllers.size())) {
    throw std::out_of_range(engine::Format("MatchManager: no match controller at index {0} of {1}", index,
                                           MatchControllers.size()));
  }
  Activate(MatchControllers[static_cast<std::size_t>(index)]);
}

void MatchManager::Activate(engine::Ref<IMatchController> controller) {
  // Stored first: Initialize may already set states and timers, which go to the active controller.
  m_CurrentMatchController = controller;
  controller->Initialize(engine::Ref<MatchManager>(this));
  // Raised after Initialize, so listeners meet a mode that already knows its hub.
  OnControllerInitialized->Invoke(controller);
}

// The active mode is held as IMatchController, so its state interface is reached by a cast across
// its bases; a mode without one throws.
IMatchState& MatchManager::ActiveState() {
  const engine::Ref<IMatchController>& controller = m_CurrentMatchController;
  auto* state = dynamic_cast<IMatchState*>(&*controller);
  if (state == nullptr) throw std::logic_error("MatchManager: the active match controller has no state");
  return *state;
}

IMatchHardcodedReturnTypes& MatchManager::ActiveRules() {
  const engine::Ref<IMatchController>& controller = m_CurrentMatchController;
  auto* rules = dynamic_cast<IMatchHardcodedReturnTypes*>(&*controller);
  if (rules == nullptr) throw std::logic_error("MatchManager: the active match controller has no rules");
  return *rules;
}

bool MatchManager::CanShootNow() { return ActiveRules().CanShootNow(); }

MatchState MatchManager::GetState() { return ActiveState().GetState(); }

bool MatchManager::IsGameRunning() {
  const MatchState state = GetState();
  return state == MatchState::RoundStarted || state == MatchState::RoundRunning || state == MatchState::RoundDraw;
}

void MatchManager::SetState(MatchState state) {
  m_LastState = *m_CurrentState;
  m_CurrentState = state;
  // Counts each round once, whether or not it has a pre-round phase. From round 1, PreRoundStart
  // gives 2 and the RoundStarted after it stays at 2; RoundStarted straight from another state
  // also gives 2.
  if (state == MatchState::PreRoundStart ||
      (state == MatchState::RoundStarted && *m_LastState != MatchState::PreRoundStart)) {
    ++*m_Round;
  }
  // The mode gets the state before the event is raised because GetState reads the mode's copy;
  // listeners would otherwise read the old one.
  ActiveState().SetState(state);
  OnStateChanged->Invoke(m_LastState, m_CurrentState);
  engine::Log::Info(ToString(state));
}

void MatchManager::SetTimer(float startTime, float timerDuration) {
  m_TimerStartTime = startTime;
  m_TimerDuration = timerDuration;
  m_MatchTimerState = MatchTimerState::Running;
  // Drops the callbacks of the previous timer, so callbacks for this one must be added after
  // SetTimer.
  OnTimerCompletedOnce->ResetFlags();
  OnTimerChanged->Invoke();
}

void MatchManager::StopTimer() {
  m_MatchTimerState = MatchTimerState::Paused;
  OnTimerCompletedOnce->ResetFlags();
  // Must follow ResetFlags, which clears the block.
  OnTimerCompletedOnce->BlockEntries = true;
  OnTimerChanged->Invoke();
}

// With start 100 and duration 30, time 112 gives 18 and time 140 gives 0; a start still in the
// future gives the full 30. The inner max keeps the clamp bounds in order for a negative duration.
// The timer state is not looked at, so the value goes on falling after StopTimer.
float MatchManager::GetTimer() const {
  const float duration = m_TimerDuration;
  const float left = duration - (GameSharedData::GetTime() - m_TimerStartTime);
  return std::clamp(left, 0.0f, std::max(duration, 0.0f));
}

void MatchManager::Update() {
  CheckLostReferences();
  UpdateTimer();
}

void MatchManager::UpdateTimer() {
  if (*m_MatchTimerState != MatchTimerState::Running) return;
  if (GetTimer() > 0.0f) return;
  // Set before the callbacks run: a timer they start stays Running, and this one completes only
  // once.
  m_MatchTimerState = MatchTimerState::Paused;
  OnTimerCompleted->Invoke();
  MatchEventQueue& queue = *OnTimerCompletedOnce;
  queue.Invoke();
  // A callback that started the next timer keeps its follow-up: blocking only stops further Adds.
  queue.BlockEntries = true;
}

void MatchManager::CheckLostReferences() {
  // Iterates over a copy because a handler may change the player list.
  const std::vector<ProfilePtr> players = *Players;
  for (const ProfilePtr& profile : players) {
    if (profile->GetPlayer()) continue;
    // The old flag limits the event to the first frame in which the character is gone, while the
    // profile is marked dead in every frame until it returns.
    const bool hadReference = profile->HasPlayerReference;
    profile->HasPlayerReference = false;
    profile->HealthState = HealthState::Dead;
    if (hadReference) OnPlayerLostReference->Invoke(profile);
  }
}

void MatchManager::AddPlayer(ProfilePtr profile) {
  const engine::Ref<PlayerTeamController> controller = profile->GetPlayer();
  // Players are matched by AuthID. A blank id never matches, so such a profile is always appended
  // as new.
  if (ProfilePtr registered = GetPlayer(std::string_view(profile->AuthID()))) {
    // The same player is back with a new character.
    if (PlayerTeamController* previous = registered->GetPlayer().TryGet()) {
      // The old character is detached first, so adding the same one again does not subscribe it
      // twice.
      previous->OnPlayerKilled.Unsubscribe(this, &MatchManager::HandlePlayerKilled);
      previous->OnPlayerRespawned.Unsubscribe(this, &MatchManager::HandlePlayerRespawned);
    }
    // The registered profile object stays in use and only takes over the new character; the
    // `profile` passed in is not stored.
    registered->UpdatePlayer(controller);
    OnPlayerRegainedReference->Invoke(registered);
  } else {
    Players->push_back(profile);
    OnPlayerAdded->Invoke(profile);
  }
  controller->OnPlayerKilled.Subscribe(this, &MatchManager::HandlePlayerKilled);
  controller->OnPlayerRespawned.Subscribe(this, &MatchManager::HandlePlayerRespawned);
}

void MatchManager::HandlePlayerKilled(DamageArgs args) { OnPlayerKilled->Invoke(std::move(args)); }

void MatchManager::HandlePlayerRespawned(engine::Ref<PlayerTeamController> controller) {
  // Resolves an unset Player field to the character on the controller's own object.
  IPlayerCharacter* character = ResolvePlayerCharacter(controller->Player, *controller);
  if (character == nullptr) throw engine::MissingReferenceException("PlayerTeamController: Player is missing");
  OnPlayerRespawned->Invoke(character->PlayerSharedData());
}

MatchManager::ProfilePtr MatchManager::GetPlayer(std::int32_t ViewID) const {
  for (const ProfilePtr& p : *Players) {
    if (p->ViewID == ViewID) return p;
  }
  return nullptr;
}

MatchManager::ProfilePtr MatchManager::GetPlayer(std::string_view AuthID) const {
  if (AuthID.empty() || IsBlank(AuthID)) return nullptr;
  for (const ProfilePtr& p : *Players) {
    if (p->AuthID() == AuthID) return p;
  }
  return nullptr;
}

// The flag test keeps profiles already marked as lost out of the comparison.
MatchManager::ProfilePtr MatchManager::GetPlayer(const engine::Ref<PlayerTeamController>& controller) const {
  for (const ProfilePtr& p : *Players) {
    if (p->HasPlayerReference && p->GetPlayer() == controller) return p;
  }
  return nullptr;
}

// Finds the local human: bots can be controllable here too, so both tests are needed.
MatchManager::ProfilePtr MatchManager::GetPlayer() const {
  for (const ProfilePtr& p : *Players) {
    if (p->IsControllable() && !p->IsBot()) return p;
  }
  return nullptr;
}

void MatchManager::ClearPlayersList() {
  const std::vector<ProfilePtr> players = *Players;
  // Raised while the list is still full, so handlers can look up the players being removed. The
  // copy keeps the loop valid if they change the list.
  for (const ProfilePtr& p : players) OnPlayerRemoved->Invoke(p);
  Players->clear();
  OnClearPlayerList->Invoke();
}

int MatchManager::RegisterControllerInitializedEvent(std::function<void(engine::Ref<IMatchController>)> callback) {
  if (!callback) return 0;
  // A late subscriber is told at once about the mode already active, and is then subscribed for
  // later activations as well.
  if (m_CurrentMatchController->IsAlive()) callback(m_CurrentMatchController);
  return OnControllerInitialized->Subscribe(std::move(callback));
}

void MatchManager::UnregisterControllerInitializedEvent(int token) { OnControllerInitialized->Unsubscribe(token); }
