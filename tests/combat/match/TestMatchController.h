#pragma once

#include <vector>

#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/TeamToken.h"
#include "app/shared/GameSharedData.h"

// Drives the hub in tests until the real modes exist: teams 1 and 2, local side 1, shooting always allowed, and an
// optional scripted start (PreMatchStart, MatchStarted, PreRoundStart with its timer, then RoundStarted and
// RoundRunning with the round timer).
class TestMatchController : public MatchControllerBase {
  ENGINE_TYPE(TestMatchController, "Tests.TestMatchController", MatchControllerBase)

 public:
  TestMatchController() = default;

  bool RunScript = false;
  float PreRoundTime = 1.0f;
  float RoundTime = 5.0f;
  int Initializations = 0;
  std::vector<::MatchState> StatesSeen;

  bool CanShootNow() override { return true; }

  void Initialize(engine::Ref<MatchManager> manager) override {
    MatchControllerBase::Initialize(manager);
    ++Initializations;
    manager->SetTeams({TeamToken(1), TeamToken(2)});
    manager->SetMyTeamToken(TeamToken(1));
    if (RunScript) StartScript();
  }

  void StartScript() {
    MatchManager& hub = *Manager();
    hub.SetState(::MatchState::PreMatchStart);
    hub.SetState(::MatchState::MatchStarted);
    hub.SetTimer(GameSharedData::GetTime(), PreRoundTime);
    hub.SetState(::MatchState::PreRoundStart);
    engine::Ref<TestMatchController> self(this);
    MatchManager::OnTimerCompletedOnce->Add([self] {
      if (!self) return;
      MatchManager& m = *self->Manager();
      m.SetTimer(GameSharedData::GetTime(), self->RoundTime);
      m.SetState(::MatchState::RoundStarted);
      m.SetState(::MatchState::RoundRunning);
    });
  }
};
