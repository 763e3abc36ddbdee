/*
 * Takes a room from waiting to the loaded level through two timed phases, the countdown and the
 * start phase, each ending in a callback that moves things on. Their end times are published as
 * room properties in network time, and changes to those come back as events for the screens. Two
 * routine handles record which phase is running, an empty one meaning none. A client that becomes
 * master in the menu starts again from a full countdown.
 */
#include "modes/TeamsRoomHandler.h"

#include <charconv>
#include <cstddef>
#include <vector>

#include "app/analytics/AnalyticsManager.h"
#include "app/boot/GameManager.h"
#include "app/settings/GameBalancingSettings.h"
#include "engine/core/Log.h"
#include "modes/CurrentMap.h"
#include "modes/PhotonConnectionManager.h"
#include "modes/RoomManager.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"
#include "toolkit/routines/IEnumeratorTools.h"

using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;
using services::realtime::RealtimeTeams;

void TeamsRoomHandler::Start() {
  RealtimeClient::SetSyncScene(true);
  RoomManager::InstallLevelLoader();
  matchingStartTime = RoomPropertiesBase::Create(matchTimeID);
  matchBiggningTIme = RoomPropertiesBase::Create(matchBiggningTimeID);
  (*matchingStartTime)->OnRoomPropertiesChange.Subscribe(this, &TeamsRoomHandler::HandleRoomProb);
  (*matchBiggningTIme)->OnRoomPropertiesChange.Subscribe(this, &TeamsRoomHandler::HandleRoomProb);
}

void TeamsRoomHandler::OnEnable() {
  RoomHandlerBase::OnEnable();
  PhotonConnectionManager::OnDisconnectionFromPhoton->Subscribe(this, &TeamsRoomHandler::HandlePhotonGetDisconnected);
}

void TeamsRoomHandler::OnDisable() {
  RoomHandlerBase::OnDisable();
  PhotonConnectionManager::OnDisconnectionFromPhoton->Unsubscribe(this,
                                                                  &TeamsRoomHandler::HandlePhotonGetDisconnected);
  // The channels are made in Start, so they are still empty if the handler is disabled before
  // that.
  if (*matchingStartTime) (*matchingStartTime)->OnRoomPropertiesChange.Unsubscribe(this, &TeamsRoomHandler::HandleRoomProb);
  if (*matchBiggningTIme) (*matchBiggningTIme)->OnRoomPropertiesChange.Unsubscribe(this, &TeamsRoomHandler::HandleRoomProb);
}

bool TeamsRoomHandler::InMainMenu() {
  // The initialized check comes first so that Instance() is not used before the manager exists.
  return GameManager::IsInitialized() && GameManager::Instance()->GameState() == GameState::MainMenu;
}

float TeamsRoomHandler::NetTime() { return static_cast<float>(RealtimeClient::NetTime()); }

// Without the tools object the handle is empty and onEnd is not called, so the phase does not
// advance.
engine::RoutineHandle TeamsRoomHandler::RunTimer(float seconds, void (TeamsRoomHandler::*onEnd)()) {
  if (!IEnumeratorTools::IsInitialized()) {
    engine::Log::Error("TeamsRoomHandler: no IEnumeratorTools to run the timer on");
    return {};
  }
  // The timer runs on the tools' object: it must not reach this handler once the handler is gone.
  engine::Ref<TeamsRoomHandler> self(this);
  return IEnumeratorTools::Instance()->Timer(
      seconds, [](float) {}, engine::WaitForEndOfFrame(), [self, onEnd] {
        if (TeamsRoomHandler* handler = self.TryGet()) (handler->*onEnd)();
      });
}

// The handles are emptied even when the tools are gone, so IsCountingDown() and IsInStartPhase()
// both turn false.
void TeamsRoomHandler::StopTimers() {
  if (IEnumeratorTools::IsInitialized()) {
    if (*startMatchCoroutine) IEnumeratorTools::Instance()->StopRoutine(*startMatchCoroutine);
    if (*matchBeggningTimeCoroutine) IEnumeratorTools::Instance()->StopRoutine(*matchBeggningTimeCoroutine);
  }
  startMatchCoroutine = engine::RoutineHandle{};
  matchBeggningTimeCoroutine = engine::RoutineHandle{};
}

// Replaces any running countdown, so two cannot both reach CountdownEnded. Only the local timer
// starts here; callers write "MMT" themselves.
void TeamsRoomHandler::StartCountdown() {
  if (IEnumeratorTools::IsInitialized() && *startMatchCoroutine) {
    IEnumeratorTools::Instance()->StopRoutine(*startMatchCoroutine);
  }
  startMatchCoroutine = RunTimer(CountdownTotalTime(), &TeamsRoomHandler::CountdownEnded);
}

void TeamsRoomHandler::CountdownEnded() {
  // The routine has finished, so its handle is dropped before a restart could try to stop it.
  startMatchCoroutine = engine::RoutineHandle{};
  if (IsMatchMakingTimerValidToStart()) {
    HandleOnMatchBeginning();
  } else {
    OnResetMatchMakingTimer();
  }
}

void TeamsRoomHandler::OnResetMatchMakingTimer() {
  StartCountdown();
  // At network time 100 with the default 10 seconds, "MMT" becomes 110.
  if (*matchingStartTime) (*matchingStartTime)->SetRoomProp(NetTime() + CountdownTotalTime());
}

bool TeamsRoomHandler::IsMatchMakingTimerValidToStart() {
  services::realtime::RoomRef room = RealtimeClient::CurrentRoom();
  // Two players are enough; no room counts as not ready.
  return room && room->PlayerCount() > 1;
}

void TeamsRoomHandler::StartMatchOnFullRoom() {
  // Seven players leave the countdown running. The eighth cancels it, so that it cannot begin the
  // match a second time.
  if (RealtimeClient::PlayerList().size() < static_cast<std::size_t>(kFullRoom)) return;
  if (IEnumeratorTools::IsInitialized() && *startMatchCoroutine) {
    IEnumeratorTools::Instance()->StopRoutine(*startMatchCoroutine);
  }
  startMatchCoroutine = engine::RoutineHandle{};
  HandleOnMatchBeginning();
}

void TeamsRoomHandler::HandleOnMatchBeginning() {
  // Closing the room first keeps newcomers out during the start phase. At network time 200 that
  // phase publishes 203 as "MBT".
  if (services::realtime::RoomRef room = RealtimeClient::CurrentRoom()) room->SetIsOpen(false);
  matchBeggningTimeCoroutine = RunTimer(kStartPhaseTime, &TeamsRoomHandler::StartPhaseEnded);
  if (*matchBiggningTIme) (*matchBiggningTIme)->SetRoomProp(NetTime() + kStartPhaseTime);
}

void TeamsRoomHandler::StartPhaseEnded() {
  matchBeggningTimeCoroutine = engine::RoutineHandle{};
  // Teams are dealt before the level load so that the final player list decides them.
  HandlePlayerTeamInTheRoom();
  LoadGameScene();
}

void TeamsRoomHandler::HandlePlayerTeamInTheRoom() {
  // This lookup only logs the teams; the dealing below does not depend on it.
  for (std::uint8_t code : {RealtimeTeams::kBlue, RealtimeTeams::kRed}) {
    if (std::optional<services::realtime::Team> team = RealtimeTeams::TryGetTeamByCode(code)) {
      engine::Log::Info("Team found: {0}", team->Name);
    }
  }
  // Sides alternate by list position: five players give blue positions 0, 2 and 4, and red 1 and
  // 3. Each call deals everyone again, so an arrival or departure can change a player's side.
  const std::vector<PlayerRef> players = RealtimeClient::PlayerList();
  for (std::size_t i = 0; i < players.size(); ++i) {
    // A failed switch is left as it is: the next balance tries again.
    players[i]->SwitchTeam(i % 2 == 0 ? RealtimeTeams::kBlue : RealtimeTeams::kRed);
  }
}

void TeamsRoomHandler::LoadGameScene() {
  // No timer may fire into the level once loading begins. Without a current map, level 0 is
  // loaded.
  StopTimers();
  if (services::realtime::RoomRef room = RealtimeClient::CurrentRoom()) room->SetIsOpen(false);
  const engine::Ref<MapDataContainer> map = CurrentMap::Get();
  RealtimeClient::LoadLevel(map ? map->mapIndex : 0);
  if (AnalyticsManager::IsInitialized()) AnalyticsManager::Instance()->LevelLoading();
}

void TeamsRoomHandler::OnConnectedToMaster() {
  // Outside a room the team travels with the next join.
  RealtimeClient::LocalPlayer()->JoinTeam(RealtimeTeams::kBlue);
}

void TeamsRoomHandler::OnCreatedRoom() {
  // Counting starts with the creator alone; CountdownEnded renews it until a second player is
  // present.
  StartCountdown();
  RealtimeClient::LocalPlayer()->JoinTeam(RealtimeTeams::kBlue);
  OnPlayerJoined->Invoke(RealtimeClient::LocalPlayer());
  if (*matchingStartTime) (*matchingStartTime)->SetRoomProp(NetTime() + CountdownTotalTime());
}

void TeamsRoomHandler::HandleOnRoomJoin() {
  if (services::realtime::RoomRef room = RealtimeClient::CurrentRoom()) {
    // A countdown already under way was published before this client joined, so its end time is
    // read from the room itself. A missing or non-numeric value raises no event.
    const services::realtime::Value& end = services::realtime::Lookup(room->CustomProperties(), matchTimeID);
    if (end.IsNumber()) OnMatchingStart->Invoke(end.ToFloat());
  }
  // Replays the players already present, so that the screens can list them.
  for (const PlayerRef& player : RealtimeClient::PlayerList()) OnPlayerJoined->Invoke(player);
}

void TeamsRoomHandler::HandlePlayerJoinTheRoom(const PlayerRef& player) {
  if (!InMainMenu()) return;
  OnPlayerJoined->Invoke(player);
  // Only the master deals teams and checks for a full room, which keeps clients from competing
  // over both.
  if (RealtimeClient::IsMasterClient()) {
    HandlePlayerTeamInTheRoom();
    StartMatchOnFullRoom();
  }
}

// The countdown is not touched here; the player count is checked again when it ends.
void TeamsRoomHandler::HandlePlayerLeftTheRoom(const PlayerRef& player) {
  if (!InMainMenu()) return;
  OnPlayerLeftTheRoom->Invoke(player);
}

// Both channels report here, so each event depends on its own key being among the changes.
void TeamsRoomHandler::HandleRoomProb(const services::realtime::Properties& changed) {
  if (services::realtime::Has(changed, matchTimeID)) {
    OnMatchingStart->Invoke(services::realtime::Lookup(changed, matchTimeID).ToFloat());
  }
  if (services::realtime::Has(changed, matchBiggningTimeID)) {
    OnMatchBeggningStart->Invoke(services::realtime::Lookup(changed, matchBiggningTimeID).ToFloat());
  }
}

void TeamsRoomHandler::OnMasterClientSwitched(const PlayerRef&) {
  if (!RealtimeClient::IsMasterClient() || !InMainMenu()) return;
  StopTimers();
  // The former master may have closed the room for its start phase, so it is reopened before the
  // new countdown.
  if (services::realtime::RoomRef room = RealtimeClient::CurrentRoom()) room->SetIsOpen(true);
  StartCountdown();
  if (*matchingStartTime) (*matchingStartTime)->SetRoomProp(NetTime() + CountdownTotalTime());
}

// A timer left running would otherwise go on to start a match after the connection is lost.
void TeamsRoomHandler::HandlePhotonGetDisconnected() { StopTimers(); }

void TeamsRoomHandler::HandleOnRoomValueChange(const std::string& text) {
  int rounds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rounds);
  // The whole text must be one number that fits an int: "5" is accepted, while "5a", " 5" and
  // empty text are logged and leave the setting unchanged.
  if (error != std::errc() || end != text.data() + text.size()) {
    engine::Log::Error("TeamsRoomHandler: not a number of rounds: {0}", text);
    return;
  }
  if (engine::Ref<GameBalancingSettings> settings = GameBalancingSettings::Instance()) settings->RoundsPerMatch = rounds;
}
