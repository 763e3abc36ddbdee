/*
 * Reports the course of a match to analytics as its state changes. Start and end events go out
 * straight from the state handlers, while win and loss wait for ProcessMatchResults, which the
 * base class calls after the end of the frame. Flags in each listener hold events to one per
 * match, and flags in the save record hold the first win and first loss to one per installation.
 */
#include "backend/match/MatchAnalyticsListeners.h"

#include "app/analytics/AnalyticsManager.h"
#include "app/save/SaveDataManager.h"
#include "combat/match/MatchManager.h"

namespace {

// Null outside a game copy that carries the analytics facade.
AnalyticsManager* MatchAnalytics() {
  return AnalyticsManager::IsInitialized() ? AnalyticsManager::Instance().TryGet() : nullptr;
}

}  // namespace

void MatchAnalyticsListener::MatchManager_OnStateChanged(MatchState oldState, MatchState newState) {
  MatchStateChangeListener::MatchManager_OnStateChanged(oldState, newState);
  if (newState == MatchState::MatchEnded) {
    if (*m_HasMatchCompletedSetn) return;
    // Set whether or not analytics is there, so an end that finds no manager is dropped and not
    // sent later.
    m_HasMatchCompletedSetn = true;
    if (AnalyticsManager* analytics = MatchAnalytics()) analytics->MatchComplet();
    return;
  }
  if (newState == MatchState::MatchStarted && !*m_HasMatchStartedSent) {
    m_HasMatchStartedSent = true;
    if (AnalyticsManager* analytics = MatchAnalytics()) analytics->MatchStarted();
  }
}

void WiningAnalyticsListener::MatchManager_OnStateChanged(MatchState oldState, MatchState newState) {
  // Must stay: the base handler is what schedules ProcessMatchResults on the results state.
  // Without it no win or loss would be sent.
  MatchStateChangeListener::MatchManager_OnStateChanged(oldState, newState);
  if (newState == MatchState::MatchStarted && !*m_HasStartProgrissionSent) {
    m_HasStartProgrissionSent = true;
    if (AnalyticsManager* analytics = MatchAnalytics()) analytics->SendStartProgrissionEvent();
  }
}

void WiningAnalyticsListener::ProcessMatchResults(MatchResultArgs::MatchResults result) {
  MatchStateChangeListener::ProcessMatchResults(result);
  if (*m_HasWiningProgrissionSent) return;
  m_HasWiningProgrissionSent = true;
  AnalyticsManager* analytics = MatchAnalytics();
  if (analytics == nullptr) return;
  const bool win = result == MatchResultArgs::MatchResults::MyTeam;
  analytics->SendProgrissionEvent(win);
  if (win) {
    analytics->MatchWin();
  } else {
    analytics->MatchLoos();
  }
  ::SaveData& save = SaveDataManager::SaveData();
  // Two wins and then a loss send MatchWin and FirstWin, then MatchWin alone, then MatchLoos and
  // FirstLoos.
  if (win && !save.HasFirstWin) {
    save.HasFirstWin = true;
    analytics->FirstWin();
  }
  if (!win && !save.HasFirstLoos) {
    save.HasFirstLoos = true;
    analytics->FirstLoos();
  }
}

void MatchCountListener::OnEnable() {
  MatchManager::OnStateChanged->Subscribe(this, &MatchCountListener::MatchManager_OnStateChanged);
}

void MatchCountListener::OnDisable() {
  MatchManager::OnStateChanged->Unsubscribe(this, &MatchCountListener::MatchManager_OnStateChanged);
}

void MatchCountListener::MatchManager_OnStateChanged(MatchState oldState, MatchState) {
  // A change that leaves MatchStarted does not count, so a listener enabled after the start stays
  // silent on it.
  if (oldState == MatchState::MatchStarted || *m_IsInvocked) return;
  OnMatchStarted->Invoke();
  m_IsInvocked = true;
}
