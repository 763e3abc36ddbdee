/*
 * Signs the player in with the device's platform account and turns the answer into a PlayFab
 * login. Authenticate resets the restart count, then Attempt asks Play Games on Android or the
 * local user elsewhere; the answer leads to the base class's Authenticate, to the custom-id login,
 * to another attempt or to OnFailure. AndroidAuthenticate and IOSAuthenticate build the platform
 * login requests and answer through the handlers SuccessHandler and FailureHandler supply.
 * Callbacks hold a Ref and check it, because an answer can arrive after the component is gone.
 */
#include "backend/PlayFabGameCenterGooglePlayAuth.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "services/signin/SignInProviders.h"

using services::backend::BackendClient;
using services::backend::BackendError;
using services::signin::SignInProviders;
using services::signin::SignInStatus;

namespace {

// The reason is optional: "after 3 new attempts" follows the status name after a space, while an
// empty one lets the message end at the name.
BackendError PlayGamesFailure(SignInStatus status, const std::string& why) {
  BackendError error;
  error.Error = "PlayGamesSignInFailed";
  error.ErrorMessage = "The Play Games sign-in ended with " + std::string(services::signin::SignInStatusName(status)) +
                       (why.empty() ? std::string() : " " + why);
  return error;
}

}  // namespace

void PlayFabGameCenterGooglePlayAuth::Awake() {
  if (*instance && instance->TryGet() != this) {
    // The registered one stays; only this component goes, not the manager's object.
    engine::Destroy(this);
    return;
  }
  instance = engine::Ref<PlayFabGameCenterGooglePlayAuth>(this);
}

void PlayFabGameCenterGooglePlayAuth::OnDestroy() {
  // A duplicate turned away by Awake is destroyed too, so the slot is cleared only when it holds
  // this very component.
  if (instance->TryGet() == this) instance = nullptr;
}

void PlayFabGameCenterGooglePlayAuth::Authenticate() {
  // Reset here and not in Attempt, which each restart calls as well; otherwise the count could
  // never reach kMaxRestarts.
  m_Restarts = 0;
  Attempt();
}

void PlayFabGameCenterGooglePlayAuth::Attempt() {
  authType = Authtypes::GameCenterGooglePlay;
  const engine::Ref<PlayFabGameCenterGooglePlayAuth> self(this);
  if (engine::Application::platform().isAndroid) {
    services::signin::PlayGamesClientConfiguration config;
    config.scopes = {"profile"};
    // SendGoogleLogin later reads this code and sends it as ServerAuthCode, so it has to be asked
    // for before the sign-in starts.
    config.requestServerAuthCode = true;
    config.forceRefresh = false;
    services::signin::IPlayGamesClient& playGames = SignInProviders::PlayGames();
    playGames.InitializeInstance(config);
    playGames.SetDebugLogEnabled(true);
    playGames.Activate();
    playGames.Authenticate(services::signin::SignInInteractivity::CanPromptAlways, [self](SignInStatus status) {
      if (PlayFabGameCenterGooglePlayAuth* auth = self.TryGet()) auth->HandleSignInStatus(status);
    });
    return;
  }
  SignInProviders::LocalUser().Authenticate([self](bool authenticated) {
    PlayFabGameCenterGooglePlayAuth* auth = self.TryGet();
    if (auth == nullptr) return;
    if (authenticated) {
      // The qualified name matters: a plain Authenticate() would reach this class's override and
      // start the platform sign-in again.
      auth->PlayFabAuthBase::Authenticate();
    } else {
      auth->CustomIDAuthenticate();
    }
  });
}

void PlayFabGameCenterGooglePlayAuth::HandleSignInStatus(SignInStatus status) {
  engine::Log::Info(services::signin::SignInStatusName(status));
  switch (status) {
    case SignInStatus::Success:
      PlayFabAuthBase::Authenticate();
      return;
    case SignInStatus::UiSignInRequired:
    case SignInStatus::InternalError:
      if (*m_Restarts < kMaxRestarts) {
        // The count runs 0, 1, 2, 3: one first attempt plus three restarts, so the fourth such
        // status ends in OnFailure.
        m_Restarts = *m_Restarts + 1;
        Attempt();
      } else {
        OnFailure(PlayGamesFailure(status, "after " + std::to_string(kMaxRestarts) + " new attempts"));
      }
      return;
    case SignInStatus::Canceled:
    case SignInStatus::Failed:
    case SignInStatus::NotAuthenticated:
      // A sign-in that was canceled, failed or not authenticated still lets the player in, through
      // the custom id instead of the platform account.
      CustomIDAuthenticate();
      return;
    case SignInStatus::DeveloperError:
    case SignInStatus::NetworkError:
    case SignInStatus::AlreadyInProgress:
      break;
  }
  // Every other status must still end the sign-in, or the queue and the loading bar wait for it forever.
  OnFailure(PlayGamesFailure(status, ""));
}

void PlayFabGameCenterGooglePlayAuth::AndroidAuthenticate() {
  // The tween's step does nothing; it serves as a one-second timer whose completion sends the
  // login.
  const engine::Ref<PlayFabGameCenterGooglePlayAuth> self(this);
  // Play Games hands out its code a moment after the sign-in, not at once.
  engine::Tween::Float(0.0f, 1.0f, kGoogleLoginDelay, [](float) {})->SetTarget(*this).OnComplete([self] {
    if (PlayFabGameCenterGooglePlayAuth* auth = self.TryGet()) auth->SendGoogleLogin();
  });
}

void PlayFabGameCenterGooglePlayAuth::SendGoogleLogin() {
  engine::Log::Info("Start android google login");
  services::backend::LoginWithGoogleAccountRequest request;
  request.ServerAuthCode = SignInProviders::PlayGames().GetServerAuthCode();
  request.TitleId = TitleId();
  request.CreateAccount = true;
  BackendClient::LoginWithGoogleAccount(std::move(request), SuccessHandler(), FailureHandler());
}

void PlayFabGameCenterGooglePlayAuth::IOSAuthenticate() {
  services::backend::LoginWithGameCenterRequest request;
  request.CreateAccount = true;
  request.PlayerId = SignInProviders::LocalUser().id();
  request.TitleId = TitleId();
  BackendClient::LoginWithGameCenter(std::move(request), SuccessHandler(), FailureHandler());
}

void PlayFabGameCenterGooglePlayAuth::OnSuccess(const services::backend::LoginResult& result) {
  // The result carries no custom data of ours to show; its ids and ticket stay out of the log.
  PlayFabAuthBase::OnSuccess(result);
}

void PlayFabGameCenterGooglePlayAuth::OnFailure(const BackendError& error) {
  engine::Log::Error(error.ErrorMessage);
  PlayFabAuthBase::OnFailure(error);
}

// Signs out of Play Games whatever the platform; authType and the restart count stay as they are.
void PlayFabGameCenterGooglePlayAuth::SighnOut() { SignInProviders::PlayGames().SignOut(); }
