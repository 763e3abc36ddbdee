/*
 * Hands out camera states from three lazily filled slots, each state built over the one controller
 * reference given at construction. No slot is reset later, so a state keeps its fields from one
 * entry to the next.
 */
#include "combat/camera/CameraStatesFactory.h"

#include <utility>

CameraStatesFactory::CameraStatesFactory(engine::Ref<QVTCameraController> ctx) : _ctx(std::move(ctx)) {}
CameraStatesFactory::~CameraStatesFactory() = default;

std::shared_ptr<CameraState_NormalFollow> CameraStatesFactory::NormalFollow() {
  if (!_stateNormal) _stateNormal = std::make_shared<CameraState_NormalFollow>(_ctx);
  return _stateNormal;
}

std::shared_ptr<CameraState_Dashing> CameraStatesFactory::Dashing() {
  if (!_stateDashing) _stateDashing = std::make_shared<CameraState_Dashing>(_ctx);
  return _stateDashing;
}

std::shared_ptr<CameraState_Knockback> CameraStatesFactory::Knockback() {
  if (!_stateKnockback) _stateKnockback = std::make_shared<CameraState_Knockback>(_ctx);
  return _stateKnockback;
}

void CameraStatesFactory::Dispose() {
  // Skipped when no knockback ever happened, since the state is then still unmade.
  if (_stateKnockback) _stateKnockback->Dispose();
}
