#include <string>

#include "app/analytics/AnalyticsManager.h"
#include "app/boot/GameManager.h"
#include "app/boot/GameSettings.h"
#include "app/boot/UIManager.h"
#include "app/music/MusicManager.h"
#include "app/statistics/LevelStatistics.h"
#include "app/statistics/MatchCountStatistics.h"
#include "app/statistics/StatisticsManager.h"
#include "backend/BackendQueueManager.h"
#include "backend/CloudFunctionsManager.h"
#include "backend/CommonDataManager.h"
#include "backend/GameBalanceDataHandler.h"
#include "backend/GameDataManager.h"
#include "backend/PlayFabAccountInfoManager.h"
#include "backend/PlayFabAuthManager.h"
#include "backend/PlayFabCatalogAndInventoryManager.h"
#include "backend/PlayFabPlayerStatistics.h"
#include "backend/PlayFabTitleManager.h"
#include "backend/WeaponsDataHandler.h"
#include "backend/cloud/AimAssistDataHandler.h"
#include "backend/cloud/FirebaseDatabaseController.h"
#include "backend/cloud/FirebaseManager.h"
#include "backend/cloud/FirebaseRemoteConfigsInitializer.h"
#include "backend/cloud/HeatMapManager.h"
#include "content/music/MainMixer.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "modes/AIProfilesDataHandler.h"

namespace content::scenes {

namespace {

engine::Ref<engine::CanvasGroup> Panel(const std::string& name, engine::GameObject& parent) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  go->AddComponent<engine::RectTransform>();
  go->transform().SetParent(engine::Ref<engine::Transform>(parent.transform()), false);
  go->SetActive(false);
  return go->AddComponent<engine::CanvasGroup>();
}

}  // namespace

void BuildCoreScene(engine::Scene) {
  engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
  engine::Ref<engine::GameObject> statistics = engine::GameObject::Create("StatisticsManager");
  statistics->AddComponent<StatisticsManager>();
  statistics->AddComponent<LevelStatistics>();
  statistics->AddComponent<MatchCountStatistics>();
  engine::GameObject::Create("GameSettings")->AddComponent<GameSettings>();
  content::music::SetUpMusicManager(*engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>());

  engine::Ref<engine::GameObject> ui = engine::GameObject::Create("UIManager");
  ui->AddComponent<engine::RectTransform>();
  engine::Ref<UIManager> panels = ui->AddComponent<UIManager>();
  panels->gamePlayMenu = Panel("GamePlayMenu", *ui);
  panels->mainMenu = Panel("MainMenu", *ui);
  panels->endScreen = Panel("EndScreen", *ui);

  // The economy data manager listens for the catalog client from the start; it also starts the server clock.
  engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();

  // The queue before the sign-in manager, which queues the first sign-in as it wakes; the facade in between, so
  // that its log has that request too.
  engine::GameObject::Create("BackendQueueManager")->AddComponent<BackendQueueManager>();
  engine::GameObject::Create("CommonDataManager")->AddComponent<CommonDataManager>();
  // The loads after a sign-in: title data and news first by their priority, then the others in the order they
  // subscribe here (account, catalog and inventory, statistics).
  engine::GameObject::Create("PlayFabTitleManager")->AddComponent<PlayFabTitleManager>();
  engine::GameObject::Create("PlayFabAccountInfoManager")->AddComponent<PlayFabAccountInfoManager>();
  engine::GameObject::Create("PlayFabCatalogAndInventoryManager")->AddComponent<PlayFabCatalogAndInventoryManager>();
  engine::GameObject::Create("PlayFabPlayerStatistics")->AddComponent<PlayFabPlayerStatistics>();
  engine::GameObject::Create("CloudFunctionsManager")->AddComponent<CloudFunctionsManager>();
  engine::GameObject::Create("PlayFabAuthManager")->AddComponent<PlayFabAuthManager>();
  // Listening before the first title data and catalogue arrive, which retune the settings assets in memory.
  engine::GameObject::Create("GameBalanceDataHandler")->AddComponent<GameBalanceDataHandler>();
  engine::GameObject::Create("WeaponsDataHandler")->AddComponent<WeaponsDataHandler>();
  engine::GameObject::Create("AIProfilesDataHandler")->AddComponent<AIProfilesDataHandler>();

  // The cloud services' check announces them to remote configuration, which retunes the aim assist, and to the
  // database; the heat map's manager is awake before any map's grid registers with it.
  engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
  engine::Ref<engine::GameObject> remoteConfigs = engine::GameObject::Create("RemoteConfigs");
  remoteConfigs->AddComponent<FirebaseRemoteConfigsInitializer>();
  remoteConfigs->AddComponent<AimAssistDataHandler>();
  engine::GameObject::Create("FirebaseDatabaseController")->AddComponent<FirebaseDatabaseController>();
  engine::GameObject::Create("HeatMapManager")->AddComponent<HeatMapManager>();
}

}  // namespace content::scenes
