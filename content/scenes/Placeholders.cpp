/*
 * Initialises the global time manager when the component starts.
 */
#include "content/scenes/Placeholders.h"

#include "app/GlobalTimeManager.h"

namespace content::scenes {

void GameDataManagerStandIn::Start() { GlobalTimeManager::Initialize(); }

}  // namespace content::scenes
