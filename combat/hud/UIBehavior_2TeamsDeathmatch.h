#pragma once

#include "combat/hud/MatchUIBehaviorBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

// The two-team panel: shows the sub-panel of the round phase it is in. Timers, scores and the results screens come
// with the menus.
class UIBehavior_2TeamsDeathmatch : public MatchUIBehaviorBase {
  ENGINE_TYPE(UIBehavior_2TeamsDeathmatch, "Tarnvale.Gameplay.UIBehavior_2TeamsDeathmatch", MatchUIBehaviorBase)

 public:
  UIBehavior_2TeamsDeathmatch() = default;
  UIBehavior_2TeamsDeathmatch(const UIBehavior_2TeamsDeathmatch&) = default;

  // Each optional; set in the panel's template.
  engine::Ref<engine::GameObject> PreRoundPanel;
  engine::Ref<engine::GameObject> InRoundPanel;
  engine::Ref<engine::GameObject> DrawRoundPanel;
  engine::Ref<engine::GameObject> RoundEndPanel;
  engine::Ref<engine::GameObject> ResultsPanel;

  void Initialize(engine::Ref<IMatchController> controller) override;
  void HandleNewState(MatchState newState) override;

  MatchState ShownState() const { return *m_ShownState; }

 private:
  engine::NonSerialized<MatchState> m_ShownState{MatchState::Unknown};
};
