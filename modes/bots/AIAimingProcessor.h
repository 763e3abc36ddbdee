#pragma once

#include "modes/bots/AIProcessorBase.h"

// The bot's eyes and trigger finger. It has no targets yet: it looks nowhere and never aims or fires.
class AIAimingProcessor : public AIAimingProcessorBase, public IPlayersNearbyListener {
 public:
  void ProcessLookInput(engine::Vector3& lookInput) override { lookInput = engine::Vector3::zero(); }
  void ProcessFireInput(bool& fire) override { fire = false; }
  void ProcessAimInput(bool& aim) override { aim = false; }
  void OnTargetChanged(engine::Ref<PlayerController> /*target*/) override {}
  void OnTargetRemoved(engine::Ref<PlayerController> /*target*/) override {}
};
