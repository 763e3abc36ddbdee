/*
 * Runs named backend functions through BackendQueueManager, at a revision taken from the title
 * data. ExecureCLoudScript completes the parameters, queues a closure with this object as owner
 * and starts the queue; Send makes the call when its turn comes. Success and failure both raise
 * the end event, which moves the queue on, and then answer the callback with a result or nullopt.
 */
#include "backend/CloudFunctionsManager.h"

#include <charconv>
#include <utility>

#include "app/boot/BootManager.h"
#include "backend/BackendQueueManager.h"
#include "backend/PlayFabCatalogAndInventoryManager.h"
#include "engine/core/Log.h"
#include "services/backend/BackendClient.h"

using services::backend::BackendClient;
using services::backend::BackendError;

namespace {

// The whole text has to be the number: "12" gives 12, while "12a", " 12", "+12", empty text and
// values beyond int give nullopt. A leading minus is accepted.
std::optional<int> DecimalInteger(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void CloudFunctionsManager::OnEnable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Subscribe(this, &CloudFunctionsManager::HandleTitleDataDownloaded);
}

void CloudFunctionsManager::OnDisable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Unsubscribe(this, &CloudFunctionsManager::HandleTitleDataDownloaded);
}

// The published revision needs both the production key and the running version's entry; otherwise the revision
// stays as it was.
void CloudFunctionsManager::HandleTitleDataDownloaded(const PlayFabTitleManager::TitleData& data) {
  if (data.find(kProductionVersionKey) == data.end()) return;
  const engine::Ref<PlayFabTitleManager> title = PlayFabTitleManager::Instance();
  // Null both without a title manager and without an entry for the running version.
  const GameVirsionData* entry = title ? title->RunningVersionData() : nullptr;
  if (entry == nullptr) return;
  if (const std::optional<int> revision = DecimalInteger(entry->cloudscript_version)) {
    cloudScriptsVersion = *revision;
  } else {
    engine::Log::Warning("CloudFunctionsManager: cloudscript_version \"" + entry->cloudscript_version +
                         "\" is not a decimal integer; the revision stays " + std::to_string(*cloudScriptsVersion));
  }
}

void CloudFunctionsManager::ExecureCLoudScript(const std::string& functionName,
                                               std::optional<FunctionParameters> fuctionParemeter,
                                               CloudScriptDone callback) {
  engine::Log::Info(functionName);
  // Anything but an object is replaced by an empty one, because a key is set on it below.
  FunctionParameters parameters =
      fuctionParemeter && fuctionParemeter->is_object() ? std::move(*fuctionParemeter) : FunctionParameters::object();
  const engine::Ref<PlayFabCatalogAndInventoryManager> catalog = PlayFabCatalogAndInventoryManager::Instance();
  // Overwrites an entry the caller passed under the same key.
  parameters[kCatalogVersionArgument] =
      catalog ? *catalog->CatalogVersion : std::string(PlayFabCatalogAndInventoryManager::kDefaultCatalogVersion);
  // The selection is fixed now, when the call is queued, while the revision number is read only
  // when it is sent.
  const bool development = BootManager::IsInitialized() && BootManager::Instance()->cloudScriptDevelopment;
  const std::string selection = development ? kLatest : kSpecific;

  const engine::Ref<BackendQueueManager> queue = BackendQueueManager::Instance();
  if (!queue) {
    engine::Log::Error("CloudFunctionsManager: there is no BackendQueueManager for " + functionName);
    // Answered before this method returns, unlike the queued path, where the answer comes from the
    // backend call's handlers.
    if (callback) callback(std::nullopt);
    return;
  }
  const engine::Ref<CloudFunctionsManager> self(this);
  queue->AddBackEndRequist(
      [self, functionName, parameters = std::move(parameters), selection, callback] {
        // The manager may be gone by the time the closure runs, so it is looked up again instead
        // of using `this`.
        if (CloudFunctionsManager* m = self.TryGet()) m->Send(functionName, parameters, selection, callback);
      },
      engine::Ref<IQueueable>(this), false, kPriority, "ExecureCLoudScript " + functionName);
  // Sends the head of the queue, which is another request if one with a lower priority value, or
  // an equal one queued earlier, is waiting.
  queue->RequistQueue();
}

void CloudFunctionsManager::Send(const std::string& functionName, const FunctionParameters& parameters,
                                 const std::string& selection, const CloudScriptDone& callback) {
  services::backend::ExecuteEntityCloudScriptRequest request;
  request.FunctionName = functionName;
  request.FunctionParameter = parameters;
  request.GeneratePlayStreamEvent = true;
  request.RevisionSelection = selection;
  // Filled in for either selection, from the value held at this moment, so title data that arrived
  // while the call was queued counts.
  request.SpecificRevision = *cloudScriptsVersion;
  const engine::Ref<CloudFunctionsManager> self(this);
  BackendClient::ExecuteEntityCloudScript(
      request,
      [self, callback](const services::backend::ExecuteCloudScriptResult& result) {
        namespace json = services::backend::json;
        engine::Log::Info((result.FunctionResult ? json::Encode(*result.FunctionResult) : std::string("null")) + " " +
                          json::Encode(result.Logs));
        // Raised before the callback, so the next queued request goes out first. The callback does
        // not depend on the manager and is called even when that is gone.
        if (CloudFunctionsManager* m = self.TryGet()) m->RaiseRequesEnd();
        if (callback) callback(result);
      },
      [self, callback](const BackendError& error) {
        engine::Log::Error(error.GenerateErrorReport());
        // A failure has to end the request too, or the requests behind it would wait for another
        // start.
        if (CloudFunctionsManager* m = self.TryGet()) m->RaiseRequesEnd();
        if (callback) callback(std::nullopt);
      });
}

// Names itself as sender, because the queue casts the sender back to IQueueable to unsubscribe
// from it.
void CloudFunctionsManager::RaiseRequesEnd() { m_requesEnd.Invoke(engine::Ref<engine::Object>(this), EventArgs{}); }
