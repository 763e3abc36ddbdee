#pragma once

#include <string>

#include "app/seams/PlayFabAuthBase.h"
#include "engine/core/NonSerialized.h"

// Facebook from the menu's button: signs in to the backend with it when Facebook was the saved type at start,
// otherwise links it to the account signed in now (forcing the link).
class PlayFabFaceBookAuth : public PlayFabAuthBase {
  ENGINE_TYPE(PlayFabFaceBookAuth, "PlayFabFaceBookAuth", PlayFabAuthBase)

 public:
  PlayFabFaceBookAuth() = default;
  PlayFabFaceBookAuth(const PlayFabFaceBookAuth&) = default;

  void Authenticate() override;
  void OnSuccess(const services::backend::LoginResult& result) override;
  void OnFailure(const services::backend::BackendError& error) override;
  void AndroidAuthenticate() override;
  void IOSAuthenticate() override;
  void CustomIDAuthenticate() override;

 private:
  void HandleFacebookLogin();
  void LoginWithFacebook();
  // The paths that report nothing still end the queued request.
  void EndWithoutReport();

  // The access token: a secret, never logged.
  engine::NonSerialized<std::string> m_Token;
};
