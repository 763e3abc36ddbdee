/*
 * Signs the player in with an identifier of the device, without asking for anything. Authenticate
 * marks the attempt as silent and hands over to the base class; each device method fills its
 * platform's request and sends it with the base class's success and failure handlers. Both result
 * overrides let the base class act first and then write to the log.
 */
#include "backend/SilentlyAuthenticate.h"

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

using services::backend::BackendClient;

void SilentlyAuthenticate::Authenticate() {
  // Set before the base class runs, so that it sees the silent type.
  authType = Authtypes::Silent;
  PlayFabAuthBase::Authenticate();
}

void SilentlyAuthenticate::OnSuccess(const services::backend::LoginResult& result) {
  PlayFabAuthBase::OnSuccess(result);
  // The record's type, never its contents: they hold the ticket.
  engine::Log::Info("LoginResult");
}

void SilentlyAuthenticate::OnFailure(const services::backend::BackendError& error) {
  PlayFabAuthBase::OnFailure(error);
  engine::Log::Info(error.GenerateErrorReport());
}

void SilentlyAuthenticate::AndroidAuthenticate() {
  services::backend::LoginWithAndroidDeviceIDRequest request;
  // A device the backend doesn't know gets a new account instead of an error, so a first launch
  // needs no registration.
  request.CreateAccount = true;
  request.AndroidDeviceId = BackendClient::DeviceUniqueIdentifier();
  request.TitleId = TitleId();
  request.AndroidDevice = engine::SystemInfo::deviceModel();
  request.OS = engine::SystemInfo::operatingSystem();
  BackendClient::LoginWithAndroidDeviceID(std::move(request), SuccessHandler(), FailureHandler());
}

void SilentlyAuthenticate::IOSAuthenticate() {
  services::backend::LoginWithIOSDeviceIDRequest request;
  request.CreateAccount = true;
  request.DeviceId = BackendClient::DeviceUniqueIdentifier();
  request.TitleId = TitleId();
  request.DeviceModel = engine::SystemInfo::deviceModel();
  request.OS = engine::SystemInfo::operatingSystem();
  BackendClient::LoginWithIOSDeviceID(std::move(request), SuccessHandler(), FailureHandler());
}

void SilentlyAuthenticate::CustomIDAuthenticate() { PlayFabAuthBase::CustomIDAuthenticate(); }
