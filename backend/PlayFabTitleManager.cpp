/*
 * Fetches the title's data and news after a sign-in, stores them and tells subscribers.
 * HandleAuthSuccess queues both requests; each answer is stored first, then announced through its
 * static event, and requesEnd is raised last so that the queue moves on after the subscribers have
 * run. RunningVersionData looks up the running build in the parsed version table, so it is of use
 * only once the title data has arrived.
 */
#include "backend/PlayFabTitleManager.h"

#include "backend/PlayFabAuthManager.h"
#include "backend/QueueRequest.h"
#include "engine/core/Log.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendSettings.h"

using services::backend::BackendClient;
using services::backend::BackendError;

void PlayFabTitleManager::OnEnable() {
  PlayFabAuthManager::OnAuthSuccess->Subscribe(this, &PlayFabTitleManager::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Subscribe(this, &PlayFabTitleManager::HandleAuthFaild);
}

// Both handlers must be removed here, as OnEnable adds them again each time the component is
// enabled.
void PlayFabTitleManager::OnDisable() {
  PlayFabAuthManager::OnAuthSuccess->Unsubscribe(this, &PlayFabTitleManager::HandleAuthSuccess);
  PlayFabAuthManager::OnAuthFaild->Unsubscribe(this, &PlayFabTitleManager::HandleAuthFaild);
}

void PlayFabTitleManager::HandleAuthSuccess(services::backend::LoginResult) {
  // Title data is queued ahead of the news under the same priority, 10.
  QueueRequest(this, &PlayFabTitleManager::GetTitleData, "GetTitleData", kPriority, true);
  QueueRequest(this, &PlayFabTitleManager::GetTitleNews, "GetTitleNews", kPriority, true);
}

void PlayFabTitleManager::HandleAuthFaild(BackendError) {}

void PlayFabTitleManager::GetTitleData() {
  const engine::Ref<PlayFabTitleManager> self(this);
  BackendClient::GetTitleData(
      {},
      [self](const services::backend::GetTitleDataResult& result) {
        PlayFabTitleManager* m = self.TryGet();
        if (m == nullptr) return;
        m->primaryTitleData = result.Data;
        auto value = result.Data.find(kGameVersionDataKey);
        if (value == result.Data.end()) {
          // A missing key clears the table from an earlier answer without a warning; only text
          // that is present but cannot be parsed is logged. In both cases RunningVersionData
          // returns null.
          m->titleGameVirsionData = std::nullopt;
        } else {
          m->titleGameVirsionData = GameVirsionData::Parse(value->second);
          if (!*m->titleGameVirsionData) {
            engine::Log::Warning("PlayFabTitleManager: GameVersionData is not a JSON object; no version entry applies");
          }
        }
        // The catalog version and the cloud-function revision are chosen here, before the catalog load is sent.
        OnTitleDataDownloaded->Invoke(result.Data);
        engine::Log::Info(services::backend::json::Encode(result));
        m->RaiseRequesEnd();
      },
      [self](const BackendError&) {
        // A failed read leaves the earlier data and version table in place and does not invoke
        // OnTitleDataDownloaded, but it must still end the request.
        if (PlayFabTitleManager* m = self.TryGet()) m->RaiseRequesEnd();
      });
}

void PlayFabTitleManager::GetTitleNews() {
  const engine::Ref<PlayFabTitleManager> self(this);
  BackendClient::GetTitleNews(
      {},
      [self](const services::backend::GetTitleNewsResult& result) {
        PlayFabTitleManager* m = self.TryGet();
        if (m == nullptr) return;
        // Stored before the event, so a subscriber that reads titleNews finds the same list it is
        // handed.
        m->titleNews = result.News;
        OnTitleNewsHere->Invoke(result.News);
        engine::Log::Info(services::backend::json::Encode(result));
        m->RaiseRequesEnd();
      },
      [self](const BackendError&) {
        if (PlayFabTitleManager* m = self.TryGet()) m->RaiseRequesEnd();
      });
}

// Matches the version text exactly: with entries "1.0" and "1.1", a build "1.1.2" gets null. The
// pointer leads into titleGameVirsionData, which the next title data answer replaces, so use it at
// once and do not keep it.
const GameVirsionData* PlayFabTitleManager::RunningVersionData() const {
  const std::optional<GameVirsionData::ByVersion>& versions = *titleGameVirsionData;
  if (!versions) return nullptr;
  auto it = versions->find(RunningApplicationVersion());
  return it == versions->end() ? nullptr : &it->second;
}

std::string PlayFabTitleManager::RunningApplicationVersion() {
  const engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance();
  // Without settings the version is an empty text, not an error.
  return settings ? settings->ApplicationVersion : std::string();
}

void PlayFabTitleManager::RaiseRequesEnd() { m_requesEnd.Invoke(engine::Ref<engine::Object>(this), EventArgs{}); }
