#pragma once

#include "backend/PlayFabTitleManager.h"
#include "toolkit/singletons/SingletonBehaviour.h"

// The bots' profiles from title data, replacing the built-in list in memory each time the title data arrives. Kept
// with the bots rather than with the other title-data handlers: the profile container is theirs, and the backend
// sees nothing of the modes.
class AIProfilesDataHandler : public IO::Quorbit::Library::Singleton::SingletonBehaviour<AIProfilesDataHandler> {
  ENGINE_TYPE(AIProfilesDataHandler, "AIProfilesDataHandler",
              IO::Quorbit::Library::Singleton::SingletonBehaviour<AIProfilesDataHandler>)

 public:
  static constexpr const char* kProfilesKey = "ai_profiles";

  AIProfilesDataHandler() = default;
  AIProfilesDataHandler(const AIProfilesDataHandler&) = default;

  // An unreadable value keeps the profiles there were, with an error in the log.
  void OnTitleDataDownloaded(const PlayFabTitleManager::TitleData& data);

  void OnEnable() override;
  void OnDisable() override;
};
