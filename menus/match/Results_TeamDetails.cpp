/*
 * Builds the team panel of the results screen: a leaderboard row for each player and, after a
 * defeat, cards for the items in the three equipment slots. Initialize has to run first, because
 * without a controller StartAnimation makes neither rows nor cards. The cards depend on a defeat
 * record that may settle late, so SpawnLostCardsIfLost either uses it at once or leaves a waiting
 * sequence behind. Both ways end in HandleTheConsumeData, which creates the cards and hands them
 * to the animator that breaks them.
 */
#include "menus/match/Results_TeamDetails.h"

#include <algorithm>
#include <memory>

#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "app/shared/GameSharedData.h"
#include "backend/match/PlayFabLoseCardsOnDefeat.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "menus/UILeaderboardsManager.h"
#include "menus/inventory/InventoryCaches.h"
#include "modes/DM_2TeamsBase.h"
#include "toolkit/routines/SequenceBuilder.h"

void UI_ItemLostCard::Setup(const std::string& itemID) {
  *m_ItemID = itemID;
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  engine::Ref<InventoryItem> item = items ? items->GetItem(itemID) : engine::Ref<InventoryItem>();
  if (auto catalogue = InventoryCaches::Catalogue()) {
    engine::Ref<ItemCardVisualsContainer> visuals = ItemCardVisualsContainer::Instance();
    const auto show = [&](const LevelItemDataBase& record) {
      if (engine::Text* level = LevelText.TryGet()) level->text = "LVL " + std::to_string(record.level);
      if (!visuals) return;
      // The cast makes a negative class index huge, so the bounds checks below reject it too. Each
      // side is checked against its own list, as the two may differ in length.
      const auto c = static_cast<std::size_t>(record.itemClass().index);
      if (engine::Image* left = GradientLeft.TryGet(); left && c < visuals->GradientSpritesSplitLeft.size()) {
        left->sprite = SpriteId(visuals->GradientSpritesSplitLeft[c]);
      }
      if (engine::Image* right = GradientRight.TryGet(); right && c < visuals->GradientSpritesSplitRight.size()) {
        right->sprite = SpriteId(visuals->GradientSpritesSplitRight[c]);
      }
    };
    // Both maps are searched because the ID does not tell which kind of item it is. Were it in
    // both, the utility record would be shown, being written last.
    if (auto w = catalogue->weaponIDs.find(itemID); w != catalogue->weaponIDs.end()) show(w->second);
    if (auto u = catalogue->utilityIDs.find(itemID); u != catalogue->utilityIDs.end()) show(u->second);
  }
  if (engine::Image* icon = WeaponIcon.TryGet()) icon->sprite = item ? SpriteId(item->itemIcon) : std::string();
}

// Appends to the cards already held, so a second batch does not displace the first.
void ResultsScreenLostCardsAnimator::AddCards(const std::vector<engine::Ref<UI_ItemLostCard>>& newCards) {
  cards->insert(cards->end(), newCards.begin(), newCards.end());
}

void ResultsScreenLostCardsAnimator::Animate() {
  const engine::Ref<ResultsScreenLostCardsAnimator> self(this);
  // The builder is not kept, so nothing cancels it when this object is destroyed; the check of
  // self inside the step covers that case. The card list is read when the step runs, not when
  // Animate is called.
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForFrames(2)
      ->Append([self] {
        ResultsScreenLostCardsAnimator* animator = self.TryGet();
        if (animator == nullptr) return;
        for (const engine::Ref<UI_ItemLostCard>& card : *animator->cards) {
          if (!card) continue;
          if (engine::Animator* a = card->Animator.TryGet()) a->SetBool("Break", true);
        }
      })
      ->Run();
}

// The pointer leads into the record held by the owner's instance, so it must not be stored across
// frames. The waiting sequence asks for it again each time for that reason.
const PlayFabLoseCardsOnDefeatResults* Results_TeamDetails::CurrentDefeatResults() {
  engine::Ref<PlayFabLoseCardsOnDefeat> wear = PlayFabLoseCardsOnDefeat::Instance();
  PlayFabLoseCardsOnDefeat* owner = wear.TryGet();
  return owner != nullptr ? &*owner->m_PlayFabLoseCardsOnDefeatResults : nullptr;
}

void Results_TeamDetails::Awake() {
  if (engine::Ref<engine::Button> button = GetComponent<engine::Button>()) {
    button->onClick.Subscribe(LifeToken(), [this] { BUTTON_Interact(); });
  }
}

// Only a wait that is still pending has a handle here; it is cleared when the wait's step runs.
void Results_TeamDetails::OnDestroy() {
  if (const std::shared_ptr<HalvernTools::SequenceBuilder>& wait = *m_WaitForDefeatResults) wait->Destroy();
}

// Copies the equipped IDs now; HandleTheConsumeData later overwrites those for which the defeat
// record names an item.
void Results_TeamDetails::Initialize(engine::Ref<DM_2TeamsBase> matchController) {
  *controller = matchController;
  *weaponID1 = GameSharedData::slot1ID().itemID;
  *weaponID2 = GameSharedData::slot2ID().itemID;
  *utilityID = GameSharedData::utilityID().itemID;
}

void Results_TeamDetails::StartAnimation() {
  PanelQueueAnimatedBase::StartAnimation();
  // Rows from an earlier run are destroyed first, so that showing the panel again does not list
  // the players twice.
  for (const engine::Ref<UI_LeaderboardPlayerEntryAttributes>& row : *entries) {
    if (row) engine::Destroy(&row->gameObject());
  }
  // Stands before the early return below, so a missing row prefab or manager does not hold back
  // the cards.
  SpawnLostCardsIfLost();
  entries->clear();

  engine::Ref<DM_2TeamsBase> mode = *controller;
  if (!mode || !mode->Manager() || !LeaderboardEntryPrefab) return;
  // Sorting a copy leaves the manager's own order alone, and dropping null profiles here lets the
  // comparison dereference without checks.
  std::vector<std::shared_ptr<PlayerTeamProfile>> players;
  for (const std::shared_ptr<PlayerTeamProfile>& p : *mode->Manager()->Players) {
    if (p) players.push_back(p);
  }
  // Groups by team ID, then puts higher scores first; equal scores keep the manager's order. Team
  // 1 with scores 5 and 8 and team 2 with 9 come out as 8, 5, 9.
  std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) {
    if (a->TeamToken().ID != b->TeamToken().ID) return a->TeamToken().ID < b->TeamToken().ID;
    return a->Score() > b->Score();
  });
  // The flag decides whether there is a local player to highlight; -1 is just a filler, so a
  // profile whose ViewID happens to be -1 is not marked by mistake.
  std::int32_t myViewID = -1;
  bool haveMine = false;
  if (engine::Ref<PlayerController> mine = mode->MyPlayer()) {
    if (const std::shared_ptr<PlayerTeamProfile> profile = mine->PlayerSharedData()) {
      myViewID = profile->ViewID;
      haveMine = true;
    }
  }
  // The place counts on across both teams and does not start again at the second one.
  int place = 0;
  for (const std::shared_ptr<PlayerTeamProfile>& p : players) {
    ++place;
    const engine::Ref<engine::Transform> parent =
        p->TeamToken() == mode->MyTeamToken() ? MyLeaderboardParent : EnemyLeaderboardParent;
    engine::Ref<UI_LeaderboardPlayerEntryAttributes> row = engine::Instantiate(LeaderboardEntryPrefab, parent);
    row->Setup(place, p->Name(), p->Score(), haveMine && p->ViewID == myViewID);
    entries->push_back(row);
  }
}

void Results_TeamDetails::SpawnLostCardsIfLost() {
  engine::Ref<DM_2TeamsBase> mode = *controller;
  if (!mode || mode->CurrentMatchResults().Result != MatchResultArgs::MatchResults::EnemyTeam) return;
  // One guard covers cards already made, the other a wait already running. Together they keep a
  // repeated StartAnimation from spawning a second set.
  if (*m_HasLostCardsUIInit || *m_WaitForDefeatResults) return;
  if (const PlayFabLoseCardsOnDefeatResults* now = CurrentDefeatResults(); now != nullptr && now->IsReady()) {
    HandleTheConsumeData(*now);
    return;
  }
  // The uses may still be on their way: the cards come when they are settled, even if the panel has moved on.
  const engine::Ref<Results_TeamDetails> self(this);
  *m_WaitForDefeatResults = HalvernTools::SequenceBuilder::Sequence()
                                ->WaitUntil([self] {
                                  const PlayFabLoseCardsOnDefeatResults* results = CurrentDefeatResults();
                                  // A panel that is gone also ends the wait, which would otherwise
                                  // go on for as long as the record stays unsettled. The next step
                                  // therefore has to check the panel again.
                                  return !self || (results != nullptr && results->IsReady());
                                })
                                ->Append([self] {
                                  Results_TeamDetails* panel = self.TryGet();
                                  if (panel == nullptr) return;
                                  *panel->m_WaitForDefeatResults = nullptr;
                                  // Fetched anew, since the record's owner may have gone since the
                                  // condition was met.
                                  if (const PlayFabLoseCardsOnDefeatResults* results = CurrentDefeatResults()) {
                                    panel->HandleTheConsumeData(*results);
                                  }
                                })
                                ->Run();
}

// Does not look at m_HasLostCardsUIInit itself, so a direct second call would add cards again; the
// check is in SpawnLostCardsIfLost. The flag is set at the end even when the animator or the
// prefab is missing, so that case is not tried again.
void Results_TeamDetails::HandleTheConsumeData(const PlayFabLoseCardsOnDefeatResults& results) {
  if (!results.IsReady()) return;
  // Ready means every slot is settled; an unset one reads as nothing consumed.
  const std::string settled[] = {results.weaponID1.value_or(""), results.weaponID2.value_or(""),
                                 results.utilityID.value_or("")};
  // Each slot pairs the recorded ID with a pointer to the member itself, so writing through the
  // second pointer changes the panel's own ID. The first points into the local array and is good
  // only during this call.
  const std::pair<const char*, std::pair<const std::string*, std::string*>> slots[] = {
      {"weaponID1", {&settled[0], &*weaponID1}},
      {"weaponID2", {&settled[1], &*weaponID2}},
      {"utilityID", {&settled[2], &*utilityID}},
  };
  // Logged before the loop below replaces anything, so both IDs appear as they were.
  for (const auto& [name, ids] : slots) {
    engine::Log::Info(std::string("Results_TeamDetails -> HandleTheConsumeData : ") + name + " Result : " +
                      *ids.first + " Local is : " + *ids.second);
  }
  // A recorded ID takes precedence over the one read in Initialize; kEmptySlot leaves the local
  // one in place.
  for (const auto& [name, ids] : slots) {
    if (*ids.first != PlayFabLoseCardsOnDefeatResults::kEmptySlot) *ids.second = *ids.first;
  }
  ResultsScreenLostCardsAnimator* animator = ItemLostCardAnimator.TryGet();
  if (animator != nullptr && ItemLostCardPrefab) {
    std::vector<engine::Ref<UI_ItemLostCard>> made;
    for (const auto& [name, ids] : slots) {
      // A slot without an ID gets no card, so there are between zero and three. Two slots with the
      // same ID still get a card each.
      if (ids.second->empty()) continue;
      engine::Ref<UI_ItemLostCard> card =
          engine::Instantiate(ItemLostCardPrefab, engine::Ref<engine::Transform>(&animator->transform()));
      card->Setup(*ids.second);
      made.push_back(card);
    }
    animator->AddCards(made);
    animator->Animate();
  }
  *m_HasLostCardsUIInit = true;
}
