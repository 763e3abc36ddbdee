// A new player through the game's own start-up and the menu scene's widgets: the name prompt and the news by
// priority, a valid name and a taken one, the leaderboard, a level-up, and the matchmaking panel's team lists with
// the bots that fill the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "backend/CommonDataManager.h"
#include "backend/PlayFabAccountInfoManager.h"
#include "backend/PlayFabAuthManager.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menus/DisplayNameUI.h"
#include "menus/LevelUpListener.h"
#include "menus/MatchMakingManager.h"
#include "menus/ModularPopupPanelController.h"
#include "menus/PopupManager.h"
#include "menus/UILeaderboardsManager.h"
#include "menus/inventory/PurchaseFeedback.h"
#include "modes/TeamsRoomWithAIHandler.h"
#include "services/backend/BackendJson.h"
#include "tests/menus/MenuRig.h"
#include "tests/modes/RoomsRig.h"
#include "toolkit/net/NetworkManager.h"

namespace menus_test {
namespace {

using services::backend::Json;

// The object of that name in the loaded scenes, a shown one first (a closed popup's modules linger to the end of
// the frame).
Ref<GameObject> Named(const std::string& name) {
  Ref<GameObject> hidden;
  for (const Ref<engine::Transform>& t : engine::FindObjectsOfType<engine::Transform>(true)) {
    if (t->gameObject().name() != name) continue;
    if (t->gameObject().activeInHierarchy()) return Ref<GameObject>(&t->gameObject());
    if (!hidden) hidden = Ref<GameObject>(&t->gameObject());
  }
  return hidden;
}

class MenuFlow : public modes_test::RoomsRig {
 protected:
  engine::testing::LoopbackHttpServer monitor;
  int menu = -1;

  MenuFlow() {
    monitor.Serve("/page", 200, "<!doctype html><html></html>", "text/html");
    monitor.Serve("/api/json/utc/now", 200, R"({"currentFileTime":133000000000000000})", "application/json");
    monitor.Start();
  }
  ~MenuFlow() override {
    if (menu >= 0) engine::testing::WaitForNetworkIdle(rig.Client(menu));
  }

  // A client with the game's content, booted from the first scene as the game starts.
  int BootMenuClient() {
    const int id = rig.AddClient({0.03, 0, true});
    // The rig's per-client lists stay indexed by client id; this client has its own widgets.
    heard.push_back(std::make_unique<modes_test::Heard>());
    fakes.push_back(nullptr);
    startButtons.emplace_back();
    homeButtons.emplace_back();
    rig.In(id, [&] {
      services::backend::BackendClient::Install(std::make_shared<services::backend::InProcessConnection>(backend));
      HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
      s.internetCheckUrl = monitor.Url("/page");
      s.timeServiceUrl = monitor.Url("/api/json/utc/now");
      s.pingHost = "127.0.0.1";
      s.pingPort = monitor.port();
      s.checkIntervalMs = 3'600'000;
      rig.Client(id).Boot(0);
    });
    return id;
  }

  template<class F>
  decltype(auto) M(F&& f) {
    return rig.In(menu, std::forward<F>(f));
  }
  bool Active(const std::string& name) {
    return M([&] {
      Ref<GameObject> go = Named(name);
      return go && go->activeInHierarchy();
    });
  }
  void TapNamed(const std::string& name) {
    M([&] {
      Ref<GameObject> go = Named(name);
      ASSERT_TRUE(go) << name;
      ASSERT_TRUE(go->activeInHierarchy()) << name << " is not shown";
      Tap(*go);
    });
  }
  // The popup window's content, when shown.
  Ref<ModularPopupPanelController> Popup() {
    return M([] { return PopupManager::Instance()->m_PopupController; });
  }
  std::string PopupTitle() {
    return M([&] {
      Ref<ModularPopupPanelController> p = PopupManager::Instance()->m_PopupController;
      if (!p->IsShown() || !*p->SpawnedTitlePanel) return std::string("<closed>");
      return (*p->SpawnedTitlePanel)->GetComponentInChildren<engine::Text>()->text;
    });
  }
  DisplayNameDemoUI::DisplayNameState NameState() {
    return M([] {
      return (*PopupManager::Instance()->m_PopupController->SpawnedContextPanel)
          ->GetComponentInChildren<DisplayNameDemoUI>()
          ->State();
    });
  }
  void EditName(const std::string& name) {
    TapNamed("NameField");
    M([&] { Named("NameField")->GetComponent<engine::InputField>()->SetText(name); });
  }
  // A call to the service as the menu's player, outside the client.
  Json AsPlayer(const std::string& operation, const Json& body) {
    const std::string ticket = M([] { return PlayFabAuthManager::SessionTicket(); });
    return Json::parse(backend->Handle(operation, ticket, body.dump()).body);
  }
  // Experience for the menu's player, as a finished match grants it.
  void GrantMatchExperience(bool won) {
    Json request = {{"FunctionName", "ProcessMatchResults"},
                    {"FunctionParameter", {{"wonGame", won}, {"kills", 0}}}};
    AsPlayer("ExecuteEntityCloudScript", request);
  }
};

TEST_F(MenuFlow, ANewPlayerNamesThemselfReadsTheNewsRanksUpAndFindsARoomWithBothTeams) {
  // Another player already holds the name the new player will want.
  {
    services::backend::LoginWithCustomIDRequest login;
    login.TitleId = backend->TitleId();
    login.CustomId = "someone-else";
    login.CreateAccount = true;
    const Json answer = Json::parse(backend->Handle("LoginWithCustomID", "", services::backend::json::Encode(login)).body);
    const std::string ticket = answer["SessionTicket"].get<std::string>();
    ASSERT_EQ(backend->Handle("UpdateUserTitleDisplayName", ticket, R"({"DisplayName":"Taken"})").status, 200);
  }

  menu = BootMenuClient();
  ASSERT_TRUE(rig.RunUntil([&] { return Active("MainMenuPanel"); }, 60.0)) << "the menu never opened";

  // The name prompt comes first, the two unseen news after it.
  ASSERT_TRUE(M([] { return PopupManager::Instance()->m_PopupController->IsShown(); }));
  EXPECT_EQ(PopupTitle(), "Choose your name");
  EXPECT_EQ(M([] { return PopupManager::Instance()->Waiting(); }), 2);
  EXPECT_EQ(NameState(), DisplayNameDemoUI::DisplayNameState::Unavailable);
  EXPECT_FALSE(Active("RevertButton")) << "no name yet, nothing to revert to";

  EditName("Rook");
  rig.Run(0.2);
  EXPECT_EQ(NameState(), DisplayNameDemoUI::DisplayNameState::Checking);
  ASSERT_TRUE(rig.RunUntil([&] { return NameState() == DisplayNameDemoUI::DisplayNameState::Available; }, 5.0));
  TapNamed("DoneButton");
  EXPECT_EQ(M([] { return CommonDataManager::Instance()->GetPlayerName(); }), "Rook");

  // Both news of equal priority, one after the other, each marked seen as it shows.
  std::vector<std::string> news{PopupTitle()};
  TapNamed("OkButton");
  news.push_back(PopupTitle());
  TapNamed("OkButton");
  EXPECT_EQ(PopupTitle(), "<closed>");
  std::sort(news.begin(), news.end());
  EXPECT_EQ(news, (std::vector<std::string>{"Loot boxes", "Welcome to the arena"}));
  std::vector<std::string> seen = M([] { return SaveDataManager::SaveData().TitleNewsIds; });
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"boxes", "welcome"}));

  // A taken name is refused; revert sends the kept one back.
  TapNamed("ChangeNameButton");
  EXPECT_EQ(PopupTitle(), "Choose your name");
  EXPECT_EQ(M([] { return Named("NameField")->GetComponent<engine::InputField>()->text(); }), "Rook");
  EXPECT_TRUE(Active("RevertButton"));
  EditName("Taken");
  ASSERT_TRUE(rig.RunUntil([&] { return NameState() == DisplayNameDemoUI::DisplayNameState::Unavailable; }, 5.0));
  rig.Run(0.5);  // the backend's placeholder lands meanwhile
  TapNamed("RevertButton");
  EXPECT_EQ(PopupTitle(), "<closed>");
  rig.Run(0.5);
  EXPECT_EQ(AsPlayer("GetAccountInfo", Json::object())["AccountInfo"]["TitleInfo"]["DisplayName"], "Rook");
  EXPECT_EQ(M([] { return CommonDataManager::Instance()->GetPlayerName(); }), "Rook");

  // A purchase on the inventory screens shows the same overlay.
  M([] { PurchaseFeedback::Show(); });
  EXPECT_TRUE(Active("LoadingPanel"));
  M([] { PurchaseFeedback::Hide(); });
  EXPECT_FALSE(Active("LoadingPanel"));

  // The leaderboard opens behind the overlay, with the player's own row lit.
  TapNamed("RanksTab");
  EXPECT_TRUE(Active("LoadingPanel"));
  ASSERT_TRUE(rig.RunUntil([&] { return Active("RanksPanel") && !Active("LoadingPanel"); }, 5.0));
  ASSERT_TRUE(rig.RunUntil([&] { return M([] { return !UILeaderboardsManager::Instance()->m_EntryAttributes->empty(); }); }, 5.0));
  M([] {
    int mine = 0;
    for (const auto& row : *UILeaderboardsManager::Instance()->m_EntryAttributes) {
      if (!row->GlowBackground->activeSelf()) continue;
      ++mine;
      EXPECT_EQ(row->PlayerNameText->text, "Rook");
      EXPECT_FALSE(row->PlayerNameText->richText);
    }
    EXPECT_EQ(mine, 1);
  });

  // The first experience record with a rank is taken in quietly; the next rank shows the level-up popup.
  GrantMatchExperience(false);
  TapNamed("HomeTab");
  ASSERT_TRUE(rig.RunUntil([&] { return M([] { return SaveDataManager::SaveData().CachedExpData.rank; }) == 1; }, 5.0));
  rig.Run(0.5);
  EXPECT_FALSE(Active("LevelUpPanel"));
  GrantMatchExperience(true);
  TapNamed("RanksTab");
  ASSERT_TRUE(rig.RunUntil([&] { return Active("RanksPanel"); }, 5.0));
  TapNamed("HomeTab");
  ASSERT_TRUE(rig.RunUntil([&] { return Active("LevelUpPanel"); }, 5.0));
  EXPECT_EQ(M([] { return LevelUpUIController::Instance()->RankText->text; }), "LEVEL 2!");
  TapNamed("CloseButton");
  EXPECT_FALSE(Active("LevelUpPanel"));
  EXPECT_EQ(M([] { return Named("RankLabel")->GetComponent<engine::Text>()->text; }), "2");

  // Start: the matchmaking panel, and once a second player is in the room, a name in each team's list.
  TapNamed("StartMatchButton");
  EXPECT_TRUE(Active("MatchMakingPanel"));
  EXPECT_FALSE(Active("MainMenuPanel"));
  ASSERT_TRUE(rig.RunUntil([&] { return InRoom(menu); }, 10.0));
  const int other = AddPlayer();
  PressStart(other);
  ASSERT_TRUE(rig.RunUntil([&] { return InRoom(other); }, 10.0));
  // The lists as the menu shows them, or nothing once the map has replaced the menu.
  auto listed = [&](const char* team) {
    return M([&] {
      std::vector<std::string> names;
      Ref<GameObject> list = Named(team);
      if (!list) return names;
      for (const Ref<engine::Text>& t : list->GetComponentsInChildren<engine::Text>()) {
        names.push_back(t->text);
        EXPECT_FALSE(t->richText);
      }
      return names;
    });
  };
  ASSERT_TRUE(rig.RunUntil([&] { return listed("TeamA").size() == 1 && listed("TeamB").size() == 1; }, 5.0));
  EXPECT_EQ(listed("TeamA"), (std::vector<std::string>{"Rook"}));
  // At the start phase the empty seats fill with bots, four a side.
  ASSERT_TRUE(rig.RunUntil([&] { return listed("TeamA").size() == 4 && listed("TeamB").size() == 4; }, 20.0))
      << listed("TeamA").size() << " and " << listed("TeamB").size();
  EXPECT_EQ(M([] { return TeamsRoomWithAIHandler::Entries->size(); }), 8u);
  EXPECT_EQ(listed("TeamA").front(), "Rook");
}

}  // namespace
}  // namespace menus_test
