#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Collider;
}

class IHeatMapGrid {
 public:
  virtual ~IHeatMapGrid() = default;
  virtual int GetHeatMapId() const = 0;
  virtual void SetHeatMapId(int id) = 0;
};

// One cell of a map's heat-map grid: a trigger volume with its id.
class HeatMapGridBase : public engine::Behaviour, public IHeatMapGrid {
  ENGINE_TYPE(HeatMapGridBase, "HeatMapGridBase", engine::Behaviour)

 public:
  HeatMapGridBase() = default;
  HeatMapGridBase(const HeatMapGridBase&) = default;

  // A cell the local player entered, by id.
  inline static engine::PerContext<engine::Event<int>> OnTriggerEnterEvent{
      engine::Event<int>(engine::startsWithEmptyHandler)};

  int m_HeatMapGridId = 0;

  int GetHeatMapId() const override { return m_HeatMapGridId; }
  void SetHeatMapId(int id) override { m_HeatMapGridId = id; }
  void OnTriggerEnter(engine::Ref<engine::Collider>) override {}

  // The name of the local player's realtime team ("Blue", "Red"); empty outside a team.
  static std::string LocalTeamName();
};

// Counts the local human player's entries: not a bot, not another client's character.
class HeatMapGrid : public HeatMapGridBase {
  ENGINE_TYPE(HeatMapGrid, "HeatMapGrid", HeatMapGridBase)

 public:
  HeatMapGrid() = default;
  HeatMapGrid(const HeatMapGrid&) = default;

  // Kept for the map's authoring; entries are told apart by tag and ownership instead.
  engine::LayerMask playerMask;

  void OnTriggerEnter(engine::Ref<engine::Collider> other) override;
};
