/*
 * Checks how cloud function calls leave the client and how their answers come back, using a
 * ClientRig whose connection records what was sent. Where a revision matters, a test edits the
 * seed before SignIn, since the title data is read while signing in. Calls are then queued, and
 * Run advances time until the answers arrive. Assertions compare both ends: the Answer handed to
 * each callback and the recorded request bodies.
 */
#include "backend/CloudFunctionsManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/testing/LogCapture.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

using services::backend::Json;
using Answer = CloudFunctionsManager::Answer;

// The running build's entry with `revision`, with the production key or without it.
void WithRevision(ClientRig& rig, const std::string& revision, bool productionKey) {
  rig.EditSeed([&](Json& seed) {
    Json& data = seed["TitleData"];
    data["GameVersionData"][PlayFabTitleManager::RunningApplicationVersion()]["cloudscript_version"] = revision;
    // The key is only ever removed here, so the cases with it rely on the rig's seed already
    // holding one.
    if (!productionKey) data.erase("production_cloudscript_version");
  });
}

TEST(CloudFunctions, TheRevisionIsTheRunningBuildsEntryOnlyWithTheProductionKey) {
  struct Case {
    const char* revision;
    bool productionKey;
    int expected;
  };
  // Only a whole number that fits an int counts. "seven" and the empty string are no numbers,
  // 99999999999 is above 2147483647, and all of them end as 0, the same value as a missing key.
  for (const Case& c : {Case{"7", true, 7}, Case{"7", false, 0}, Case{"seven", true, 0}, Case{"", true, 0},
                        Case{"99999999999", true, 0}}) {
    SCOPED_TRACE(std::string(c.revision) + (c.productionKey ? " with the key" : " without the key"));
    ClientRig rig;
    WithRevision(rig, c.revision, c.productionKey);
    rig.SignIn();
    EXPECT_EQ(*rig.cloud->cloudScriptsVersion, c.expected);
    EXPECT_TRUE(*rig.title->primaryTitleData) << "the other listeners still have it";
  }
}

TEST(CloudFunctions, ACallGoesThroughTheQueueWithTheCatalogVersionAndTheRevisionOfItsMoment) {
  for (const bool development : {false, true}) {
    SCOPED_TRACE(development ? "development" : "published");
    ClientRig rig;
    WithRevision(rig, "3", true);
    // Only the third flag varies, and it alone decides between "latest" and "specific" below.
    ClientRig::Development(false, false, development);
    rig.SignIn();
    std::vector<std::string> dispatched;
    BackendQueueManager::OnCurruntQueueElement->Subscribe([&](std::string name) { dispatched.push_back(name); });
    engine::testing::LogCapture log;
    std::vector<Answer> heard;
    rig.cloud->ExecureCLoudScript("GrantFreeLootBox", std::nullopt, [&](const Answer& a) { heard.push_back(a); });
    rig.Run(0.2f);
    EXPECT_EQ(dispatched, std::vector<std::string>{"ExecureCLoudScript GrantFreeLootBox"});
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_TRUE(heard[0]);
    EXPECT_FALSE(heard[0]->Error);
    EXPECT_EQ(heard[0]->FunctionResult->at("granted"), true);
    const auto sent = rig.connection->Sent("ExecuteEntityCloudScript");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["FunctionParameter"], Json::parse(R"({"catalogVersion":"main_balance_v1.0"})"));
    EXPECT_EQ(sent[0]["GeneratePlayStreamEvent"], true);
    EXPECT_EQ(sent[0]["RevisionSelection"], development ? "latest" : "specific");
    // The revision number is sent in both modes, even when "latest" is selected.
    EXPECT_EQ(sent[0]["SpecificRevision"], 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GrantFreeLootBox"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "\"granted\":true"));
  }
}

// Calls made back to back are each sent as they are queued and answer their own callbacks: a function's own failure
// as an answer with its error, a failed call as none, with the whole error in the log.
TEST(CloudFunctions, EachCallAnswersItsOwnCallbackOnce) {
  ClientRig rig;
  rig.SignIn();
  int ends = 0;
  rig.cloud->requesEnd().Subscribe([&](engine::Ref<engine::Object>, EventArgs) { ++ends; });
  engine::testing::LogCapture log;
  std::vector<std::string> heard;
  // The returned callback runs later, inside Run, so it copies the label but refers to the shared
  // list, which must outlive that Run.
  auto note = [&](std::string who) {
    return [&heard, who](const Answer& a) {
      heard.push_back(who + (!a ? " none" : a->Error ? " " + a->Error->Error : " ok"));
    };
  };
  Json match = Json::object();
  match["wonGame"] = true;
  match["kills"] = 2;
  // The caller's own catalogVersion loses: the sent body below carries main_balance_v1.0 instead.
  match["catalogVersion"] = "replaced";
  rig.cloud->ExecureCLoudScript("ProcessMatchResults", match, note("match"));
  rig.cloud->ExecureCLoudScript("GrantItemsToUser", Json::object({{"grantedItemId", "tarnvale.weapon.shotgun"}}),
                                note("grant"));
  // Armed after two calls yet meant for the third. This works because those two requests have
  // already gone out when the failure is set.
  rig.FailNext("ExecuteEntityCloudScript");
  rig.cloud->ExecureCLoudScript("PlayerWonTheGame", Json::array(), note("won"));
  rig.Run(0.3f);
  EXPECT_EQ(heard, (std::vector<std::string>{"match ok", "grant NoFinishedProcess", "won none"}));
  // The failed call also raises its end of request, so three calls give three ends.
  EXPECT_EQ(ends, 3);
  const auto sent = rig.connection->Sent("ExecuteEntityCloudScript");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["FunctionParameter"]["catalogVersion"], "main_balance_v1.0");
  EXPECT_EQ(sent[2]["FunctionParameter"], Json::parse(R"({"catalogVersion":"main_balance_v1.0"})"))
      << "a map that is not an object is replaced";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "ServiceUnavailable ExecuteEntityCloudScript failed on purpose\nReason: injected"));
}

}  // namespace
}  // namespace backend_test
