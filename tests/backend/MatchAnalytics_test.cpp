// The match analytics listeners: match start, completion and outcome once per match, the first win and first loss
// once per installation, the match-count notice once per match, and the local player's first actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "tests/backend/MatchEndRig.h"

namespace backend_test {
namespace {

using Results = MatchEndRig::Results;
using Events = std::vector<std::string>;

TEST(MatchAnalytics, EachMatchSendsItsStartEndAndOutcomeOnceAndTheFirstWinAndLossOnlyTheFirstTime) {
  MatchEndRig rig;
  rig.SignInWithAnalytics();
  int matchesCounted = 0;
  MatchCountListener::OnMatchStarted->Subscribe([&] { ++matchesCounted; });
  struct Match {
    Results result;
    Events sent;
  };
  // Every match opens with these three events, whatever its result. The texts are compared
  // exactly, spelling included.
  const Events start{"design Gameplay:MatchStarted", "progression Start GamePlay", "design Gameplay:MatchComplet"};
  const auto with = [&](Events tail) {
    Events all = start;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // A draw is reported as a loss, so the opening draw already uses up the first loss and the real
  // defeat in the third match sends no first-loss event. The two wins show the same for the first
  // win.
  const std::vector<Match> matches{
      {Results::Draw, with({"progression Fail GamePlay", "design Gameplay:MatchLoos", "design Gameplay:FurstLoos"})},
      {Results::MyTeam, with({"progression Complete GamePlay", "design Gameplay:MatchWin", "design Gameplay:FirstWin"})},
      {Results::EnemyTeam, with({"progression Fail GamePlay", "design Gameplay:MatchLoos"})},
      {Results::MyTeam, with({"progression Complete GamePlay", "design Gameplay:MatchWin"})},
  };
  // Reading the events also clears them. This discards those from signing in, so each later read
  // holds one match only.
  rig.Analytics();
  for (std::size_t i = 0; i < matches.size(); ++i) {
    SCOPED_TRACE(i);
    rig.StartMatch();
    // MatchStarted is entered twice, as it is when another round begins. The start events and the
    // match count must still come once.
    for (MatchState s : {MatchState::PreMatchStart, MatchState::MatchStarted, MatchState::PreRoundStart,
                         MatchState::MatchStarted}) {
      rig.hub->SetState(s);
    }
    rig.EndMatch(matches[i].result, 1);
    // Ended and shown twice: still once each.
    rig.hub->SetState(MatchState::MatchEnded);
    rig.hub->SetState(MatchState::Results);
    rig.Run(0.2f);
    EXPECT_EQ(rig.Analytics(), matches[i].sent);
    EXPECT_EQ(matchesCounted, static_cast<int>(i) + 1);
    // Leaving makes the next pass a new match, so the once-per-match events are sent again while
    // the first-time flags in the save data stay set.
    rig.LeaveMatch();
  }
  EXPECT_TRUE(SaveDataManager::SaveData().HasFirstWin);
  EXPECT_TRUE(SaveDataManager::SaveData().HasFirstLoos);
}

TEST(MatchAnalytics, OnlyTheLocalHumansFirstActionsAreSentAndEachOnlyOnce) {
  MatchEndRig rig;
  rig.SignInWithAnalytics();
  rig.StartMatch();
  rig.Analytics();
  // Performs the five tracked actions on one character by raising its own events: move, aim,
  // shoot, hit and die. The expected list follows this order. The character's own health serves as
  // the target of the hit.
  const auto act = [&](engine::GameObject& character) {
    engine::Ref<PlayerController> player = character.GetComponent<PlayerController>();
    engine::Ref<PlayerWeaponEventsWrapper> relay = character.GetComponent<PlayerWeaponEventsWrapper>();
    engine::Ref<HealthControllerFramework> health = character.GetComponent<HealthControllerFramework>();
    player->OnMoveDirection.Invoke(engine::Vector3(0.0f, 0.0f, 1.0f));
    relay->OnAimPerformed.Invoke();
    relay->OnWeaponShoot.Invoke(engine::Ref<WeaponController>(), engine::Vector3::zero(), engine::Vector3::forward());
    // A wall first: only a hit on something with health counts.
    relay->OnWeaponHit.Invoke(engine::Ref<IProjectile>(), engine::Ref<IHealth>(), engine::RaycastHit());
    relay->OnWeaponHit.Invoke(engine::Ref<IProjectile>(), engine::Ref<IHealth>(health.TryGet()), engine::RaycastHit());
    health->SetHealth(0.0f, DamageArgs());
  };

  // The bot acts first on purpose. If its actions counted, they would be sent here, or would use
  // up the first-time events the local player must still send.
  engine::Ref<engine::GameObject> bot = engine::Instantiate(engine::Templates::Get(CharacterTemplates::NetworkBot),
                                                            engine::Vector3(3.0f, 0.0f, 0.0f),
                                                            engine::Quaternion::identity());
  act(*bot);
  EXPECT_TRUE(rig.Analytics().empty()) << "a bot sends nothing";

  act(rig.mode->Me->gameObject());
  EXPECT_EQ(rig.Analytics(), (Events{"design Gameplay:FirstMovement", "design Gameplay:FirstAim",
                                     "design Gameplay:FirstFire", "design Gameplay:FirstKill",
                                     "design Gameplay:FirstDeath"}));
  // A new match with the same save data: the flags outlive the match, so the same five actions
  // send nothing.
  rig.LeaveMatch();
  rig.StartMatch();
  act(rig.mode->Me->gameObject());
  EXPECT_TRUE(rig.Analytics().empty()) << "once per installation";
}

}  // namespace
}  // namespace backend_test
