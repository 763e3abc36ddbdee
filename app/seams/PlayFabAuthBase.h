#pragma once

#include "app/seams/Authtypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "services/backend/BackendClient.h"

// One kind of backend sign-in, as a component of the sign-in manager's object. It reports its outcome through the
// two static events; the backend code holds the subclasses, lower code (the server clock) only listens.
class PlayFabAuthBase : public engine::Behaviour {
  ENGINE_TYPE(PlayFabAuthBase, "PlayFabAuthBase", engine::Behaviour)

 public:
  PlayFabAuthBase() = default;
  PlayFabAuthBase(const PlayFabAuthBase&) = default;

  using AuthSuccessEvent = engine::Event<services::backend::LoginResult, engine::Ref<PlayFabAuthBase>>;
  using AuthFailedEvent = engine::Event<services::backend::BackendError, engine::Ref<PlayFabAuthBase>>;
  inline static engine::PerContext<AuthSuccessEvent> OnAuthSuccess{AuthSuccessEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<AuthFailedEvent> OnAuthFailed{AuthFailedEvent(engine::startsWithEmptyHandler)};

  // Set by each subclass when its Authenticate starts.
  Authtypes authType = Authtypes::None;

  // By the running platform: Android, iPhone, anything else to the custom id.
  virtual void Authenticate();
  // Raises OnAuthSuccess with the result and this component.
  virtual void OnSuccess(const services::backend::LoginResult& result);
  // Raises OnAuthFailed with the error and this component, then logs the error.
  virtual void OnFailure(const services::backend::BackendError& error);
  virtual void AndroidAuthenticate() {}
  virtual void IOSAuthenticate() {}
  // LoginWithCustomID with the engine's device id, creating the account when there is none.
  virtual void CustomIDAuthenticate();
  virtual void SighnOut() {}

 protected:
  // Answer handlers bound to this component's OnSuccess and OnFailure. An answer that arrives after the component
  // is gone finds nobody to report to and is dropped.
  services::backend::ResultCallback<services::backend::LoginResult> SuccessHandler();
  services::backend::ErrorCallback FailureHandler();
  // The backend title id of the build's settings; empty lets the connection fill in its own.
  static std::string TitleId();
};
