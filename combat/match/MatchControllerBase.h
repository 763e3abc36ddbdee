#pragma once

#include "app/settings/ModesData.h"
#include "combat/match/IMatchController.h"
#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class MatchManager;
class UIMobileControlsManager;

// Base of every match mode: the hub activates one and forwards states to it.
class MatchControllerBase : public engine::Behaviour,
                            public IMatchController,
                            public IMatchState,
                            public IMatchHardcodedReturnTypes {
  ENGINE_TYPE(MatchControllerBase, "Tarnvale.Gameplay.MatchControllerBase", engine::Behaviour)

 public:
  engine::Ref<MatchManager> Manager() const final { return m_Manager; }
  void SetState(::MatchState state) final { MatchState = state; }
  ::MatchState GetState() final { return MatchState; }

  bool CanShootNow() override = 0;
  // Stores the hub.
  void Initialize(engine::Ref<MatchManager> manager) override { m_Manager = manager; }

  // The mode's rules: GameBalancingSettings' ModesData entry for GameModeType.
  ModesData::ModeData& GetModeData() const;
  // The match HUD's on-screen controls. Defined with the HUD manager, which owns them.
  engine::Ref<::UIMobileControlsManager> UIMobileControlsManager() const;

  engine::NonSerialized<engine::Ref<MatchManager>> m_Manager;
  // The mode's copy of the current state.
  engine::NonSerialized<::MatchState> MatchState{::MatchState::Unknown};
  ModesData::ModeType GameModeType = ModesData::ModeType::Rounds;

 protected:
  MatchControllerBase() = default;
  MatchControllerBase(const MatchControllerBase&) = default;

  // Run when the component first starts; empty here.
  void Start() override {}
};
