#pragma once

#include <optional>
#include <string>

#include "app/seams/Authtypes.h"
#include "app/seams/IQueueable.h"
#include "app/seams/PlayFabAuthBase.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "services/backend/BackendModels.h"
#include "toolkit/singletons/MonoSingleton.h"

// Signs the player in as the game starts, with the type that last succeeded, and falls back to the silent device
// sign-in when a platform or social one fails. It owns the one sign-in component in use, queues its sign-in, keeps
// the player id, ticket and realtime token for the rest of the game (none of them ever goes to the log), and
// raises the events the other backend managers start their loads from.
class PlayFabAuthManager : public MonoSingleton<PlayFabAuthManager>, public IQueueable {
  ENGINE_TYPE(PlayFabAuthManager, "PlayFabAuthManager", MonoSingleton<PlayFabAuthManager>)

 public:
  using RequestEnd = engine::Event<engine::Ref<engine::Object>, EventArgs>;

  static constexpr const char* kAuthTypeKey = "PlayFabAuthType";
  static constexpr const char* kHasFaildGALoginKey = "GALoginTray";
  static constexpr const char* kRememberMeKey = "PlayFabLoginRemember";
  static constexpr const char* kRememberMeIdKey = "PlayFabIdPassGuid";
  // The name of the queued sign-in request.
  static constexpr const char* kAuthenticateRequest = "Authenticate";
  static constexpr int kAuthPriority = 100;

  PlayFabAuthManager() = default;
  PlayFabAuthManager(const PlayFabAuthManager&) = default;

  inline static engine::PerContext<engine::Event<services::backend::LoginResult>> OnAuthSuccess{
      engine::Event<services::backend::LoginResult>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<services::backend::BackendError>> OnAuthFaild{
      engine::Event<services::backend::BackendError>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<>> OnNewUser{engine::Event<>(engine::startsWithEmptyHandler)};

  // The component in use; null for None.
  engine::NonSerialized<engine::Ref<PlayFabAuthBase>> m_AuthBase;
  // The kind SetUpAuth sets up next.
  engine::NonSerialized<Authtypes> m_tempAuth{Authtypes::None};
  // The saved kind as the game started; the Facebook and Apple components link rather than sign in unless it is
  // theirs.
  engine::NonSerialized<Authtypes> m_lastAuthType{Authtypes::None};

  // Empty until the first sign-in (the token: until its request answers). Secrets: never log them.
  static const std::string& PlayFabId();
  static const std::string& SessionTicket();
  static const std::string& PhotonToken();

  // Saved preferences.
  static Authtypes AuthType();
  static void AuthType(Authtypes type);
  static bool HasFaildGALogin();
  static void HasFaildGALogin(bool failed);
  static bool RememberMe();
  static void RememberMe(bool remember);
  static std::string RememberMeId();
  // None stores a new GUID's text.
  static void RememberMeId(std::optional<std::string> id);

  // Replaces the component by the one for m_tempAuth.
  void SetUpAuth();
  void SetUpAuth(Authtypes authT);
  // Queues the component's sign-in at priority 100 and starts the queue.
  void Auth(bool toLoading);
  void SetupAuthWithFacebook();
  void SetupAuthWithApple();
  void HandleAuthSuccess(services::backend::LoginResult result, engine::Ref<PlayFabAuthBase> authbase);
  void HandleAuthFaild(services::backend::BackendError error, engine::Ref<PlayFabAuthBase> authbase);
  // The end of a sign-in that reports neither success nor failure (a link, a cancelled provider dialog, a provider
  // that is not there): only requesEnd, so that the queue and the loading bar go on.
  void HandleAuthEndWithoutReport(engine::Ref<PlayFabAuthBase> authbase);
  // Asks the backend for the realtime service's token, directly.
  void GetPhotonToken();
  void SighnOut();

  RequestEnd& requesEnd() override { return m_requesEnd; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnAwake() override;

 private:
  void RaiseRequesEnd();

  RequestEnd m_requesEnd;

  inline static engine::PerContext<std::string> playFabId;
  inline static engine::PerContext<std::string> sessionTicket;
  inline static engine::PerContext<std::string> photonToken;
};
