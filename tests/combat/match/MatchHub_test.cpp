/*
 * Checks the match hub: how states, rounds and the timer advance, how the once-only queue follows
 * the timer, and how players are registered, lost and found again. TestMatch builds a hub with a
 * scripted controller and wakes it, which initializes the controller at once; listeners that want
 * to hear that must subscribe earlier. The hub's events are static and reached through
 * MatchManager, while its state is read from the instance. Time moves only through Step, in
 * quarter-second frames, so the expected timer values can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "combat/match/DamageArgs.h"
#include "combat/match/MatchManager.h"
#include "engine/core/Destroy.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/Random.h"
#include "tests/combat/match/MatchTestKit.h"
#include "tests/support/ContextFixture.h"

namespace match_test {
namespace {

using States = std::vector<std::pair<MatchState, MatchState>>;

class MatchHubTest : public test_support::ContextFixture {
 protected:
  // Frames of a quarter second keep the game clock exact.
  static constexpr float kFrame = 0.25f;

  MatchHubTest() { frameLength = kFrame; }
};

TEST_F(MatchHubTest, ActivationInitializesTheControllerAndAScriptedStartRunsToTheRound) {
  States seen;
  // Subscribed before the match exists, because activation inside its constructor already runs
  // Initialize and the first three state changes.
  MatchManager::OnStateChanged->Subscribe([&](MatchState a, MatchState b) { seen.emplace_back(a, b); });
  std::vector<engine::Ref<IMatchController>> initialized;
  MatchManager::OnControllerInitialized->Subscribe([&](engine::Ref<IMatchController> c) { initialized.push_back(c); });

  // The lambda runs while the hub is still inactive, so Initialize finds RunScript set and starts
  // the script.
  TestMatch<> match([](TestMatchController& c, MatchManager&) { c.RunScript = true; });
  EXPECT_EQ(MatchManager::Instance(), match.hub);
  EXPECT_EQ(match.controller->Manager(), match.hub);
  ASSERT_EQ(initialized.size(), 1u);
  EXPECT_EQ(initialized[0], match.controller);
  EXPECT_EQ(match.hub->Teams, (std::vector<TeamToken>{TeamToken(1), TeamToken(2)}));
  EXPECT_EQ(match.hub->MyTeamToken, TeamToken(1));
  // States set inside Initialize already reach the controller.
  EXPECT_EQ(match.hub->GetState(), MatchState::PreRoundStart);
  EXPECT_FALSE(match.hub->IsGameRunning());

  // These frames run at t = 0, 0.25, 0.5 and 0.75, all before the timer's end.
  Step(4);
  EXPECT_EQ(match.hub->GetState(), MatchState::PreRoundStart);
  Step(1);  // the 1 s pre-round timer runs out on the frame at t = 1
  EXPECT_EQ(match.hub->GetState(), MatchState::RoundRunning);
  EXPECT_TRUE(match.hub->IsGameRunning());
  // The 5 s round timer began on the frame at t = 1 and the clock now stands at 1.25, so 4.75 s
  // are left.
  EXPECT_FLOAT_EQ(match.hub->GetTimer(), 4.75f);
  EXPECT_EQ(seen, (States{{MatchState::Unknown, MatchState::PreMatchStart},
                          {MatchState::PreMatchStart, MatchState::MatchStarted},
                          {MatchState::MatchStarted, MatchState::PreRoundStart},
                          {MatchState::PreRoundStart, MatchState::RoundStarted},
                          {MatchState::RoundStarted, MatchState::RoundRunning}}));
}

TEST_F(MatchHubTest, EveryRoundStartCountsOneRound) {
  TestMatch<> match;
  // Hides the fixture's Step function inside this test, which sets states directly and runs no
  // frames.
  struct Step {
    MatchState state;
    int round;
  };
  // PreRoundStart opens a new round, and the RoundStarted that follows it does not count again.
  // RoundStarted counts by itself when no PreRoundStart came first, as after the second
  // RoundEnded, where the number goes from 2 to 3.
  const std::vector<Step> steps = {
      {MatchState::PreMatchStart, 0}, {MatchState::MatchStarted, 0}, {MatchState::PreRoundStart, 1},
      {MatchState::RoundStarted, 1},  {MatchState::RoundRunning, 1},  {MatchState::RoundEnded, 1},
      {MatchState::PreRoundStart, 2}, {MatchState::RoundStarted, 2},  {MatchState::RoundPaused, 2},
      {MatchState::RoundDraw, 2},     {MatchState::RoundEnded, 2},    {MatchState::RoundStarted, 3},
      {MatchState::RoundRunning, 3},  {MatchState::MatchEnded, 3},    {MatchState::Results, 3}};
  for (const Step& step : steps) {
    match.hub->SetState(step.state);
    EXPECT_EQ(match.hub->Round(), step.round) << ToString(step.state);
  }
}

TEST_F(MatchHubTest, ABadControllerIndexStopsActivationAndStateCallsFailWithoutController) {
  engine::testing::LogCapture logs;
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Match");
  go->SetActive(false);
  engine::Ref<MatchManager> hub = go->AddComponent<MatchManager>();
  // No controller was given to this hub, so the index has nothing to select and activation ends
  // with one error in the log.
  hub->MatchControllerToActivate.index = 1;
  go->SetActive(true);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1);
  // The hub is registered as the instance even though it has no controller; what fails are the
  // calls that need one.
  EXPECT_EQ(MatchManager::Instance(), hub);
  EXPECT_ANY_THROW(hub->GetState());
  EXPECT_ANY_THROW(hub->SetState(MatchState::RoundRunning));
  EXPECT_ANY_THROW(hub->CanShootNow());
}

TEST_F(MatchHubTest, SettingTheSameStateAgainRaisesAndLogsAgain) {
  TestMatch<> match;
  States seen;
  MatchManager::OnStateChanged->Subscribe([&](MatchState a, MatchState b) { seen.emplace_back(a, b); });
  engine::testing::LogCapture logs;
  match.hub->SetState(MatchState::RoundRunning);
  match.hub->SetState(MatchState::RoundRunning);
  // The second event carries the same state as old and new, so listeners cannot take an event as
  // proof of a change.
  EXPECT_EQ(seen, (States{{MatchState::Unknown, MatchState::RoundRunning},
                          {MatchState::RoundRunning, MatchState::RoundRunning}}));
  int lines = 0;
  for (const engine::LogLine& line : logs.Lines()) {
    // The hub logs the bare name of the state, so the whole text is compared and other lines are
    // left out.
    if (line.level == engine::LogLevel::Info && line.text == "RoundRunning") ++lines;
  }
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(match.controller->GetState(), MatchState::RoundRunning);
}

TEST_F(MatchHubTest, TimerCountsDownAndCompletesOnceOnTheFirstFrameAtItsEnd) {
  TestMatch<> match;
  Step(2);  // t = 0.5
  const float start = GameSharedData::GetTime();
  int changed = 0;
  int completed = 0;
  int queued = 0;
  MatchManager::OnTimerChanged->Subscribe([&] { ++changed; });
  MatchManager::OnTimerCompleted->Subscribe([&] { ++completed; });
  match.hub->SetTimer(start, 5.0f);
  // Added after SetTimer, which empties the queue; an entry made before it would be lost.
  MatchManager::OnTimerCompletedOnce->Add([&] { ++queued; });
  EXPECT_EQ(changed, 1);
  EXPECT_FLOAT_EQ(match.hub->GetTimer(), 5.0f);
  EXPECT_FLOAT_EQ(match.hub->GetMatchStartTime(), start);

  Step(12);  // now start + 3
  EXPECT_FLOAT_EQ(match.hub->GetTimer(), 2.0f);
  // After these frames the clock reads start + 5, but no frame has run at that time yet, so the
  // timer has not completed.
  Step(8);  // the last of these ran at start + 4.75
  EXPECT_EQ(completed, 0);
  Step(1);  // the frame at start + 5
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(queued, 1);
  // Completion pauses the timer, which is why eight more frames raise nothing and the remaining
  // time stays at zero.
  EXPECT_EQ(match.hub->GetTimerState(), MatchTimerState::Paused);
  Step(8);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(queued, 1);
  EXPECT_FLOAT_EQ(match.hub->GetTimer(), 0.0f);

  // A start in the future reads as the full duration.
  match.hub->SetTimer(GameSharedData::GetTime() + 10.0f, 4.0f);
  EXPECT_FLOAT_EQ(match.hub->GetTimer(), 4.0f);
}

TEST_F(MatchHubTest, OnceOnlyQueueAcceptsEntriesOnlyForARunningTimer) {
  TestMatch<> match;
  MatchManager& hub = *match.hub;
  std::vector<std::string> ran;
  // Returns a callback that holds its own copy of the text and writes to the shared list, so the
  // order of the list is the order of the calls.
  auto note = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
  MatchEventQueue& queue = *MatchManager::OnTimerCompletedOnce;

  // SetTimer discards what was queued for the previous timer.
  hub.SetTimer(GameSharedData::GetTime(), 1.0f);
  queue.Add(note("stale"));
  hub.SetTimer(GameSharedData::GetTime(), 1.0f);
  queue.Add(note("first"));
  // Five frames reach the end of a 1 s timer: the fifth one runs exactly 1 s after the start.
  Step(5);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));

  // After completion, and after StopTimer, entries are dropped.
  EXPECT_EQ(queue.Add(note("after completion")), 0);
  hub.SetTimer(GameSharedData::GetTime(), 1.0f);
  hub.StopTimer();
  EXPECT_EQ(queue.Add(note("after stop")), 0);
  Step(8);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));

  // A callback that starts the next timer and queues its follow-up runs it when that timer completes.
  hub.SetTimer(GameSharedData::GetTime(), 1.0f);
  // Inside the callback SetTimer has to come before Add: it opens the queue for the new timer and
  // drops older entries, so the other order would lose "phase two".
  queue.Add([&] {
    ran.push_back("phase one");
    hub.SetTimer(GameSharedData::GetTime(), 1.0f);
    MatchManager::OnTimerCompletedOnce->Add(note("phase two"));
  });
  Step(5);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "phase one"}));
  // Blocked again once the callbacks have run, although the second timer is already counting. Its
  // follow-up therefore has to be queued from within the callback.
  EXPECT_TRUE(queue.BlockEntries);
  // The second timer started on the last frame but one quarter second has passed since, so four
  // frames are enough here instead of five.
  Step(4);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "phase one", "phase two"}));

  // Remove works whether blocked or not; Invoke ignores the block and keeps the list.
  hub.SetTimer(GameSharedData::GetTime(), 1.0f);
  const int token = queue.Add(note("removed"));
  queue.Add(note("kept"));
  queue.BlockEntries = true;
  queue.Remove(token);
  // Invoked twice by hand to show that entries survive a call: "kept" appears twice and "removed"
  // not at all.
  queue.Invoke();
  queue.Invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "phase one", "phase two", "kept", "kept"}));
}

// The match is a member, so the hub is awake and its controller initialized before a test body
// starts.
class MatchRegistryTest : public MatchHubTest {
 protected:
  TestMatch<> match;
};

TEST_F(MatchRegistryTest, TheSameAuthIdRegainsItsReferenceAndTheNewCharactersDeathIsRelayed) {
  std::vector<std::shared_ptr<PlayerTeamProfile>> added, regained, respawned;
  std::vector<DamageArgs> kills;
  MatchManager::OnPlayerAdded->Subscribe([&](std::shared_ptr<PlayerTeamProfile> p) { added.push_back(p); });
  MatchManager::OnPlayerRegainedReference->Subscribe(
      [&](std::shared_ptr<PlayerTeamProfile> p) { regained.push_back(p); });
  MatchManager::OnPlayerRespawned->Subscribe([&](std::shared_ptr<PlayerTeamProfile> p) { respawned.push_back(p); });
  MatchManager::OnPlayerKilled->Subscribe([&](DamageArgs a) { kills.push_back(a); });

  Character first = MakeCharacter("First");
  first.Profile()->AuthID("ab12c");
  match.hub->AddPlayer(first.Profile());
  ASSERT_EQ(added.size(), 1u);

  Character second = MakeCharacter("Second");
  second.Profile()->AuthID("ab12c");
  // The id is already known, so no player is added. The first profile stays in the list and is
  // pointed at the second character's team controller.
  match.hub->AddPlayer(second.Profile());
  EXPECT_EQ(added.size(), 1u);
  ASSERT_EQ(regained.size(), 1u);
  EXPECT_EQ(regained[0], first.Profile());
  EXPECT_EQ(match.hub->Players->size(), 1u);
  EXPECT_EQ(first.Profile()->GetPlayer(), second.team);
  EXPECT_EQ(match.hub->GetPlayer(second.team), first.Profile());

  // The old character no longer speaks for the player, the new one does, once per death.
  first.health->SetHealth(0.0f, DamageArgs());
  EXPECT_TRUE(kills.empty());
  EXPECT_EQ(first.Profile()->HealthState, HealthState::Alive);
  DamageArgs shot(7, second.Profile()->ViewID, std::nullopt, std::nullopt, nullptr, nullptr);
  second.health->SetHealth(0.0f, shot);
  // A second Dead in a row for the same death; the count of one below shows that it is not relayed
  // again.
  second.health->SetState(HealthState::Dead, shot);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0].ShooterViewID, 7);
  EXPECT_EQ(first.Profile()->HealthState, HealthState::Dead);

  second.health->SetHealth(1.0f, DamageArgs());
  // Health above zero brings the character back, and the respawn is reported with the profile that
  // the new character holds.
  ASSERT_EQ(respawned.size(), 1u);
  EXPECT_EQ(respawned[0], second.Profile());
}

TEST_F(MatchRegistryTest, LookupsAndClearing) {
  Character a = MakeCharacter("A");
  Character b = MakeCharacter("B");
  Character c = MakeCharacter("C");
  a.Profile()->AuthID("");
  // The bot is skipped when GetPlayer is called without an argument, but it can still be found by
  // its view id.
  b.Profile()->IsBot(true);
  for (Character* ch : {&a, &b, &c}) match.hub->AddPlayer(ch->Profile());
  ASSERT_EQ(match.hub->Players->size(), 3u);

  EXPECT_EQ(match.hub->GetPlayer(""), nullptr);
  EXPECT_EQ(match.hub->GetPlayer("   "), nullptr);
  EXPECT_EQ(match.hub->GetPlayer(c.Profile()->AuthID()), c.Profile());
  EXPECT_EQ(match.hub->GetPlayer(b.Profile()->ViewID), b.Profile());
  EXPECT_EQ(match.hub->GetPlayer(), a.Profile());  // the first controllable human
  // The record stores ids only and looks the profiles up among the registered players, so -1
  // yields null.
  DamageArgs args(b.Profile()->ViewID, -1, std::nullopt, std::nullopt, nullptr, nullptr);
  EXPECT_EQ(args.GetShooterProfile(), b.Profile());
  EXPECT_EQ(args.GetVictimProfile(), nullptr);

  std::vector<std::shared_ptr<PlayerTeamProfile>> removed;
  int cleared = 0;
  MatchManager::OnPlayerRemoved->Subscribe([&](std::shared_ptr<PlayerTeamProfile> p) {
    // Checked within the handler, so that each removal is proven to come before the list is
    // reported as cleared.
    EXPECT_EQ(cleared, 0);
    removed.push_back(p);
  });
  MatchManager::OnClearPlayerList->Subscribe([&] { ++cleared; });
  match.hub->ClearPlayersList();
  EXPECT_EQ(removed, (std::vector<std::shared_ptr<PlayerTeamProfile>>{a.Profile(), b.Profile(), c.Profile()}));
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(match.hub->Players->empty());
}

TEST_F(MatchRegistryTest, ADestroyedCharacterIsLostOnceAndStaysRegisteredAsDead) {
  Character a = MakeCharacter("A");
  // Held here because the character that gives access to the profile is about to be destroyed.
  const std::shared_ptr<PlayerTeamProfile> profile = a.Profile();
  match.hub->AddPlayer(profile);
  int lost = 0;
  MatchManager::OnPlayerLostReference->Subscribe([&](std::shared_ptr<PlayerTeamProfile> p) {
    EXPECT_EQ(p, profile);
    ++lost;
  });
  Step(1);
  engine::Destroy(a.object);
  Step(1);  // destroyed at the end of this frame
  // The loss is not reported in the frame that destroys the object; the hub notices it in one of
  // the next three.
  EXPECT_EQ(lost, 0);
  Step(3);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(profile->HasPlayerReference);
  EXPECT_EQ(profile->HealthState, HealthState::Dead);
  // The entry stays in the list, which lets the same auth id claim it again below.
  EXPECT_EQ(match.hub->Players->size(), 1u);

  // The same player back with a new character.
  Character back = MakeCharacter("Back");
  back.Profile()->AuthID(profile->AuthID());
  match.hub->AddPlayer(back.Profile());
  EXPECT_TRUE(profile->HasPlayerReference);
  EXPECT_EQ(profile->HealthState, HealthState::Alive);
}

TEST_F(MatchRegistryTest, ControllerInitializedCallbackRunsAtOnceAndAtEveryLaterActivation) {
  std::vector<engine::Ref<IMatchController>> heard;
  // The controller was initialized before this call, so the callback runs at once, and again at
  // each later Initialize until its token is given back.
  const int token =
      match.hub->RegisterControllerInitializedEvent([&](engine::Ref<IMatchController> c) { heard.push_back(c); });
  ASSERT_EQ(heard.size(), 1u);
  match.hub->Initialize<TestMatchController>();
  EXPECT_EQ(heard.size(), 2u);
  // One from the activation of the match and one from the call above.
  EXPECT_EQ(match.controller->Initializations, 2);
  match.hub->UnregisterControllerInitializedEvent(token);
  match.hub->Initialize<TestMatchController>();
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(MatchRegistryTest, OfflineViewIdsAreUniqueWithinTheGameCopy) {
  // Every id of 0..999 handed out once, then the range is exhausted; seeded so the draws collide often.
  engine::Random::InitState(7);
  Character owner = MakeCharacter("Owner");
  std::vector<std::unique_ptr<PlayerTeamProfile>> profiles;
  // The owner's own profile already holds one id of the range, so 999 further profiles use up all
  // 1000.
  std::set<int> ids{owner.Profile()->ViewID};
  for (int i = 0; i < 999; ++i) {
    // Passing -1 asks for a drawn id. The profiles are kept alive in the vector, since an id is
    // taken only as long as its profile exists.
    profiles.push_back(std::make_unique<PlayerTeamProfile>(owner.team, -1));
    const int id = profiles.back()->ViewID;
    EXPECT_TRUE(id >= 0 && id <= 999) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
  // With 0 to 999 taken, the next id lies just above the range. The temporary profile gives it
  // back at the end of the statement.
  EXPECT_EQ(PlayerTeamProfile(owner.team, -1).ViewID, 1000);

  // An id comes free with its profile; a given id is kept as it is.
  const int freed = profiles[10]->ViewID;
  profiles.erase(profiles.begin() + 10);
  // Only one id in the range is free now, so whichever way the draw goes it has to end on that
  // one.
  EXPECT_EQ(PlayerTeamProfile(owner.team, -1).ViewID, freed);
  // The id 42 is in use at this point, and a given id is accepted all the same.
  EXPECT_EQ(PlayerTeamProfile(owner.team, 42).ViewID, 42);
}

}  // namespace
}  // namespace match_test
