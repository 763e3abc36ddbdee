/*
 * Checks the life of the save record: how it is created from default items, read from and written
 * to the preferences, kept aside when unreadable, and saved on application notices. The first
 * access through the manager loads the record, and later accesses return the same one, so
 * defaults, stored text and event subscribers have to be in place before that access. Most tests
 * work in the fixture's context and open another where a fresh start is needed. The last two use
 * real folders and several contexts in turn to show what reaches the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/items/InventoryItem.h"
#include "app/save/SaveData.h"
#include "app/save/SaveDataManager.h"
#include "app/settings/DefaultValuesContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace save_data_test {

// The builder takes the id by value because it is kept by the registry and may run after the
// argument has gone.
void RegisterItem(const std::string& name, const std::string& id) {
  engine::Templates::Register(name, [id](engine::GameObject& root) {
    root.AddComponent<InventoryItem>()->ID = InventoryItemID(id);
  });
}

// The default loadout of a new record, as content registers it.
void RegisterDefaults() {
  RegisterItem("Weapon_A", "weapon_a");
  RegisterItem("Weapon_B", "weapon_b");
  RegisterItem("Grenade", "utility_grenade");
  RegisterItem("Skin", "skin_default");
  // The items are looked up by the names registered above, so a name changed there has to be
  // changed here too.
  engine::Resources::Register<DefaultValuesContainer>("DefaultValuesContainer", [](DefaultValuesContainer& d) {
    d.Weapon1 = engine::Templates::Get<InventoryItem>("Weapon_A");
    d.Weapon2 = engine::Templates::Get<InventoryItem>("Weapon_B");
    d.Utility = engine::Templates::Get<InventoryItem>("Grenade");
    d.Skin = engine::Templates::Get<InventoryItem>("Skin");
  });
}

// Compared as exact text, so a field that is added, renamed or moved in the record needs the same
// change here. The item ids match those set by RegisterDefaults.
const std::string kNewRecordText =
    R"({"HasFirstFire":false,"HasFirstMovement":false,"HasFirstAim":false,"HasFirstKill":false,)"
    R"("HasFirstDeath":false,"HasFirstWin":false,"HasFirstLoos":false,)"
    R"("upgradingWeaponsProcess":{"item1":"","item2":"","result":""},)"
    R"("upgradingUtilitiesProcess":{"item1":"","item2":"","result":""},)"
    R"("fusingWeaponsProcess":{"item1":"","item2":"","result":""},"CameraMode":0,"timerObjectsData":[],)"
    R"("LevelStatisticsData":{"value":0},"MatchCountStatisticsData":{"value":0},)"
    R"("CarPartsData":{"SaveDatas":[]},"WeaponPartsData":{"SaveDatas":[]},"CurrentLanguageIndex":0,)"
    R"("coins":0,"gems":0,"sounds":true,"music":true,"vibrations":true,"TitleNewsIds":[],)"
    R"("skinID":{"itemID":"skin_default"},"item1ID":{"itemID":"weapon_a"},"item2ID":{"itemID":"weapon_b"},)"
    R"("utilityID":{"itemID":"utility_grenade"},)"
    R"("CachedExpData":{"totalExp":0,"currentExp":0,"nextRankExp":0,"rank":0}})";

// Every field away from its default: large file times, texts that need escaping, non-ASCII, stored entries.
const std::string kFullRecordText =
    R"({"HasFirstFire":true,"HasFirstMovement":true,"HasFirstAim":false,"HasFirstKill":true,)"
    R"("HasFirstDeath":false,"HasFirstWin":true,"HasFirstLoos":true,)"
    R"("upgradingWeaponsProcess":{"item1":"weapon_a","item2":"weapon_a","result":"weapon_a_2"},)"
    R"("upgradingUtilitiesProcess":{"item1":"","item2":"","result":""},)"
    R"("fusingWeaponsProcess":{"item1":"w1","item2":"w2","result":"w3"},"CameraMode":1,)"
    R"("timerObjectsData":[{"name":"daily","startTime":133512345678901234},{"name":"chest","startTime":-5}],)"
    R"("LevelStatisticsData":{"value":7},"MatchCountStatisticsData":{"value":2147483647},)"
    R"("CarPartsData":{"SaveDatas":[{"typeName":"HalvernTools.Camshaft","jsonData":"{\"typeName\":\"HalvernTools.Camshaft\",\"jsonData\":\"\",\"price\":12,\"name\":\"\",\"strength\":850,\"metaData\":[\"Lol\"]}"}]},)"
    R"("WeaponPartsData":{"SaveDatas":[{"typeName":"Gone.Type","jsonData":"x"}]},"CurrentLanguageIndex":3,)"
    R"("coins":-2147483648,"gems":42,"sounds":false,"music":true,"vibrations":false,)"
    R"("TitleNewsIds":["news \"1\"","n\\2","名前 é"],)"
    R"("skinID":{"itemID":"skin_x"},"item1ID":{"itemID":"weapon_b"},"item2ID":{"itemID":""},)"
    R"("utilityID":{"itemID":"utility_mine"},)"
    R"("CachedExpData":{"totalExp":9223372036854775807,"currentExp":-9223372036854775808,"nextRankExp":500,"rank":4}})";

class SaveDataTest : public test_support::ContextFixture {
 protected:
  // Registered in the constructor so that the defaults exist before a test body can trigger the
  // first load.
  SaveDataTest() { RegisterDefaults(); }

  engine::Prefs& Prefs() { return ctx.GetPrefs(); }
  std::string Stored() { return Prefs().GetString("SaveData"); }
};

TEST_F(SaveDataTest, FirstStartGivesTheDefaultItemsAndRaisesTheirEventsInOrder) {
  // Subscribed before the record is first touched, since its creation is what raises these events.
  // Each entry holds name and id, which pins both the order and the values.
  std::vector<std::string> raised;
  SaveData::OnItem1IDChange->Subscribe([&](InventoryItemID id) { raised.push_back("item1 " + id.itemID); });
  SaveData::OnItem2IDChange->Subscribe([&](InventoryItemID id) { raised.push_back("item2 " + id.itemID); });
  SaveData::OnUtilityIDChange->Subscribe([&](InventoryItemID id) { raised.push_back("utility " + id.itemID); });
  SaveData::OnSkinIDChange->Subscribe([&](InventoryItemID id) { raised.push_back("skin " + id.itemID); });

  SaveData& record = SaveDataManager::SaveData();
  EXPECT_EQ(raised, (std::vector<std::string>{"item1 weapon_a", "item2 weapon_b", "utility utility_grenade",
                                              "skin skin_default"}));
  EXPECT_TRUE(record.sounds && record.music && record.vibrations);
  // The statistics are absent in memory, yet the text below writes them with the value 0.
  EXPECT_FALSE(record.LevelStatisticsData.has_value());
  EXPECT_FALSE(record.MatchCountStatisticsData.has_value());
  EXPECT_EQ(record.ToJsonText(), kNewRecordText);
  // Creating a record does not store it; the key appears with the first save.
  EXPECT_FALSE(Prefs().HasKey("SaveData"));
}

TEST_F(SaveDataTest, AMissingDefaultItemLeavesItsSlotEmpty) {
  // This context has no registered defaults, unlike the fixture's. Loading must still succeed
  // without them.
  test_support::CurrentContext bare;
  SaveData& record = SaveDataManager::SaveData();
  EXPECT_TRUE(record.Item1ID().IsEmpty());
  EXPECT_TRUE(record.SkinID().IsEmpty());
}

TEST_F(SaveDataTest, AStoredTextSurvivesLoadAndSaveByteForByte) {
  Prefs().SetString("SaveData", kFullRecordText);
  int idEvents = 0;
  SaveData::OnItem1IDChange->Subscribe([&](InventoryItemID) { ++idEvents; });

  SaveData& record = SaveDataManager::SaveData();
  // Reading stored ids raises no change events, in contrast to a new record, where the defaults
  // do.
  EXPECT_EQ(idEvents, 0);
  // This number is above 2 to the power of 53, so a detour through a double could change its last
  // digits. Whole numbers have to stay 64-bit integers on the way in and out.
  EXPECT_EQ(record.timerObjectsData.at(0).startTime, 133512345678901234);
  EXPECT_EQ(record.CachedExpData.currentExp, INT64_MIN);
  EXPECT_EQ(record.TitleNewsIds.at(2), "名前 é");
  EXPECT_EQ(record.Item1ID().itemID, "weapon_b");

  SaveDataManager::Instance()->Save();
  // The comparison also covers the entry of unknown type, whose jsonData is not JSON at all and
  // must pass through untouched.
  EXPECT_EQ(Stored(), kFullRecordText);
}

TEST_F(SaveDataTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  // The null counts like a missing key, so sounds keeps its default of true. The unknown object is
  // skipped without making the text unreadable.
  Prefs().SetString("SaveData", R"({"coins":5,"somethingNew":{"a":[1,2]},"sounds":null})");
  SaveData& record = SaveDataManager::SaveData();
  EXPECT_EQ(record.coins, 5);
  EXPECT_TRUE(record.sounds);
  // A read record holds both statistics; its ids are what the text says (none), not the defaults.
  ASSERT_TRUE(record.LevelStatisticsData.has_value());
  EXPECT_EQ(record.LevelStatisticsData->value, 0);
  EXPECT_TRUE(record.Item1ID().IsEmpty());
  // No backup is made, because a text with gaps or extra keys still counts as readable.
  EXPECT_FALSE(Prefs().HasKey(std::string(SaveDataManager::BackupPrefKey)));
}

TEST_F(SaveDataTest, AnUnreadableTextIsKeptAsideAndReplacedByANewRecord) {
  // One case for each way to fail: no JSON, a root that is not an object, text for a number,
  // 5000000000 beyond the 32-bit limit of 2147483647, a fraction for a whole number, and an object
  // where a nested list belongs.
  const std::vector<std::string> unreadable = {
      "not json",
      "[1,2]",
      R"({"coins":"many"})",
      R"({"coins":5000000000})",
      R"({"timerObjectsData":[{"name":"t","startTime":1.5}]})",
      R"({"CarPartsData":{"SaveDatas":{}}})",
  };
  for (const std::string& text : unreadable) {
    SCOPED_TRACE(text);
    // A record loads once per context, so each text gets its own. This also keeps the backup of
    // one case out of the next.
    test_support::CurrentContext fresh;
    RegisterDefaults();
    fresh->GetPrefs().SetString("SaveData", text);

    engine::testing::LogCapture logs;
    SaveData& record = SaveDataManager::SaveData();
    EXPECT_EQ(record.Item1ID().itemID, "weapon_a");
    // The original text is stored under the backup key during the load, before a save can
    // overwrite it.
    EXPECT_EQ(fresh->GetPrefs().GetString(std::string(SaveDataManager::BackupPrefKey)), text);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 1);

    // The pause notice saves the new record over the unreadable text. The backup must still hold
    // the original afterwards.
    fresh->SendApplicationPause(true);
    EXPECT_EQ(fresh->GetPrefs().GetString("SaveData"), kNewRecordText);
    EXPECT_EQ(fresh->GetPrefs().GetString(std::string(SaveDataManager::BackupPrefKey)), text);
  }
}

TEST_F(SaveDataTest, EveryUnreadableTextKeptAsideStaysKept) {
  const std::string backup(SaveDataManager::BackupPrefKey);
  Prefs().SetString(backup, "first bad");
  // With the plain key and ".1" both taken by other texts, the next free name is ".2". Earlier
  // backups are never overwritten.
  Prefs().SetString(backup + ".1", "second bad");
  Prefs().SetString("SaveData", "third bad");
  engine::testing::LogCapture logs;
  SaveDataManager::SaveData();
  EXPECT_EQ(Prefs().GetString(backup), "first bad");
  EXPECT_EQ(Prefs().GetString(backup + ".1"), "second bad");
  EXPECT_EQ(Prefs().GetString(backup + ".2"), "third bad");
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, backup + ".2"));

  // The same text found again (no save came between two runs) is not kept twice.
  test_support::CurrentContext next;
  next->GetPrefs().SetString(backup, "first bad");
  next->GetPrefs().SetString("SaveData", "first bad");
  SaveDataManager::SaveData();
  EXPECT_EQ(next->GetPrefs().GetString(backup), "first bad");
  // The text equals the one already kept under the plain key, so no numbered copy is added.
  // Otherwise repeated starts without a save would pile up equal backups.
  EXPECT_FALSE(next->GetPrefs().HasKey(backup + ".1"));
}

TEST_F(SaveDataTest, AChangeHandlerThatReadsTheRecordDuringTheFirstLoadDoesNotLoadAgain) {
  int preLoads = 0;
  std::vector<std::string> seen;
  SaveDataManager::OnPreLoad->Subscribe([&] { ++preLoads; });
  SaveData::OnItem2IDChange->Subscribe([&](InventoryItemID) {
    // This access happens while the first load is still running. It has to return the record being
    // filled; starting another load would raise the events again and lead back into this handler.
    const SaveData& during = SaveDataManager::SaveData();
    seen.push_back(during.Item1ID().itemID + "|" + during.Item2ID().itemID);
  });

  SaveData& record = SaveDataManager::SaveData();
  EXPECT_EQ(preLoads, 1);
  // The handler saw the record being filled: the first weapon already in, its own slot too.
  EXPECT_EQ(seen, (std::vector<std::string>{"weapon_a|weapon_b"}));
  // The reference obtained by the first caller stays valid, as later accesses return the same
  // object.
  EXPECT_EQ(&record, &SaveDataManager::SaveData());
  EXPECT_EQ(record.UtilityID().itemID, "utility_grenade");
}

TEST_F(SaveDataTest, SettersRaiseEveryTimeAndLoadRunsOnce) {
  SaveData& record = SaveDataManager::SaveData();
  int raised = 0;
  SaveData::OnItem1IDChange->Subscribe([&](InventoryItemID) { ++raised; });
  // Setting the value it already has still raises the event, so two calls give two events.
  // Listeners cannot take an event as proof of a change.
  record.SetItem1ID(record.Item1ID());
  record.SetItem1ID(record.Item1ID());
  EXPECT_EQ(raised, 2);

  int preLoads = 0;
  SaveDataManager::OnPreLoad->Subscribe([&] { ++preLoads; });
  record.coins = 9;
  // The record is already loaded, so this call does nothing. Reading again would raise OnPreLoad
  // and lose the unsaved 9 in coins.
  SaveDataManager::Instance()->Load();
  EXPECT_EQ(preLoads, 0);
  EXPECT_EQ(SaveDataManager::SaveData().coins, 9);
}

TEST_F(SaveDataTest, SetSaveDataReplacesTheRecordSilently) {
  int events = 0;
  SaveDataManager::OnPreLoad->Subscribe([&] { ++events; });
  SaveDataManager::OnPreSave->Subscribe([&] { ++events; });
  SaveData replacement;
  replacement.gems = 77;
  // The replacement counts as loaded: the access that follows returns it without raising
  // OnPreLoad. Nothing is written until a save.
  SaveDataManager::SetSaveData(replacement);
  EXPECT_EQ(SaveDataManager::SaveData().gems, 77);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(Prefs().HasKey("SaveData"));
}

TEST_F(SaveDataTest, SavesOnFocusPauseAndQuitBetweenItsEvents) {
  SaveDataManager::SaveData().coins = 1;
  std::vector<std::string> order;
  // Captures the stored text at the moment of the event. In the first save nothing is stored yet,
  // which proves that this event comes before the write.
  SaveDataManager::OnPreSave->Subscribe([&] { order.push_back("pre " + Stored()); });
  SaveDataManager::OnPostSave->Subscribe([&] { order.push_back("post"); });

  ctx.SendApplicationFocus(false);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], "pre ");
  EXPECT_NE(Stored().find(R"("coins":1,)"), std::string::npos);

  SaveDataManager::SaveData().coins = 2;
  // Gaining focus saves as well as losing it, and the same holds below for the end of a pause. The
  // direction of the notice does not matter.
  ctx.SendApplicationFocus(true);
  EXPECT_NE(Stored().find(R"("coins":2,)"), std::string::npos);
  SaveDataManager::SaveData().coins = 3;
  ctx.SendApplicationPause(false);
  EXPECT_NE(Stored().find(R"("coins":3,)"), std::string::npos);
  SaveDataManager::SaveData().coins = 4;
  ctx.Quit();
  EXPECT_NE(Stored().find(R"("coins":4,)"), std::string::npos);
  // Four notices, each with one event before and one after the write, make 8 entries. A second
  // save on any of them would raise the count.
  EXPECT_EQ(order.size(), 8u);
}

TEST_F(SaveDataTest, TheManagerIsMadeOnFirstUseAndSurvivesSceneLoads) {
  EXPECT_EQ(SaveDataManager::StaticType().executionOrder, -100);
  // The scene builder is empty, so a manager found after the reload was kept and not built again
  // by the scene.
  const int sceneIndex = engine::SceneManager::AddToBuild("Scenes/Menu.scene", [](engine::Scene) {});
  ctx.Boot(sceneIndex);

  // One placed by hand is not the manager.
  engine::GameObject::Create("Placed")->AddComponent<SaveDataManager>();
  engine::Ref<SaveDataManager> manager = SaveDataManager::Instance();
  // The name tells the two apart: Instance() makes its own object and does not adopt the component
  // on "Placed".
  EXPECT_EQ(manager->name(), "SaveDataManager");
  EXPECT_EQ(manager, SaveDataManager::Instance());

  engine::SceneManager::LoadScene(sceneIndex);
  Step();
  EXPECT_TRUE(static_cast<bool>(manager));
  EXPECT_EQ(manager, SaveDataManager::Instance());
}

// Runs without the fixture because it needs a context bound to a folder of its choice.
TEST(SaveDataPersistence, AFailedSaveAtQuitIsReportedOnce) {
  // The process id keeps test runs that go on at the same time out of each other's folders.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("save_data_quit_" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  { std::ofstream(base / "file") << "a file where the data folder should be"; }
  {
    // The data folder would lie beneath a regular file, so it cannot be created and the write at
    // quit has to fail.
    test_support::CurrentContext run(test_support::Quiet(base / "file" / "data"));
    SaveDataManager::SaveData().gems = 3;
    engine::testing::LogCapture logs;
    run->Quit();
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1);
    // After the failed write the change is still marked as unsaved, so it is not mistaken for
    // stored data.
    EXPECT_TRUE(run->GetPrefs().HasUnsavedChanges());
  }
  std::filesystem::remove_all(base);
}

TEST(SaveDataPersistence, ChangesReachDiskAtQuitAndAreLostOnAnAbruptEnd) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("save_data_test_" + std::to_string(::getpid()));
  // Clears what an earlier, aborted run with the same process id may have left, since old data
  // would change the first value read.
  std::filesystem::remove_all(dir);
  {
    // Each block is one run of the game on the same folder. The context ends with its block, so
    // the next one can take its values only from disk.
    test_support::CurrentContext first(test_support::Quiet(dir));
    SaveDataManager::SaveData().gems = 10;
    first->Quit();
  }
  {
    test_support::CurrentContext second(test_support::Quiet(dir));
    EXPECT_EQ(SaveDataManager::SaveData().gems, 10);
    // No focus, pause or quit notice before the end.
    SaveDataManager::SaveData().gems = 11;
  }
  {
    test_support::CurrentContext third(test_support::Quiet(dir));
    // The 11 existed just in memory, because changing a field does not save it. The value from the
    // last proper quit is what remains.
    EXPECT_EQ(SaveDataManager::SaveData().gems, 10);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace save_data_test
