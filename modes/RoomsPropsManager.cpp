#include "modes/RoomsPropsManager.h"

#include <string>
#include <utility>

#include "combat/match/MatchState.h"
#include "engine/core/Log.h"
#include "modes/PlayerPropController.h"
#include "services/realtime/RealtimeClient.h"

using services::realtime::RealtimeClient;
using services::realtime::Value;
using services::realtime::ValueArray;

namespace {

float StepNow() { return static_cast<float>(RealtimeClient::NetTime()); }

Value StepValue(float time, int code) { return Value(ValueArray{Value(time), Value(code)}); }

}  // namespace

void RoomsPropsManager::Awake() {
  startMatch = RoomPropertiesBase::Create(kMatchStartedKey);
  startMatchTime = RoomPropertiesBase::Create(kMatchStepKey);
  SetMatchScore = RoomPropertiesBase::Create(kMatchScoreKey);
  // A new gameplay scene is a new match: the last match's "all loaded" no longer holds.
  PlayerPropController::ResetPlayersLoaded();
  // Only while the room has no "MS" yet: a client whose scene comes up late must not take back a start that the
  // master already wrote, or the next all-loaded check would start the match a second time.
  (*startMatch)->SetRoomPropIf(false, {{kMatchStartedKey, Value()}});
}

void RoomsPropsManager::OnEnable() {
  RealtimeCallbacksBehaviour::OnEnable();
  PlayerPropController::OnAllPlayerLoaded->Subscribe(this, &RoomsPropsManager::HandleAllPlayerLoaded);
}

void RoomsPropsManager::OnDisable() {
  RealtimeCallbacksBehaviour::OnDisable();
  PlayerPropController::OnAllPlayerLoaded->Unsubscribe(this, &RoomsPropsManager::HandleAllPlayerLoaded);
}

void RoomsPropsManager::OnDestroy() {
  // The channels would otherwise hear the room for the rest of the run.
  for (std::shared_ptr<RoomPropertiesBase>* channel : {&*startMatch, &*startMatchTime, &*SetMatchScore}) {
    if (*channel) RealtimeClient::RemoveCallbackTarget(channel->get());
  }
}

void RoomsPropsManager::HandleAllPlayerLoaded() {
  const Value started = (*startMatch)->GetRoomPropValue();
  if (started.ToBool(false)) return;
  // One write, taken by the server only while "MS" still holds what this client saw: two masters in a row (or
  // two all-loaded checks before the echo) start the match once.
  const float now = StepNow();
  (*startMatch)
      ->SetRoomPropIf(true, {{kMatchStartedKey, started}},
                      {{kMatchStepKey, StepValue(now, static_cast<int>(MatchState::MatchStarted))}});
}

void RoomsPropsManager::StartPreRound(float /*networkTime*/) {
  WriteStep(StepNow(), static_cast<int>(MatchState::PreRoundStart));
}

void RoomsPropsManager::StartRound(float /*networkTime*/) {
  WriteStep(StepNow(), static_cast<int>(MatchState::RoundStarted));
}

void RoomsPropsManager::StartDrawRound(float /*networkTime*/) {
  WriteStep(StepNow(), static_cast<int>(MatchState::RoundDraw));
}

void RoomsPropsManager::UpdateMatchTimer(float networkTime) {
  WriteStep(networkTime, static_cast<int>(MatchState::MatchTimerUpdated));
}

void RoomsPropsManager::HandleMatchResults(int masterMyTeamPoints, int masterEnemyTeamPoints) {
  WriteScore({masterMyTeamPoints, masterEnemyTeamPoints});
}

void RoomsPropsManager::HandleMatchResults(int masterMyTeamPoints, int masterEnemyTeamPoints, int round) {
  WriteScore({masterMyTeamPoints, masterEnemyTeamPoints, round});
}

void RoomsPropsManager::HandleMatchResults(int masterMyTeamPoints, int masterEnemyTeamPoints, int round,
                                           int myTeamAliveCount, int enemyTeamAliveCount) {
  WriteScore({masterMyTeamPoints, masterEnemyTeamPoints, round, myTeamAliveCount, enemyTeamAliveCount});
}

void RoomsPropsManager::WriteStep(float time, int code) { (*startMatchTime)->SetRoomProp(StepValue(time, code)); }

void RoomsPropsManager::WriteScore(std::vector<int> entries) { (*SetMatchScore)->SetRoomProp(Value::ArrayOf(entries)); }

void RoomsPropsManager::OnRoomPropertiesUpdate(const services::realtime::Properties& changed) {
  if (services::realtime::Has(changed, kMatchStepKey)) {
    const ValueArray& step = services::realtime::Lookup(changed, kMatchStepKey).Elements();
    // A record that is not [time, code] names no step.
    if (step.size() >= 2) {
      const auto state = static_cast<MatchState>(step[1].ToInt(0));
      const float time = step[0].ToFloat(0.0f);
      engine::Log::Info("RoomPropertiesUpdate-> MatchState : " + Value(time).ToString() + " " + ToString(state));
      switch (state) {
        case MatchState::MatchStarted: OnMatchStart->Invoke(time); break;
        case MatchState::PreRoundStart: OnPreRoundStart->Invoke(time); break;
        case MatchState::RoundStarted: OnRoundStarted->Invoke(time); break;
        case MatchState::RoundDraw: OnRoundDraw->Invoke(time); break;
        case MatchState::MatchTimerUpdated: OnMatchTimerUpdated->Invoke(time); break;
        default: break;
      }
    }
  }
  if (services::realtime::Has(changed, kMatchScoreKey)) {
    std::vector<int> score;
    for (const Value& entry : services::realtime::Lookup(changed, kMatchScoreKey).Elements()) {
      score.push_back(entry.ToInt(0));
    }
    OnMatchScore->Invoke(std::move(score));
  }
}
