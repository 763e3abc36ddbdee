/*
 * Signs in to the backend by the route the platform calls for and turns the answer into a static
 * event. Authenticate picks the route, the custom-id route sends a request with the two handlers
 * attached, and these pass the answer to OnSuccess or OnFailure.
 */
#include "app/seams/PlayFabAuthBase.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "services/backend/BackendSettings.h"

using services::backend::BackendClient;
using services::backend::BackendError;
using services::backend::LoginResult;

void PlayFabAuthBase::Authenticate() {
  const engine::PlatformFlags& platform = engine::Application::platform();
  if (platform.isAndroid) {
    // The base versions of both phone routes are empty, so on a phone a sign-in starts only when a
    // subclass overrides the matching one.
    AndroidAuthenticate();
  } else if (platform.isIOS) {
    IOSAuthenticate();
  } else {
    CustomIDAuthenticate();
  }
}

void PlayFabAuthBase::OnSuccess(const LoginResult& result) {
  OnAuthSuccess->Invoke(result, engine::Ref<PlayFabAuthBase>(this));
}

void PlayFabAuthBase::OnFailure(const BackendError& error) {
  OnAuthFailed->Invoke(error, engine::Ref<PlayFabAuthBase>(this));
  engine::Log::Error(error.GenerateErrorReport());
}

void PlayFabAuthBase::CustomIDAuthenticate() {
  services::backend::LoginWithCustomIDRequest request;
  request.TitleId = TitleId();
  request.CustomId = engine::SystemInfo::deviceUniqueIdentifier();
  request.CreateAccount = true;
  BackendClient::LoginWithCustomID(std::move(request), SuccessHandler(), FailureHandler());
}

services::backend::ResultCallback<LoginResult> PlayFabAuthBase::SuccessHandler() {
  // Captures a Ref rather than `this`, because the answer can come after the component is
  // destroyed. OnSuccess is virtual, so a subclass's override receives the result.
  return [self = engine::Ref<PlayFabAuthBase>(this)](const LoginResult& result) {
    if (PlayFabAuthBase* auth = self.TryGet()) auth->OnSuccess(result);
  };
}

services::backend::ErrorCallback PlayFabAuthBase::FailureHandler() {
  return [self = engine::Ref<PlayFabAuthBase>(this)](const BackendError& error) {
    if (PlayFabAuthBase* auth = self.TryGet()) auth->OnFailure(error);
  };
}

std::string PlayFabAuthBase::TitleId() {
  const engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance();
  // Without a settings object the id is empty, and the null reference is not followed.
  return settings ? settings->TitleId : std::string();
}
