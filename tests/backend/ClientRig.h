#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/boot/BootManager.h"
#include "backend/CloudFunctionsManager.h"
#include "backend/PlayFabAccountInfoManager.h"
#include "backend/PlayFabCatalogAndInventoryManager.h"
#include "backend/PlayFabPlayerStatistics.h"
#include "backend/PlayFabTitleManager.h"
#include "services/backend/BackendJson.h"
#include "services/backend/InProcessConnection.h"
#include "tests/backend/SignInRig.h"

namespace backend_test {

// The service in this process, with every call the client sends written down on its way.
class RecordingConnection : public services::backend::IBackendConnection {
 public:
  explicit RecordingConnection(std::shared_ptr<services::backend::BackendService> service)
      : inner_(std::make_shared<services::backend::InProcessConnection>(std::move(service))) {}

  bool IsSignedIn() const override { return inner_->IsSignedIn(); }
  void GetServerTime(std::function<void(const services::backend::GetTimeResult&)> onSuccess,
                     std::function<void(const services::backend::BackendError&)> onError) override {
    inner_->GetServerTime(std::move(onSuccess), std::move(onError));
  }
  void Call(const std::string& operation, std::string body,
            std::function<void(const services::backend::RawAnswer&)> onAnswer) override {
    calls.emplace_back(operation, services::backend::Json::parse(body));
    inner_->Call(operation, std::move(body), std::move(onAnswer));
  }
  std::string TitleId() const override { return inner_->TitleId(); }

  // The bodies of `operation`, in the order sent.
  std::vector<services::backend::Json> Sent(const std::string& operation) const {
    std::vector<services::backend::Json> out;
    for (const auto& [op, body] : calls) {
      if (op == operation) out.push_back(body);
    }
    return out;
  }

  std::vector<std::pair<std::string, services::backend::Json>> calls;

 private:
  std::shared_ptr<services::backend::InProcessConnection> inner_;
};

// One game client with every backend manager, on a service in this process with the build's seed.
class ClientRig : public SignInRig {
 public:
  explicit ClientRig(std::shared_ptr<services::backend::BackendService> backend = TestModeService())
      : SignInRig("linux", std::move(backend)), connection(std::make_shared<RecordingConnection>(service)) {
    services::backend::BackendClient::Install(connection);
  }

  // The managers wake in the core scene's order, the sign-in manager last.
  void Start() {
    title = Add<PlayFabTitleManager>();
    account = Add<PlayFabAccountInfoManager>();
    catalog = Add<PlayFabCatalogAndInventoryManager>();
    statistics = Add<PlayFabPlayerStatistics>();
    cloud = Add<CloudFunctionsManager>();
    SignInRig::Start();
  }

  // Signs in and lets every queued load answer.
  void SignIn() {
    Start();
    Run(1.0f);
  }

  // The boot manager's development switches; its own start-up work is kept out of the way.
  static void Development(bool catalogFlag, bool photon, bool cloudScript) {
    if (!BootManager::IsInitialized()) {
      engine::Ref<BootManager> boot = engine::GameObject::Create("BootManager")->AddComponent<BootManager>();
      boot->SetEnabled(false);
    }
    BootManager::Instance()->cataclogDevelopment = catalogFlag;
    BootManager::Instance()->photonDevelopment = photon;
    BootManager::Instance()->cloudScriptDevelopment = cloudScript;
  }

  // The next `count` calls of `operation` fail with `code`.
  void FailNext(const std::string& operation, const std::string& code = "ServiceUnavailable", int count = 1) {
    services::backend::BackendError error;
    error.Error = code;
    error.HttpCode = 503;
    error.ErrorMessage = operation + " failed on purpose";
    error.ErrorDetails["Reason"] = {"injected"};
    service->FailNext(operation, count, error);
  }

  // Replaces the service's seed by the build's, changed by `edit`.
  void EditSeed(const std::function<void(services::backend::Json&)>& edit) {
    services::backend::Json seed = services::backend::Json::parse(content::backend::SeedJson());
    edit(seed);
    service->Seed(seed.dump());
  }

  // The signed-in player's id as the service knows it.
  const std::string& Player() const { return PlayFabAuthManager::PlayFabId(); }

  std::shared_ptr<RecordingConnection> connection;
  engine::Ref<PlayFabTitleManager> title;
  engine::Ref<PlayFabAccountInfoManager> account;
  engine::Ref<PlayFabCatalogAndInventoryManager> catalog;
  engine::Ref<PlayFabPlayerStatistics> statistics;
  engine::Ref<CloudFunctionsManager> cloud;

 private:
  template<class T>
  static engine::Ref<T> Add() {
    return engine::GameObject::Create(std::string(T::StaticTypeName()))->AddComponent<T>();
  }
};

}  // namespace backend_test
