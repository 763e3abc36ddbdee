/*
 * Hands its Start to the server clock's initialization and does nothing more.
 */
#include "app/seams/GameDataManagerStandIn.h"

#include "app/time/GlobalTimeManager.h"

void GameDataManagerStandIn::Start() { GlobalTimeManager::Initialize(); }
