#pragma once

#include "engine/core/Ref.h"

class MatchUIBehaviorBase;

// Binds a mode's HUD panel to the mode; owned by the panel it binds.
class IUserInterfaceController {
 public:
  virtual ~IUserInterfaceController() = default;

  virtual engine::Ref<MatchUIBehaviorBase> MatchUIBehavior() const = 0;
  virtual void Initialize(engine::Ref<MatchUIBehaviorBase> behaviorBase) = 0;
  virtual void Uninitialize() = 0;
};
