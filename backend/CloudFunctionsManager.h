#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/seams/IQueueable.h"
#include "backend/PlayFabTitleManager.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "services/backend/BackendModels.h"
#include "toolkit/singletons/MonoSingleton.h"

// Runs the game's server-side functions. Every call goes through the backend queue, carries the catalog version of
// the moment it is made, and asks for the script revision chosen from the title data (the latest one in
// development). A function's own failure comes back as an answer whose error is set; only a failed call answers none.
class CloudFunctionsManager : public MonoSingleton<CloudFunctionsManager>, public IQueueable {
  ENGINE_TYPE(CloudFunctionsManager, "CloudFunctionsManager", MonoSingleton<CloudFunctionsManager>)

 public:
  using RequestEnd = engine::Event<engine::Ref<engine::Object>, EventArgs>;
  // A JSON object of texts, booleans and integers, in the order they were added.
  using FunctionParameters = services::backend::Json;
  using Answer = std::optional<services::backend::ExecuteCloudScriptResult>;
  using CloudScriptDone = std::function<void(const Answer&)>;

  static constexpr int kPriority = 100;
  static constexpr const char* kCatalogVersionArgument = "catalogVersion";
  static constexpr const char* kProductionVersionKey = "production_cloudscript_version";
  static constexpr const char* kLatest = "latest";
  static constexpr const char* kSpecific = "specific";

  CloudFunctionsManager() = default;
  CloudFunctionsManager(const CloudFunctionsManager&) = default;

  // The server-script revision to run.
  engine::NonSerialized<int> cloudScriptsVersion{0};

  // Queues the call and starts the queue; the answer (none on a failed call) goes to this call's callback. A map
  // that is not a JSON object is replaced by an empty one.
  void ExecureCLoudScript(const std::string& functionName, std::optional<FunctionParameters> fuctionParemeter,
                          CloudScriptDone callback);

  RequestEnd& requesEnd() override { return m_requesEnd; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleTitleDataDownloaded(const PlayFabTitleManager::TitleData& data);
  void Send(const std::string& functionName, const FunctionParameters& parameters, const std::string& selection,
            const CloudScriptDone& callback);
  void RaiseRequesEnd();

  RequestEnd m_requesEnd;
};
