#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

using Names = std::vector<std::string>;

// A load that fails ends its request all the same: the queue goes on to the loads behind it and the loading bar
// completes, and the failing manager keeps what it had.
TEST(StartUpLoads, AFailedLoadStillEndsItsRequestAndTheQueueGoesOn) {
  struct Case {
    const char* operation;
    const char* request;
  };
  for (const Case& c :
       {Case{"GetAccountInfo", "GetAccountInfo"}, Case{"GetCatalogItems", "RefreshCharacterWeaponsCatalog"},
        Case{"GetUserInventory", "RefreshInventory"}, Case{"GetPlayerStatistics", "GetPlayerStatistic"}}) {
    SCOPED_TRACE(c.operation);
    ClientRig rig;
    rig.FailNext(c.operation);
    int empty = 0;
    PlayFabAccountInfoManager::OnDisplayNameEmpty->Subscribe([&] { ++empty; });
    int completions = 0;
    ProgressBarController::OnloadingCompleteAction->Subscribe([&] { ++completions; });
    Names dispatched;
    BackendQueueManager::OnCurruntQueueElement->Subscribe([&](std::string name) { dispatched.push_back(name); });
    rig.SignIn();
    rig.Run(1.0f);  // the bar's own ease-in
    EXPECT_EQ(dispatched, (Names{"Authenticate", "GetTitleData", "GetTitleNews", "GetAccountInfo",
                                 "RefreshCharacterWeaponsCatalog", "RefreshInventory", "GetPlayerStatistic"}));
    EXPECT_EQ(completions, 1);
    const std::string failed = c.operation;
    EXPECT_EQ(empty, failed == "GetAccountInfo" ? 0 : 1) << "a failed read says nothing of the name";
    EXPECT_EQ(rig.catalog->catalogItemList->empty(), failed == "GetCatalogItems");
    EXPECT_EQ(rig.catalog->playerInvintory->empty(), failed == "GetUserInventory");
  }
}

}  // namespace
}  // namespace backend_test
