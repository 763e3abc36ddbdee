/*
 * Tests the DataManager layer, which passes each request to whichever handler its index selects,
 * and the plain data types that travel through it. The first test needs a signed-in rig, since the
 * backend handler makes a real request and maps the answer. The second runs in a bare engine
 * context, where the unimplemented operations fail at once and the logging handler only writes
 * lines. The last needs no engine objects and covers containers and JSON output.
 */
#include "backend/data/DataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/data/PlayfabDataHandlerExample.h"
#include "backend/data/ScriptableDataHandler.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

// The data manager of a scene that lists both handlers and picks one.
engine::Ref<DataManager> MakeDataManager(int index) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("DataManager");
  // The object stays inactive until the handler list and the index are set, so the manager does
  // not start up with either missing.
  go->SetActive(false);
  engine::Ref<DataManager> manager = go->AddComponent<DataManager>();
  // The order gives the index its meaning: 0 is the backend handler, 1 the logging one.
  manager->Controllers = {go->AddComponent<PlayfabDataHandlerExample>(), go->AddComponent<ScriptableDataHandler>()};
  manager->DataHandlerController.index = index;
  go->SetActive(true);
  return manager;
}

TEST(DataClient, TheBackendHandlerMapsTheAccountAnswerAsTheAccountReadDoes) {
  ClientRig rig;
  rig.SignIn();
  engine::Ref<DataManager> data = MakeDataManager(0);
  ASSERT_TRUE(*DataManager::Initialized);
  std::optional<services::backend::GetAccountInfoResult> direct;
  // The same read made directly, as the reference that the mapped result is compared with.
  services::backend::BackendClient::GetAccountInfo(
      {}, [&](const services::backend::GetAccountInfoResult& r) { direct = r; }, nullptr);
  std::optional<GetAccountDataResult> mapped;
  data->GetAccountData(
      {}, [&](const GetAccountDataResult& r) { mapped = r; }, nullptr);
  rig.Run(0.2f);
  ASSERT_TRUE(direct && mapped);
  EXPECT_EQ(mapped->Data.AuthID, direct->AccountInfo.PlayFabId);
  // DisplayName is filled from Username, and an account without one gives an empty string.
  EXPECT_EQ(mapped->Data.DisplayName, direct->AccountInfo.Username.value_or(""));
  EXPECT_EQ(mapped->ToJson(), R"({"Data":{"AuthID":")" + rig.Player() + R"(","DisplayName":""}})");

  engine::testing::LogCapture log;
  rig.FailNext("GetAccountInfo");
  std::optional<std::string> failure;
  // With no success callback given, a failure must still reach the error callback, carrying the
  // full report.
  data->GetAccountData({}, nullptr, [&](const DataError& e) { failure = e.ErrorMessage; });
  rig.Run(0.2f);
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "ServiceUnavailable GetAccountInfo failed on purpose\nReason: injected");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "PlayfabDataHandler - ServiceUnavailable"));
}

TEST(DataClient, TheOtherOperationsFailAsNotImplementedAndTheLoggingHandlerAnswersNothing) {
  engine::Context ctx(RigOptions("linux"));
  engine::Context::Scope scope(ctx);
  engine::testing::LogCapture log;
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    // The flag is static, so it is reset before each manager; otherwise the previous round's value
    // would carry over.
    DataManager::Initialized = false;
    engine::Ref<DataManager> data = MakeDataManager(index);
    std::vector<std::string> failures;
    auto fail = [&](const DataError& e) { failures.push_back(e.ErrorMessage); };
    auto never = [](const auto&) { ADD_FAILURE() << "no success"; };
    data->GetPlayerStatistics({}, never, fail);
    data->GetCatalogueItems({}, never, fail);
    data->ConsumeItem({}, never, fail);
    data->PurchaseItem({}, never, fail);
    // No frame has run since the four calls, so these failures were delivered inside the calls
    // themselves, in call order.
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "GetPlayerStatistics is not implemented", "GetCatalogueItems is not implemented",
                            "ConsumeItem is not implemented", "PurchaseItem is not implemented"}));
    // Removes this round's manager before the next one is made.
    engine::DestroyImmediate(&data->gameObject());
  }
  bool called = false;
  DataManager::Initialized = false;
  engine::Ref<DataManager> scriptable = MakeDataManager(1);
  scriptable->GetAccountData(
      {}, [&](const auto&) { called = true; }, [&](const auto&) { called = true; });
  // A frame passes so that an answer delivered late would be caught as well.
  ctx.Frame(0.05f);
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ScriptableDataHandler - GetAccountData Success"));

  // Logs off: the handlers stay quiet.
  const int lines = static_cast<int>(log.Lines().size());
  DataManager::EnableLogs = false;
  scriptable->GetAccountData({}, nullptr, nullptr);
  EXPECT_EQ(static_cast<int>(log.Lines().size()), lines);
}

TEST(DataClient, AContainerHoldsEachItemOnceAndFindsItById) {
  WeaponsContainerData weapons;
  auto rifle = std::make_shared<WeaponData>();
  rifle->ID = "rifle";
  // Same ID but a different object. The container tells items apart by pointer, so three adds
  // leave two entries.
  auto twin = std::make_shared<WeaponData>(*rifle);
  weapons.AddItem(rifle);
  weapons.AddItem(rifle);
  weapons.AddItem(twin);
  EXPECT_EQ(weapons.List.size(), 2u) << "an equal copy is another item";
  EXPECT_EQ(weapons.FindItemByID("rifle"), rifle);
  EXPECT_EQ(weapons.FindItemByID("cannon"), nullptr);
  weapons.RemoveItem(rifle);
  // Removing the rifle takes out that object only, and the lookup now reaches the twin with the
  // same ID.
  EXPECT_EQ(weapons.FindItemByID("rifle"), twin);
  weapons.RemoveAllItems();
  EXPECT_TRUE(weapons.List.empty());

  PurchaseItemRequest purchase;
  purchase.ItemId = "rifle";
  purchase.Price = 5;
  purchase.CustomTags["from"] = "store";
  const nlohmann::json j = nlohmann::json::parse(purchase.ToJson());
  EXPECT_EQ(j["ItemId"], "rifle");
  EXPECT_EQ(j["Price"], 5);
  EXPECT_EQ(j["CustomTags"]["from"], "store");
  EXPECT_EQ(UpdatePlayerStatisticsResult().ToJson(), "{}");
}

}  // namespace
}  // namespace backend_test
