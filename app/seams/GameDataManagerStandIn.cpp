#include "app/seams/GameDataManagerStandIn.h"

#include "app/time/GlobalTimeManager.h"

namespace content::scenes {

void GameDataManagerStandIn::Start() { GlobalTimeManager::Initialize(); }

}  // namespace content::scenes
