#pragma once

#include <memory>

#include "combat/match/IMatchController.h"
#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class IUserInterfaceController;

// The per-mode panel of the match HUD, made from a template by the HUD manager. It hears every match state from its
// creation on, and hands them to the mode's panel once it has been given the controller.
class MatchUIBehaviorBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(MatchUIBehaviorBase, "Tarnvale.Gameplay.MatchUIBehaviorBase", engine::Behaviour)

 public:
  engine::NonSerialized<engine::Ref<IMatchController>> Controller;
  // Written by the UI controller's Initialize; the panel owns it from then on.
  engine::NonSerialized<std::shared_ptr<IUserInterfaceController>> UserInterfaceController;
  engine::NonSerialized<bool> IsInitialized{false};

  virtual void Initialize(engine::Ref<IMatchController> controller);
  virtual void HandleNewState(MatchState newState) = 0;

  void Awake() override;
  void OnDestroy() override;

 protected:
  MatchUIBehaviorBase() = default;
  MatchUIBehaviorBase(const MatchUIBehaviorBase&) = default;

 private:
  void MatchManager_OnStateChanged(MatchState lastState, MatchState newState);
};
