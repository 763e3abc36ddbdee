#pragma once

#include <memory>

#include "combat/hud/IUserInterfaceController.h"
#include "engine/core/Ref.h"

// Stores the panel and hands itself to it. Always made through std::make_shared: the panel keeps it alive.
class UserInterfaceControllerBase : public IUserInterfaceController,
                                    public std::enable_shared_from_this<UserInterfaceControllerBase> {
 public:
  engine::Ref<MatchUIBehaviorBase> MatchUIBehavior() const override { return m_Behavior; }
  void Initialize(engine::Ref<MatchUIBehaviorBase> behaviorBase) override;
  void Uninitialize() override {}

 protected:
  engine::Ref<MatchUIBehaviorBase> m_Behavior;
};
