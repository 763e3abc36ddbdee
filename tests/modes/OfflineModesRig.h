#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/settings/GameBalancingSettings.h"
#include "app/shared/GameSharedData.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchState.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaModes.h"
#include "engine/core/FindObjects.h"
#include "engine/core/SceneManager.h"
#include "modes/DM_2TeamsRoundsBase.h"
#include "modes/MultiplayerNetworkSimulator.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/ContextFixture.h"

namespace modes_test {

// One offline two-team map of the arena built into the test's scene (the match starts as it is built), the
// states the hub went through, and kills dealt by hand. `Mode` is the controller class the map runs.
template<class Mode>
class OfflineMapFixture : public test_support::GameContentFixture {
 public:
  using Builder = void (*)(engine::Scene);

 protected:
  using Profile = std::shared_ptr<PlayerTeamProfile>;

  OfflineMapFixture() { UseOfflineNetwork(); }

  void TearDown() override {
    MatchManager::OnStateChanged->Unsubscribe(stateToken);
    GameContentFixture::TearDown();
  }

  GameBalancingSettings& Balance() { return *GameBalancingSettings::Instance(); }

  // Settings are read from the build on: tune them first.
  void BuildMap(Builder builder) {
    stateToken = MatchManager::OnStateChanged->Subscribe(
        [this](MatchState, MatchState state) { states.push_back(state); });
    builder(engine::SceneManager::GetActiveScene());
    hub = engine::FindObjectOfType<MatchManager>(true);
    ASSERT_TRUE(hub);
    mode = engine::Ref<IMatchController>(hub->CurrentMatchController()).As<Mode>();
    ASSERT_TRUE(mode);
  }

  // Steps until `done` holds; false when `seconds` pass first.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < test_support::FramesIn(seconds) && !done(); ++i) Step();
    return done();
  }
  bool RunUntilState(MatchState state, float seconds) {
    return RunUntil([&] { return hub->GetState() == state; }, seconds);
  }

  std::vector<Profile> Team(int id) const {
    std::vector<Profile> out;
    for (const Profile& p : *hub->Players) {
      if (p->TeamToken().ID == id) out.push_back(p);
    }
    return out;
  }
  static engine::Ref<PlayerController> Character(const Profile& p) { return p->GetPlayer()->Player; }
  static engine::Ref<HealthControllerFramework> Health(const Profile& p) {
    return Character(p)->GetComponentInChildren<HealthControllerFramework>(true);
  }

  // The victim's health to 0 by `shooter`'s hand (none: a kill nobody is credited with).
  static void Kill(const Profile& victim, const Profile& shooter = nullptr) {
    engine::Ref<HealthControllerFramework> health = Health(victim);
    DamageArgs args(shooter ? shooter->ViewID : -1, victim->ViewID, std::nullopt, std::nullopt,
                    shooter ? Character(shooter) : nullptr, engine::Ref<IHealth>(health));
    health->SetHealth(0.0f, args);
  }
  void KillTeam(int id, const Profile& shooter = nullptr) {
    for (const Profile& p : Team(id)) {
      if (p->HealthState == HealthState::Alive) Kill(p, shooter);
    }
  }

  // The round timer's full length, as the last SetTimer gave it.
  float TimerLength() const {
    return hub->GetTimer() + GameSharedData::GetTime() - hub->GetMatchStartTime();
  }

  engine::Ref<MatchManager> hub;
  engine::Ref<Mode> mode;
  std::vector<MatchState> states;
  int stateToken = 0;
};

// The maps whose steps travel through the simulated transport.
class OfflineModeFixture : public OfflineMapFixture<DM_2TeamsRoundsBase> {
 protected:
  // The simulator answers after `pingMs` from the second message on (the first leaves while the scene is built).
  void Build(Builder builder, int pingMs = 500) {
    BuildMap(builder);
    if (!mode) return;
    mode->Simulator->Ping = pingMs;
    mode->Simulator->PingFluctuation = 0;
  }
};

}  // namespace modes_test
