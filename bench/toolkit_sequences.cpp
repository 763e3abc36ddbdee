#include <benchmark/benchmark.h>

#include "engine/core/Context.h"
#include "engine/core/testing/QuietOptions.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace {

using HalvernTools::SequenceBuilder;

// One frame with `range(0)` chains still running: a timer reporting progress, or a wait polled every frame.
void BM_FrameWithRunningSequences(benchmark::State& state) {
  engine::Context ctx(engine::testing::QuietOptions());
  engine::Context::Scope scope(ctx);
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
  ctx.Frame(1.0f / 60.0f);
  for (auto _ : state) {
    ctx.Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_FrameWithRunningSequences)->Args({1000, 1})->Args({1000, 0})->Args({0, 0});
