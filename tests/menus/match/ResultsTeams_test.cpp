/*
 * Checks the team page of the results screen: the two leaderboards, and the cards that break for
 * items that lost a use in a defeat. A test settles the defeat record, builds the panel, ends the
 * match and taps past the experience page to reach the team page. The record and the panel can be
 * ready in either order, so the tests settle it both before and after the page has run. The record
 * lives on a shared instance that outlasts a rebuilt panel, so a loop over several cases has to
 * reset it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "MatchPanelsRig.h"
#include "backend/match/PlayFabLoseCardsOnDefeat.h"
#include "engine/core/Destroy.h"
#include "engine/core/testing/LogCapture.h"
#include "menus/UILeaderboardsManager.h"

namespace menus_match_test {
namespace {

// The items these tests expect to find equipped; the second weapon slot is emptied in one case
// below.
const std::string kRifle(ItemIds::AssaultRifle);
const std::string kShotgun(ItemIds::Shotgun);
const std::string kGrenade(ItemIds::Grenade);

class ResultsTeamsTest : public MatchPanelsFixture {
 protected:
  // The defeat wear of an online match scene; it wears nothing down here, where the match is no online one.
  ResultsTeamsTest() {
    engine::GameObject::Create("DefeatWear")->AddComponent<PlayFabLoseCardsOnDefeat>();
    Step();
  }

  // What the defeat cost, as the wear settles it: nullopt for a slot still pending.
  static void Settle(std::optional<std::string> weapon1, std::optional<std::string> weapon2,
                     std::optional<std::string> utility) {
    // Writes straight into the shared record, so whatever an earlier call left there is
    // overwritten in all three slots.
    PlayFabLoseCardsOnDefeatResults& record = *PlayFabLoseCardsOnDefeat::Instance()->m_PlayFabLoseCardsOnDefeatResults;
    record.weaponID1 = std::move(weapon1);
    record.weaponID2 = std::move(weapon2);
    record.utilityID = std::move(utility);
    // This check is what announces a finished record; with a slot still at nullopt the record
    // counts as pending and no cards may appear yet.
    record.CheckIfAllIsHere(nullptr);
  }

  // From the results state to the team panel's turn.
  void ToTeamPanel(Outcome result) {
    // The experience page comes first in the queue, so its tap has to end it before the team page
    // can become active.
    EndMatch(result);
    Tap(*ExpPanel());
    ASSERT_TRUE(TeamPanel()->gameObject().activeSelf());
  }

  // The ids come in the order the cards were made: first weapon, second weapon, utility.
  std::vector<std::string> Cards() const {
    std::vector<std::string> ids;
    for (const auto& card : *TwoTeams()->ItemLostCardAnimator->cards) ids.push_back(card->ItemID());
    return ids;
  }
  bool AllBroken() const {
    // An empty list counts as not broken, since all_of would be true for it and a test could pass
    // without a single card.
    const auto& cards = *TwoTeams()->ItemLostCardAnimator->cards;
    return !cards.empty() && std::all_of(cards.begin(), cards.end(),
                                         [](const auto& c) { return c->Animator->GetBool("Break"); });
  }
};

// One leaderboard row as the player reads it, gathered into a value so that a whole table can be
// compared at once.
struct Row {
  int place;
  std::string name;
  std::string score;
  bool mine;
  bool inMyTable;
  // Lets EXPECT_EQ compare whole vectors of rows, field by field.
  friend bool operator==(const Row&, const Row&) = default;
};
// GoogleTest finds this overload by its name and argument type and uses it to print rows when a
// comparison fails.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.place << " " << r.name << " " << r.score << (r.mine ? " mine" : "") << (r.inMyTable ? " my" : " enemy");
}

TEST_F(ResultsTeamsTest, BothTeamsAreListedByTeamThenScoreWithPlacesRunningAcrossBothTables) {
  // Both sides are tried because the order of the list must not depend on which team is the local
  // one, while the table a row lands in must.
  for (int localTeam : {1, 2}) {
    SCOPED_TRACE(localTeam);
    Build(content::hud::kTwoTeamsPanel, localTeam);
    Profile()->Score(3);
    // The first of team 1 registered after me; a remote name with markup stays plain text.
    const int other = 3 - localTeam;
    // With the local team 1, other is 2, and the reverse. Cy shares the local player's team and
    // score of 3, so the pair shows how a tie is settled.
    AddOther("Ada", 1, 5);
    AddOther("Bo", 2, 2);
    AddOther("Cy", localTeam, 3);
    AddOther("<b>Dee</b>", other, 4);
    ToTeamPanel(Outcome::MyTeam);

    std::vector<Row> rows;
    // Places run through both tables: with the local team 2, team 1 fills places 1 and 2 of the
    // enemy table and the local table starts at 3.
    for (const auto& row : *TeamPanel()->entries) {
      rows.push_back(Row{std::stoi(row->RankText->text), row->PlayerNameText->text, row->KillCountText->text,
                         row->MyEntryObject->activeSelf(),
                         row->transform().parent() == TeamPanel()->MyLeaderboardParent});
      // With rich text off, the tags in Dee's name are shown as typed and cannot style the row.
      EXPECT_FALSE(row->PlayerNameText->richText);
    }
    // Team 1 first whatever side is mine; by score within a team, ties in registration order.
    const std::vector<Row> expected = localTeam == 1 ? std::vector<Row>{{1, "Ada", "5", false, true},
                                                                        {2, "Me", "3", true, true},
                                                                        {3, "Cy", "3", false, true},
                                                                        {4, "<b>Dee</b>", "4", false, false},
                                                                        {5, "Bo", "2", false, false}}
                                                     : std::vector<Row>{{1, "Ada", "5", false, false},
                                                                        {2, "<b>Dee</b>", "4", false, false},
                                                                        {3, "Me", "3", true, true},
                                                                        {4, "Cy", "3", false, true},
                                                                        {5, "Bo", "2", false, true}};
    EXPECT_EQ(rows, expected);

    // A second run replaces the rows.
    TwoTeams()->ResultsQueueManager->AddQueue(engine::Ref<PanelQueueBase>(TeamPanel()));
    // Ending the first run lets the queued second run start; the step after it lets the old rows
    // go before they are counted.
    TeamPanel()->ExitQueue();
    Step();
    // Five and not ten: rows of the first run must not stay beside the new ones, neither in the
    // list nor under the two parents.
    EXPECT_EQ(TeamPanel()->entries->size(), 5u);
    EXPECT_EQ(TeamPanel()->MyLeaderboardParent->childCount() + TeamPanel()->EnemyLeaderboardParent->childCount(), 5);
    // The next turn builds its own panel and hub, so the old ones are removed at once and not at
    // the end of a frame.
    engine::DestroyImmediate(&panel->gameObject());
    engine::DestroyImmediate(&hub->gameObject());
  }
}

// Cards are due only after a defeat, and only for slots where a use was really taken.
TEST_F(ResultsTeamsTest, ALostMatchBreaksACardForEachItemThatLostAUse) {
  struct Case {
    const char* name;
    Outcome result;
    bool secondWeaponEquipped;
    std::string weapon1, weapon2, utility;
    std::vector<std::string> cards;
  };
  // An empty id stands for a use that could not be consumed and gives no card. "Nun" gives none
  // either when the slot has nothing equipped. Draw and Won carry three full ids, so only the
  // result can hold the cards back.
  const std::vector<Case> cases{
      {"EmptySecondSlot", Outcome::EnemyTeam, false, kRifle, "Nun", kGrenade, {kRifle, kGrenade}},
      {"AllThree", Outcome::EnemyTeam, true, kRifle, kShotgun, kGrenade, {kRifle, kShotgun, kGrenade}},
      {"ConsumeFailed", Outcome::EnemyTeam, true, kRifle, "", kGrenade, {kRifle, kGrenade}},
      {"Draw", Outcome::Draw, true, kRifle, kShotgun, kGrenade, {}},
      {"Won", Outcome::MyTeam, true, kRifle, kShotgun, kGrenade, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The equipped second weapon is saved before the panel is built, as the page compares the
    // record with the local items.
    SaveDataManager::SaveData().SetItem2ID(InventoryItemID(c.secondWeaponEquipped ? kShotgun : ""));
    *PlayFabLoseCardsOnDefeat::Instance()->m_PlayFabLoseCardsOnDefeatResults = PlayFabLoseCardsOnDefeatResults();
    // The record is complete before the page runs here, so the cards must be there as soon as the
    // page has its turn.
    Settle(c.weapon1, c.weapon2, c.utility);
    Build(content::hud::kTwoTeamsPanel);
    ToTeamPanel(c.result);
    EXPECT_EQ(Cards(), c.cards);
    if (!c.cards.empty()) {
      EXPECT_TRUE(TeamPanel()->HasLostCardsUIInit());
      // The log line pairs the id from the record with the local one, and both must name the
      // rifle.
      EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Results_TeamDetails -> HandleTheConsumeData : weaponID1 "
                                                        "Result : " + kRifle + " Local is : " + kRifle));
      // They break two frames after the frame they were made for.
      Step(2);
      // After two frames at least one card is still whole; the third frame sets the Break flag on
      // all of them.
      EXPECT_FALSE(AllBroken());
      Step();
      EXPECT_TRUE(AllBroken());
      // The cards are the animator's only children, so this also catches a card object that is
      // missing from the list.
      EXPECT_EQ(TwoTeams()->ItemLostCardAnimator->transform().childCount(), static_cast<int>(c.cards.size()));
    }
    // Another run of the panel makes no more cards.
    TeamPanel()->ExitQueue();
    // The page is queued again on the same panel, so the number of cards must stay as it was.
    TwoTeams()->ResultsQueueManager->AddQueue(engine::Ref<PanelQueueBase>(TeamPanel()));
    EXPECT_EQ(Cards(), c.cards);
    engine::DestroyImmediate(&panel->gameObject());
    engine::DestroyImmediate(&hub->gameObject());
  }
}

TEST_F(ResultsTeamsTest, UsesSettledAfterThePanelRanStillShowTheirCards) {
  // Only the first weapon is known, so the other two slots keep the whole record pending.
  Settle(kRifle, std::nullopt, std::nullopt);
  Build(content::hud::kTwoTeamsPanel);
  ToTeamPanel(Outcome::EnemyTeam);
  StepSeconds(1.0f);
  // One settled slot is not enough: even the rifle's card waits until the record is complete.
  EXPECT_TRUE(Cards().empty());
  // The player moves on before the backend answers.
  Tap(*TeamPanel());
  // The utility slot says "Nun" while a grenade is equipped, and its card is still expected. This
  // differs from the empty second slot above, where "Nun" met no equipped item.
  Settle(kRifle, kShotgun, "Nun");
  // Four frames cover both the making of the cards and the delay before they break.
  Step(4);
  EXPECT_EQ(Cards(), (std::vector<std::string>{kRifle, kShotgun, kGrenade}));
  EXPECT_TRUE(AllBroken());
}

TEST_F(ResultsTeamsTest, TheScreensOwnEntryShowsTheEquippedItemsOnceAndOnlyForALoss) {
  Build(content::hud::kTwoTeamsPanel);
  // The result is handed to the mode directly, without ending a match, and no record is settled:
  // this entry works from the equipped items alone.
  mode->FetchResults(MatchResultArgs(Outcome::Draw, Outcome::Draw));
  TwoTeams()->SpawnLostCardsIfLost();
  EXPECT_TRUE(Cards().empty());
  mode->FetchResults(MatchResultArgs(Outcome::EnemyTeam, Outcome::EnemyTeam));
  // The second call must add nothing, so three cards are expected and not six.
  TwoTeams()->SpawnLostCardsIfLost();
  TwoTeams()->SpawnLostCardsIfLost();
  EXPECT_EQ(Cards(), (std::vector<std::string>{kRifle, kShotgun, kGrenade}));
}

}  // namespace
}  // namespace menus_match_test
