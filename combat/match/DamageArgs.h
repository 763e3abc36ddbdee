#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class IHealth;
class PlayerController;
class PlayerTeamProfile;

// One hit, health change or kill. A value: copied whenever it is passed on.
struct DamageArgs {
  // View ids are valid when 0 or more; -1 is none.
  std::int32_t ShooterViewID = -1;
  std::int32_t VictimViewID = -1;
  engine::Ref<PlayerController> Shooter;
  engine::Ref<IHealth> VictimHealthComponent;
  std::optional<engine::Vector3> HitPoint;
  std::optional<engine::Vector3> HitForce;

  // The record without shooter and victim.
  DamageArgs() = default;
  DamageArgs(std::int32_t shooterViewID, std::int32_t victimViewID, std::optional<engine::Vector3> hitPoint,
             std::optional<engine::Vector3> hitForce, engine::Ref<PlayerController> shooter,
             engine::Ref<IHealth> victimHealthComponent)
      : ShooterViewID(shooterViewID),
        VictimViewID(victimViewID),
        Shooter(std::move(shooter)),
        VictimHealthComponent(std::move(victimHealthComponent)),
        HitPoint(hitPoint),
        HitForce(hitForce) {}

  // The blank value (ids 0, nothing else), as the respawn passes it; not the record without shooter and victim.
  static DamageArgs Empty() { return DamageArgs(0, 0, std::nullopt, std::nullopt, nullptr, nullptr); }

  bool IsShooterIDValid() const { return ShooterViewID >= 0; }
  bool IsVictimIDValid() const { return VictimViewID >= 0; }
  std::int32_t GetShooterID() const { return ShooterViewID; }
  std::int32_t GetVictimID() const { return VictimViewID; }

  // The registered profiles with these view ids; null when none has it or no match hub is alive.
  std::shared_ptr<PlayerTeamProfile> GetShooterProfile() const;
  std::shared_ptr<PlayerTeamProfile> GetVictimProfile() const;
};
