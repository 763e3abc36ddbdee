/*
 * Fills the kills leaderboard and keeps a copy of the local player's row in sight. Enabling the
 * screen requests the entries; the reply clears the old rows, sorts the new entries by position
 * and builds one row for each. The row that belongs to the local player is also handed to
 * LeaderboardDynamicEntry, which compares its place with the viewport every frame and pins the
 * copy to an edge when the row is beyond it. The results table's row at the end is filled
 * separately and shares only the name handling.
 */
#include "menus/UILeaderboardsManager.h"

#include <algorithm>

#include "app/localization/ArabicExtensionMethods.h"
#include "app/settings/FlagsContainer.h"
#include "backend/GameDataManager.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Other players' names come from the network: shown as plain text, never as markup.
void ShowLeaderboardName(engine::Text& text, const std::string& name) {
  text.richText = false;
  text.text = ArabicExtensionMethods::TryFixArabic(name);
}

// Corner 0 is the bottom left and corner 1 the top left, so their difference is the height in
// world units.
float LeaderboardWorldHeight(const engine::RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  return corners[1].y - corners[0].y;
}

}  // namespace

void UI_MenuLeaderboardEntryAttributes::Setup(const std::string& playerName, int kills, int position,
                                              const engine::Ref<engine::Sprite>& flagIcon, bool isMine) {
  if (PlayerNameText) ShowLeaderboardName(*PlayerNameText, playerName);
  if (KillCountText) KillCountText->text = engine::FormatNumber("N0", kills);
  // The first place arrives as 0 and is shown as 1.
  if (PlayerPositionText) PlayerPositionText->text = engine::FormatNumber("N0", position + 1);
  // A missing sprite clears the name, so a flag set earlier does not linger.
  if (Flag) Flag->sprite = flagIcon ? flagIcon->name() : std::string();
  if (GlowBackground) GlowBackground->SetActive(isMine);
}

void LeaderboardDynamicEntry::Setup(const std::string& playerName, int kills, int position,
                                    const engine::Ref<engine::Sprite>& flag,
                                    const engine::Ref<engine::RectTransform>& target) {
  m_EntryTarget = target;
  // Passes true for isMine, as the copy stands only for the local player.
  if (Entry) Entry->Setup(playerName, kills, position, flag, true);
}

void LeaderboardDynamicEntry::LateUpdate() {
  engine::RectTransform* target = m_EntryTarget->TryGet();
  // There is no target before the first Setup or once the row has been destroyed.
  if (target == nullptr || !Viewport) return;
  // Everything in world units: the viewport's edges, the row and the copy, so a scaled canvas changes nothing.
  const auto view = Viewport->GetWorldCorners();
  const float rowHeight = LeaderboardWorldHeight(*target);
  // World units per local unit, used to convert the offsets. A viewport 600 high locally and 300
  // in the world gives 0.5, so a TopOffset of 20 becomes 10. The lower bound avoids division by
  // zero for a viewport without height.
  const float scale = LeaderboardWorldHeight(*Viewport) / std::max(1e-6f, Viewport->rect().height);
  // With the view's top at 300, a row 40 high and a converted offset of 10, the limit is 300 - 40
  // - 10 = 250; a row above that pins the copy there.
  const float topLimit = view[1].y - rowHeight - TopOffset * scale;
  const float bottomLimit = view[0].y + rowHeight + BottomOffset * scale;
  const float rowY = target->transform().position().y;

  float targetY = 0.0f;
  if (rowY > topLimit) {
    if (Parent) Parent->SetActive(true);
    // The parts are swapped only when the copy changes edge; while it stays at the same one they
    // are left alone.
    if (TopPart && !TopPart->activeSelf()) {
      TopPart->SetActive(true);
      if (BottomPart) BottomPart->SetActive(false);
    }
    targetY = topLimit;
  } else if (rowY < bottomLimit) {
    if (Parent) Parent->SetActive(true);
    if (BottomPart && !BottomPart->activeSelf()) {
      BottomPart->SetActive(true);
      if (TopPart) TopPart->SetActive(false);
    }
    targetY = bottomLimit;
  } else {
    // The real row is within the limits, so the copy is hidden and its position left as it is.
    if (Parent) Parent->SetActive(false);
    return;
  }
  engine::Transform& copy = Entry ? Entry->transform() : transform();
  engine::Vector3 at = copy.position();
  // Only the height is changed, and only when it differs, which spares needless transform writes.
  if (at.y != targetY) {
    at.y = targetY;
    copy.SetPosition(at);
  }
}

void UILeaderboardsManager::OnEnable() {
  if (!GameDataManager::IsInitialized()) return;
  // The reply can arrive after this screen is gone, so the callback holds a reference it can test
  // instead of a bare this.
  const engine::Ref<UILeaderboardsManager> self(this);
  GameDataManager::Instance()->GetLeaderboardData(kLeaderboard, 0, [self](const PlayFabPlayerStatistics::Entries& e) {
    if (UILeaderboardsManager* m = self.TryGet()) m->OnEntriesDataChanged(e);
  });
}

void UILeaderboardsManager::OnEntriesDataChanged(const PlayFabPlayerStatistics::Entries& entries) {
  for (const auto& row : *m_EntryAttributes) {
    if (row) {
      // Hidden at once, so an old row is not seen beside the new ones should its destruction
      // finish later.
      row->gameObject().SetActive(false);
      engine::Destroy(&row->gameObject());
    }
  }
  m_EntryAttributes->clear();
  // No list at all (the first read failed): an empty screen.
  if (!entries) return;

  // Sorted in a copy because the received list is const. The stable sort keeps entries with equal
  // positions in the order they came.
  std::vector<services::backend::PlayerLeaderboardEntry> sorted = *entries;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.Position < b.Position; });
  const std::string me = GameDataManager::IsInitialized() ? GameDataManager::Instance()->GetPlayerID() : "";
  const engine::Ref<FlagsContainer> flags = FlagsContainer::Instance();
  for (const services::backend::PlayerLeaderboardEntry& entry : sorted) {
    engine::Ref<UI_MenuLeaderboardEntryAttributes> row =
        engine::Instantiate(EntryPrefab, engine::Ref<engine::Transform>(EntriesParent->transform()), false);
    // An entry without a profile or a location has no country: the international flag.
    std::string country;
    // Tried in order: the profile's display name, the profile's player id, then the entry's own
    // display name and finally its PlayFabId.
    std::string name;
    if (entry.Profile) {
      const auto& locations = entry.Profile->Locations;
      if (locations && !locations->empty() && locations->front().CountryCode) country = *locations->front().CountryCode;
      name = entry.Profile->DisplayName.value_or(std::string());
      if (name.empty()) name = entry.Profile->PlayerId;
    }
    if (name.empty()) name = entry.DisplayName.value_or(entry.PlayFabId);
    const engine::Ref<engine::Sprite> flag = flags ? flags->GetFlagSprite(country) : engine::Ref<engine::Sprite>();
    // Without the empty check, an unknown local id would match an entry whose id is empty.
    const bool mine = !me.empty() && entry.PlayFabId == me;
    row->Setup(name, entry.StatValue, entry.Position, flag, mine);
    if (mine && MyDynamicEntry) {
      // The real row's rectangle goes along as the target, so the copy can tell when that row
      // leaves the view.
      MyDynamicEntry->Setup(name, entry.StatValue, entry.Position, flag,
                            row->GetComponent<engine::RectTransform>());
    }
    m_EntryAttributes->push_back(row);
  }
}

void UI_LeaderboardPlayerEntryAttributes::Setup(int rank, const std::string& playerName, int kills, bool isMyEntry) {
  // The rank is already 1-based and is shown unchanged, unlike the position in the menu's rows.
  if (RankText) RankText->text = std::to_string(rank);
  if (PlayerNameText) ShowLeaderboardName(*PlayerNameText, playerName);
  if (KillCountText) KillCountText->text = engine::FormatNumber("N0", kills);
  if (MyEntryObject) MyEntryObject->SetActive(isMyEntry);
}
