#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/seams/IQueueable.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "services/backend/BackendModels.h"
#include "toolkit/singletons/MonoSingleton.h"

// Reads the player's statistics after each sign-in, posts statistic updates (a match's kills) and reads the
// leaderboard around the player. Each leaderboard request answers its own caller. The service adds up what is
// posted to "Kills" (its aggregation is a sum, at version 0 for good), so the kills leaderboard ranks total kills.
class PlayFabPlayerStatistics : public MonoSingleton<PlayFabPlayerStatistics>, public IQueueable {
  ENGINE_TYPE(PlayFabPlayerStatistics, "PlayFabPlayerStatistics", MonoSingleton<PlayFabPlayerStatistics>)

 public:
  using RequestEnd = engine::Event<engine::Ref<engine::Object>, EventArgs>;
  // Null: no leaderboard has been read yet.
  using Entries = std::optional<std::vector<services::backend::PlayerLeaderboardEntry>>;
  using LeaderboardDone = std::function<void(const Entries&)>;
  // Null on an error.
  using UpdateDone = std::function<void(const std::optional<services::backend::UpdatePlayerStatisticsResult>&)>;

  static constexpr int kPriority = 100;
  static constexpr int kLeaderboardSize = 50;

  PlayFabPlayerStatistics() = default;
  PlayFabPlayerStatistics(const PlayFabPlayerStatistics&) = default;

  engine::NonSerialized<std::vector<services::backend::StatisticValue>> statisticsValue;
  // The last good leaderboard answer.
  engine::NonSerialized<Entries> leaderboard;

  // The queued read; also sent at once after an update, and its end then counts for the queue like any other.
  void GetPlayerStatistic();
  void UpdatePlayerStatistics(const std::string& key, int value, std::uint32_t version, UpdateDone callback);
  // 50 entries around the player with their display names and locations. A failed read hands over the last good
  // list, so that the screen keeps showing it.
  void GetLeaderboard(const std::string& LeaderBoardName, int LeaderBoardVersion, LeaderboardDone OnLeaderBoard);

  RequestEnd& requesEnd() override { return m_requesEnd; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleAuthSuccess(services::backend::LoginResult result);
  void HandleAuthFaild(services::backend::BackendError error);
  void RaiseRequesEnd();

  RequestEnd m_requesEnd;
};
