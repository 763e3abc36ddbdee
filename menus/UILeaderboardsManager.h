#pragma once

#include <string>
#include <vector>

#include "backend/PlayFabPlayerStatistics.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/MonoSingleton.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// One row of the kills leaderboard.
class UI_MenuLeaderboardEntryAttributes : public engine::Behaviour {
  ENGINE_TYPE(UI_MenuLeaderboardEntryAttributes, "UI_MenuLeaderboardEntryAttributes", engine::Behaviour)

 public:
  UI_MenuLeaderboardEntryAttributes() = default;
  UI_MenuLeaderboardEntryAttributes(const UI_MenuLeaderboardEntryAttributes&) = default;

  engine::Ref<engine::Text> PlayerPositionText;
  engine::Ref<engine::Text> PlayerNameText;
  engine::Ref<engine::Text> KillCountText;
  engine::Ref<engine::GameObject> GlowBackground;
  engine::Ref<engine::Image> Flag;

  // `position` is 0-based; the row shows it plus one.
  void Setup(const std::string& playerName, int kills, int position, const engine::Ref<engine::Sprite>& flagIcon,
             bool isMine);
};

// The copy of the local player's row that sticks to the list's top or bottom edge while the real row is out of view.
class LeaderboardDynamicEntry : public engine::Behaviour {
  ENGINE_TYPE(LeaderboardDynamicEntry, "LeaderboardDynamicEntry", engine::Behaviour)

 public:
  LeaderboardDynamicEntry() = default;
  LeaderboardDynamicEntry(const LeaderboardDynamicEntry&) = default;

  engine::Ref<engine::GameObject> TopPart;
  engine::Ref<engine::GameObject> BottomPart;
  engine::Ref<engine::GameObject> Parent;
  engine::Ref<UI_MenuLeaderboardEntryAttributes> Entry;
  engine::Ref<engine::RectTransform> Viewport;
  float TopOffset = 20.0f;
  float BottomOffset = 0.0f;
  engine::NonSerialized<engine::Ref<engine::RectTransform>> m_EntryTarget;

  void Setup(const std::string& playerName, int kills, int position, const engine::Ref<engine::Sprite>& flag,
             const engine::Ref<engine::RectTransform>& target);
  void LateUpdate() override;
};

// The ranks screen: the kills leaderboard around the local player, asked for each time the screen shows.
class UILeaderboardsManager : public MonoSingleton<UILeaderboardsManager> {
  ENGINE_TYPE(UILeaderboardsManager, "UILeaderboardsManager", MonoSingleton<UILeaderboardsManager>)

 public:
  static constexpr const char* kLeaderboard = "Kills";

  UILeaderboardsManager() = default;
  UILeaderboardsManager(const UILeaderboardsManager&) = default;

  engine::Ref<engine::GameObject> EntriesParent;
  engine::Ref<UI_MenuLeaderboardEntryAttributes> EntryPrefab;
  engine::Ref<LeaderboardDynamicEntry> MyDynamicEntry;
  engine::NonSerialized<std::vector<engine::Ref<UI_MenuLeaderboardEntryAttributes>>> m_EntryAttributes;

  void OnEntriesDataChanged(const PlayFabPlayerStatistics::Entries& entries);
  void OnEnable() override;
};

// A row of the results screen's table of both teams.
class UI_LeaderboardPlayerEntryAttributes : public engine::Behaviour {
  ENGINE_TYPE(UI_LeaderboardPlayerEntryAttributes, "UI_LeaderboardPlayerEntryAttributes", engine::Behaviour)

 public:
  UI_LeaderboardPlayerEntryAttributes() = default;
  UI_LeaderboardPlayerEntryAttributes(const UI_LeaderboardPlayerEntryAttributes&) = default;

  engine::Ref<engine::GameObject> MyEntryObject;
  engine::Ref<engine::Text> RankText;
  engine::Ref<engine::Text> PlayerNameText;
  engine::Ref<engine::Text> KillCountText;

  // `rank` is the 1-based place.
  void Setup(int rank, const std::string& playerName, int kills, bool isMyEntry);
};
