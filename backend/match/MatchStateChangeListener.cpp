/*
 * Boils the match's state changes down to one ProcessMatchResults call for derived listeners. The
 * handler checks the state and the mode, then starts a routine that waits out the frame and reads
 * the outcome. An override of the handler has to call this one to keep that path.
 */
#include "backend/match/MatchStateChangeListener.h"

#include "combat/match/MatchManager.h"
#include "engine/core/Log.h"

void MatchStateChangeListener::OnEnable() {
  MatchManager::OnStateChanged->Subscribe(this, &MatchStateChangeListener::MatchManager_OnStateChanged);
}

void MatchStateChangeListener::OnDisable() {
  MatchManager::OnStateChanged->Unsubscribe(this, &MatchStateChangeListener::MatchManager_OnStateChanged);
}

ITwoTeamsMatch* MatchStateChangeListener::CurrentTwoTeamsMatch() {
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) return nullptr;
  const engine::Ref<IMatchController> controller = hub->CurrentMatchController();
  if (!controller) return nullptr;
  // The raw pointer does not keep the mode alive, so use it at once and ask again after a wait.
  return dynamic_cast<ITwoTeamsMatch*>(controller.TryGet());
}

void MatchStateChangeListener::MatchManager_OnStateChanged(MatchState, MatchState newState) {
  if (*m_DataSent || newState != MatchState::Results) return;
  // Without a two-team mode the listener stays ready for a later results state.
  if (CurrentTwoTeamsMatch() == nullptr) return;
  // Set before the routine starts, so a second results state in the same frame cannot start
  // another. It stays set even if the routine then finds no mode.
  m_DataSent = true;
  StartRoutine(ProcessAtEndOfFrame());
}

void MatchStateChangeListener::ProcessMatchResults(MatchResultArgs::MatchResults) {}

engine::Routine MatchStateChangeListener::ProcessAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame();
  const ITwoTeamsMatch* match = CurrentTwoTeamsMatch();
  if (match == nullptr) {
    engine::Log::Warning(std::string(TypeName()) + ": the match mode went away before its results were read");
    co_return;
  }
  ProcessMatchResults(match->CurrentMatchResults().Result);
}
