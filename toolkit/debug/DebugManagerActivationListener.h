#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace io::Quorbit::DebugManager::Initialization {

// Opens the debug menu on its gesture: four or more touches on a phone, the left and right mouse buttons held
// together elsewhere.
class DebugManagerActivationListener : public engine::Behaviour {
  ENGINE_TYPE(DebugManagerActivationListener, "io.Quorbit.DebugManager.Initialization.DebugManagerActivationListener",
              engine::Behaviour)

 public:
  DebugManagerActivationListener() = default;
  DebugManagerActivationListener(const DebugManagerActivationListener&) = default;

  // A new object "Debug Activation Listener" in the active scene, carrying the listener.
  static engine::Ref<DebugManagerActivationListener> CreateListener();

  void Update() override;

 private:
  static bool IsGestureHeld();
};

// The start-up step: run once after the first scene has loaded; it creates the listener in development builds
// only.
class DebugManagerInitializer {
 public:
  DebugManagerInitializer() = delete;

  static void Initialize();
};

}  // namespace io::Quorbit::DebugManager::Initialization
