#include <string>
#include <vector>

#include "app/scenes/SceneType.h"
#include "app/scenes/ScenesDataScriptables.h"
#include "content/arena/ArenaScene.h"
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
      // Gameplay level 0: the map every match loads until there are more maps, offline and online (its online
      // spawning fills the sides with bots).
      {content::arena::kArenaScene, SceneType::GamePlay, content::arena::BuildArenaScene},
      // Gameplay level 1: the shooting range, loaded from the menu's range button.
      {content::range::kShootRangeScene, SceneType::GamePlay, content::range::BuildShootRangeScene},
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
});

}  // namespace
}  // namespace content::scenes
