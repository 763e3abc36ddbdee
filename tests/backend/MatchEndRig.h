#pragma once

// A signed-in client with the economy, the analytics facade and a match on a two-team test mode, its local human
// character registered, and the match-end components of the gameplay scene: the result posters, the defeat wear and
// the match analytics listeners.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/analytics/AnalyticsManager.h"
#include "backend/match/MatchAnalyticsListeners.h"
#include "backend/match/PlayFabLoseCardsOnDefeat.h"
#include "backend/match/PlayfabGamePlayPoster.h"
#include "backend/match/PlayfabLeaderboardScorePoster.h"
#include "combat/match/ITwoTeamsMatch.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/backend/EconomyRig.h"
#include "tests/combat/match/TestMatchController.h"

namespace backend_test {

// A two-team mode whose outcome the test sets.
class TwoTeamsTestMode : public TestMatchController, public ITwoTeamsMatch {
  ENGINE_TYPE(TwoTeamsTestMode, "Tests.TwoTeamsTestMode", TestMatchController)

 public:
  TwoTeamsTestMode() = default;
  TwoTeamsTestMode(const TwoTeamsTestMode&) = default;

  MatchResultArgs Results;
  engine::Ref<PlayerController> Me;

  MatchResultArgs CurrentMatchResults() const override { return Results; }
  engine::Ref<PlayerController> MyPlayer() const override { return Me; }
};

// The online round deathmatch, by the name the defeat wear asks for.
TEST_MATCH_CONTROLLER_NAMED(DM_2PhotonTeamsMultiplayer, TwoTeamsTestMode);

class MatchEndRig : public EconomyRig {
 public:
  using Results = MatchResultArgs::MatchResults;

  explicit MatchEndRig(std::shared_ptr<services::backend::BackendService> backend = TestModeService())
      : EconomyRig(std::move(backend)) {}

  void SignInWithAnalytics() {
    engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    SignInWithEconomy();
  }

  // A fresh gameplay scene's share: the hub with mode M, the local human and the match-end components.
  template<class M = DM_2PhotonTeamsMultiplayer>
  engine::Ref<M> StartMatch() {
    TestMatch<M> match;
    hub = match.hub;
    mode = engine::Ref<TwoTeamsTestMode>(match.controller.TryGet());
    engine::Ref<engine::GameObject> me =
        engine::Instantiate(engine::Templates::Get(CharacterTemplates::Player), engine::Vector3::zero(),
                            engine::Quaternion::identity());
    mode->Me = me->GetComponent<PlayerController>();
    profile = mode->Me->PlayerSharedData();
    profile->TeamToken(TeamToken(1));
    profile->IsControllable(true);
    hub->AddPlayer(profile);
    engine::Ref<engine::GameObject> end = engine::GameObject::Create("MatchEnd");
    end->AddComponent<PlayfabGamePlayPoster>();
    end->AddComponent<PlayfabLeaderboardScorePoster>();
    wear = end->AddComponent<PlayFabLoseCardsOnDefeat>();
    end->AddComponent<MatchAnalyticsListener>();
    end->AddComponent<WiningAnalyticsListener>();
    end->AddComponent<MatchCountListener>();
    matchEnd = end;
    Run(0.1f);
    return match.controller;
  }
  // The match's own end: its end state, then the results with this outcome and the local score.
  void EndMatch(Results result, int kills) {
    profile->Score(kills);
    mode->Results = MatchResultArgs(result, result);
    hub->SetState(MatchState::MatchEnded);
    hub->SetState(MatchState::Results);
    Run(0.5f);
  }
  // The scene goes, as it does after every match.
  void LeaveMatch() {
    engine::DestroyImmediate(&hub->gameObject());
    engine::DestroyImmediate(matchEnd.TryGet());
    for (const auto& player : engine::FindObjectsOfType<PlayerController>(true)) {
      engine::DestroyImmediate(&player->gameObject());
    }
  }

  // Analytics events since the last call: "design <id>" or "progression <status> <id>".
  std::vector<std::string> Analytics() {
    std::vector<std::string> out;
    const auto& events = services::analytics::AnalyticsService::Events();
    for (std::size_t i = seenEvents; i < events.size(); ++i) {
      const auto& e = events[i];
      const std::string kind = e["kind"].get<std::string>();
      out.push_back(kind == "progression" ? kind + " " + e["status"].get<std::string>() + " " + e["id"].get<std::string>()
                                          : kind + " " + e["id"].get<std::string>());
    }
    seenEvents = events.size();
    return out;
  }

  engine::Ref<MatchManager> hub;
  engine::Ref<TwoTeamsTestMode> mode;
  std::shared_ptr<PlayerTeamProfile> profile;
  engine::Ref<PlayFabLoseCardsOnDefeat> wear;
  engine::Ref<engine::GameObject> matchEnd;
  std::size_t seenEvents = 0;
};

}  // namespace backend_test
