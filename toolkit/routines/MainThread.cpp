/*
 * Collects callables in a per-context queue and runs them as one batch in each Update of the
 * runner. A call for another context takes an extra hop: it is posted to that context's
 * dispatcher, and the posted function then does the plain queuing there. Queue and runner are
 * separate per-context values, so actions can be queued before Init has run.
 */
#include "toolkit/routines/MainThread.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"

namespace HalvernTools {

namespace {

struct ActionQueue {
  // Re-entrant: an action may queue another while the batch runs.
  std::recursive_mutex lock;
  std::vector<std::function<void()>> actions;
};

engine::PerContext<engine::Ref<MainThread>> mainThreadRunner;
engine::PerContext<ActionQueue> queue;

}  // namespace

void MainThread::Init() {
  engine::Ref<engine::GameObject> host = engine::GameObject::Create("Main Thread");
  *mainThreadRunner = host->AddComponent<MainThread>();
  engine::DontDestroyOnLoad(host);
}

engine::Ref<MainThread> MainThread::GetInstance() {
  if (!*mainThreadRunner) Init();
  return *mainThreadRunner;
}

void MainThread::QueueOnMainThread(std::function<void()> action) {
  ActionQueue& q = *queue;
  std::lock_guard guard(q.lock);
  q.actions.push_back(std::move(action));
}

void MainThread::QueueOnMainThread(engine::Context& ctx, std::function<void()> action) {
  // Already on the target context, so the action joins the queue without waiting for the
  // dispatcher.
  if (engine::Context::TryCurrent() == &ctx) {
    QueueOnMainThread(std::move(action));
    return;
  }
  ctx.GetDispatcher().Post([action = std::move(action)]() mutable { QueueOnMainThread(std::move(action)); },
                           "MainThread");
}

void MainThread::Update() {
  ActionQueue& q = *queue;
  std::lock_guard guard(q.lock);
  std::vector<std::function<void()>> batch;
  // Emptying the shared list first means an action queued by a running action lands there and
  // waits for the next Update. Looping over q.actions itself would let that push_back invalidate
  // the iterators.
  batch.swap(q.actions);
  try {
    for (auto& action : batch) {
      if (action) action();
    }
  } catch (const std::exception& e) {
    // The rest of this frame's batch is dropped with it.
    engine::Log::Exception(e);
  } catch (...) {
    engine::Log::Error("Unknown exception in a main-thread action");
  }
}

}  // namespace HalvernTools
