#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Material;
class Renderer;
class Transform;
}  // namespace engine
class EnvironmentMaterialObject;

// A team blocker of the map: coloured and put on a layer by the side it belongs to, as seen from this client.
class AreaBlock : public engine::Behaviour {
  ENGINE_TYPE(AreaBlock, "AreaBlock", engine::Behaviour)

 public:
  AreaBlock() = default;
  AreaBlock(const AreaBlock& other) : engine::Behaviour(other) {}

  // The team id the blocker was set up for.
  engine::NonSerialized<engine::Event<int>> OnSetup;

  // `layerMask` holds one layer.
  void Setup(engine::Ref<engine::Material> material, engine::LayerMask layerMask, int teamID);

 private:
  engine::NonSerialized<engine::Ref<engine::Renderer>> m_Rnd;
};

// Sets the team blockers at match start in the kill-count mode; in the round mode it hides them.
class AreaBlockManager : public engine::Behaviour {
  ENGINE_TYPE(AreaBlockManager, "AreaBlockManager", engine::Behaviour)

 public:
  AreaBlockManager() = default;
  AreaBlockManager(const AreaBlockManager&) = default;

  engine::Ref<engine::Transform> Area1BlockersHolder;
  engine::Ref<engine::Transform> Area2BlockersHolder;
  std::vector<engine::Ref<AreaBlock>> Team1Areas;
  std::vector<engine::Ref<AreaBlock>> Team2Areas;
  engine::Ref<engine::Material> MyTeamAreaMat;
  engine::Ref<engine::Material> EnemyTeamAreaMat;
  engine::LayerMask MyTeamArea;
  engine::LayerMask EnemyTeamArea;

  void BakeAllBlockersInChildren();
  void Start() override;
};

// Switches the surface of the blocker's environment object by the team its block was set up for.
class AreaBlockEnvironmentMaterialChanger : public engine::Behaviour {
  ENGINE_TYPE(AreaBlockEnvironmentMaterialChanger, "AreaBlockEnvironmentMaterialChanger", engine::Behaviour)

 public:
  AreaBlockEnvironmentMaterialChanger() = default;
  AreaBlockEnvironmentMaterialChanger(const AreaBlockEnvironmentMaterialChanger& other)
      : engine::Behaviour(other), Team1Type(other.Team1Type), Team2Type(other.Team2Type) {}

  std::string Team1Type;
  std::string Team2Type;

  void Area_OnSetup(int teamID);
  // Binds to the block on this object, as the scene does.
  void Awake() override;

 private:
  engine::NonSerialized<engine::Ref<EnvironmentMaterialObject>> m_EnvironmentMaterialObject;
};
