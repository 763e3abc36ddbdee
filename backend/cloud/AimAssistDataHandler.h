#pragma once

#include "backend/cloud/RemoteConfigs.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class AnimationCurve;
}

// Copies the aim-assist curves and factors from remote configuration into the aim-assist tuning, once per start,
// as soon as remote configuration has begun: what it reads then is what an earlier run activated, or the
// built-in defaults, so a value fetched in this run takes effect in the next. A value that does not read keeps
// the tuning's own.
class AimAssistDataHandler : public engine::Behaviour {
  ENGINE_TYPE(AimAssistDataHandler, "AimAssistDataHandler", engine::Behaviour)

 public:
  AimAssistDataHandler() = default;
  AimAssistDataHandler(const AimAssistDataHandler&) = default;

  void Start() override;

 private:
  engine::Routine CopyValues();
  static void ReadCurve(RemoteConfigs::Configs config, engine::AnimationCurve& target);
  static void ReadNumber(RemoteConfigs::Configs config, float& target);
};
