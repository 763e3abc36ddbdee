// The leaderboard rows and the sticky own row, the level-up popup and the rank views, and the matchmaking panel's
// labels and team lists.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "backend/PlayerRankAndExp.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Slider.h"
#include "menus/LevelUpListener.h"
#include "menus/MatchMakingManager.h"
#include "menus/PopupManager.h"
#include "menus/UILeaderboardsManager.h"
#include "modes/TeamsRoomHandler.h"
#include "modes/TeamsRoomWithAIHandler.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/menus/MenuRig.h"

namespace menus_test {
namespace {

using services::backend::PlayerLeaderboardEntry;

// ---- leaderboard

PlayerLeaderboardEntry Entry(const std::string& id, int position, int kills, std::optional<std::string> name,
                             std::optional<std::string> country, bool profile = true) {
  // With `profile` false the name and country arguments are dropped and the entry has no Profile
  // at all. With `profile` true a missing country leaves Locations unset. These are the gaps that
  // the board has to fill from other fields.
  PlayerLeaderboardEntry e;
  e.PlayFabId = id;
  // Positions count from zero, while the board prints them from one: an entry with position 7 is
  // shown as "8".
  e.Position = position;
  e.StatValue = kills;
  if (profile) {
    services::backend::PlayerProfileModel p;
    p.PlayerId = id;
    p.DisplayName = std::move(name);
    if (country) p.Locations = std::vector<services::backend::LocationModel>{{country, std::nullopt, std::nullopt}};
    e.Profile = p;
  }
  return e;
}

class Leaderboard : public MenuTest {
 protected:
  // Declared before `board` because members are initialized in declaration order and the board's
  // initializer takes the address of this object.
  GameObject& content = Area("Content");
  Ref<UILeaderboardsManager> board = [this] {
    // The fixture is built anew for each test, so the template is registered only when its name is
    // not there yet. It has to be registered before the Get below asks for it.
    if (!engine::Templates::Has("Test/Row")) {
      engine::Templates::Register("Test/Row", [](GameObject& root) {
        root.AddComponent<engine::RectTransform>()->SetSizeDelta({800.0f, 80.0f});
        Ref<UI_MenuLeaderboardEntryAttributes> row = root.AddComponent<UI_MenuLeaderboardEntryAttributes>();
        auto text = [&](const char* name) {
          Ref<GameObject> go = GameObject::Create(name);
          go->transform().SetParent(root.transform(), false);
          go->AddComponent<engine::RectTransform>();
          return go->AddComponent<engine::Text>();
        };
        row->PlayerPositionText = text("Position");
        row->PlayerNameText = text("Name");
        row->KillCountText = text("Kills");
        row->Flag = row->PlayerNameText->gameObject().AddComponent<engine::Image>();
        Ref<GameObject> glow = GameObject::Create("Glow");
        glow->transform().SetParent(root.transform(), false);
        row->GlowBackground = glow;
      });
    }
    Ref<UILeaderboardsManager> b = GameObject::Create("Board")->AddComponent<UILeaderboardsManager>();
    b->EntriesParent = Ref<GameObject>(&content);
    b->EntryPrefab = engine::Templates::Get<UI_MenuLeaderboardEntryAttributes>("Test/Row");
    return b;
  }();

  // Takes a pointer to member, so one helper can read the position, name or kill texts. It walks
  // m_EntryAttributes, so the result is in the board's own row order.
  std::vector<std::string> Column(Ref<engine::Text> UI_MenuLeaderboardEntryAttributes::*field) {
    std::vector<std::string> out;
    for (const auto& row : *board->m_EntryAttributes) out.push_back((row.TryGet()->*field)->text);
    return out;
  }
};

// The entries arrive with positions 7, 5 and 6 and the rows come out as 5, 6 and 7, so the board
// sorts by Position and does not keep the order of the answer. The other columns are checked in
// the same order, which shows that a row's texts stay together.
TEST_F(Leaderboard, RowsFollowThePositionsWithGroupedKillsAndPlainNames) {
  board->OnEntriesDataChanged(std::vector<PlayerLeaderboardEntry>{
      Entry("p7", 7, 12345, "Seven", "US"), Entry("p5", 5, 3, std::string(), std::nullopt),
      Entry("p6", 6, 0, "<color=red>Six</color>", std::nullopt, false)});
  EXPECT_EQ(Column(&UI_MenuLeaderboardEntryAttributes::PlayerPositionText),
            (std::vector<std::string>{"6", "7", "8"}));
  EXPECT_EQ(Column(&UI_MenuLeaderboardEntryAttributes::KillCountText), (std::vector<std::string>{"3", "0", "12,345"}));
  // No display name: the profile's player id; no profile at all: the entry's own name or id.
  EXPECT_EQ(Column(&UI_MenuLeaderboardEntryAttributes::PlayerNameText), (std::vector<std::string>{"p5", "p6", "Seven"}));
  for (const auto& row : *board->m_EntryAttributes) {
    EXPECT_FALSE(row->PlayerNameText->richText) << "a name is never markup";
    EXPECT_FALSE(row->GlowBackground->activeSelf());
  }
  // A second answer replaces every row; no list at all leaves an empty screen.
  board->OnEntriesDataChanged(std::vector<PlayerLeaderboardEntry>{Entry("p1", 0, 1, "One", "DE")});
  // The children are counted after a step, once the replaced rows have left the hierarchy. The
  // list itself needs no such wait.
  Step();
  EXPECT_EQ(content.transform().childCount(), 1);
  board->OnEntriesDataChanged(std::nullopt);
  Step();
  EXPECT_EQ(content.transform().childCount(), 0);
  EXPECT_TRUE(board->m_EntryAttributes->empty());
}

// The sticky copy stands in for the player's own row when that row is scrolled too close to an
// edge. The row is moved to the middle, just past the upper limit, just past the lower one and
// back, and the copy must appear at the matching limit and then hide again.
TEST_F(Leaderboard, TheStickyCopyShowsOnlyWhileTheOwnRowIsOutOfViewAtTheEdgeItLeft) {
  // The second pass doubles the canvas scale. A margin kept in unscaled units would match the
  // limits at scale 1 and miss them at scale 2.
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    canvas->SetScaleFactor(scale);
    canvas->SyncToScreen();
    GameObject& viewport = Area("Viewport");
    // With both anchors on the same point the size delta is the full size, so the viewport is 800
    // by 400 canvas units whatever its parent measures.
    viewport.GetComponent<engine::RectTransform>()->SetAnchorMin({0.5f, 0.5f});
    viewport.GetComponent<engine::RectTransform>()->SetAnchorMax({0.5f, 0.5f});
    viewport.GetComponent<engine::RectTransform>()->SetSizeDelta({800.0f, 400.0f});
    GameObject& holder = Area("Sticky");
    Ref<LeaderboardDynamicEntry> sticky = holder.AddComponent<LeaderboardDynamicEntry>();
    sticky->Viewport = viewport.GetComponent<engine::RectTransform>();
    sticky->Entry = engine::Instantiate(board->EntryPrefab, Ref<engine::Transform>(holder.transform()), false);
    // Parent is the copy's own object, the one switched on and off as a whole. TopPart and
    // BottomPart are separate objects that tell which edge the row left by.
    sticky->Parent = Ref<GameObject>(&sticky->Entry->gameObject());
    sticky->TopPart = Ref<GameObject>(&Area("Top", &holder));
    sticky->BottomPart = Ref<GameObject>(&Area("Bottom", &holder));
    // Both parts start switched off, so finding one active later proves that the component turned
    // it on.
    sticky->TopPart->SetActive(false);
    sticky->BottomPart->SetActive(false);
    Ref<UI_MenuLeaderboardEntryAttributes> row =
        engine::Instantiate(board->EntryPrefab, Ref<engine::Transform>(viewport.transform()), false);
    // The last argument is the real row, whose place decides whether the copy shows. The position
    // is zero-based here too: 2 is printed as "3".
    sticky->Setup("Me", 5, 2, Ref<engine::Sprite>(), row->GetComponent<engine::RectTransform>());
    EXPECT_TRUE(sticky->Entry->GlowBackground->activeSelf());
    EXPECT_EQ(sticky->Entry->PlayerPositionText->text, "3");

    // In world units the viewport spans 340..740 around 540 (scaled with the canvas), the row is 80 high.
    const float top = 540.0f + 200.0f * scale - 80.0f * scale - 20.0f * scale;
    // At scale 1 the limits are 540 + 200 - 80 - 20 = 640 at the top and 540 - 200 + 80 = 420 at
    // the bottom. At scale 2 they are 740 and 300. The extra 20 applies to the top limit alone.
    const float bottom = 540.0f - 200.0f * scale + 80.0f * scale;
    // Changes the world height and keeps x and z, then runs a frame so that the sticky copy can
    // react to the new place.
    auto placeRow = [&](float y) {
      engine::Vector3 at = row->transform().position();
      row->transform().SetPosition({at.x, y, at.z});
      Step();
    };
    placeRow(540.0f);
    EXPECT_FALSE(sticky->Parent->activeSelf());
    // One unit past the limit is enough to show the copy: at scale 1 the row is at 641 while the
    // copy is held at 640, so it stops at the limit and does not follow the row.
    placeRow(top + 1.0f);
    EXPECT_TRUE(sticky->Parent->activeSelf());
    EXPECT_TRUE(sticky->TopPart->activeSelf());
    EXPECT_FALSE(sticky->BottomPart->activeSelf());
    EXPECT_NEAR(sticky->Entry->transform().position().y, top, 1e-3f);
    // The row goes from one edge straight to the other without passing through the view, so the
    // part for the old edge must be switched off as well.
    placeRow(bottom - 1.0f);
    EXPECT_TRUE(sticky->BottomPart->activeSelf());
    EXPECT_FALSE(sticky->TopPart->activeSelf());
    EXPECT_NEAR(sticky->Entry->transform().position().y, bottom, 1e-3f);
    placeRow(540.0f);
    EXPECT_FALSE(sticky->Parent->activeSelf());
    // Removed at once, not at the end of a frame, so the next pass starts without this pass's
    // viewport and sticky copy.
    engine::DestroyImmediate(&holder);
    engine::DestroyImmediate(&viewport);
  }
}

// ---- level-up

class LevelUp : public MenuTest {
 protected:
  // Declared ahead of `popups`, whose initializer stores this reference. In the other order the
  // manager would get an empty one.
  Ref<ModularPopupPanelController> popup = PopupWindow();
  Ref<PopupManager> popups = [this] {
    Ref<PopupManager> m = GameObject::Create("PopupManager")->AddComponent<PopupManager>();
    m->m_PopupController = popup;
    return m;
  }();
  GameObject& panel = Area("LevelUpPanel");
  Ref<LevelUpUIController> controller = [this] {
    Ref<LevelUpUIController> c = GameObject::Create("LevelUp")->AddComponent<LevelUpUIController>();
    c->LevelUpPanel = Ref<GameObject>(&panel);
    c->RankText = panel.AddComponent<engine::Text>();
    return c;
  }();
  Ref<LevelUpListener> listener = GameObject::Create("Listener")->AddComponent<LevelUpListener>();
  std::vector<std::int64_t> levelUps;

  // The panel is hidden and the event recorded before the first step, so whatever shows or arrives
  // later was caused by the test's own rank changes.
  void SetUp() override {
    panel.SetActive(false);
    LevelUpListener::OnLevelingUP->Subscribe([this](ExpData d) { levelUps.push_back(d.rank); });
    Step();
  }
  // ExpData takes the rank last, while here it comes first because most calls set nothing else.
  // The defaults stand for a record with no progress towards a next rank at 100.
  static ExpData Rank(std::int64_t rank, std::int64_t current = 0, std::int64_t next = 100) {
    return ExpData{0, current, next, rank};
  }
  // Writes the saved record that a new rank is compared with. A cached rank of 0 means that no
  // rank is known yet.
  void Cache(std::int64_t rank) { SaveDataManager::SaveData().CachedExpData = Rank(rank); }
};

// Going from 3 to 4 raises the event and queues the popup. The change to 5 comes before the popup
// is shown, so it raises no second event, but the text and the cache take the newer value: the
// popup reads the rank when it opens, not when it is queued.
TEST_F(LevelUp, ARankChangeQueuesOnePopupShowingTheNewestRank) {
  Cache(3);
  PlayerRankAndExp::SetRankAndExp(Rank(4));
  PlayerRankAndExp::SetRankAndExp(Rank(5));
  // The popup goes through the manager's queue, so the panel is looked at after two frames and not
  // right after the calls.
  Step(2);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(controller->RankText->text, "LEVEL 5!");
  EXPECT_EQ(levelUps, (std::vector<std::int64_t>{4}));
  EXPECT_EQ(SaveDataManager::SaveData().CachedExpData.rank, 5);
  // Its close lets the queue move on.
  EXPECT_TRUE(*popups->enabeledPopup);
  // The close button both hides the panel and clears the manager's flag. If the flag stayed set,
  // the queue would be held up by a popup that is already gone.
  controller->BUTTON_ClosePopup();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(*popups->enabeledPopup);

  PlayerRankAndExp::SetRankAndExp(Rank(5, 50));
  Step(2);
  EXPECT_FALSE(panel.activeSelf()) << "more experience at the same rank is no level-up";
}

// Rank 0 stands for a missing record. From a cached 0 the first real rank is stored without a
// popup; from a cached 1 a 0 is ignored, and the following 2 is then a real level-up.
TEST_F(LevelUp, TheFirstRankIsTakenQuietlyAndARecordWithoutARankIsNoChange) {
  Cache(0);
  PlayerRankAndExp::SetRankAndExp(Rank(0));  // a failed read
  EXPECT_EQ(SaveDataManager::SaveData().CachedExpData.rank, 0);
  PlayerRankAndExp::SetRankAndExp(Rank(1));
  Step(2);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(SaveDataManager::SaveData().CachedExpData.rank, 1);
  // If this 0 were stored, the 2 below would look like a first rank and be taken without a popup.
  PlayerRankAndExp::SetRankAndExp(Rank(0));
  EXPECT_EQ(SaveDataManager::SaveData().CachedExpData.rank, 1) << "the cache keeps the real rank";
  PlayerRankAndExp::SetRankAndExp(Rank(2));
  Step(2);
  EXPECT_EQ(controller->RankText->text, "LEVEL 2!");
  EXPECT_EQ(levelUps, (std::vector<std::int64_t>{2}));
}

TEST_F(LevelUp, TheFirstRankCountsWhenAllowed) {
  listener->AllowFirstLaunchLevelUp = true;
  Cache(0);
  PlayerRankAndExp::SetRankAndExp(Rank(1));
  Step(2);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(controller->RankText->text, "LEVEL 1!");
}

// The record is set before the views exist, so their first texts must come from reading the
// current record when they are enabled. The later calls check that they also follow updates.
TEST_F(LevelUp, ViewsShowTheRecordAtOnceAndOnEveryUpdate) {
  PlayerRankAndExp::SetRankAndExp(Rank(12, 1500, 2000));
  GameObject& views = Area("Views");
  Ref<engine::Slider> slider = Area("Bar", &views).AddComponent<engine::Slider>();
  slider->gameObject().AddComponent<FillPlayerExp>();
  Ref<engine::Text> exp = Area("Exp", &views).AddComponent<engine::Text>();
  exp->gameObject().AddComponent<LabelPlayerExp>();
  Ref<engine::Text> rank = Area("Rank", &views).AddComponent<engine::Text>();
  rank->gameObject().AddComponent<LabelPlayerRank>();
  EXPECT_EQ(exp->text, "1,500/2,000 XP");
  // 1500 of 2000 fills three quarters of the bar.
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(rank->text, "12");
  PlayerRankAndExp::SetRankAndExp(Rank(1234, 5, 0));
  EXPECT_EQ(rank->text, "1,234");
  EXPECT_EQ(slider->value(), 0.0f) << "nothing to the next rank: an empty bar, not a division by zero";
  views.SetActive(false);
  PlayerRankAndExp::SetRankAndExp(Rank(7));
  EXPECT_EQ(rank->text, "1,234") << "a hidden view does not listen";
}

// ---- matchmaking panel

class MatchMakingPanel : public MenuTest {
 protected:
  GameObject& lists = Area("Lists");
  GameObject& teamA = Area("TeamA", &lists);
  GameObject& teamB = Area("TeamB", &lists);
  Ref<PlayerInRoomLogUI> log = [this] {
    // The object is off while the component is added and wired, and is switched on only when the
    // team parents and the line template are set. Otherwise the component would be enabled with
    // these references still empty.
    lists.SetActive(false);
    Ref<PlayerInRoomLogUI> l = lists.AddComponent<PlayerInRoomLogUI>();
    l->ATeamParnt = Ref<GameObject>(&teamA);
    l->BTeamParnt = Ref<GameObject>(&teamB);
    // The template line lies beside the two team lists, not inside them, so Names never counts it.
    l->playerTextOrigenal = Area("Template", &lists).AddComponent<engine::Text>();
    l->playerTextOrigenal->gameObject().SetActive(false);
    lists.SetActive(true);
    return l;
  }();

  static std::vector<std::string> Names(GameObject& team) {
    std::vector<std::string> out;
    for (const auto& t : team.GetComponentsInChildren<engine::Text>()) out.push_back(t->text);
    return out;
  }
};

// Drives the list directly through AddPlayer and RemovePlayer. Team 1 goes to list A, and both 2
// and 3 land in list B.
TEST_F(MatchMakingPanel, TeamListsFollowJoinsChangesAndLeavesAsPlainText) {
  log->AddPlayer({1, "Ann", 1});
  log->AddPlayer({2, "<b>Bob</b>", 2});
  log->AddPlayer({3, "Cid", 3});
  EXPECT_EQ(Names(teamA), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(Names(teamB), (std::vector<std::string>{"<b>Bob</b>", "Cid"}));
  // The parsed text equals the raw text, so the tags in Bob's name are shown as letters and not
  // applied.
  for (const auto& t : teamB.GetComponentsInChildren<engine::Text>()) EXPECT_EQ(t->GetParsedText(), t->text);

  log->AddPlayer({1, "Ann", 2});  // a join for a listed actor replaces its line
  Step();
  EXPECT_TRUE(Names(teamA).empty());
  // The replaced line is added at the end: Ann now stands after Cid, although she joined first.
  EXPECT_EQ(Names(teamB), (std::vector<std::string>{"<b>Bob</b>", "Cid", "Ann"}));
  log->RemovePlayer({9, "Nobody", 1});
  EXPECT_EQ(log->Entries->size(), 3u);
  // The name passed here is empty and Bob's line still goes, so a leaving player is matched by
  // actor number.
  log->RemovePlayer({2, "", 2});
  Step();
  EXPECT_EQ(Names(teamB), (std::vector<std::string>{"Cid", "Ann"}));

  // Switching the lists off empties them, so lines from an old room are not there when the panel
  // opens again.
  lists.SetActive(false);
  Step();
  EXPECT_TRUE(log->Entries->empty());
  EXPECT_TRUE(Names(teamB).empty());
}

TEST_F(MatchMakingPanel, TheListsFollowTheRosterOfHumansAndBotsEvenWithoutItsEvents) {
  using Seat = TeamsRoomWithAIHandler::EntryPtr;
  // The roster is filled while the lists are off, so no event can have announced Ann or the bot.
  // The lines found after enabling come from reading the roster itself.
  lists.SetActive(false);
  const Seat ann = std::make_shared<PlayerMatchmakingEntry>(1, "Ann", 1);
  const Seat bot = std::make_shared<PlayerMatchmakingEntry>(TeamsRoomWithAIHandler::BotsActorOffset + 1, "Bot", 2);
  *TeamsRoomWithAIHandler::Entries = {ann, bot};
  lists.SetActive(true);
  EXPECT_EQ(Names(teamA), (std::vector<std::string>{"Ann"})) << "filled at once on enable";
  EXPECT_EQ(Names(teamB), (std::vector<std::string>{"Bot"}));

  const Seat cid = std::make_shared<PlayerMatchmakingEntry>(2, "Cid", 1);
  // The roster changes before the event is raised, here and at the leave below, so the panel finds
  // both in agreement when it hears of the change.
  TeamsRoomWithAIHandler::Entries->push_back(cid);
  TeamsRoomWithAIHandler::OnPlayerJoinedRoomEvent->Invoke(cid);
  EXPECT_EQ(Names(teamA), (std::vector<std::string>{"Ann", "Cid"}));
  // The roster holds the same shared entry, so this changes the team inside the roster without
  // raising an event. A little over a second later the panel has picked it up on its own.
  ann->Team = 2;  // a change nobody announced
  StepSeconds(1.1f);
  EXPECT_EQ(Names(teamA), (std::vector<std::string>{"Cid"}));
  EXPECT_EQ(Names(teamB), (std::vector<std::string>{"Ann", "Bot"})) << "roster order";
  TeamsRoomWithAIHandler::Entries->pop_back();
  TeamsRoomWithAIHandler::OnPlayerLeftRoomEvent->Invoke(cid);
  Step();
  EXPECT_TRUE(Names(teamA).empty());
  EXPECT_EQ(log->Entries->size(), 2u);
  // The roster is static and outlives the fixture. Left filled, it would put Ann and the bot into
  // the lists of the next test that enables them.
  TeamsRoomWithAIHandler::Entries->clear();
}

// The first half checks the two countdown labels, the second the clock that counts up during a
// search.
TEST_F(MatchMakingPanel, CountdownsAndTheSearchClock) {
  GameObject& labels = Area("Labels");
  Ref<engine::Text> matching = Area("Matching", &labels).AddComponent<engine::Text>();
  Ref<MatchMakingTimeUI> matchingUI = matching->gameObject().AddComponent<MatchMakingTimeUI>();
  Ref<engine::Text> beginning = Area("Beginning", &labels).AddComponent<engine::Text>();
  Ref<MatchMakingBeginningTimeUI> beginningUI = beginning->gameObject().AddComponent<MatchMakingBeginningTimeUI>();
  Step();
  // The events carry a moment on the network clock, not a duration, so the targets are built from
  // the current time. Fractions are dropped: about 7.4 seconds left reads "0:07" and half a second
  // reads "00".
  const double now = services::realtime::RealtimeClient::NetTime();
  TeamsRoomHandler::OnMatchingStart->Invoke(static_cast<float>(now + 7.4));
  TeamsRoomHandler::OnMatchBeggningStart->Invoke(static_cast<float>(now + 0.5));
  Step();
  EXPECT_EQ(matching->text, "0:07");
  EXPECT_EQ(beginning->text, "00");
  // Hiding the labels resets them, so an old countdown is not seen when they return. The two
  // labels have different resting texts.
  labels.SetActive(false);
  EXPECT_EQ(matching->text, "00");
  EXPECT_EQ(beginning->text, "");

  GameObject& panel = Area("Panel");
  Ref<MatchMakingManager> manager = panel.AddComponent<MatchMakingManager>();
  manager->StartPanel = Ref<GameObject>(&Area("Start", &panel));
  manager->FindingMatchPanel = Ref<GameObject>(&Area("Finding", &panel));
  manager->TimerText = Area("Clock", &panel).AddComponent<engine::Text>();
  // These two seconds pass before the search starts and must not be counted: 65.5 seconds after
  // the press the clock reads "1:05", not "1:07".
  StepSeconds(2.0f);
  manager->StartButtonPressed();
  EXPECT_FALSE(manager->StartPanel->activeSelf());
  EXPECT_TRUE(manager->FindingMatchPanel->activeSelf());
  StepSeconds(65.5f);
  EXPECT_EQ(manager->TimerText->text, "1:05");
  // The same button ends a running search and brings the start panel back. The press after it
  // begins a new search.
  manager->StartButtonPressed();
  EXPECT_TRUE(manager->StartPanel->activeSelf());
  manager->StartButtonPressed();
  Step();
  EXPECT_EQ(manager->TimerText->text, "0:00") << "each search counts from its own start";
}

}  // namespace
}  // namespace menus_test
