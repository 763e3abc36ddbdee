/*
 * Takes the player through the Facebook dialog and then uses the resulting token at the backend.
 * Authenticate opens the dialog, HandleFacebookLogin stores the token and hands over to the base
 * class, and the platform overrides all lead to LoginWithFacebook, which signs in or links. Each
 * path has to finish in a success, a failure or EndWithoutReport, because the queued request stays
 * open until then.
 */
#include "backend/PlayFabFaceBookAuth.h"

#include "backend/PlayFabAuthManager.h"
#include "engine/core/Log.h"
#include "services/signin/SignInProviders.h"

using services::backend::BackendClient;
using services::signin::SignInProviders;

void PlayFabFaceBookAuth::Authenticate() {
  // Set first, since the manager saves this value as the last successful type.
  authType = Authtypes::Facebook;
  services::signin::IFacebookClient& facebook = SignInProviders::Facebook();
  if (!facebook.IsInitialized()) {
    engine::Log::Info("Failed to Initialize the Facebook SDK");
    EndWithoutReport();
    return;
  }
  const engine::Ref<PlayFabFaceBookAuth> self(this);
  // The result is ignored: HandleFacebookLogin asks the client for its current state instead.
  facebook.LogInWithReadPermissions({"public_profile", "email"}, [self](const services::signin::FacebookLoginResult&) {
    if (PlayFabFaceBookAuth* auth = self.TryGet()) auth->HandleFacebookLogin();
  });
}

void PlayFabFaceBookAuth::HandleFacebookLogin() {
  services::signin::IFacebookClient& facebook = SignInProviders::Facebook();
  const std::optional<services::signin::AccessToken> token = facebook.CurrentAccessToken();
  if (!facebook.IsLoggedIn() || !token) {
    // A cancelled dialog, or a failed log-in.
    EndWithoutReport();
    return;
  }
  // Stored before the base call, because LoginWithFacebook reads it from there.
  m_Token = token->TokenString;
  // The permissions, not the user or the token.
  for (const std::string& permission : token->Permissions) engine::Log::Info(permission);
  // Qualified on purpose: a plain Authenticate() would open the dialog again.
  PlayFabAuthBase::Authenticate();
}

void PlayFabFaceBookAuth::AndroidAuthenticate() { LoginWithFacebook(); }
void PlayFabFaceBookAuth::IOSAuthenticate() { LoginWithFacebook(); }
void PlayFabFaceBookAuth::CustomIDAuthenticate() { LoginWithFacebook(); }

void PlayFabFaceBookAuth::LoginWithFacebook() {
  const engine::Ref<PlayFabAuthManager> manager = PlayFabAuthManager::Instance();
  // Saved type Facebook at start means a sign-in; Silent, or no manager at all, means a link.
  if (manager && *manager->m_lastAuthType == Authtypes::Facebook) {
    services::backend::LoginWithFacebookRequest request;
    request.CreateAccount = true;
    request.AccessToken = *m_Token;
    request.TitleId = TitleId();
    BackendClient::LoginWithFacebook(std::move(request), SuccessHandler(), FailureHandler());
    return;
  }
  services::backend::LinkFacebookAccountRequest request;
  request.AccessToken = *m_Token;
  request.ForceLink = true;
  const engine::Ref<PlayFabFaceBookAuth> self(this);
  BackendClient::LinkFacebookAccount(
      request,
      [self](const services::backend::LinkFacebookAccountResult&) {
        engine::Log::Info("HandleFacebookLinkResult -> LinkFacebookAccount Success");
        // A link yields no LoginResult to report, so only the request is ended and the current
        // session goes on.
        if (PlayFabFaceBookAuth* auth = self.TryGet()) auth->EndWithoutReport();
      },
      FailureHandler());
}

void PlayFabFaceBookAuth::OnSuccess(const services::backend::LoginResult& result) {
  PlayFabAuthBase::OnSuccess(result);
}

void PlayFabFaceBookAuth::OnFailure(const services::backend::BackendError& error) {
  PlayFabAuthBase::OnFailure(error);
  engine::Log::Info("HandleFacebookLinkFailure -> " + error.ErrorMessage);
}

void PlayFabFaceBookAuth::EndWithoutReport() {
  if (const engine::Ref<PlayFabAuthManager> manager = PlayFabAuthManager::Instance()) {
    manager->HandleAuthEndWithoutReport(engine::Ref<PlayFabAuthBase>(this));
  }
}
