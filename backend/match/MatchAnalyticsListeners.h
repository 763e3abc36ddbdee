#pragma once

#include "app/seams/MatchCountListener.h"
#include "backend/match/MatchStateChangeListener.h"
#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"

// "Gameplay:MatchStarted" and "Gameplay:MatchComplet", each at most once per match.
class MatchAnalyticsListener : public MatchStateChangeListener {
  ENGINE_TYPE(MatchAnalyticsListener, "MatchAnalyticsListener", MatchStateChangeListener)

 public:
  MatchAnalyticsListener() = default;
  MatchAnalyticsListener(const MatchAnalyticsListener&) = default;

  void MatchManager_OnStateChanged(MatchState oldState, MatchState newState) override;

 private:
  engine::NonSerialized<bool> m_HasMatchStartedSent{false};
  engine::NonSerialized<bool> m_HasMatchCompletedSetn{false};
};

// The match's progression (start, then complete or fail), the win or loss event and, once per installation, the
// first win and the first loss. A draw counts as a loss.
class WiningAnalyticsListener : public MatchStateChangeListener {
  ENGINE_TYPE(WiningAnalyticsListener, "WiningAnalyticsListener", MatchStateChangeListener)

 public:
  WiningAnalyticsListener() = default;
  WiningAnalyticsListener(const WiningAnalyticsListener&) = default;

  void MatchManager_OnStateChanged(MatchState oldState, MatchState newState) override;
  void ProcessMatchResults(MatchResultArgs::MatchResults result) override;

 private:
  engine::NonSerialized<bool> m_HasStartProgrissionSent{false};
  engine::NonSerialized<bool> m_HasWiningProgrissionSent{false};
};

// Raises the match-count notice once, at the first state change of the match.
class MatchCountListener : public engine::Behaviour, public MatchCountListenerEvents {
  ENGINE_TYPE(MatchCountListener, "MatchCountListener", engine::Behaviour)

 public:
  MatchCountListener() = default;
  MatchCountListener(const MatchCountListener&) = default;

  void OnEnable() override;
  void OnDisable() override;

  void MatchManager_OnStateChanged(MatchState oldState, MatchState newState);

 private:
  engine::NonSerialized<bool> m_IsInvocked{false};
};
