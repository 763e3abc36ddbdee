#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/PanelQueueManager.h"

class DM_2TeamsBase;
struct PlayFabLoseCardsOnDefeatResults;
class UI_LeaderboardPlayerEntryAttributes;

namespace HalvernTools {
class SequenceBuilder;
}

// One card of an item that lost a use; it breaks when its animator's "Break" is set.
class UI_ItemLostCard : public engine::Behaviour {
  ENGINE_TYPE(UI_ItemLostCard, "UI_ItemLostCard", engine::Behaviour)

 public:
  UI_ItemLostCard() = default;
  UI_ItemLostCard(const UI_ItemLostCard&) = default;

  engine::Ref<engine::Animator> Animator;
  engine::Ref<engine::Image> GradientLeft;
  engine::Ref<engine::Image> GradientRight;
  engine::Ref<engine::Image> WeaponIcon;
  engine::Ref<engine::Text> LevelText;

  // Level and class from the catalog, the icon from the item's template; what is missing keeps the template's.
  void Setup(const std::string& itemID);
  const std::string& ItemID() const { return *m_ItemID; }

 private:
  engine::NonSerialized<std::string> m_ItemID;
};

// Collects the lost-item cards and breaks them all.
class ResultsScreenLostCardsAnimator : public engine::Behaviour {
  ENGINE_TYPE(ResultsScreenLostCardsAnimator, "ResultsScreenLostCardsAnimator", engine::Behaviour)

 public:
  ResultsScreenLostCardsAnimator() = default;
  ResultsScreenLostCardsAnimator(const ResultsScreenLostCardsAnimator&) = default;

  engine::NonSerialized<std::vector<engine::Ref<UI_ItemLostCard>>> cards;

  void AddCards(const std::vector<engine::Ref<UI_ItemLostCard>>& newCards);
  // Two frames from now, every card collected by then breaks.
  void Animate();
};

// The second panel of the results screen: both teams' players with place, name and score, and on a lost match a
// breaking card for every item that lost a use.
class Results_TeamDetails : public PanelQueueAnimatedBase {
  ENGINE_TYPE(Results_TeamDetails, "Results_TeamDetails", PanelQueueAnimatedBase)

 public:
  Results_TeamDetails() = default;
  Results_TeamDetails(const Results_TeamDetails&) = default;

  engine::Ref<engine::Transform> MyLeaderboardParent;
  engine::Ref<engine::Transform> EnemyLeaderboardParent;
  engine::Ref<UI_LeaderboardPlayerEntryAttributes> LeaderboardEntryPrefab;
  engine::Ref<ResultsScreenLostCardsAnimator> ItemLostCardAnimator;
  engine::Ref<UI_ItemLostCard> ItemLostCardPrefab;

  engine::NonSerialized<std::vector<engine::Ref<UI_LeaderboardPlayerEntryAttributes>>> entries;

  void Initialize(engine::Ref<DM_2TeamsBase> controller);
  void StartAnimation() override;
  void SpawnLostCardsIfLost();
  void HandleTheConsumeData(const PlayFabLoseCardsOnDefeatResults& results);

  // A tap on the panel.
  void Awake() override;
  void OnDestroy() override;

  bool HasLostCardsUIInit() const { return *m_HasLostCardsUIInit; }

 private:
  // The defeat record of the running match; none outside an online match scene.
  static const PlayFabLoseCardsOnDefeatResults* CurrentDefeatResults();

  engine::NonSerialized<engine::Ref<DM_2TeamsBase>> controller;
  engine::NonSerialized<bool> m_HasLostCardsUIInit{false};
  engine::NonSerialized<std::string> weaponID1;
  engine::NonSerialized<std::string> weaponID2;
  engine::NonSerialized<std::string> utilityID;
  // Waits for a defeat record that was not settled when the panel ran.
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> m_WaitForDefeatResults;
};
