/*
 * Maps the match state to at most one visible sub-panel. Each accepted state sets all five panels,
 * so no panel depends on what was shown before.
 */
#include "combat/hud/UIBehavior_2TeamsDeathmatch.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& panel, bool visible) {
  if (panel) panel->SetActive(visible);
}

}  // namespace

void UIBehavior_2TeamsDeathmatch::Initialize(engine::Ref<IMatchController> controller) {
  MatchUIBehaviorBase::Initialize(controller);
  // Unknown matches none of the panels, so this hides whatever the template left active.
  HandleNewState(MatchState::Unknown);
}

void UIBehavior_2TeamsDeathmatch::HandleNewState(MatchState newState) {
  // States that are no phase of their own (timer ticks, pauses) keep what is shown.
  switch (newState) {
    case MatchState::Unknown:
    case MatchState::PreRoundStart:
    case MatchState::RoundStarted:
    case MatchState::RoundRunning:
    case MatchState::RoundDraw:
    case MatchState::RoundEnded:
    case MatchState::Results:
      break;
    default:
      return;
  }
  *m_ShownState = newState;
  Show(PreRoundPanel, newState == MatchState::PreRoundStart);
  // Two states share this panel, so going from RoundStarted to RoundRunning leaves it on display.
  Show(InRoundPanel, newState == MatchState::RoundStarted || newState == MatchState::RoundRunning);
  Show(DrawRoundPanel, newState == MatchState::RoundDraw);
  Show(RoundEndPanel, newState == MatchState::RoundEnded);
  Show(ResultsPanel, newState == MatchState::Results);
}
