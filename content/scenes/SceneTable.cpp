#include <string>
#include <vector>

#include "app/scenes/SceneType.h"
#include "app/scenes/ScenesDataScriptables.h"
#include "app/settings/MapDataContainer.h"
#include "content/arena/ArenaScene.h"
#include "content/arena/OnlineMaps.h"
#include "content/range/ShootRangeScene.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

namespace content::scenes {
namespace {

struct Row {
  std::string_view path;
  SceneType type;
  engine::SceneManager::Builder builder;
};

// The build list and the scene table come from one list, so their build indexes cannot drift apart.
const engine::AutoRegistrar registrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  const Row rows[] = {
      {kBootScene, SceneType::Boot, BuildBootScene},
      {kCoreScene, SceneType::Core, BuildCoreScene},
      {kOtherScene, SceneType::Other, BuildOtherScene},
      {kMainMenuScene, SceneType::UI, BuildMainMenuScene},
      // Gameplay level 0: the bare arena, whose mode its loader brings (its online spawning fills the sides with
      // bots).
      {content::arena::kArenaScene, SceneType::GamePlay, content::arena::BuildArenaScene},
      // Gameplay level 1: the shooting range, loaded from the menu's range button.
      {content::range::kShootRangeScene, SceneType::GamePlay, content::range::BuildShootRangeScene},
      // The maps a room loads: the arena with its online mode.
      {content::arena::kArenaOnlineRoundsScene, SceneType::GamePlay, content::arena::BuildArenaOnlineRoundsScene},
      {content::arena::kArenaOnlineKillsScene, SceneType::GamePlay, content::arena::BuildArenaOnlineKillsScene},
  };
  // A map names its scene by its place in the gameplay list.
  const auto gameplayLevel = [&rows](std::string_view path) {
    int level = 0;
    for (const Row& row : rows) {
      if (row.path == path) return level;
      level += row.type == SceneType::GamePlay ? 1 : 0;
    }
    return -1;
  };
  std::vector<SceneData> table;
  for (const Row& row : rows) {
    SceneData data;
    data.m_Scene = SceneReference(std::string(row.path));
    data.buildIndex = engine::SceneManager::AddToBuild(std::string(row.path), row.builder);
    data.sceneType = row.type;
    table.push_back(std::move(data));
  }
  engine::Resources::Register<ScenesDataScriptables>(std::string(ScenesDataScriptables::kResourcePath),
                                                     [table](ScenesDataScriptables& asset) { asset.scene = table; });

  struct MapRow {
    std::string_view asset;
    std::string_view scene;
    std::string_view name;
    std::string_view id;
  };
  const MapRow maps[] = {
      {content::arena::kArenaRoundsMap, content::arena::kArenaOnlineRoundsScene, "Arena", content::arena::kArenaRoundsMapId},
      {content::arena::kArenaKillsMap, content::arena::kArenaOnlineKillsScene, "Arena (kills)",
       content::arena::kArenaKillsMapId},
  };
  for (const MapRow& map : maps) {
    engine::Resources::Register<MapDataContainer>(
        std::string(map.asset), [level = gameplayLevel(map.scene), map](MapDataContainer& m) {
          m.mapIndex = level;
          m.mapName = std::string(map.name);
          m.mapID = std::string(map.id);
        });
  }
});

}  // namespace
}  // namespace content::scenes
