/*
 * While enabled, takes the bot profiles out of each title data download and puts them into the
 * shared AIProfileDefaultScriptable.
 */
#include "modes/AIProfilesDataHandler.h"

#include <optional>

#include "engine/core/Log.h"
#include "modes/bots/AIProfile.h"

void AIProfilesDataHandler::OnEnable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Subscribe(this, &AIProfilesDataHandler::OnTitleDataDownloaded);
}

void AIProfilesDataHandler::OnDisable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Unsubscribe(this, &AIProfilesDataHandler::OnTitleDataDownloaded);
}

void AIProfilesDataHandler::OnTitleDataDownloaded(const PlayFabTitleManager::TitleData& data) {
  const auto entry = data.find(kProfilesKey);
  // A download without the key is no error: the current profiles stay and nothing is logged.
  if (entry == data.end()) return;
  // Parsed into a separate value first, so a failed parse can't touch the list in use.
  std::optional<AIProfilesContainer> profiles = AIProfilesContainer::FromJson(entry->second);
  if (!profiles) {
    engine::Log::Error("Title data \"{0}\" is no bot profile list; the profiles stay as they were", kProfilesKey);
    return;
  }
  AIProfileDefaultScriptable::Instance()->ProfilesContainer = std::move(*profiles);
}
