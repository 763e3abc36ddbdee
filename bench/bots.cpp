// The bots' cost: one frame (1/60 s) of eight bots fighting four against four in the arena under the test match
// controller, every bot seeing, locking, aiming, firing and walking its navigation path; and one path query over
// the arena's navigation mesh, round the inner wall. When a side is wiped out the bots are made anew outside the
// measured time.

#include <benchmark/benchmark.h>

#include <vector>

#include "content/arena/ArenaScene.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/LayerMask.h"
#include "tests/modes/BotMatchRig.h"
#include "tests/support/CurrentContext.h"

namespace {

using bot_support::BotMatch;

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
