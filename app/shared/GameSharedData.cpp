/*
 * Answers the shared clock and the equipped item ids by asking their owners at each call, keeping
 * no copy.
 */
#include "app/shared/GameSharedData.h"

#include "app/save/SaveDataManager.h"
#include "engine/core/Time.h"
#include "services/realtime/RealtimeClient.h"

float GameSharedData::GetTime() {
  // Entering or leaving a room switches clocks, so readings from either side of that change must
  // not be subtracted.
  return services::realtime::RealtimeClient::InRoom() ? GetNetworkTime() : GetGameTime();
}

float GameSharedData::GetGameTime() { return engine::Time::time(); }

float GameSharedData::GetNetworkTime() { return static_cast<float>(services::realtime::RealtimeClient::Time()); }

InventoryItemID GameSharedData::skinID() { return SaveDataManager::SaveData().SkinID(); }

InventoryItemID GameSharedData::slot1ID() { return SaveDataManager::SaveData().Item1ID(); }

InventoryItemID GameSharedData::slot2ID() { return SaveDataManager::SaveData().Item2ID(); }

InventoryItemID GameSharedData::utilityID() { return SaveDataManager::SaveData().UtilityID(); }
