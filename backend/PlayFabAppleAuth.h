#pragma once

#include <memory>
#include <optional>

#include "app/seams/PlayFabAuthBase.h"
#include "engine/core/NonSerialized.h"
#include "services/signin/AppleAuthClient.h"

// Sign in with Apple from the menu's button: signs in to the backend with it when Apple was the saved type at
// start, otherwise links it to the account signed in now (never forcing).
class PlayFabAppleAuth : public PlayFabAuthBase {
  ENGINE_TYPE(PlayFabAppleAuth, "PlayFabAppleAuth", PlayFabAuthBase)

 public:
  PlayFabAppleAuth() = default;
  PlayFabAppleAuth(const PlayFabAppleAuth&) = default;

  void Authenticate() override;
  void OnSuccess(const services::backend::LoginResult& result) override;
  void OnFailure(const services::backend::BackendError& error) override;
  void AndroidAuthenticate() override;
  void IOSAuthenticate() override;
  void CustomIDAuthenticate() override;

  // The client answers only from here.
  void Update() override;

  // Made on each Authenticate.
  engine::NonSerialized<std::shared_ptr<services::signin::IAppleAuthClient>> appleAuthManager;
  // The last successful Apple sign-in. Its token is a secret, never logged.
  engine::NonSerialized<std::optional<services::signin::AppleIdCredential>> curruntCredential;

 private:
  void StartAppleSignIn();
  void HandleAppleSuccess(const services::signin::AppleIdCredential& credential);
  void HandleAppleError(const services::signin::AppleError& error);
  // The paths that report nothing end the queued request, unless it has ended already (away from the phones the
  // custom-id sign-in reports beside the Apple one).
  void EndWithoutReport();

  engine::NonSerialized<bool> m_Ended{false};
};
