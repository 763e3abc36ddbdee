/*
 * Checks how item, weapon and loot box records read JSON, write it back and turn their dates into
 * remaining times. FromJson changes only the fields its text names, so several tests reuse one
 * record and watch what stays. Getters such as BulletDirections and GetUnlockTimer then derive
 * their results from those fields. The time tests place dates relative to Now() and compare
 * exactly, which needs the clock to stand still within a test.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/settings/ItemDataBase.h"
#include "app/settings/LootBoxDataObject.h"
#include "app/settings/WeaponDataObject.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/DateTime.h"
#include "engine/math/TimeSpan.h"
#include "tests/support/ContextFixture.h"

namespace catalogitems_test {

using engine::DateTime;
using engine::TimeSpan;

class CatalogItemsTest : public test_support::ContextFixture {
 protected:
  // Server time comes as a file-time count and becomes a UTC date here, so tests can add and
  // subtract spans on the clock the items themselves use.
  static DateTime Now() {
    return DateTime::FromFileTimeUtc(GlobalTimeManager::GetServerTimeWithOffset());
  }
};

TEST_F(CatalogItemsTest, ClassTextGivesTheItemClass) {
  ItemDataBase item;
  // Case does not matter, but a leading space does, and unknown text gives 0. One item is reused,
  // and the map walks in key order, so "common" follows "Rare" and must bring the index from 1
  // back to 0.
  const std::map<std::string, int> cases{{"Rare", 1}, {"LEGENDARY", 2}, {"common", 0}, {"epic", 0}, {"", 0}, {" rare", 0}};
  for (const auto& [text, index] : cases) {
    item.FromJson(R"({"class":")" + text + R"("})");
    EXPECT_EQ(item.itemClass().index, index) << text;
  }
}

TEST_F(CatalogItemsTest, BulletDirectionsSplitAtCommasAndUnreadablePartsAreZero) {
  struct Case {
    const char* text;
    std::vector<float> directions;
  };
  // Brackets are dropped, then each part between commas yields one number. "(5,,)" has three parts
  // and gives 5, 0, 0, and empty text still counts as one part, so such a weapon has one direction
  // and not none. NaN and Infinity become 0 as well, which keeps non-finite angles out.
  const Case cases[] = {
      {"(-15, 0, 15)", {-15.0f, 0.0f, 15.0f}},
      {"", {0.0f}},
      {"(-10,abc, 2.5)", {-10.0f, 0.0f, 2.5f}},
      {"(5,,)", {5.0f, 0.0f, 0.0f}},
      {"((7))", {7.0f}},
      {"NaN, Infinity, 1e3", {0.0f, 0.0f, 1000.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WeaponDataObject weapon;
    weapon.private_bullet_direction = c.text;
    EXPECT_EQ(weapon.BulletDirections(), c.directions);
    EXPECT_EQ(weapon.BulletsPerShotSpread(), static_cast<int>(c.directions.size()));
  }
}

TEST_F(CatalogItemsTest, CustomDataSetsNamedFieldsAndLeavesTheRest) {
  WeaponDataObject weapon;
  weapon.itemID = "tarnvale.weapon.rifle";
  // Numbers are accepted as text too, "oops" comes out as 0, and 1e20 is held at the largest int
  // instead of overflowing. The unknown nested member is skipped, and itemID, which the text does
  // not name, keeps its value.
  weapon.FromJson(R"j({"class":"rare","level":3,"unlock_level":"5","private_ammo_count":"30",
      "private_burst_count":3,"private_bullet_direction":"(-5,5)","combinable":true,
      "public_range":"oops","remainingUses":1e20,"unknown":{"nested":1}})j");
  EXPECT_EQ(weapon.itemID, "tarnvale.weapon.rifle");
  EXPECT_EQ(weapon.class_, "rare");
  EXPECT_EQ(weapon.level, 3);
  EXPECT_EQ(weapon.unlock_level, 5);
  EXPECT_FLOAT_EQ(weapon.private_ammo_count, 30.0f);
  EXPECT_FLOAT_EQ(weapon.private_burst_count, 3.0f);
  EXPECT_FLOAT_EQ(weapon.public_range, 0.0f);
  EXPECT_EQ(weapon.remainingUses, INT32_MAX);
  EXPECT_TRUE(weapon.combinable);
  EXPECT_EQ(weapon.BulletsPerShotSpread(), 2);

  // Broken text and a top level that is not an object both throw; this is stricter than the
  // treatment of a single bad field.
  EXPECT_THROW(weapon.FromJson("{\"class\":"), std::invalid_argument);
  EXPECT_THROW(weapon.FromJson("[]"), std::invalid_argument);
}

TEST_F(CatalogItemsTest, TheJsonFormHoldsTheFormFieldsInOrderAndCopiesThroughIt) {
  LootBoxDataObject box;
  box.itemID = "tarnvale.container.box";
  box.class_ = "legendary";
  box.unlock_level = 2;
  box.consumableData.UsagePeriod = 3600;
  box.containerContents = {"a", "b"};
  box.itemInstanceID = "instance";
  // Prices, custom data and purchase date are filled in to show that they stay out of the JSON
  // form; the copy below has them empty.
  box.virtualCurrencyPrices["GM"] = 40;
  box.CustomData["wait_time"] = "60";
  box.purchaseDate = DateTime(2020, 1, 1, engine::DateTimeKind::Utc);
  box.wait_time = 0.1f;
  // An unset UsageCount is written as null, the member class_ goes under "class", and 0.1f appears
  // as 0.1 without the digits a widening to double would add.
  EXPECT_EQ(box.ToJson(),
            R"({"itemID":"tarnvale.container.box","class":"legendary","unlock_level":2,)"
            R"("consumableData":{"UsageCount":null,"UsagePeriod":3600,"UsagePeriodGroup":""},)"
            R"("containerContents":["a","b"],"itemInstanceID":"instance","remainingUses":0,)"
            R"("exp":0,"wait_time":0.1,"hide_ui":0})");
  EXPECT_EQ(box.Serialize(), box.ToJson());

  LootBoxDataObject copy;
  copy.FromJson(box.ToJson());
  EXPECT_EQ(copy.ToJson(), box.ToJson());
  // The usage period is in seconds: 3600 gives one hour.
  EXPECT_EQ(copy.GetConsumeTime(), TimeSpan::FromHours(1));
  EXPECT_TRUE(copy.virtualCurrencyPrices.empty());
  EXPECT_TRUE(copy.CustomData.empty());
  EXPECT_EQ(copy.purchaseDate, DateTime());

  WeaponDataObject weapon;
  weapon.level = 4;
  const std::string json = weapon.ToJson();
  // Joined fragments are searched so that the order of neighbouring fields is checked along with
  // their values; zero floats keep their ".0".
  EXPECT_NE(json.find(R"("remainingUses":0,"level":4,"private_aim_lock_speed":0.0,)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("public_spread":0.0,"private_bullet_direction":"",)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("private_bullet_type":"","combinable":false})"), std::string::npos) << json;
}

TEST_F(CatalogItemsTest, CustomDataMapTakesPlainValuesAsTextAndRefusesNestedOnes) {
  // Values become their JSON text, except that null turns into an empty string. An object or array
  // has no plain text form and makes the whole call throw.
  const auto map = ItemDataBase::ParseCustomData(R"({"a":"text","b":12,"c":1.5,"d":true,"e":null})");
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"a", "text"}, {"b", "12"}, {"c", "1.5"}, {"d", "true"}, {"e", ""}}));
  EXPECT_THROW(ItemDataBase::ParseCustomData(R"({"a":{"b":1}})"), std::invalid_argument);
  EXPECT_THROW(ItemDataBase::ParseCustomData(R"({"a":[1]})"), std::invalid_argument);
  EXPECT_THROW(ItemDataBase::ParseCustomData("nope"), std::invalid_argument);
}

TEST_F(CatalogItemsTest, LootBoxUnlockTimersCountFromTheirStart) {
  LootBoxDataObject box;
  box.itemID = "tarnvale.container.box";
  box.wait_time = 3600.0f;
  // Not started: the whole wait, whatever the clock says.
  EXPECT_EQ(box.GetUnlockTimer(false), TimeSpan::FromHours(1));
  EXPECT_EQ(box.GetUnlockDate(false), Now() + TimeSpan::FromHours(1));

  engine::testing::LogCapture log;
  // A wait of one hour begun two hours ago gives 1 - 2 = -1 hour. The timer is not held at zero,
  // so a negative value tells how long ago the box became ready.
  box.UnlockProcessStartTime(Now() - TimeSpan::FromHours(2));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Set loot box tarnvale.container.box open start time to "));
  EXPECT_EQ(box.GetUnlockTimer(false), TimeSpan::FromHours(-1));
  EXPECT_EQ(box.GetUnlockDate(false), Now() - TimeSpan::FromHours(1));

  box.purchaseDate = Now() - TimeSpan::FromMinutes(30);
  // With true the wait counts from the purchase and the start time set above plays no part: 60 -
  // 30 leaves 30 minutes.
  EXPECT_EQ(box.GetUnlockTimer(true), TimeSpan::FromMinutes(30));
  EXPECT_EQ(box.GetUnlockDate(true), Now() + TimeSpan::FromMinutes(30));

  // An empty start time puts the box back to not started, and the whole wait is due again.
  box.UnlockProcessStartTime(std::nullopt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "open start time to "));
  EXPECT_EQ(box.GetUnlockTimer(false), TimeSpan::FromHours(1));

  // A wait from outside that is no number is no wait.
  box.FromJson(R"({"wait_time":"NaN"})");
  EXPECT_EQ(box.GetUnlockTimer(false), TimeSpan::Zero());
}

TEST_F(CatalogItemsTest, ClaimScreenShowsUnlessHidden) {
  LootBoxDataObject box;
  EXPECT_TRUE(box.CanShowClaimUI());
  box.FromJson(R"({"hide_ui":1})");
  EXPECT_FALSE(box.CanShowClaimUI());
  // The same box is read again, so a written 0 has to undo the earlier 1.
  box.FromJson(R"({"hide_ui":0})");
  EXPECT_TRUE(box.CanShowClaimUI());
}

TEST_F(CatalogItemsTest, ExpiryTimeLeftMeasuresFromThePurchase) {
  ItemDataBase item;
  item.itemID = "tarnvale.utility.grenade";
  item.purchaseDate = Now() - TimeSpan::FromHours(1);
  engine::testing::LogCapture log;
  item.ExpiryDate(Now() + TimeSpan::FromHours(2));
  // The logged number is purchase minus expiry in seconds: one hour back and two ahead make 3
  // hours, hence -10800.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "tarnvale.utility.grenade -10800"));
  // Lifetime from the purchase less the time since it: 3 - 1 = 2 hours.
  EXPECT_EQ(item.GetTimeLeftUntilExpired(), TimeSpan::FromHours(2));

  // An expiry not later than the purchase adds nothing.
  item.ExpiryDate(item.purchaseDate - TimeSpan::FromHours(5));
  // The lifetime counts as zero, and the hour since the purchase leaves -1.
  EXPECT_EQ(item.GetTimeLeftUntilExpired(), TimeSpan::FromHours(-1));

  // A catalog record has no purchase date: it counts from the file-time epoch instead of failing.
  ItemDataBase catalog;
  // The clock reading is itself the tick count since that epoch, so the result is the same number
  // negated.
  EXPECT_EQ(catalog.GetTimeLeftUntilExpired(), TimeSpan(-GlobalTimeManager::GetServerTimeWithOffset()));
  EXPECT_EQ(catalog.GetConsumeTime(), TimeSpan::Zero());
}

}  // namespace catalogitems_test
