/*
 * Posts the outcome of a finished match to the backend as a cloud function call. The base class
 * calls ProcessMatchResults once the results are final; it packs the win flag and the local score
 * into a parameter object and sends it. The answer is only logged.
 */
#include "backend/match/PlayfabGamePlayPoster.h"

#include "backend/CommonDataManager.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Log.h"
#include "services/backend/BackendJson.h"

int PlayfabGamePlayPoster::LocalPlayerScore() {
  // Each link may be missing: no two-team mode, no character yet or no profile. Any gap falls
  // through to the hub's player below.
  if (const ITwoTeamsMatch* match = CurrentTwoTeamsMatch()) {
    if (const engine::Ref<PlayerController> me = match->MyPlayer()) {
      if (const std::shared_ptr<PlayerTeamProfile> profile = me->PlayerSharedData()) return profile->Score();
    }
  }
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (hub) {
    if (const std::shared_ptr<PlayerTeamProfile> profile = hub->GetPlayer()) return profile->Score();
  }
  engine::Log::Warning("PlayfabGamePlayPoster: no local player in the match; posting no kills");
  return 0;
}

void PlayfabGamePlayPoster::ProcessMatchResults(MatchResultArgs::MatchResults result) {
  // The base class has already marked the match as handled, so leaving here means that nothing is
  // posted for it later.
  if (!CommonDataManager::IsInitialized()) {
    engine::Log::Warning("PlayfabGamePlayPoster: no backend to post the match results to");
    return;
  }
  CommonDataManager::FunctionParameters parameters = CommonDataManager::FunctionParameters::object();
  // True only for the local side's win; a draw is posted as false, just like a defeat.
  parameters["wonGame"] = result == MatchResultArgs::MatchResults::MyTeam;
  parameters["kills"] = LocalPlayerScore();
  CommonDataManager::Instance()->ProcessMatchResults(
      std::move(parameters), [](const CloudFunctionsManager::Answer& answer) {
        // Not retried: the outcome of this match is lost with a failed post.
        if (!answer) {
          engine::Log::Warning("ProcessMatchResults: the match results could not be posted");
        } else if (answer->Error) {
          // The call itself was answered, but the answer carries an error of its own.
          engine::Log::Warning("ProcessMatchResults: " + answer->Error->Error + ": " +
                               answer->Error->Message);
        } else {
          engine::Log::Info(services::backend::json::Encode(*answer));
        }
      });
}

void PlayfabGamePlayPoster::HandlePlayerWin(MatchResultArgs::MatchResults result) {
  if (result != MatchResultArgs::MatchResults::MyTeam || !CommonDataManager::IsInitialized()) return;
  CommonDataManager::Instance()->HandlePlayerWon(
      [](const CloudFunctionsManager::Answer&) { engine::Log::Info("Handled player won"); });
}
