#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/seams/IQueueable.h"
#include "backend/GameVirsionData.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "services/backend/BackendModels.h"
#include "toolkit/singletons/MonoSingleton.h"

// Loads the title data and the title news after every sign-in, ahead of every other load, keeps them and announces
// them. The title data's "GameVersionData" picks, per application version, the catalog, the cloud-function
// revision and the realtime application version. The whole title data goes to the log: it must never hold secrets.
class PlayFabTitleManager : public MonoSingleton<PlayFabTitleManager>, public IQueueable {
  ENGINE_TYPE(PlayFabTitleManager, "PlayFabTitleManager", MonoSingleton<PlayFabTitleManager>)

 public:
  using RequestEnd = engine::Event<engine::Ref<engine::Object>, EventArgs>;
  using TitleData = services::backend::Dict<std::string>;
  using TitleNews = std::vector<services::backend::TitleNewsItem>;

  static constexpr int kPriority = 10;
  static constexpr const char* kGameVersionDataKey = "GameVersionData";

  PlayFabTitleManager() = default;
  PlayFabTitleManager(const PlayFabTitleManager&) = default;

  inline static engine::PerContext<engine::Event<const TitleData&>> OnTitleDataDownloaded{
      engine::Event<const TitleData&>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<const TitleNews&>> OnTitleNewsHere{
      engine::Event<const TitleNews&>(engine::startsWithEmptyHandler)};

  // Null until the first answer.
  engine::NonSerialized<std::optional<TitleData>> primaryTitleData;
  // Null while the title data has no readable "GameVersionData".
  engine::NonSerialized<std::optional<GameVirsionData::ByVersion>> titleGameVirsionData;
  engine::NonSerialized<TitleNews> titleNews;

  // The two queued requests.
  void GetTitleData();
  void GetTitleNews();

  // The "GameVersionData" entry of the running application version; null without one (or without title data).
  const GameVirsionData* RunningVersionData() const;
  // The build's application version text, which names its "GameVersionData" entry.
  static std::string RunningApplicationVersion();

  RequestEnd& requesEnd() override { return m_requesEnd; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleAuthSuccess(services::backend::LoginResult result);
  void HandleAuthFaild(services::backend::BackendError error);
  void RaiseRequesEnd();

  RequestEnd m_requesEnd;
};
