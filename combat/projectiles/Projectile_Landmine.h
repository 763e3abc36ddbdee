#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "combat/match/HealthControllerFramework.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "engine/core/Event.h"
#include "engine/physics/SphereCollider.h"

enum class LandmineState : std::int32_t { Unarmed = 0, Armed = 1, PreExplode = 2, Exploded = 3 };

// Rests on the first floor it hits, arms, and explodes one second after an enemy comes within reach.
class Projectile_Landmine : public Projectile_BulletFramework {
  ENGINE_TYPE(Projectile_Landmine, "Tarnvale.Gameplay.Projectile_Landmine", Projectile_BulletFramework)

 public:
  Projectile_Landmine() = default;

  // (from, to)
  engine::Event<LandmineState, LandmineState> OnStateChanged;
  engine::LayerMask HitLayers;
  engine::NonSerialized<LandmineState> m_LastState{LandmineState::Unarmed};
  engine::NonSerialized<LandmineState> m_CurrentState{LandmineState::Unarmed};
  // Its radius is the detection and blast radius.
  engine::Ref<engine::SphereCollider> LandmineRadiusSphere;
  // One entry per shape inside the trigger, so a health may be listed more than once.
  engine::NonSerialized<std::vector<engine::Ref<HealthControllerFramework>>> m_HealthComponents;
  engine::NonSerialized<float> m_LastTriggerCheckTime{0.0f};

  LandmineState LastState() const { return *m_LastState; }
  void LastState(LandmineState value) { *m_LastState = value; }
  LandmineState CurrentState() const { return *m_CurrentState; }
  void CurrentState(LandmineState value) { *m_CurrentState = value; }
  // Raised even when the state does not change.
  void TransitionToState(LandmineState state);

  void OnCreated() override;
  void OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
             float fixedDeltaTime) override;

  void ExecuteFunctionOnNearbyEnemies(const std::function<void(engine::Ref<HealthControllerFramework>)>& callback);
  void DamagePlayer(engine::Ref<HealthControllerFramework> health);
  void CheckDetonation(engine::Ref<HealthControllerFramework> health);

  void Update() override;
  void OnTriggerEnter(engine::Ref<engine::Collider> other) override;
  void OnTriggerExit(engine::Ref<engine::Collider> other) override;

 private:
  engine::Routine ExplodeSequence();
};

// Hands the trigger notices of the mine's sensor shape (a child on the trigger layer) to the mine.
class LandmineTrigger : public engine::Behaviour {
  ENGINE_TYPE(LandmineTrigger, "Tarnvale.Gameplay.LandmineTrigger", engine::Behaviour)

 public:
  LandmineTrigger() = default;

  engine::Ref<Projectile_Landmine> Mine;

  void OnTriggerEnter(engine::Ref<engine::Collider> other) override {
    if (Mine) Mine->OnTriggerEnter(other);
  }
  void OnTriggerExit(engine::Ref<engine::Collider> other) override {
    if (Mine) Mine->OnTriggerExit(other);
  }
};
