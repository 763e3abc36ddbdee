/*
 * Feeds title data through the download event and checks what becomes of the bot profiles in the
 * shared asset. A readable list replaces the old one whole, an unreadable one leaves it and logs
 * an error, and data without the key changes nothing.
 */
#include "modes/AIProfilesDataHandler.h"

#include <gtest/gtest.h>

#include "backend/PlayFabTitleManager.h"
#include "modes/bots/AIProfile.h"
#include "tests/support/ContextFixture.h"

namespace modes_test {
namespace {

class AIProfilesDataHandlerTest : public test_support::GameContentFixture {
 protected:
  // Called for its effect alone: the tests never speak to the handler directly, only through the
  // event it answers.
  AIProfilesDataHandlerTest() { AIProfilesDataHandler::Instance(); }
  static void Download(const PlayFabTitleManager::TitleData& data) {
    PlayFabTitleManager::OnTitleDataDownloaded->Invoke(data);
  }
  static AIProfilesContainer& Profiles() { return AIProfileDefaultScriptable::Instance()->ProfilesContainer; }
};

TEST_F(AIProfilesDataHandlerTest, TitleDataReplacesTheProfilesWholeAndAnUnreadableListKeepsThem) {
  Download({{"ai_profiles", R"({"Profiles":[{"weapon1_ID":"a","aim_accuracy":10},{"weapon1_ID":"b"},
                                            {"weapon1_ID":"c","strategy_type":1}]})"}});
  ASSERT_EQ(Profiles().Profiles.size(), 3u);
  EXPECT_EQ(Profiles().Profiles[0].weapon1_ID, "a");
  EXPECT_FLOAT_EQ(Profiles().Profiles[0].aim_accuracy, 10.0f);
  EXPECT_EQ(Profiles().Profiles[2].strategy_type, AIStrategyType::Support);

  for (const char* bad : {"{broken", "[]", R"({"Profiles":3})"}) {
    SCOPED_TRACE(bad);
    // Counted anew for each text, so each bad list must log exactly one error of its own.
    const int errors = logs.Count(engine::LogLevel::Error);
    Download({{"ai_profiles", bad}});
    EXPECT_EQ(Profiles().Profiles.size(), 3u);
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), errors + 1);
  }
  // Other title data without the profiles key must leave the three profiles from the first
  // download in place.
  Download({{"timer_round", "90"}});
  EXPECT_EQ(Profiles().Profiles.size(), 3u);
}

}  // namespace
}  // namespace modes_test
