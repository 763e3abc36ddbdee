#pragma once

// A round running on one client Context under the combat tests' match controller, and the registration of the
// characters that client holds, as the online set-up registers them: a profile with its team, network view id and
// bot flag, controllable where this client drives the character.

#include <memory>

#include "combat/match/MatchManager.h"
#include "combat/match/MatchState.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/match/TeamToken.h"
#include "combat/player/PlayerController.h"
#include "tests/combat/match/TestMatchController.h"

namespace test_support {

class RunningRound {
 public:
  // Call inside the client's Context; the round runs from here on.
  RunningRound() { match_.hub->SetState(MatchState::RoundRunning); }

  MatchManager& Hub() const { return *match_.hub; }
  TestMatchController& Controller() const { return *match_.controller; }

  std::shared_ptr<PlayerTeamProfile> Register(PlayerController& player, int team, int viewId, bool bot,
                                              bool controllable) const {
    std::shared_ptr<PlayerTeamProfile> profile = player.PlayerSharedData();
    profile->ViewID = viewId;
    profile->TeamToken(TeamToken(team));
    profile->IsBot(bot);
    profile->IsControllable(controllable);
    match_.hub->AddPlayer(profile);
    return profile;
  }

 private:
  TestMatch<TestMatchController> match_;
};

}  // namespace test_support
