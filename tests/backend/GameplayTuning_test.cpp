/*
 * Checks that tuning values sent from the backend reach the game's shared settings, and that bad
 * values leave the old ones standing. The fixture places the balance handler in the scene and
 * holds the weapons handler. Each test then raises an event itself: title data through Download,
 * or a catalogue notice through Database. The handlers answer within that call, so settings are
 * read straight afterwards with no stepping. Settings are reached through singletons, so a test
 * compares against values it read or set itself rather than against assumed defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/settings/GameBalancingSettings.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemsHierarchy.h"
#include "app/settings/PlayerSharedSettings.h"
#include "app/settings/WeaponDataObject.h"
#include "backend/Database.h"
#include "backend/GameBalanceDataHandler.h"
#include "backend/PlayFabTitleManager.h"
#include "backend/WeaponsDataHandler.h"
#include "combat/weapons/WeaponController.h"
#include "content/items/ItemIds.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "tests/support/ContextFixture.h"

namespace backend_test {
namespace {

using Tarnvale::DataManagement::Database;
using Tarnvale::DataManagement::InventoryData;
using Tarnvale::DataManagement::MainCatalogue;
using TitleData = PlayFabTitleManager::TitleData;

// The handlers as the core scene holds them, fed title data and catalogue notices the way the backend managers
// announce them.
class GameplayTuningTest : public test_support::GameContentFixture {
 protected:
  GameplayTuningTest() {
    engine::GameObject::Create("GameBalanceDataHandler")->AddComponent<GameBalanceDataHandler>();
    weapons = WeaponsDataHandler::Instance();
  }

  // Raises the static event with a key-to-text map, so a test can send one key, many keys or
  // unknown ones without a title data request. Whoever is subscribed at that moment hears it.
  static void Download(const TitleData& data) { PlayFabTitleManager::OnTitleDataDownloaded->Invoke(data); }
  static GameBalancingSettings& Balance() { return *GameBalancingSettings::Instance(); }

  engine::Ref<WeaponsDataHandler> weapons;
};

// The values the first download must not touch are captured beforehand, so the test holds whatever
// the defaults are.
TEST_F(GameplayTuningTest, TimersAndRoundsReadWholeNumbersAndLeaveTheOthersAlone) {
  const float draw = Balance().DrawTimer;
  const float reduced = Balance().TimerReduceWhen2PlayersLeft;
  const int rounds = Balance().RoundsPerMatch;
  Download({{"timer_round", "90"}});
  EXPECT_FLOAT_EQ(Balance().RoundTimer, 90.0f);
  EXPECT_FLOAT_EQ(Balance().DrawTimer, draw);
  EXPECT_FLOAT_EQ(Balance().TimerReduceWhen2PlayersLeft, reduced);
  EXPECT_EQ(Balance().RoundsPerMatch, rounds);

  // This download has no timer_round, so the 90 from the first one must survive. The key "other"
  // carries text that is no number, and it must not disturb the keys around it.
  Download({{"timer_draw", "45"}, {"timer_reduced_2_players", "12"}, {"rounds_per_match", "5"}, {"other", "x"}});
  EXPECT_FLOAT_EQ(Balance().DrawTimer, 45.0f);
  EXPECT_FLOAT_EQ(Balance().TimerReduceWhen2PlayersLeft, 12.0f);
  EXPECT_EQ(Balance().RoundsPerMatch, 5);
  EXPECT_FLOAT_EQ(Balance().RoundTimer, 90.0f);
}

TEST_F(GameplayTuningTest, ANumberThatDoesNotReadKeepsTheValueBeforeAndIsLogged) {
  Download({{"timer_round", "90"}, {"rounds_per_match", "4"}});
  // Each text fails for its own reason: empty, letters, a trailing letter, a leading space, a
  // fraction, and a number above 2147483647, the largest 32-bit int. A parser that stops at the
  // first odd character would wrongly accept "90s" as 90 and "9.5" as 9.
  for (const char* bad : {"", "abc", "90s", " 90", "9.5", "99999999999"}) {
    SCOPED_TRACE(bad);
    // Counted anew on each pass because the log keeps growing. Two bad keys are sent, so exactly
    // two errors must be added, one for each key.
    const int errors = logs.Count(engine::LogLevel::Error);
    Download({{"timer_round", bad}, {"rounds_per_match", bad}});
    EXPECT_FLOAT_EQ(Balance().RoundTimer, 90.0f);
    EXPECT_EQ(Balance().RoundsPerMatch, 4);
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), errors + 2);
  }
}

TEST_F(GameplayTuningTest, ModesDataIsReplacedWholeAndTextThatIsNoObjectKeepsIt) {
  // The two modes get opposite flags and different numbers, so swapping the modes or the flags
  // would show.
  Download({{"modes_data", R"({"RoundTDM":{"AllowRespawn":true,"AllowSpectatorCam":false,"Value":4,"Time":75},
                                "KillsTDM":{"AllowRespawn":false,"AllowSpectatorCam":true,"Value":15,"Time":200}})"}});
  EXPECT_TRUE(Balance().ModesData.RoundTDM.AllowRespawn);
  EXPECT_FALSE(Balance().ModesData.RoundTDM.AllowSpectatorCam);
  EXPECT_EQ(Balance().ModesData.RoundTDM.Value, 4);
  EXPECT_EQ(Balance().ModesData.RoundTDM.Time, 75);
  EXPECT_EQ(Balance().ModesData.KillsTDM.Value, 15);
  EXPECT_EQ(Balance().ModesData.KillsTDM.Time, 200);

  // Only the first text is broken JSON. The other two parse, as an array and as a string, and must
  // still be refused because modes data has to be an object. Each costs one error.
  for (const char* bad : {"{not json", "[1]", "\"RoundTDM\""}) {
    SCOPED_TRACE(bad);
    const int errors = logs.Count(engine::LogLevel::Error);
    Download({{"modes_data", bad}});
    EXPECT_EQ(Balance().ModesData.RoundTDM.Time, 75);
    EXPECT_EQ(Balance().ModesData.KillsTDM.Value, 15);
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), errors + 1);
  }
}

TEST_F(GameplayTuningTest, PlayerDataRetunesTheMovement) {
  // The keys differ from the fields they fill: Speed sets MaxStableMoveSpeed, and SpeedDecrease
  // sets MoveSpeedDecreaseSpeed. All five numbers are distinct, so a crossed pair would fail.
  Download({{"player_data",
             R"({"Speed":6.5,"SpeedWhileAiming":3.5,"SpeedDecrease":9,"SpeedIncrease":11,"DashCooldown":2.5})"}});
  PlayerSharedSettings& player = *PlayerSharedSettings::Instance();
  EXPECT_FLOAT_EQ(player.MaxStableMoveSpeed, 6.5f);
  EXPECT_FLOAT_EQ(player.MoveSpeedWhileAiming, 3.5f);
  EXPECT_FLOAT_EQ(player.MoveSpeedDecreaseSpeed, 9.0f);
  EXPECT_FLOAT_EQ(player.MoveSpeedIncreaseSpeed, 11.0f);
  EXPECT_FLOAT_EQ(player.DashCooldown, 2.5f);
}

TEST_F(GameplayTuningTest, AHandlerThatIsDisabledHearsNothing) {
  const float before = Balance().RoundTimer;
  // Finds the handler the fixture created. Once it is disabled the event still fires, but the 77
  // must not reach the round timer.
  engine::FindObjectOfType<GameBalanceDataHandler>()->SetEnabled(false);
  Download({{"timer_round", "77"}});
  EXPECT_FLOAT_EQ(Balance().RoundTimer, before);
}

TEST_F(GameplayTuningTest, TheFuseTableComesFromTitleDataAndABadOneKeepsTheOneBefore) {
  // The ids are spliced into the JSON below from the constants, so the expected entry and the sent
  // one cannot drift apart.
  const std::string rifle(ItemIds::AssaultRifle);
  const std::string shotgun(ItemIds::Shotgun);
  Download({{"weapons_fuse_table",
             R"({"list":[{"item1":")" + rifle + R"(","item2":")" + shotgun + R"(","result":")" + shotgun + R"("}]})"}});
  ItemsHierarchy& hierarchy = *ItemsHierarchy::Instance();
  // An assertion rather than an expectation, since the next lines index entry 0 and would read
  // past the end of an empty list.
  ASSERT_EQ(hierarchy.WeaponsFusingIDs.list.size(), 1u);
  EXPECT_EQ(hierarchy.WeaponsFusingIDs.list[0].item1, rifle);
  EXPECT_EQ(hierarchy.WeaponsFusingIDs.list[0].result, shotgun);

  const int errors = logs.Count(engine::LogLevel::Error);
  Download({{"weapons_fuse_table", "{broken"}});
  EXPECT_EQ(hierarchy.WeaponsFusingIDs.list.size(), 1u);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), errors + 1);
}

TEST_F(GameplayTuningTest, EveryCatalogueNoticeRetunesTheWeaponTemplatesAndOtherCachesChangeNothing) {
  // This is the template's own controller, so the changes made through its SharedSettings are
  // visible here without spawning a weapon.
  engine::Ref<WeaponController> rifle =
      InventoryItemsContainer::Instance()->GetWeapon(ItemIds::AssaultRifle).As<WeaponController>();
  ASSERT_TRUE(rifle);
  WeaponDataObject record;
  record.itemID = std::string(ItemIds::AssaultRifle);
  record.public_range = 21.0f;
  // The record holds its counts as floats, while the template's Ammo is compared as a whole
  // number: 30.0 becomes 30.
  record.private_ammo_count = 30.0f;
  record.private_burst_count = 1.0f;
  record.private_shoot_interval = 0.2f;
  auto catalogue = std::make_shared<MainCatalogue>();
  catalogue->weaponIDs[record.itemID] = record;
  // An id with no weapon template behind it. The notice has to get past it and still apply the
  // rifle's record.
  catalogue->weaponIDs["tarnvale.weapon.no_template"] = record;

  Database::RaiseOnGlobalResultFetched(catalogue, true);
  EXPECT_FLOAT_EQ(rifle->SharedSettings->Range, 21.0f);
  EXPECT_EQ(rifle->SharedSettings->Ammo, 30);

  // A marker that no record contains. If the inventory notice retuned anything the 1 would be
  // overwritten; the catalogue notice after it must bring back 21, even with its flag false.
  rifle->SharedSettings->Range = 1.0f;
  Database::RaiseOnGlobalResultFetched(std::make_shared<InventoryData>(), true);
  EXPECT_FLOAT_EQ(rifle->SharedSettings->Range, 1.0f);
  Database::RaiseOnGlobalResultFetched(catalogue, false);
  EXPECT_FLOAT_EQ(rifle->SharedSettings->Range, 21.0f);
}

}  // namespace
}  // namespace backend_test
