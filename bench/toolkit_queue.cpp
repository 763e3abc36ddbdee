/*
 * Times a priority queue in three ways: filling it, filling and then draining it, and pairing one
 * insert with one pop at a constant size. The priorities come from one generator and are made
 * before the timed loops, so producing them is not measured. The first two benchmarks build a new
 * queue in each iteration, while the third keeps one queue for the whole run.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/containers/PriorityQueue.h"

namespace {

// Fixed pseudo-random priorities so every run measures the same work.
std::vector<int> Priorities(std::int64_t n) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(n));
  // An xorshift state must not be zero, because shifting and xoring zero yields zero forever.
  std::uint32_t x = 2463534242u;
  for (std::int64_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // With only 1000 possible values, large runs contain many equal priorities.
    out.push_back(static_cast<int>(x % 1000));
  }
  return out;
}

void BM_QueueInsert(benchmark::State& state) {
  const std::vector<int> priorities = Priorities(state.range(0));
  for (auto _ : state) {
    PriorityQueue<int, int> queue(0);
    for (int p : priorities) queue.Insert(p, p);
    benchmark::DoNotOptimize(queue.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueueInsert)->Range(16, 1 << 16);

void BM_QueueInsertThenPopAll(benchmark::State& state) {
  const std::vector<int> priorities = Priorities(state.range(0));
  for (auto _ : state) {
    PriorityQueue<int, int> queue(0);
    for (int p : priorities) queue.Insert(p, p);
    std::int64_t sum = 0;
    while (queue.Count() > 0) sum += queue.Pop();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueueInsertThenPopAll)->Range(16, 1 << 16);

// Steady state of a popup-like queue: one insert and one pop per step on a queue holding n callbacks.
void BM_QueueSteadyCallbacks(benchmark::State& state) {
  // The extra 1024 keep the cycle of priorities long for small queues: with n = 8 it repeats after
  // 1032 steps.
  const std::vector<int> priorities = Priorities(state.range(0) + 1024);
  PriorityQueue<std::function<void()>, int> queue(0);
  int calls = 0;
  for (std::int64_t i = 0; i < state.range(0); ++i) queue.Insert([&calls] { ++calls; }, priorities[static_cast<std::size_t>(i)]);
  std::size_t next = 0;
  for (auto _ : state) {
    queue.Insert([&calls] { ++calls; }, priorities[next++ % priorities.size()]);
    // Popping after the insert takes the size from n to n + 1 and back, so the queue is never
    // empty here.
    queue.Pop()();
  }
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueSteadyCallbacks)->Range(8, 1 << 14);

}  // namespace
