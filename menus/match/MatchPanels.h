#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/seams/ExpData.h"
#include "combat/hud/MatchUIBehaviorBase.h"
#include "combat/match/MatchResultArgs.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class DM_2TeamsBase;
class PanelQueueManager;
class Results_TeamDetails;
class Results_ExpDetailsAnimated;
class ResultsScreenLostCardsAnimator;
class UI_ItemLostCard;

// The round deathmatch's panel over the game: the phase panels with their timers, the team points, the round and
// match outcome, and at the end the results screen with its queue of panels.
class UIBehavior_2TeamsDeathmatch : public MatchUIBehaviorBase {
  ENGINE_TYPE(UIBehavior_2TeamsDeathmatch, "Tarnvale.Gameplay.UIBehavior_2TeamsDeathmatch", MatchUIBehaviorBase)

 public:
  UIBehavior_2TeamsDeathmatch() = default;
  UIBehavior_2TeamsDeathmatch(const UIBehavior_2TeamsDeathmatch&) = default;

  engine::Ref<engine::GameObject> PreRoundPanel;
  engine::Ref<engine::GameObject> InRoundPanel;
  engine::Ref<engine::GameObject> RoundDrawPanel;
  engine::Ref<engine::GameObject> RoundEndPanel;
  engine::Ref<engine::GameObject> MatchResultsPanel;

  engine::Ref<engine::Text> PreRoundTimerText;
  engine::Ref<engine::Text> InRoundTimerText;
  engine::Ref<engine::Text> InRoundDrawTimerText;
  engine::Ref<engine::Text> RoundText;
  std::vector<engine::Ref<engine::Text>> MyTeamPoints;
  std::vector<engine::Ref<engine::Text>> EnemyTeamPoints;

  engine::Ref<engine::GameObject> DrawResultsPanel;
  engine::Ref<engine::GameObject> MyTeamWinsPanel;
  engine::Ref<engine::GameObject> OpponentTeamWinsPanel;
  engine::Ref<engine::GameObject> MyTeamWinsTitle;
  engine::Ref<engine::GameObject> OpponentTeamWinsTitle;

  engine::Ref<PanelQueueManager> ResultsQueueManager;
  engine::Ref<Results_TeamDetails> ResultsPanelTeamDetails;
  engine::Ref<Results_ExpDetailsAnimated> ResultsPanelExpDetails;
  engine::Ref<ResultsScreenLostCardsAnimator> ItemLostCardAnimator;
  engine::Ref<UI_ItemLostCard> ItemLostCardPrefab;

  // Time-span patterns of the running timer.
  virtual std::string_view LessThanMinuteFormat() const { return "s's'"; }
  virtual std::string_view MoreThanMinuteFormat() const { return "m'm 's's'"; }

  void Initialize(engine::Ref<IMatchController> controller) override;
  void HandleNewState(MatchState newState) override;
  virtual void Controller_OnResultsFetched(MatchResultArgs args);
  virtual void Controller_OnTeamPointsChanged(int myTeamPoints, int enemyTeamPoints);

  // For a button of the results screen: one card per equipped item when the match was lost; once.
  void SpawnLostCardsIfLost();

  void Update() override;

  engine::Ref<DM_2TeamsBase> TwoTeamsController() const { return *controller; }
  engine::Ref<engine::GameObject> CurrentActivePanel() const { return *m_CurrentActivePanel; }
  const ExpData& StartExpData() const { return *m_StartExpData; }
  const ExpData& FinalExpData() const { return *m_FinalExpData; }

 protected:
  void ShowPanel(const engine::Ref<engine::GameObject>& panel, const engine::Ref<engine::Text>& timerText);
  // The controller's points to win, from its mode data; 0 without a controller.
  int PointsToWin() const;

  engine::NonSerialized<engine::Ref<DM_2TeamsBase>> controller;
  engine::NonSerialized<bool> m_AllreadySpawned{false};
  engine::NonSerialized<engine::Ref<engine::GameObject>> m_CurrentActivePanel;
  engine::NonSerialized<engine::Ref<engine::Text>> m_CurrentActiveTimerText;
  engine::NonSerialized<ExpData> m_StartExpData;
  engine::NonSerialized<ExpData> m_FinalExpData;
  engine::NonSerialized<std::string> weaponID1;
  engine::NonSerialized<std::string> weaponID2;
  engine::NonSerialized<std::string> utilityID;

 private:
  void ShowResults();
};

// The kill-count team deathmatch: points count towards the mode's target, on texts and on two sliders, and the
// two sides' places change when the local player is on team 2.
class UIBehavior_2TeamsScoreDeathmatch : public UIBehavior_2TeamsDeathmatch {
  ENGINE_TYPE(UIBehavior_2TeamsScoreDeathmatch, "Tarnvale.Gameplay.UIBehavior_2TeamsScoreDeathmatch",
              UIBehavior_2TeamsDeathmatch)

 public:
  UIBehavior_2TeamsScoreDeathmatch() = default;
  UIBehavior_2TeamsScoreDeathmatch(const UIBehavior_2TeamsScoreDeathmatch&) = default;

  engine::Ref<engine::Slider> MyTeamPointsSlider;
  engine::Ref<engine::Slider> EnemyTeamPointsSlider;
  engine::Ref<engine::Text> MyScoreText;
  std::vector<engine::Ref<engine::Graphic>> MyTeamColors;
  std::vector<engine::Ref<engine::Graphic>> EnemyTeamColors;

  std::string_view LessThanMinuteFormat() const override { return "m':'ss"; }
  std::string_view MoreThanMinuteFormat() const override { return "m':'ss"; }

  void Initialize(engine::Ref<IMatchController> controller) override;
  void Controller_OnResultsFetched(MatchResultArgs args) override;
  void Controller_OnTeamPointsChanged(int myTeamPoints, int enemyTeamPoints) override;
};

// The shooting range has no phases to show.
class UIBehavior_ShootRange : public MatchUIBehaviorBase {
  ENGINE_TYPE(UIBehavior_ShootRange, "Tarnvale.Gameplay.UIBehavior_ShootRange", MatchUIBehaviorBase)

 public:
  UIBehavior_ShootRange() = default;
  UIBehavior_ShootRange(const UIBehavior_ShootRange&) = default;

  void HandleNewState(MatchState) override {}
};
