/*
 * Sends the local player's score to a backend statistic once the match reaches its results. The
 * state handler starts a routine, which waits for the end of the frame, finds the player through
 * the hub and posts the amount. It does not ask for a two-team mode or look at who won.
 */
#include "backend/match/PlayfabLeaderboardScorePoster.h"

#include <memory>
#include <optional>
#include <string>

#include "backend/CommonDataManager.h"
#include "combat/match/MatchManager.h"
#include "engine/core/Log.h"

void PlayfabLeaderboardScorePoster::OnEnable() {
  MatchManager::OnStateChanged->Subscribe(this, &PlayfabLeaderboardScorePoster::MatchManager_OnStateChanged);
}

void PlayfabLeaderboardScorePoster::OnDisable() {
  MatchManager::OnStateChanged->Unsubscribe(this, &PlayfabLeaderboardScorePoster::MatchManager_OnStateChanged);
}

void PlayfabLeaderboardScorePoster::MatchManager_OnStateChanged(MatchState, MatchState newState) {
  if (*m_DataSent || newState != MatchState::Results) return;
  // Set before the player and the backend are looked for, so if either is missing, a later results
  // state does not try again.
  m_DataSent = true;
  StartRoutine(PostAtEndOfFrame());
}

engine::Routine PlayfabLeaderboardScorePoster::PostAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame();
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  // Without a hub this is null as well, so one test covers both cases.
  const std::shared_ptr<PlayerTeamProfile> me = hub ? hub->GetPlayer() : nullptr;
  if (!me) {
    engine::Log::Warning("PlayfabLeaderboardScorePoster: no local player in the match; no kills to post");
    co_return;
  }
  if (!CommonDataManager::IsInitialized()) {
    engine::Log::Warning("PlayfabLeaderboardScorePoster: no backend to post the kills to");
    co_return;
  }
  const int amount = me->Score();
  // The callback holds only a copy of the amount and nothing of this object, so it can still log
  // after the scene is gone. A score of 0 is posted too.
  CommonDataManager::Instance()->UpdatingPlayerStatstics(
      kStatisticName, amount,
      [amount](const std::optional<services::backend::UpdatePlayerStatisticsResult>& result) {
        // Not retried: these kills are lost with a failed post.
        if (!result) {
          engine::Log::Warning(std::string("The \"") + kStatisticName + "\" statistic could not be updated by " +
                               std::to_string(amount));
          return;
        }
        engine::Log::Info(std::string("The \"") + kStatisticName + "\" statistic was updated by " +
                          std::to_string(amount));
      });
}
