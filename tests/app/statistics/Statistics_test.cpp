/*
 * Follows the level and match-count statistics from set-up to the events that change them. During
 * set-up each statistic adds its entry to the save record if it is missing; afterwards a static
 * event updates the entry and the statistic raises its own update event. A test therefore puts the
 * save record in place first, subscribes if it wants to see set-up reports, and then calls
 * MakeManager. The reported numbers differ in meaning: the match count reports the amount added,
 * the level reports the new rank.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/save/SaveData.h"
#include "app/save/SaveDataManager.h"
#include "app/seams/ExpData.h"
#include "app/seams/MatchCountListener.h"
#include "app/seams/MenuEvents.h"
#include "app/statistics/LevelStatistics.h"
#include "app/statistics/MatchCountStatistics.h"
#include "app/statistics/StatisticsManager.h"
#include "engine/core/GameObject.h"
#include "tests/support/ContextFixture.h"

namespace {

class StatisticsTest : public test_support::ContextFixture {
 protected:
  // The manager's object with both statistics, as the core scene carries it; started by the first frame.
  engine::Ref<StatisticsManager> MakeManager() {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("StatisticsManager");
    engine::Ref<StatisticsManager> manager = go->AddComponent<StatisticsManager>();
    // The order of these two calls fixes the order of the manager's element list, which a test
    // checks by index.
    level = go->AddComponent<LevelStatistics>();
    matches = go->AddComponent<MatchCountStatistics>();
    // One frame runs the start of the components, so set-up is complete when the manager is
    // returned.
    Step();
    return manager;
  }

  engine::Ref<LevelStatistics> level;
  engine::Ref<MatchCountStatistics> matches;
};

TEST_F(StatisticsTest, ANewRecordGetsBothEntriesAtZeroAndTheElementsInComponentOrder) {
  SaveData blank;
  SaveDataManager::SetSaveData(blank);
  std::vector<int> reported;
  // Subscribed before the manager exists, because the update of 0 is raised during set-up.
  MatchCountStatistics::OnStatisticsUpdated->Subscribe(
      [&](engine::Ref<MatchCountStatistics>, int value) { reported.push_back(value); });
  engine::Ref<StatisticsManager> manager = MakeManager();

  const SaveData& save = SaveDataManager::SaveData();
  // Stops the test when an entry is missing, since the checks below dereference both.
  ASSERT_TRUE(save.LevelStatisticsData);
  ASSERT_TRUE(save.MatchCountStatisticsData);
  EXPECT_EQ(save.LevelStatisticsData->value, 0);
  EXPECT_EQ(save.MatchCountStatisticsData->value, 0);
  // A new match-count entry reports an update of 0.
  EXPECT_EQ(reported, std::vector<int>{0});
  ASSERT_EQ(manager->m_StatisticsElements->size(), 2u);
  EXPECT_EQ((*manager->m_StatisticsElements)[0], engine::Ref<IStatisticsElements>(level));
  EXPECT_EQ((*manager->m_StatisticsElements)[1], engine::Ref<IStatisticsElements>(matches));
  // Set-up also links each element back to the manager that collected it.
  EXPECT_EQ(level->m_StatisticsManager, manager);
}

TEST_F(StatisticsTest, ALoadedRecordKeepsItsValuesAndCountsEachMatchStart) {
  SaveData loaded;
  loaded.LevelStatisticsData = LevelStatisticsData{4};
  loaded.MatchCountStatisticsData = MatchCountStatisticsData{10};
  SaveDataManager::SetSaveData(loaded);
  std::vector<int> reported;
  MatchCountStatistics::OnStatisticsUpdated->Subscribe(
      [&](engine::Ref<MatchCountStatistics>, int value) { reported.push_back(value); });
  MakeManager();
  EXPECT_EQ(SaveDataManager::SaveData().LevelStatisticsData->value, 4);
  EXPECT_EQ(SaveDataManager::SaveData().MatchCountStatisticsData->value, 10);
  // An entry that already exists is left alone at set-up and reports nothing, unlike a new one.
  EXPECT_TRUE(reported.empty());

  // Three starts take the stored count from 10 to 13, and each one reports the 1 it added, not the
  // running total.
  for (int i = 0; i < 3; ++i) MatchCountListenerEvents::OnMatchStarted->Invoke();
  EXPECT_EQ(SaveDataManager::SaveData().MatchCountStatisticsData->value, 13);
  EXPECT_EQ(reported, (std::vector<int>{1, 1, 1}));

  // Disabled statistics hear nothing.
  matches->SetEnabled(false);
  // The entry stays at 13, so disabling the component really detaches it from the event.
  MatchCountListenerEvents::OnMatchStarted->Invoke();
  EXPECT_EQ(SaveDataManager::SaveData().MatchCountStatisticsData->value, 13);
}

TEST_F(StatisticsTest, ALevelUpStoresTheNewRank) {
  SaveData loaded;
  loaded.LevelStatisticsData = LevelStatisticsData{4};
  SaveDataManager::SetSaveData(loaded);
  std::vector<int> reported;
  LevelStatistics::OnStatisticsUpdated->Subscribe(
      [&](engine::Ref<LevelStatistics>, int value) { reported.push_back(value); });
  MakeManager();
  ExpData data;
  // The rank replaces the stored value: 4 becomes 7, not 11.
  data.rank = 7;
  LevelUpListenerEvents::OnLevelingUP->Invoke(data);
  EXPECT_EQ(SaveDataManager::SaveData().LevelStatisticsData->value, 7);
  EXPECT_EQ(reported, std::vector<int>{7});
}

TEST_F(StatisticsTest, AnUpdateBeforeSetUpIsDropped) {
  SaveData blank;
  SaveDataManager::SetSaveData(blank);
  // There is no manager on this object and no frame is run, so set-up has not happened when the
  // events arrive. Both entries must stay absent, because an update does not create them.
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Statistics");
  engine::Ref<LevelStatistics> early = go->AddComponent<LevelStatistics>();
  engine::Ref<MatchCountStatistics> earlyCount = go->AddComponent<MatchCountStatistics>();
  ExpData data;
  data.rank = 3;
  LevelUpListenerEvents::OnLevelingUP->Invoke(data);
  MatchCountListenerEvents::OnMatchStarted->Invoke();
  EXPECT_FALSE(SaveDataManager::SaveData().LevelStatisticsData);
  EXPECT_FALSE(SaveDataManager::SaveData().MatchCountStatisticsData);
}

TEST_F(StatisticsTest, OnlyTheFirstMainMenuOpeningFindsTheFlagClear) {
  engine::Ref<StatisticsManager> manager = MakeManager();
  std::vector<bool> seen;
  for (int opening = 0; opening < 3; ++opening) {
    // The flag reads false on the first opening and true later, the reverse of what its name
    // suggests. Reading does not change it; the caller sets it after each look.
    seen.push_back(manager->MainMenuFirstOpen());
    manager->SetMainMenuFirstOpen(true);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

}  // namespace
