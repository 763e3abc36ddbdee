#pragma once

#include "app/seams/PlayFabAuthBase.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "services/signin/PlayGamesClient.h"

// The platform account: Google Play Games on Android, the local social user (Game Center) elsewhere. Every report
// carries GameCenterGooglePlay, the custom-id fallbacks too.
class PlayFabGameCenterGooglePlayAuth : public PlayFabAuthBase {
  ENGINE_TYPE(PlayFabGameCenterGooglePlayAuth, "PlayFabGameCenterGooglePlayAuth", PlayFabAuthBase)

 public:
  // Play Games statuses that ask for a new attempt get this many before the sign-in counts as failed.
  static constexpr int kMaxRestarts = 3;
  static constexpr float kGoogleLoginDelay = 1.0f;

  PlayFabGameCenterGooglePlayAuth() = default;
  PlayFabGameCenterGooglePlayAuth(const PlayFabGameCenterGooglePlayAuth&) = default;

  static engine::Ref<PlayFabGameCenterGooglePlayAuth> Instance() { return *instance; }
  static bool IsInitialized() { return static_cast<bool>(*instance); }

  void Awake() override;
  void OnDestroy() override;

  void Authenticate() override;
  void OnSuccess(const services::backend::LoginResult& result) override;
  void OnFailure(const services::backend::BackendError& error) override;
  void AndroidAuthenticate() override;
  void IOSAuthenticate() override;
  void SighnOut() override;

  int Restarts() const { return m_Restarts; }

 private:
  // One attempt: what Authenticate does, without resetting the restart count.
  void Attempt();
  void HandleSignInStatus(services::signin::SignInStatus status);
  void SendGoogleLogin();

  engine::NonSerialized<int> m_Restarts{0};
  inline static engine::PerContext<engine::Ref<PlayFabGameCenterGooglePlayAuth>> instance;
};
