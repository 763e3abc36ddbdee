/*
 * Measures one stepped frame while many sequences are pending. They are built and started once
 * before the timed loop, with durations of 1e9 seconds so that the timers don't run out during the
 * measurement.
 */
#include <benchmark/benchmark.h>

#include "toolkit/routines/SequenceBuilder.h"
#include "tests/support/CurrentContext.h"

namespace {

using HalvernTools::SequenceBuilder;

// One frame with `range(0)` chains still running: a timer reporting progress, or a wait polled every frame.
void BM_FrameWithRunningSequences(benchmark::State& state) {
  test_support::CurrentContext run;
  const int count = static_cast<int>(state.range(0));
  const bool timers = state.range(1) != 0;
  float sink = 0;
  for (int i = 0; i < count; ++i) {
    auto seq = SequenceBuilder::Sequence()->Append([] {});
    if (timers) {
      seq->Timer(1e9f, [&sink](float t) { sink += t; });
    } else {
      seq->WaitForSeconds(1e9f)->WaitUntil([] { return false; });
    }
    seq->Run();
  }
  // One untimed step keeps the first frame after Run out of the result.
  run.Step(1, 1.0f / 60.0f);
  for (auto _ : state) {
    run.Step(1, 1.0f / 60.0f);
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

// The second argument picks timers (1) or waits (0); {0, 0} gives the cost of a step without
// sequences.
BENCHMARK(BM_FrameWithRunningSequences)->Args({1000, 1})->Args({1000, 0})->Args({0, 0});
