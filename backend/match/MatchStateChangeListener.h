#pragma once

#include "combat/match/ITwoTeamsMatch.h"
#include "combat/match/MatchResultArgs.h"
#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// Acts once on the first results of a match under a two-team mode. The outcome is read at the end of the frame
// that reached the results, so that a mode which announces the state before it publishes its final outcome is
// still heard with that outcome. Lives in the gameplay scene, which is made anew for every match.
class MatchStateChangeListener : public engine::Behaviour {
  ENGINE_TYPE(MatchStateChangeListener, "MatchStateChangeListener", engine::Behaviour)

 public:
  MatchStateChangeListener() = default;
  MatchStateChangeListener(const MatchStateChangeListener&) = default;

  void OnEnable() override;
  void OnDisable() override;

  virtual void MatchManager_OnStateChanged(MatchState oldState, MatchState newState);
  // Once, with the match's outcome; nothing here.
  virtual void ProcessMatchResults(MatchResultArgs::MatchResults result);

  // The hub's current mode as a two-team mode; null without a hub or with another kind of mode.
  static ITwoTeamsMatch* CurrentTwoTeamsMatch();

 protected:
  engine::NonSerialized<bool> m_DataSent{false};

 private:
  engine::Routine ProcessAtEndOfFrame();
};
