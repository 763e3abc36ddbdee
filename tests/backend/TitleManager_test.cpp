/*
 * Checks how title data and news reach the title manager after a sign-in, and how the running
 * build's entry is picked from the version data. Seed edits, forced failures and subscriptions
 * come before SignIn, because signing in sets off the loads. The tests then look at what was
 * announced, kept and logged, and take a filled inventory as the sign that the queue went on.
 */
#include "backend/PlayFabTitleManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/testing/LogCapture.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

using services::backend::Json;

TEST(GameVersionData, EachEntryIsReadByFieldAndBadTextNeverThrows) {
  const auto valid = GameVirsionData::Parse(
      R"({"1.0.0":{"balance_version":"b","cloudscript_version":"3","photon_version":"p"},
          "2.0":{"cloudscript_version":4}, "3.0":"not an entry","4.0":{"photon_version":true}})");
  ASSERT_TRUE(valid);
  // Four entries go in and three come out: "3.0" holds a string instead of an object and is
  // dropped, while "4.0" stays with an empty photon_version, since a boolean isn't read as text.
  ASSERT_EQ(valid->size(), 3u);
  EXPECT_EQ(valid->at("1.0.0").balance_version, "b");
  EXPECT_EQ(valid->at("1.0.0").cloudscript_version, "3");
  EXPECT_EQ(valid->at("1.0.0").photon_version, "p");
  EXPECT_EQ(valid->at("2.0").cloudscript_version, "4") << "a number reads as its digits";
  EXPECT_EQ(valid->at("4.0").photon_version, "");

  // Some of these are valid JSON, but an array, a string or null holds no entries by version, so
  // Parse gives the same empty result as for broken text.
  for (const char* bad : {"", "{not json", "[1,2]", "\"text\"", "{\"1.0.0\":", "null"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(GameVirsionData::Parse(bad));
  }
}

// Title data with "GameVersionData" as given (absent when null).
void WithVersionData(ClientRig& rig, const std::optional<Json>& value) {
  // Has to run before SignIn, which loads the title data. The unreadable case passes its broken
  // text as a JSON string, so the seed around it stays valid.
  rig.EditSeed([&](Json& seed) {
    if (value) {
      seed["TitleData"]["GameVersionData"] = *value;
    } else {
      seed["TitleData"].erase("GameVersionData");
    }
  });
}

TEST(TitleManager, AfterSignInTheTitleDataNewsAndTheRunningBuildsVersionEntryAreKept) {
  ClientRig rig;
  std::vector<std::string> news;
  PlayFabTitleManager::OnTitleNewsHere->Subscribe([&](const PlayFabTitleManager::TitleNews& items) {
    for (const auto& item : items) news.push_back(item.NewsId);
  });
  int announced = 0;
  PlayFabTitleManager::OnTitleDataDownloaded->Subscribe([&](const PlayFabTitleManager::TitleData&) { ++announced; });
  engine::testing::LogCapture log;
  rig.SignIn();

  ASSERT_TRUE(*rig.title->primaryTitleData);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(rig.title->primaryTitleData->value().count("exp_level_base"), 1u);
  // Null means that no entry matches the running version, hence the ASSERT before the fields are
  // read.
  const GameVirsionData* entry = rig.title->RunningVersionData();
  ASSERT_NE(entry, nullptr) << "the seed has an entry for " << PlayFabTitleManager::RunningApplicationVersion();
  EXPECT_EQ(entry->balance_version, "main_balance_v1.0");
  EXPECT_EQ(entry->photon_version, "1.0");
  EXPECT_EQ(news, (std::vector<std::string>{"boxes", "welcome"})) << "newest first";
  EXPECT_EQ(rig.title->titleNews->size(), 2u);
  // Both answers are logged whole; the title data carries nothing secret.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "\"exp_level_base\":\"100\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "\"NewsId\":\"welcome\""));
  // at(0) throws if no such request was sent, so the next line has an element to look at.
  EXPECT_TRUE(rig.connection->Sent("GetTitleData").at(0).is_object());
  EXPECT_FALSE(rig.connection->Sent("GetTitleData")[0].contains("Keys")) << "every key";
}

TEST(TitleManager, VersionDataThatIsMissingUnreadableOrForAnotherBuildGivesNoEntryAndStillEnds) {
  struct Case {
    const char* name;
    std::optional<Json> value;
  };
  // The three values go wrong in different ways with one outcome: the title data is still
  // announced once and kept, and just the version entry is null.
  for (const Case& c : {Case{"absent", std::nullopt}, Case{"not JSON", Json("{\"1.0.0\": {")},
                        Case{"another build", Json::parse(R"({"9.9.9":{"balance_version":"other"}})")}}) {
    SCOPED_TRACE(c.name);
    ClientRig rig;
    WithVersionData(rig, c.value);
    int announced = 0;
    PlayFabTitleManager::OnTitleDataDownloaded->Subscribe([&](const PlayFabTitleManager::TitleData&) { ++announced; });
    rig.SignIn();
    EXPECT_EQ(announced, 1);
    ASSERT_TRUE(*rig.title->primaryTitleData);
    EXPECT_EQ(rig.title->RunningVersionData(), nullptr);
    // The loads behind it ran: the title request ended.
    EXPECT_FALSE(rig.catalog->playerInvintory->empty());
  }
}

TEST(TitleManager, AFailedCallEndsItsRequestWithoutALogLineAndKeepsWhatWasThere) {
  ClientRig rig;
  rig.FailNext("GetTitleData");
  rig.FailNext("GetTitleNews");
  // One counter serves both events, so 0 says that neither the title data nor the news was
  // announced.
  int announced = 0;
  PlayFabTitleManager::OnTitleDataDownloaded->Subscribe([&](const PlayFabTitleManager::TitleData&) { ++announced; });
  PlayFabTitleManager::OnTitleNewsHere->Subscribe([&](const PlayFabTitleManager::TitleNews&) { ++announced; });
  engine::testing::LogCapture log;
  rig.SignIn();
  EXPECT_EQ(announced, 0);
  EXPECT_FALSE(*rig.title->primaryTitleData);
  EXPECT_TRUE(rig.title->titleNews->empty());
  // The catalog and cloud script versions are still at their starting values, as no title data
  // came to change them.
  EXPECT_EQ(*rig.catalog->CatalogVersion, PlayFabCatalogAndInventoryManager::kDefaultCatalogVersion);
  EXPECT_EQ(*rig.cloud->cloudScriptsVersion, 0);
  EXPECT_FALSE(rig.catalog->playerInvintory->empty()) << "the queue went on";
  // The capture was opened before SignIn, so the lines searched include those written during the
  // failed loads.
  for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find("on purpose"), std::string::npos);
}

}  // namespace
}  // namespace backend_test
