// The heat map's counting rule and its development reads, on a grid and a database of the test's own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/cloud/FirebaseDatabaseController.h"
#include "backend/cloud/FirebaseManager.h"
#include "backend/cloud/HeatMapGrid.h"
#include "backend/cloud/HeatMapGridController.h"
#include "backend/cloud/HeatMapManager.h"
#include "engine/core/GameObject.h"
#include "services/cloud/CloudApp.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfigService.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/support/ContextFixture.h"

namespace backend_test {
namespace {

using nlohmann::json;
using Counts = std::map<int, int>;

// Runs the real manager and controller against an in-process database that the test can also read
// directly. Tests raise cell entries through the static trigger event, step so that requests
// complete, then compare the manager's local counts with what the database holds.
class HeatMapCounts : public test_support::ContextFixture {
 protected:
  HeatMapCounts() {
    // The connection is installed before the components that use it are created. The steps at the
    // end let the cloud check finish, so the controller has its database reference when a test
    // starts.
    services::cloud::CloudApp::Install(std::make_shared<services::cloud::InProcessCloudConnection>(
        std::make_shared<services::cloud::RemoteConfigService>(), database, "title"));
    *HeatMapManager::ChosenMap = [this] { return map; };
    // ChosenMap returns this same container on every call, so a test can change or clear the map
    // later by editing mapID.
    map->mapID = "m1";
    engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    controller = engine::GameObject::Create("FirebaseDatabaseController")->AddComponent<FirebaseDatabaseController>();
    manager = engine::GameObject::Create("HeatMapManager")->AddComponent<HeatMapManager>();
    Step(2);
  }

  // A grid of cells 0..count-1, enabled once listed.
  void AddGrid(int count) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Grid");
    // Kept inactive while cells are added, so that the controller is enabled with a full list.
    // Enabled earlier, it would register a grid without these cells.
    go->SetActive(false);
    engine::Ref<HeatMapGridController> grid = go->AddComponent<HeatMapGridController>();
    for (int id = 0; id < count; ++id) {
      engine::Ref<HeatMapGrid> cell = go->AddComponent<HeatMapGrid>();
      cell->SetHeatMapId(id);
      grid->listOfGridCell.push_back(engine::Ref<HeatMapGridBase>(cell));
    }
    go->SetActive(true);
  }

  // Runs one read and tells three outcomes apart: the counts on success, none when the callback
  // reports failure, and {-1, -1} when the callback never ran. No test stores a cell -1, so that
  // last value cannot be mistaken for data.
  std::optional<Counts> Read(const std::function<void(FirebaseDatabaseController::HeatMapCallback)>& read) {
    std::optional<Counts> got;
    bool called = false;
    read([&](const std::optional<Counts>& c) {
      called = true;
      got = c;
    });
    // The answer is delivered during a step, not inside the read call, so the flag may only be
    // checked after it.
    Step();
    if (!called) return Counts{{-1, -1}};
    return got;
  }

  // Shared with the installed connection, so what the components write can be read here without
  // going through them.
  std::shared_ptr<services::cloud::RealtimeDatabaseService> database =
      std::make_shared<services::cloud::RealtimeDatabaseService>();
  engine::Ref<MapDataContainer> map = ctx.Keep(std::make_unique<MapDataContainer>());
  engine::Ref<FirebaseDatabaseController> controller;
  engine::Ref<HeatMapManager> manager;
};

TEST_F(HeatMapCounts, EachEntryOfAListedCellCountsOnceHereAndInTheDatabase) {
  ASSERT_TRUE(controller->HasReference()) << "the database is there once the cloud check announced it";
  HeatMapGridBase::OnTriggerEnterEvent->Invoke(1);
  Step();
  EXPECT_TRUE(database->Read("HeatMapData").is_null()) << "no grid registered: nothing is counted or sent";

  AddGrid(3);
  EXPECT_EQ(*manager->HeatMapData, (Counts{{0, 0}, {1, 0}, {2, 0}}));
  // Three entries to a listed cell and one to cell 7, which lies outside the grid's 0 to 2. With
  // no team joined, the local count rises to 3 while the database stays empty.
  for (int i = 0; i < 3; ++i) HeatMapGridBase::OnTriggerEnterEvent->Invoke(2);
  HeatMapGridBase::OnTriggerEnterEvent->Invoke(7);
  Step();
  EXPECT_EQ((*manager->HeatMapData)[2], 3);
  EXPECT_EQ(manager->HeatMapData->count(7), 0u) << "a cell the grid does not list is not counted";
  EXPECT_TRUE(database->Read("HeatMapData").is_null()) << "in no team there is no place to count in";

  // Outside a room the local player keeps its team for the next room.
  ASSERT_TRUE(services::realtime::RealtimeClient::LocalPlayer()->JoinTeam(2));
  // The same three entries again, now in a team. The local count goes from 3 to 6, but the
  // database shows 3: the entries made without a team are not sent later.
  for (int i = 0; i < 3; ++i) HeatMapGridBase::OnTriggerEnterEvent->Invoke(2);
  Step();
  EXPECT_EQ((*manager->HeatMapData)[2], 6);
  EXPECT_EQ(database->Read("HeatMapData"), json::parse(R"({"m1":{"Red":{"2":3}}})"));

  // With an empty map id there is no path to write to, so cell 0 is counted locally and a warning
  // is logged.
  map->mapID.clear();
  HeatMapGridBase::OnTriggerEnterEvent->Invoke(0);
  Step();
  EXPECT_EQ((*manager->HeatMapData)[0], 1);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "counted here only")) << "no map chosen: nothing is sent";
}

TEST_F(HeatMapCounts, TheDevelopmentReadsAnswerOnTheMainThreadAndIgnoreWhatTheyCannotShow) {
  // The teams overlap only in cell 0. Reading one team returns its own counts, while reading the
  // whole map adds them: cell 0 gives 4 + 2 = 6, and cells 1 and 2 keep 1 and 9.
  controller->IntiHeatMapData("m1", "Blue", {{0, 4}, {1, 1}});
  controller->IntiHeatMapData("m1", "Red", {{0, 2}, {2, 9}});
  Step();
  EXPECT_EQ(Read([&](auto cb) { controller->GetMapHeatData("m1", "Red", cb); }), (Counts{{0, 2}, {2, 9}}));
  EXPECT_EQ(Read([&](auto cb) { controller->GetMapHeatData("m1", cb); }), (Counts{{0, 6}, {1, 1}, {2, 9}}));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "2 9"));

  // One good count sits beside a nested object. The good one must not be delivered alone, so the
  // callback is not called at all and Read returns its {-1, -1}.
  database->Handle(services::cloud::CloudSurface::Client, "Set",
                   R"({"path":"HeatMapData/m2/Blue","value":{"0":1,"x":{"deep":1}}})");
  EXPECT_EQ(Read([&](auto cb) { controller->GetMapHeatData("m2", "Blue", cb); }), (Counts{{-1, -1}}))
      << "a count that is not an integer ends the read without a call";
  // Unlike the malformed data above, a failed request does call back, with none.
  database->FailNext("Get", 1, "offline");
  EXPECT_EQ(Read([&](auto cb) { controller->GetMapHeatData("m1", cb); }), std::nullopt) << "a failed read: none";

  // The manager asks for the chosen map, m1, and gets both teams summed. The display limits come
  // from those sums: 9 is the largest and 1 the smallest.
  manager->GetMapData();
  Step();
  EXPECT_EQ(*manager->ShowHeatMapData, (Counts{{0, 6}, {1, 1}, {2, 9}}));
  EXPECT_EQ(*manager->m_MaxValue, 9);
  EXPECT_EQ(*manager->m_MinValue, 1);
  manager->OnHeatMapData(std::nullopt);
  manager->OnHeatMapData(Counts{});
  EXPECT_EQ(*manager->m_MaxValue, 9) << "none or nothing leaves the display as it was";
}

}  // namespace
}  // namespace backend_test
