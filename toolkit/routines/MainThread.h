#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Context;
}

namespace HalvernTools {

// Hands actions to the main thread, which runs them once per frame in queuing order on the runner "Main Thread".
class MainThread : public engine::Behaviour {
  ENGINE_TYPE(MainThread, "HalvernTools.MainThread", engine::Behaviour)

 public:
  // Makes the runner, stores it and keeps it across scene loads.
  static void Init();

  // Main thread (the current Context). Does not make the runner: actions wait until one exists.
  static void QueueOnMainThread(std::function<void()> action);
  // Any thread. Off the main thread the action is handed over through the Context's dispatcher and joins the queue
  // at the start of the next frame (the queue, like every per-Context value, belongs to the main thread).
  static void QueueOnMainThread(engine::Context& ctx, std::function<void()> action);

  void Update() override;

 private:
  static engine::Ref<MainThread> GetInstance();
};

}  // namespace HalvernTools
