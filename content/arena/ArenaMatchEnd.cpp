// What the gameplay scene does at a match's end besides the mode: analytics in every match, and in online matches
// the backend's share (the outcome and kills posted, the defeat wear).
#include "backend/match/MatchAnalyticsListeners.h"
#include "backend/match/PlayFabLoseCardsOnDefeat.h"
#include "backend/match/PlayfabGamePlayPoster.h"
#include "backend/match/PlayfabLeaderboardScorePoster.h"
#include "content/arena/ArenaParts.h"
#include "engine/core/GameObject.h"

namespace content::arena {

void AddMatchListeners() {
  engine::Ref<engine::GameObject> listeners = engine::GameObject::Create("MatchAnalytics");
  listeners->AddComponent<MatchAnalyticsListener>();
  listeners->AddComponent<WiningAnalyticsListener>();
  listeners->AddComponent<MatchCountListener>();
}

void AddResultPosters() {
  engine::Ref<engine::GameObject> posters = engine::GameObject::Create("MatchResultPosters");
  posters->AddComponent<PlayfabGamePlayPoster>();
  posters->AddComponent<PlayfabLeaderboardScorePoster>();
  // A singleton: on its own object, so that a leftover instance of an earlier match never takes the posters down
  // with the duplicate.
  engine::GameObject::Create("PlayFabLoseCardsOnDefeat")->AddComponent<PlayFabLoseCardsOnDefeat>();
}

}  // namespace content::arena
