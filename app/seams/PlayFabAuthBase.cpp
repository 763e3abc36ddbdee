#include "app/seams/PlayFabAuthBase.h"

void PlayFabAuthBase::OnSuccess(const services::backend::LoginResult& result) {
  OnAuthSuccess->Invoke(result, engine::Ref<PlayFabAuthBase>(this));
}
