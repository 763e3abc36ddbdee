#include "content/menus/MenuScreens.h"
#include "content/scenes/SceneBuilders.h"

namespace content::scenes {

// Loaded at start and never unloaded, like the core scene; its managers (music and the like) come with their
// subsystems.
void BuildOtherScene(engine::Scene) { content::menus::BuildPersistentMenuObjects(); }

}  // namespace content::scenes
