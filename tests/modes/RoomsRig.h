#pragma once

// Game clients on the lockstep realtime network, each signed in with the backend in this process and carrying the
// menu's matchmaking object: the connection and matchmaking managers, the room manager and a team room handler.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/GameManager.h"
#include "app/items/InventoryItemID.h"
#include "app/loading/ProgressBarController.h"
#include "app/save/SaveDataManager.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "backend/BackendQueueManager.h"
#include "backend/CommonDataManager.h"
#include "backend/PlayFabAccountInfoManager.h"
#include "backend/PlayFabAuthManager.h"
#include "content/arena/ArenaScene.h"
#include "content/backend/BackendSeed.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "menus/MapSelectionManager.h"
#include "menus/MatchMakingHomeButton.h"
#include "menus/UIBtnEventBase.h"
#include "modes/CurrentMap.h"
#include "modes/PhotonConnectionManager.h"
#include "modes/PhotonMatchMackingManager.h"
#include "modes/RoomManager.h"
#include "modes/TeamsRoomHandler.h"
#include "modes/TeamsRoomWithAIHandler.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/InProcessConnection.h"
#include "services/realtime/RealtimeClient.h"
#include "services/signin/testing/FakeSignInProviders.h"
#include "tests/support/RealtimeLockstep.h"
#include "toolkit/routines/IEnumeratorTools.h"

namespace modes_test {

using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;

// What one client's team room handler announced, one line each.
struct Heard {
  std::vector<std::string> lines;
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
  }
  std::vector<float> matchingEnds;
  std::vector<float> beginningEnds;
};

class RoomsRig : public ::testing::Test {
 protected:
  static constexpr std::string_view kBareArenaMap = "Maps/TestBareArena";

  // Frames of 50 ms keep a 13 s countdown cheap.
  test_support::RealtimeLockstep rig{0.05f};

  template<class F>
  decltype(auto) In(int id, F&& f) {
    return rig.In(id, std::forward<F>(f));
  }
  std::shared_ptr<services::backend::BackendService> backend = [] {
    services::backend::BackendService::Options options;
    options.seedJson = std::string(content::backend::SeedJson());
    options.testMode = true;
    return std::make_shared<services::backend::BackendService>(options);
  }();
  std::vector<std::unique_ptr<services::signin::testing::FakeSignInProviders>> fakes;
  std::vector<std::unique_ptr<Heard>> heard;
  std::vector<engine::Ref<engine::Button>> startButtons;
  std::vector<engine::Ref<engine::Button>> homeButtons;
  // Players added from now on use the room that fills its empty seats with bots.
  bool withBots = false;
  // Run in each new client before it signs in: further backend managers and facades it should carry.
  std::function<void()> addToCore;

  ~RoomsRig() override {
    for (int id = 0; id < rig.ClientCount(); ++id) {
      rig.In(id, [] { services::backend::BackendClient::Install(nullptr); });
    }
  }

  // A signed-in client in the main menu with a weapon equipped.
  int AddPlayer() {
    const int id = rig.AddClient({0.03 + 0.01 * rig.ClientCount(), 0, true});
    heard.push_back(std::make_unique<Heard>());
    Heard* h = heard.back().get();
    fakes.push_back(std::make_unique<services::signin::testing::FakeSignInProviders>());
    rig.In(id, [&] {
      services::backend::BackendClient::Install(std::make_shared<services::backend::InProcessConnection>(backend));
      fakes.back()->Install();
      engine::Ref<engine::GameObject> core = engine::GameObject::Create("Core");
      core->AddComponent<IEnumeratorTools>();
      core->AddComponent<ScenesLoaderManager>();
      core->AddComponent<GameManager>();
      engine::GameObject::Create("Loading")->AddComponent<ProgressBarController>();
      engine::GameObject::Create("BackendQueueManager")->AddComponent<BackendQueueManager>();
      engine::GameObject::Create("CommonDataManager")->AddComponent<CommonDataManager>();
      engine::GameObject::Create("PlayFabAccountInfoManager")->AddComponent<PlayFabAccountInfoManager>();
      if (addToCore) addToCore();
      engine::GameObject::Create("PlayFabAuthManager")->AddComponent<PlayFabAuthManager>();
      SaveDataManager::SaveData().SetItem1ID(InventoryItemID("weapon"));
      // The room loads the bare arena: these tests bring the mode (or a test controller) themselves.
      engine::Resources::Register<MapDataContainer>(std::string(kBareArenaMap), [](MapDataContainer& m) { m.mapIndex = 0; });

      engine::Ref<engine::GameObject> matchmaking = engine::GameObject::Create("Matchmaking");
      matchmaking->AddComponent<PhotonConnectionManager>();
      matchmaking->AddComponent<PhotonMatchMackingManager>();
      matchmaking->AddComponent<RoomManager>()->currentRoomHandling =
          withBots ? RoomsHandling::TeamRoomAI : RoomsHandling::TeamRoom;
      if (withBots) {
        matchmaking->AddComponent<TeamsRoomWithAIHandler>();
      } else {
        matchmaking->AddComponent<TeamsRoomHandler>();
      }

      engine::Ref<engine::GameObject> start = engine::GameObject::Create("StartMatch");
      startButtons.push_back(start->AddComponent<engine::Button>());
      start->AddComponent<UIBtnEvent_Menu_StartMatch>();
      engine::Ref<engine::GameObject> home = engine::GameObject::Create("Home");
      homeButtons.push_back(home->AddComponent<engine::Button>());
      home->AddComponent<MatchMakingHomeButton>();

      TeamsRoomHandler::OnPlayerJoined->Subscribe(
          [h](PlayerRef p) { h->lines.push_back("joined " + std::to_string(p->ActorNumber())); });
      TeamsRoomHandler::OnPlayerLeftTheRoom->Subscribe(
          [h](PlayerRef p) { h->lines.push_back("left " + std::to_string(p->ActorNumber())); });
      TeamsRoomHandler::OnMatchingStart->Subscribe([h](float end) { h->matchingEnds.push_back(end); });
      TeamsRoomHandler::OnMatchBeggningStart->Subscribe([h](float end) { h->beginningEnds.push_back(end); });
      PhotonConnectionManager::OnDisconnectionFromPhoton->Subscribe([h] { h->lines.push_back("disconnected"); });
    });
    EXPECT_TRUE(rig.RunUntil([&] { return In(id, [] { return !PlayFabAuthManager::PhotonToken().empty(); }); }))
        << "client " << id << " never got its realtime token";
    In(id, [] { GameManager::Instance()->SetGameState(GameState::MainMenu); });
    return id;
  }


  void PressStart(int id) {
    In(id, [&] {
      // The only map on offer, whatever the game's map selection lists.
      const engine::Ref<MapDataContainer> bare = engine::Resources::Load<MapDataContainer>(kBareArenaMap);
      if (MapSelectionManager::IsInitialized()) MapSelectionManager::Instance()->mapDataContainers = {bare};
      CurrentMap::Set(bare);
      startButtons.at(static_cast<std::size_t>(id))->onClick.Invoke();
    });
  }
  void PressHome(int id) {
    In(id, [&] { homeButtons.at(static_cast<std::size_t>(id))->onClick.Invoke(); });
  }

  bool InRoom(int id) {
    return In(id, [] { return RealtimeClient::InRoom(); });
  }
  std::string RoomName(int id) {
    return In(id, [] { return RealtimeClient::InRoom() ? RealtimeClient::CurrentRoom()->Name() : std::string(); });
  }
  bool ArenaLoaded(int id) {
    return In(id, [] { return engine::SceneManager::GetSceneByPath(content::arena::kArenaScene).isLoaded(); });
  }
  // Each player's team code as client `id` sees it, by actor number.
  std::vector<int> Teams(int id) {
    return In(id, [] {
      std::vector<int> codes;
      for (const PlayerRef& p : RealtimeClient::PlayerList()) codes.push_back(p->GetTeamCode());
      return codes;
    });
  }
  Heard& H(int id) { return *heard.at(static_cast<std::size_t>(id)); }

  // Presses start on each client in turn and waits until it is in a room.
  void EnterInTurn(const std::vector<int>& ids) {
    for (int id : ids) {
      PressStart(id);
      ASSERT_TRUE(rig.RunUntil([&] { return InRoom(id); }, 5.0)) << "client " << id << " found no room";
    }
  }
};

}  // namespace modes_test
