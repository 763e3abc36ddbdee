// The bots' cost: one frame (1/60 s) of eight bots fighting four against four in the arena under the test match
// controller, every bot seeing, locking, aiming, firing and walking its navigation path; and one path query over
// the arena's navigation mesh, round the inner wall. When a side is wiped out the bots are made anew outside the
// measured time.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings/GameSharedSettings.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMesh.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/CurrentContext.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BotMatch {
 public:
  BotMatch() {
    UseOfflineNetwork();
    content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
    hub_ = engine::FindObjectOfType<MatchManager>(true);
    DriveSceneHub(*hub_, [](TestMatchController& c) { c.EnemyBulletsHitLocalSide = true; });
    hub_->SetMyTeamToken(TeamToken(1));
    hub_->SetState(MatchState::PreRoundStart);
    SpawnBots();
    running_.Step(2, kFrame);
    hub_->SetState(MatchState::RoundStarted);
    hub_->SetState(MatchState::RoundRunning);
  }

  void Frame() { running_.Step(1, kFrame); }

  bool BothSidesStand() const { return Standing(1) > 0 && Standing(2) > 0; }

  void Restart() {
    for (const engine::Ref<PlayerController>& bot : bots_) {
      if (bot) engine::Destroy(bot->gameObject());
    }
    bots_.clear();
    hub_->ClearPlayersList();
    running_.Step(1, kFrame);
    SpawnBots();
    running_.Step(1, kFrame);
    ++rounds_;
  }

  int Rounds() const { return rounds_; }

 private:
  int Standing(int team) const {
    int n = 0;
    for (const engine::Ref<PlayerController>& bot : bots_) {
      if (bot && bot->PlayerSharedData()->TeamToken() == TeamToken(team) &&
          !bot->GetComponent<HealthControllerFramework>()->IsDead()) {
        ++n;
      }
    }
    return n;
  }

  void SpawnBots() {
    engine::Ref<GameSharedSettings> shared = GameSharedSettings::Instance();
    for (int team = 1; team <= 2; ++team) {
      const float side = team == 1 ? -1.0f : 1.0f;
      const int mask = team == 1 ? shared->AllyLayer : shared->EnemyLayer;
      for (int i = 0; i < 4; ++i) {
        const engine::Vector3 at(side * (10.0f - 4.0f * static_cast<float>(i)), 0.0f, side * 10.0f);
        engine::Ref<engine::GameObject> go =
            engine::Instantiate(engine::Templates::Get(CharacterTemplates::NetworkBot), at,
                                engine::Quaternion::Euler(0.0f, team == 1 ? 0.0f : 180.0f, 0.0f));
        go->SetLayer(std::countr_zero(static_cast<std::uint32_t>(mask)));
        engine::Ref<PlayerController> bot = go->GetComponent<PlayerController>();
        bot->PlayerSharedData()->TeamToken(TeamToken(team));
        bot->PlayerSharedData()->IsBot(true);
        hub_->AddPlayer(bot->PlayerSharedData());
        bots_.push_back(bot);
      }
    }
  }

  test_support::CurrentContext running_{test_support::WithGameContent()};
  engine::Ref<MatchManager> hub_;
  std::vector<engine::Ref<PlayerController>> bots_;
  int rounds_ = 1;
};

void BM_EightBotsFrame(benchmark::State& state) {
  BotMatch match;
  // Past the first sightings: locks, shots and paths are under way.
  for (int i = 0; i < 120; ++i) match.Frame();
  for (auto _ : state) {
    match.Frame();
    if (!match.BothSidesStand()) {
      state.PauseTiming();
      match.Restart();
      state.ResumeTiming();
    }
  }
  state.counters["rounds"] = static_cast<double>(match.Rounds());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EightBotsFrame)->Unit(benchmark::kMicrosecond);

// From the west half to the point behind the inner wall: the corridor search and the string pull.
void BM_PathQuery(benchmark::State& state) {
  test_support::CurrentContext running(test_support::WithGameContent());
  content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
  engine::NavMesh::Build({.layerMask = engine::LayerMask::GetMask("Ground", "Wall")});
  const engine::Vector3 from(-12.0f, 0.0f, -12.0f);
  const engine::Vector3 to(content::arena::kInnerWallX + 1.75f, 0.0f, 0.0f);
  std::vector<engine::Vector3> corners;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::NavMesh::CalculatePath(from, to, corners));
  }
  state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
