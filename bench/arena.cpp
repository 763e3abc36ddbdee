// One frame (1/60 s, with its fixed steps) of the arena fight: the booted game with its start-up scenes, the arena
// loaded as the gameplay scene and two sides of bots moving, aiming, firing and throwing grenades. When a round is
// decided the next one starts outside the measured time.

#include <benchmark/benchmark.h>

#include "tests/support/ArenaScenario.h"

namespace {

using arena_support::ArenaScenario;
using arena_support::ArenaScenarioOptions;
using arena_support::RoundEnd;

void BM_ArenaFrame(benchmark::State& state) {
  ArenaScenarioOptions options;
  options.fightersPerTeam = static_cast<int>(state.range(0)) / 2;
  options.roundSeconds = 120.0f;
  options.settleNetworkEachFrame = false;
  ArenaScenario fight(options);
  fight.Boot();
  fight.StartRound();
  // Past the first shots: projectiles, hits and dashes are under way.
  for (int i = 0; i < 60; ++i) fight.Frame();

  int rounds = 1;
  for (auto _ : state) {
    fight.Frame();
    if (fight.Round()->End() != RoundEnd::None) {
      state.PauseTiming();
      fight.StartRound();
      ++rounds;
      state.ResumeTiming();
    }
  }
  state.counters["fighters"] = static_cast<double>(state.range(0));
  state.counters["rounds"] = static_cast<double>(rounds);
  state.counters["kills"] = static_cast<double>(fight.KillLog().size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArenaFrame)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The same frame with the bots switched off: what the characters, the start-up scenes and the arena cost while
// nobody moves or shoots, to set the fight's own cost apart.
void BM_ArenaIdleFrame(benchmark::State& state) {
  ArenaScenarioOptions options;
  options.fightersPerTeam = static_cast<int>(state.range(0)) / 2;
  options.roundSeconds = 1.0e6f;
  options.settleNetworkEachFrame = false;
  ArenaScenario fight(options);
  fight.Boot();
  fight.SetBotsEnabled(false);
  fight.StartRound();
  for (int i = 0; i < 60; ++i) fight.Frame();
  for (auto _ : state) fight.Frame();
  state.counters["fighters"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArenaIdleFrame)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
