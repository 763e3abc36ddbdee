// The arena in the window under Mesa's software renderer: a whole frame of the fight with its drawing, and the
// drawing alone, at 1280x720 with eight characters and the HUD. The GPU is waited for in each iteration, so the
// time is the frame's, not only the time to queue it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/window/Window.h"
#include "tests/support/ArenaScenario.h"

namespace {

using arena_support::ArenaScenario;
using arena_support::ArenaScenarioOptions;
using arena_support::RoundEnd;

// Mesa's software renderer, and no X server needed unless one is named.
void UseSoftwareRenderer() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  if (!engine::Window::DisplayNamed()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

engine::WindowOptions Hidden() {
  engine::WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  return o;
}

void BM_ArenaWindowFrame(benchmark::State& state) {
  UseSoftwareRenderer();
  ArenaScenarioOptions options;
  options.fightersPerTeam = static_cast<int>(state.range(0)) / 2;
  options.roundSeconds = 120.0f;
  options.settleNetworkEachFrame = false;
  ArenaScenario fight(options);
  std::unique_ptr<engine::Window> window = engine::Window::Open(fight.Context(), Hidden());
  if (!window) {
    state.SkipWithError("no window could be opened");
    return;
  }
  fight.Boot();
  fight.StartRound();
  for (int i = 0; i < 60; ++i) fight.Frame();
  for (auto _ : state) {
    fight.Frame();
    window->Finish();
    if (fight.Round()->End() != RoundEnd::None) {
      state.PauseTiming();
      fight.StartRound();
      state.ResumeTiming();
    }
  }
  state.counters["fighters"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArenaWindowFrame)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ArenaWindowDraw(benchmark::State& state) {
  UseSoftwareRenderer();
  ArenaScenarioOptions options;
  options.fightersPerTeam = static_cast<int>(state.range(0)) / 2;
  options.roundSeconds = 1.0e6f;
  options.settleNetworkEachFrame = false;
  ArenaScenario fight(options);
  std::unique_ptr<engine::Window> window = engine::Window::Open(fight.Context(), Hidden());
  if (!window) {
    state.SkipWithError("no window could be opened");
    return;
  }
  fight.Boot();
  fight.StartRound();
  for (int i = 0; i < 60; ++i) fight.Frame();
  engine::Context::Scope scope(fight.Context());
  for (auto _ : state) {
    window->Draw();
    window->Finish();
  }
  state.counters["fighters"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArenaWindowDraw)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
