/*
 * Keeps the player's statistics and the leaderboard around the player in step with the backend. A
 * successful sign-in queues GetPlayerStatistic, whose answer fills statisticsValue and raises
 * requesEnd; a posted update sends the same read again, outside the queue. Leaderboard reads and
 * updates answer through the caller's callback and raise no requesEnd of their own. Answers reach
 * the component through a Ref, so one that arrives after its destruction changes nothing here, yet
 * update and leaderboard callers still get theirs.
 */
#include "backend/PlayFabPlayerStatistics.h"

#include <utility>

#include "backend/PlayFabAuthManager.h"
#include "backend/QueueRequest.h"
#include "engine/core/Log.h"
#include "services/backend/BackendClient.h"

using services::backend::BackendClient;
using services::backend::BackendError;

void PlayFabPlayerStatistics::OnEnable() {
  PlayFabAuthManager::OnAuthSuccess->Subscribe(this, &PlayFabPlayerStatistics::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Subscribe(this, &PlayFabPlayerStatistics::HandleAuthFaild);
}

// Mirrors OnEnable pair by pair; a handler subscribed there and left out here would stay
// registered on a disabled component.
void PlayFabPlayerStatistics::OnDisable() {
  PlayFabAuthManager::OnAuthSuccess->Unsubscribe(this, &PlayFabPlayerStatistics::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Unsubscribe(this, &PlayFabPlayerStatistics::HandleAuthFaild);
}

void PlayFabPlayerStatistics::HandleAuthSuccess(services::backend::LoginResult) {
  // Priority 100 against the title manager's 10: the title data is meant to be loaded before this
  // read.
  QueueRequest(this, &PlayFabPlayerStatistics::GetPlayerStatistic, "GetPlayerStatistic", kPriority, true);
}

void PlayFabPlayerStatistics::HandleAuthFaild(BackendError) {}

void PlayFabPlayerStatistics::GetPlayerStatistic() {
  const engine::Ref<PlayFabPlayerStatistics> self(this);
  BackendClient::GetPlayerStatistics(
      {},
      [self](const services::backend::GetPlayerStatisticsResult& result) {
        PlayFabPlayerStatistics* m = self.TryGet();
        if (m == nullptr) return;
        m->statisticsValue = result.Statistics;
        engine::Log::Info(services::backend::json::Encode(result));
        // Raised after statisticsValue is replaced, so a listener already sees the new values.
        m->RaiseRequesEnd();
      },
      [self](const BackendError&) {
        // A failure ends the request too, or the queue would keep waiting for it; statisticsValue
        // keeps the last good read.
        if (PlayFabPlayerStatistics* m = self.TryGet()) m->RaiseRequesEnd();
      });
}

void PlayFabPlayerStatistics::UpdatePlayerStatistics(const std::string& key, int value, std::uint32_t version,
                                                     UpdateDone callback) {
  services::backend::UpdatePlayerStatisticsRequest request;
  request.Statistics.push_back({key, value, version});
  const engine::Ref<PlayFabPlayerStatistics> self(this);
  BackendClient::UpdatePlayerStatistics(
      request,
      [self, callback](const services::backend::UpdatePlayerStatisticsResult& result) {
        // The read is sent before the caller is told, but nothing waits for its answer: the
        // callback must not count on statisticsValue holding the new totals.
        if (PlayFabPlayerStatistics* m = self.TryGet()) m->GetPlayerStatistic();
        if (callback) callback(result);
      },
      [callback](const BackendError&) {
        // A failed update sends no new read, since the stored statistics have not been changed by
        // it.
        if (callback) callback(std::nullopt);
      });
}

void PlayFabPlayerStatistics::GetLeaderboard(const std::string& LeaderBoardName, int LeaderBoardVersion,
                                             LeaderboardDone OnLeaderBoard) {
  services::backend::GetLeaderboardAroundPlayerRequest request;
  request.StatisticName = LeaderBoardName;
  request.MaxResultsCount = kLeaderboardSize;
  request.Version = LeaderBoardVersion;
  request.ProfileConstraints = services::backend::PlayerProfileViewConstraints{true, true};
  const engine::Ref<PlayFabPlayerStatistics> self(this);
  // The callback travels with its request: two requests in flight each answer their own caller.
  BackendClient::GetLeaderboardAroundPlayer(
      request,
      [self, OnLeaderBoard, LeaderBoardName](const services::backend::GetLeaderboardAroundPlayerResult& result) {
        // Entries carry player ids: the line tells only what was read.
        engine::Log::Info("OnLeaderboardAroundThePlayerResulte -> " + LeaderBoardName + ": " +
                          std::to_string(result.Leaderboard.size()) + " entries");
        // A local copy, so the caller gets the entries even when the component is gone. An empty
        // answer is still a non-null list, distinct from "nothing read yet".
        Entries entries = result.Leaderboard;
        if (PlayFabPlayerStatistics* m = self.TryGet()) m->leaderboard = entries;
        if (OnLeaderBoard) OnLeaderBoard(entries);
      },
      [self, OnLeaderBoard](const BackendError& error) {
        engine::Log::Info("OnLeaderboardAroundThePlayerResulteFalier -> " + error.ErrorMessage);
        PlayFabPlayerStatistics* m = self.TryGet();
        // Copied before the callback runs, so a callback that starts another read cannot change
        // the list it was given. Null when no read has succeeded or the component is gone.
        const Entries previous = m != nullptr ? *m->leaderboard : Entries();
        if (OnLeaderBoard) OnLeaderBoard(previous);
      });
}

void PlayFabPlayerStatistics::RaiseRequesEnd() { m_requesEnd.Invoke(engine::Ref<engine::Object>(this), EventArgs{}); }
