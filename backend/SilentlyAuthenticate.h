#pragma once

#include "app/seams/PlayFabAuthBase.h"

// The device account: the Android or iOS device id, or the engine's device id elsewhere. Every road reports, so a
// silent sign-in always ends.
class SilentlyAuthenticate : public PlayFabAuthBase {
  ENGINE_TYPE(SilentlyAuthenticate, "SilentlyAuthenticate", PlayFabAuthBase)

 public:
  SilentlyAuthenticate() = default;
  SilentlyAuthenticate(const SilentlyAuthenticate&) = default;

  void Authenticate() override;
  void OnSuccess(const services::backend::LoginResult& result) override;
  void OnFailure(const services::backend::BackendError& error) override;
  void AndroidAuthenticate() override;
  void IOSAuthenticate() override;
  void CustomIDAuthenticate() override;
};
