#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A map's list of spawn places: the offline modes take a team member's start by index, the shooting range a
// dummy's place at random.
class SpawnPointsContainerBase : public engine::Behaviour {
  ENGINE_TYPE(SpawnPointsContainerBase, "Tarnvale.Gameplay.SpawnPointsContainerBase", engine::Behaviour)

 public:
  SpawnPointsContainerBase() = default;
  SpawnPointsContainerBase(const SpawnPointsContainerBase&) = default;

  // Set in the scene.
  std::vector<engine::Ref<engine::Transform>> m_Points;

  const std::vector<engine::Ref<engine::Transform>>& Points() const { return m_Points; }

  // The index clamped into the list. An empty list gives none, with an error in the log.
  virtual engine::Ref<engine::Transform> GetPoint(int index);
  // Uniform over the list; none, with an error in the log, when it is empty.
  virtual engine::Ref<engine::Transform> GetRandomPoint();
};
