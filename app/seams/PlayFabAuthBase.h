#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "services/backend/BackendClient.h"

// The sign-in component of the backend code. Only what lower code hears of it lives here: the success event,
// raised with the sign-in result and the reporting component every time a sign-in with the backend succeeds.
class PlayFabAuthBase : public engine::Behaviour {
  ENGINE_TYPE(PlayFabAuthBase, "PlayFabAuthBase", engine::Behaviour)

 public:
  PlayFabAuthBase() = default;
  PlayFabAuthBase(const PlayFabAuthBase&) = default;

  using AuthSuccessEvent = engine::Event<services::backend::LoginResult, engine::Ref<PlayFabAuthBase>>;
  inline static engine::PerContext<AuthSuccessEvent> OnAuthSuccess{AuthSuccessEvent(engine::startsWithEmptyHandler)};

 protected:
  // Raises OnAuthSuccess with `result` and this component.
  void OnSuccess(const services::backend::LoginResult& result);
};
