#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "modes/bots/AIProcessorBase.h"

namespace engine {
class Tweener;
}
class PlayerNearbyTargetsList;

// The bot's eyes and trigger finger. Without a target it glances about in random horizontal directions; with one
// it turns toward it, off by a jitter that shrinks with the profile's accuracy, and within kFireRange it holds and
// releases the trigger after hesitation delays drawn from the profile.
class AIAimingProcessor : public AIAimingProcessorBase,
                          public IPlayersNearbyListener,
                          public std::enable_shared_from_this<AIAimingProcessor> {
 public:
  static constexpr float kFireRange = 10.0f;
  static constexpr float kMaxJitterDegrees = 30.0f;

  ~AIAimingProcessor() override;

  void Initialize(engine::Ref<AIInputController> context) override;
  void Uninitialize() override;
  void ProcessLookInput(engine::Vector3& lookInput) override;
  void ProcessFireInput(bool& fire) override;
  void ProcessAimInput(bool& aim) override;
  void OnTargetChanged(engine::Ref<PlayerController> target) override;
  void OnTargetRemoved(engine::Ref<PlayerController> target) override;

  engine::Ref<PlayerController> Target() const { return m_Target; }

 private:
  void ChangeLookRandomly();
  void KillLook();
  void TryAim();
  void TryFire();
  bool OnOwningClient() const;
  engine::Ref<PlayerController> Bot() const;

  std::shared_ptr<engine::Tweener> m_LookSequence;
  bool m_UseFire = false;
  bool m_UseAim = false;
  bool m_FireRequested = false;
  bool m_AimRequested = false;
  engine::Ref<PlayerController> m_Target;
  engine::Ref<PlayerNearbyTargetsList> m_Sight;
};
