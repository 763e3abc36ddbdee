/*
 * Measures what a frame costs and what cloning and destroying an object tree costs. Both
 * benchmarks fill a test context with Spinner behaviours chained through their next references.
 * The first times Step itself, the second times only cloning and immediate destruction and pauses
 * the clock around Step.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "tests/support/CurrentContext.h"

namespace {

class Spinner : public engine::Behaviour {
  ENGINE_TYPE(Spinner, "Bench.Spinner", engine::Behaviour)
 public:
  float angle = 0;
  engine::Ref<Spinner> next;
  void FixedUpdate() override { angle += 0.5f; }
  void Update() override {
    angle += engine::Time::deltaTime();
    transform().SetLocalPosition({angle, 0, 0});
  }
  void LateUpdate() override {
    // The zero factor leaves a finite angle unchanged, so this adds only the cost of checking a
    // reference and reading another behaviour.
    if (next) angle -= next->angle * 0.0f;
  }
};

// One frame (one fixed step, Update, LateUpdate) with 1,000 behaviours on 250 objects.
void BM_FrameWith1000Behaviours(benchmark::State& state) {
  test_support::CurrentContext run;
  engine::Ref<Spinner> previous;
  for (int i = 0; i < 250; ++i) {
    auto go = engine::GameObject::Create("spinner");
    for (int c = 0; c < 4; ++c) {
      auto s = go->AddComponent<Spinner>();
      s->next = previous;
      previous = s;
    }
  }
  // Runs the first frame untimed, so one-off work for the new objects stays out of the figure.
  run.Step();
  for (auto _ : state) run.Step();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Behaviours);

// Instantiating (then destroying) a template of 100 objects, each with a behaviour that refers inside the tree.
void BM_Clone100ObjectTemplate(benchmark::State& state) {
  test_support::CurrentContext run;
  engine::Templates::Register("Bench/Big", [](engine::GameObject& root) {
    engine::Ref<Spinner> previous = root.AddComponent<Spinner>();
    engine::Ref<engine::Transform> parent = &root.transform();
    for (int i = 1; i < 100; ++i) {
      auto go = engine::GameObject::Create("part");
      // Every tenth part hangs from the root, the others from the part before: 1 to 9 form one
      // chain, 10 to 19 the next, ten chains in all.
      go->transform().SetParent(i % 10 == 0 ? engine::Ref<engine::Transform>(&root.transform()) : parent, false);
      auto s = go->AddComponent<Spinner>();
      s->next = previous;
      previous = s;
      parent = &go->transform();
    }
  });
  auto tmpl = engine::Templates::Get("Bench/Big");
  for (auto _ : state) {
    auto copy = engine::Instantiate(tmpl);
    benchmark::DoNotOptimize(copy);
    engine::DestroyImmediate(copy);
    state.PauseTiming();
    run.Step();  // frees the destroyed copy
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Clone100ObjectTemplate);

}  // namespace
