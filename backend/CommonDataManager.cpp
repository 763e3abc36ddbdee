#include "backend/CommonDataManager.h"

#include "backend/BackendQueueManager.h"
#include "engine/core/Log.h"
#include "services/backend/BackendSettings.h"

std::string CommonDataManager::GetPhotonAppID() {
  const engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance();
  return settings ? settings->RealtimeAppId : std::string();
}

void CommonDataManager::OnEnable() {
  BackendQueueManager::OnCurruntQueueElement->Subscribe(this, &CommonDataManager::HandleCurruntQueueElement);
}

void CommonDataManager::OnDisable() {
  BackendQueueManager::OnCurruntQueueElement->Unsubscribe(this, &CommonDataManager::HandleCurruntQueueElement);
}

// Names of the owners' methods only: nothing secret.
void CommonDataManager::HandleCurruntQueueElement(std::string requist) { engine::Log::Info(requist); }
