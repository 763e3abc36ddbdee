/*
 * Runs one Apple sign-in attempt and passes its outcome to the backend. Authenticate makes the
 * client, the platform methods start the Apple prompt, and Update drives the client until it
 * answers with a credential or an error. A credential becomes either a backend login, which
 * reports through OnSuccess or OnFailure, or an account link. Paths without such a report finish
 * in EndWithoutReport, and `m_Ended` keeps an attempt from ending twice.
 */
#include "backend/PlayFabAppleAuth.h"

#include <string>

#include "backend/PlayFabAuthManager.h"
#include "engine/core/Log.h"
#include "services/signin/SignInProviders.h"

using services::backend::BackendClient;
using services::signin::SignInProviders;

void PlayFabAppleAuth::Authenticate() {
  authType = Authtypes::Apple;
  // Cleared for each attempt; otherwise a second try on the same object could not end without a
  // report.
  m_Ended = false;
  services::signin::IAppleAuthProvider& apple = SignInProviders::Apple();
  if (!apple.IsCurrentPlatformSupported()) {
    EndWithoutReport();
    return;
  }
  // Has to come before the base call, because StartAppleSignIn gives up when there is no client.
  appleAuthManager = apple.CreateClient();
  PlayFabAuthBase::Authenticate();
}

void PlayFabAppleAuth::Update() {
  if (*appleAuthManager) (*appleAuthManager)->Update();
}

void PlayFabAppleAuth::AndroidAuthenticate() { StartAppleSignIn(); }
void PlayFabAppleAuth::IOSAuthenticate() { StartAppleSignIn(); }

void PlayFabAppleAuth::CustomIDAuthenticate() {
  PlayFabAuthBase::CustomIDAuthenticate();
  StartAppleSignIn();
}

void PlayFabAppleAuth::StartAppleSignIn() {
  if (!*appleAuthManager) {
    EndWithoutReport();
    return;
  }
  services::signin::AppleAuthLoginArgs args;
  args.Options = services::signin::LoginOptions::IncludeFullName | services::signin::LoginOptions::IncludeEmail;
  const engine::Ref<PlayFabAppleAuth> self(this);
  (*appleAuthManager)
      ->LoginWithAppleId(
          args,
          [self](const services::signin::AppleIdCredential& credential) {
            if (PlayFabAppleAuth* auth = self.TryGet()) auth->HandleAppleSuccess(credential);
          },
          [self](const services::signin::AppleError& error) {
            if (PlayFabAppleAuth* auth = self.TryGet()) auth->HandleAppleError(error);
          });
}

void PlayFabAppleAuth::HandleAppleSuccess(const services::signin::AppleIdCredential& credential) {
  curruntCredential = credential;
  const std::string identityToken(credential.IdentityToken.begin(), credential.IdentityToken.end());
  const engine::Ref<PlayFabAuthManager> manager = PlayFabAuthManager::Instance();
  // With no auth manager the saved type cannot be known, and the credential is then used for
  // linking.
  if (!manager || *manager->m_lastAuthType != Authtypes::Apple) {
    services::backend::LinkAppleRequest request;
    request.IdentityToken = identityToken;
    const engine::Ref<PlayFabAppleAuth> self(this);
    BackendClient::LinkApple(
        request,
        [self](const services::backend::LinkAppleResult&) {
          engine::Log::Info("HandleAppleLinkResult -> AppleLinked Success");
          // A link yields no login result to report, so success ends the request here, while a
          // failure goes through the usual failure handler.
          if (PlayFabAppleAuth* auth = self.TryGet()) auth->EndWithoutReport();
        },
        FailureHandler());
    return;
  }
  services::backend::LoginWithAppleRequest request;
  // Lets a first sign-in with this Apple identity create the backend account instead of failing.
  request.CreateAccount = true;
  request.IdentityToken = identityToken;
  request.TitleId = TitleId();
  BackendClient::LoginWithApple(std::move(request), SuccessHandler(), FailureHandler());
}

void PlayFabAppleAuth::HandleAppleError(const services::signin::AppleError& error) {
  engine::Log::Info("OnAppleLoginFaled -> " + error.Reason);
  EndWithoutReport();
}

void PlayFabAppleAuth::OnSuccess(const services::backend::LoginResult& result) {
  // Set before the base reports, so that a late Apple error changes nothing: if the custom-id
  // login succeeds and the player then cancels the Apple prompt, EndWithoutReport returns at its
  // first check.
  m_Ended = true;
  PlayFabAuthBase::OnSuccess(result);
}

void PlayFabAppleAuth::OnFailure(const services::backend::BackendError& error) {
  m_Ended = true;
  PlayFabAuthBase::OnFailure(error);
}

void PlayFabAppleAuth::EndWithoutReport() {
  if (*m_Ended) return;
  m_Ended = true;
  if (const engine::Ref<PlayFabAuthManager> manager = PlayFabAuthManager::Instance()) {
    manager->HandleAuthEndWithoutReport(engine::Ref<PlayFabAuthBase>(this));
  }
}
