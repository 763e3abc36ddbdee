#pragma once

#include "modes/bots/AIProcessorBase.h"

// The bot's legs. It does not walk yet: it keeps the bot where it stands and never dashes.
class AIMovementProcessor : public AIMovementProcessorBase, public IPlayersNearbyListener {
 public:
  void ProcessMoveInput(engine::Vector3& moveInput) override { moveInput = engine::Vector3::zero(); }
  void ProcessDashInput(bool& dash) override { dash = false; }
  void OnTargetChanged(engine::Ref<PlayerController> /*target*/) override {}
  void OnTargetRemoved(engine::Ref<PlayerController> /*target*/) override {}
};
