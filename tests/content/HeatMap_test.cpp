// The arena's heat map online: the local player's character walked through the cells on one client is counted in
// the realtime database under the chosen map and its team, entry by entry; its copy on the other client, and a
// bot, count nothing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/analytics/AnalyticsManager.h"
#include "backend/cloud/FirebaseDatabaseController.h"
#include "backend/cloud/FirebaseManager.h"
#include "backend/cloud/HeatMapGridController.h"
#include "backend/cloud/HeatMapManager.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaParts.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "services/analytics/AnalyticsService.h"
#include "services/cloud/CloudApp.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfigService.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/RealtimeLockstep.h"

namespace content_test {
namespace {

using engine::Vector3;
using nlohmann::json;
using services::realtime::RealtimeClient;

// The arena's cells are 7 m squares, four a row; row 1 runs along z = -3.5.
constexpr float kRowOneZ = -3.5f;
// Small against the 7 m cells and the capsule's half metre, so a walk cannot jump across a cell
// between two ticks.
constexpr float kStep = 0.1f;

// Two clients run in lockstep, each in its own context with its own managers and arena, while both
// cloud connections wrap the one `database`. A count sent by either client therefore shows up in
// the same tree, which is how the tests can tell that only the owner wrote.
class ArenaHeatMap : public ::testing::Test {
 protected:
  template<class F>
  decltype(auto) In(int id, F&& f) {
    return rig.In(id, std::forward<F>(f));
  }

  // Brings the clients up one after the other. Within each, the network settings and the cloud app
  // come first, then the managers, then the arena, and only then the connection, so the grid finds
  // its heat map manager already there when it wakes.
  void SetUp() override {
    for (int id = 0; id < 2; ++id) {
      rig.AddClient({0.05, 0, true});
      In(id, [&, id] {
        UseOfflineNetwork();
        // A new remote config for each client, but the same database object for both.
        services::cloud::CloudApp::Install(std::make_shared<services::cloud::InProcessCloudConnection>(
            std::make_shared<services::cloud::RemoteConfigService>(), database, "title"));
        // The core scene's managers, then the map, whose grid registers with the heat map as it wakes.
        engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
        engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
        engine::GameObject::Create("FirebaseDatabaseController")->AddComponent<FirebaseDatabaseController>();
        engine::GameObject::Create("HeatMapManager")->AddComponent<HeatMapManager>();
        content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
        RealtimeClient::SetNickName("player" + std::to_string(id));
        services::realtime::AuthenticationValues auth;
        auth.AddAuthParameter("username", "user" + std::to_string(id));
        auth.AddAuthParameter("token", "token" + std::to_string(id));
        RealtimeClient::SetAuth(auth);
        services::realtime::RealtimeSettings s;
        s.AppVersion = "1.0";
        ASSERT_TRUE(RealtimeClient::Connect(s));
      });
      // Connecting and joining finish over later ticks, so each request is followed by a wait for
      // its result: the room is asked for only when the client is ready, the team only once it is
      // in the room.
      ASSERT_TRUE(rig.RunUntil([&] { return In(id, [] { return RealtimeClient::IsReady(); }); }));
      In(id, [] { ASSERT_TRUE(RealtimeClient::JoinOrCreateRoom("arena")); });
      ASSERT_TRUE(rig.RunUntil([&] { return In(id, [] { return RealtimeClient::InRoom(); }); }));
      // Client 0 joins team 1 and client 1 team 2, which the tests read back as "Blue" and "Red".
      In(id, [id] { ASSERT_TRUE(RealtimeClient::LocalPlayer()->JoinTeam(static_cast<std::uint8_t>(id + 1))); });
    }
    rig.Run(0.5);
  }

  // Moves the character by `kStep` a tick along row 1 to `x`.
  void WalkTo(engine::Ref<PlayerController> player, float x) {
    // Each pass moves at most one step and then ticks the whole rig, so triggers and the remote
    // copy keep up with the walk. The last move is the exact remainder: with 0.04 m left it moves
    // 0.04 and not 0.1, so the character lands on `x` and does not swing around it. Arrival is
    // noticed one pass after that move, which gives one more tick at the target.
    for (;;) {
      const bool arrived = In(0, [&] {
        const Vector3 at = player->transform().position();
        const float dx = x - at.x;
        if (std::abs(dx) < 1e-3f) return true;
        const float move = std::abs(dx) < kStep ? dx : (dx > 0 ? kStep : -kStep);
        player->Motor->SetPositionAndRotation(Vector3(at.x + move, 0.0f, kRowOneZ), engine::Quaternion::identity());
        return false;
      });
      rig.Tick();
      if (arrived) break;
    }
  }

  // The lambda returns by value, so the caller gets a snapshot of the counts and not a view into
  // the manager's map.
  std::map<int, int> LocalCounts(int id) {
    return In(id, [] { return *HeatMapManager::Instance()->HeatMapData; });
  }
  // Keeps the events in the order they were sent, so a test can compare the sequence of entries
  // and not just their totals.
  std::vector<std::string> HeatMapEvents(int id) {
    return In(id, [] {
      std::vector<std::string> out;
      for (const auto& e : services::analytics::AnalyticsService::Events()) {
        const std::string name = e["id"].get<std::string>();
        // `rfind` with position 0 can match only at the start, which makes this a prefix test.
        if (name.rfind("HeatMap:", 0) == 0) out.push_back(name);
      }
      return out;
    });
  }

  std::shared_ptr<services::cloud::RealtimeDatabaseService> database =
      std::make_shared<services::cloud::RealtimeDatabaseService>();
  test_support::RealtimeLockstep rig;
};

TEST_F(ArenaHeatMap, TheLocalCharactersEntriesAreCountedPerCellUnderTheMapAndItsTeamAndNowhereElse) {
  // Four columns by four rows give 16 keys before anyone has moved, so later checks must tell a
  // zero count from a missing cell.
  ASSERT_EQ(In(0, [] { return HeatMapManager::Instance()->HeatMapData->size(); }),
            static_cast<std::size_t>(content::arena::kHeatMapColumns * content::arena::kHeatMapColumns))
      << "the grid registered with a zero for each cell";
  // The team names end up in the database path and in the event names, so they are pinned down
  // before the walk.
  ASSERT_EQ(In(0, [] { return HeatMapGridBase::LocalTeamName(); }), "Blue");
  ASSERT_EQ(In(1, [] { return HeatMapGridBase::LocalTeamName(); }), "Red");

  // Client 0 instantiates the character and so owns it; it starts inside cell 4, the first of row
  // 1. A view ID of 0 stands for a failed spawn.
  const int viewId = In(0, [] {
    engine::Ref<engine::GameObject> go = RealtimeClient::Instantiate(
        std::string(CharacterTemplates::NetworkPlayer), Vector3(-12.0f, 0.0f, kRowOneZ), engine::Quaternion::identity());
    return go ? go->GetComponent<services::realtime::NetworkView>()->ViewID() : 0;
  });
  ASSERT_NE(viewId, 0);
  // The copy reaches client 1 through the network, so the walk waits until it exists there.
  ASSERT_TRUE(rig.RunUntil([&] { return In(1, [&] { return static_cast<bool>(RealtimeClient::GetView(viewId)); }); }));
  const engine::Ref<PlayerController> player =
      In(0, [&] { return RealtimeClient::GetView(viewId)->GetComponent<PlayerController>(); });

  // East along row 1 from its first cell to its last, then back into the second: the capsule (0.5 m round)
  // enters a cell when it comes within half a metre of it and leaves it only once clear.
  WalkTo(player, 12.0f);
  // At x = -5 the capsule reaches to -5.5, still clear of the border at -7, so cell 4 is not
  // entered a second time.
  WalkTo(player, -5.0f);
  // Leaves time for the last increments and movement updates to arrive before anything is read.
  rig.Run(0.5);

  // With borders at x = -7, 0 and 7, the spawn counts cell 4; going east enters 5 near -7.5, 6
  // near -0.5 and 7 near 6.5; coming back enters 6 near 7.5 and 5 near 0.5. That makes six entries
  // in all.
  const std::map<int, int> entered{{4, 1}, {5, 2}, {6, 2}, {7, 1}};
  std::map<int, int> local;
  // Drops the zeros the grid registered, leaving just the cells that were entered.
  for (const auto& [cell, count] : LocalCounts(0)) {
    if (count != 0) local[cell] = count;
  }
  EXPECT_EQ(local, entered);
  json expected = json::object();
  // JSON object keys are strings, so the cell numbers are converted before comparing.
  for (const auto& [cell, count] : entered) expected[std::to_string(cell)] = count;
  // Compares the whole subtree, so a stray count under "Red" or under another map would fail as
  // well.
  EXPECT_EQ(database->Read("HeatMapData"), json({{"arena", {{"Blue", expected}}}}))
      << "one atomic increment per entry, under the chosen map and the owner's team only";
  // One event for each entry, in walking order. The events call the map "Map1", where the database
  // key is "arena".
  EXPECT_EQ(HeatMapEvents(0), (std::vector<std::string>{"HeatMap:Map1:Blue:4", "HeatMap:Map1:Blue:5",
                                                         "HeatMap:Map1:Blue:6", "HeatMap:Map1:Blue:7",
                                                         "HeatMap:Map1:Blue:6", "HeatMap:Map1:Blue:5"}));

  // The copy walked the same cells on the other client, which counted nothing.
  EXPECT_LT(In(1, [&] { return RealtimeClient::GetView(viewId)->transform().position().x; }), 0.0f);
  // The other client's grid registered its cells too, so they are present there and must still be
  // zero.
  for (const auto& [cell, count] : LocalCounts(1)) EXPECT_EQ(count, 0) << cell;
  EXPECT_TRUE(HeatMapEvents(1).empty());
}

// Client 0 owns the bot, so ownership alone would let it count; the log line shows that it was
// turned away for being a bot.
TEST_F(ArenaHeatMap, ABotOwnedHereSaysSoAndSendsNothing) {
  In(0, [] {
    ASSERT_TRUE(RealtimeClient::Instantiate(std::string(CharacterTemplates::NetworkBot), Vector3(-10.5f, 0.0f, -10.5f),
                                            engine::Quaternion::identity()));
  });
  rig.Run(0.3);
  EXPECT_TRUE(rig.Logs(0).Contains(engine::LogLevel::Info, "This is an AI Will not Send Data!!!!"));
  // Null means that nothing was ever written under this path, not even a zero.
  EXPECT_TRUE(database->Read("HeatMapData").is_null());
  EXPECT_TRUE(HeatMapEvents(0).empty());
}

}  // namespace
}  // namespace content_test
