#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "combat/player/AimAssistTarget.h"
#include "combat/player/IAimAssist.h"
#include "combat/player/IPlayerWeaponRelay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class AimAssistContainer;

// Bends the look vectors fed to its character toward the other characters' predicted positions, by the tuning
// curves of the aim-assist asset (read afresh at every use).
class AimAssistController : public engine::Behaviour, public IAimAssist {
  ENGINE_TYPE(AimAssistController, "Tarnvale.Gameplay.AimAssistController", engine::Behaviour)

 public:
  // One per target: where to aim at it, refreshed every frame.
  struct AimAssistDataObject {
    // Flat unit direction from the character to the target's predicted position.
    engine::Vector3 Direction;
    // The target's expected displacement during the projectile's flight.
    engine::Vector3 ProjectedMoveDelta;
    // Beside the vectors: every frame reads the three together, and the handles below rarely.
    float PredictionFactor = 1.0f;
    engine::Ref<AimAssistTarget> Target;
    engine::Ref<AimAssistController> Player;

    // From the character to the predicted position, in 3D.
    float Distance() const;
  };
  using RecordList = std::vector<std::pair<engine::Ref<AimAssistTarget>, std::shared_ptr<AimAssistDataObject>>>;

  AimAssistController() = default;

  // Without an active weapon.
  static constexpr float DefaultProjectileSpeed = 35.0f;
  // Look vectors further apart than this start a new gesture.
  static constexpr float GestureGap = 0.2f;

  // The character's own target (added when it has none); never assisted toward.
  engine::Ref<AimAssistTarget> MyTarget();
  engine::Ref<IPlayerWeaponRelay> WeaponsController();

  // Records by target, in the order first seen.
  const RecordList& AimAssistObjects() const { return *m_AimAssistObjects; }
  std::shared_ptr<AimAssistDataObject> GetRecord(const engine::Ref<AimAssistTarget>& target) const;

  engine::Vector3 GetAimAssistInput(const engine::Vector3& aimAngle) override;
  static bool IsAngleInRange(float angle, float range, float aimAngle);

  // Refreshes every target's record; the frame loop calls it each frame.
  void RefreshTargets();

  void Awake() override;
  void Update() override;

 private:
  float ProjectileSpeed();
  // The tuning asset; the handle is kept once found, as the asset's own lookup keeps it.
  const AimAssistContainer& Tuning();

  engine::NonSerialized<RecordList> m_AimAssistObjects;
  engine::NonSerialized<engine::Ref<AimAssistTarget>> m_MyTarget;
  engine::NonSerialized<engine::Ref<IPlayerWeaponRelay>> m_WeaponsController;
  engine::NonSerialized<engine::Ref<AimAssistContainer>> m_Tuning;
  engine::NonSerialized<float> m_LastAssistRequestTime{0.0f};
  engine::NonSerialized<float> m_AssistStartTime{0.0f};
};
