#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/math/Vector3.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class PlayerController;
class QVTCameraController;
class SpawnPointsContainerBase;
class UIMobileControlsManager;

// A map's references for placing the local player; the scenes carry them.
class PlayerSpawnController : public engine::Behaviour {
  ENGINE_TYPE(PlayerSpawnController, "Tarnvale.Gameplay.PlayerSpawnController", engine::Behaviour)

 public:
  PlayerSpawnController() = default;
  PlayerSpawnController(const PlayerSpawnController&) = default;

  engine::Ref<engine::Transform> PlayersContainer;
  engine::Ref<PlayerController> PlayerPrefab;
  engine::Ref<QVTCameraController> PlayerCameraPrefab;
  engine::Ref<SpawnPointsContainerBase> m_PointsContainer;

  // The match HUD's on-screen controls; none without a HUD.
  engine::Ref<::UIMobileControlsManager> UIMobileInputs() const;
};

// A decorative prop sliding out and home again, 0.9 s a leg, advanced in the physics step.
class Mover : public engine::Behaviour {
  ENGINE_TYPE(Mover, "Tarnvale.Gameplay.Mover", engine::Behaviour)

 public:
  static constexpr float kLegSeconds = 0.9f;

  Mover() = default;
  Mover(const Mover&) = default;

  // Home; zero stands for where the object is when it starts.
  engine::Vector3 pos;
  // Whether the next leg goes out.
  bool move = false;

  void Start() override;
  void FixedUpdate() override;

 private:
  void NextLeg();

  engine::NonSerialized<bool> m_Running{false};
  engine::NonSerialized<engine::Vector3> m_From;
  engine::NonSerialized<engine::Vector3> m_To;
  engine::NonSerialized<float> m_Elapsed{0.0f};
};
