#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class BoxCollider;
}

// A box volume of the map (the box collider on its object, a trigger) that characters report entering and that
// bots wander between.
class GameplayArea : public engine::Behaviour {
  ENGINE_TYPE(GameplayArea, "GameplayArea", engine::Behaviour)

 public:
  GameplayArea() = default;
  GameplayArea(const GameplayArea& other) : engine::Behaviour(other) {}

  // Around the box's centre in world space, by the box's whole size on each side along the world axes: generous
  // on purpose, the object's rotation and scale play no part.
  bool IsInside(const engine::Vector3& point);
  // Within the box's footprint (rotation and scale applied), at the height of its centre.
  engine::Vector3 GetRandomPoint();

  engine::Ref<engine::BoxCollider> Collider();

 private:
  engine::NonSerialized<engine::Ref<engine::BoxCollider>> m_Collider;
};

// The map's areas. One per map; the last one made is the instance until it goes.
class AreasContainer : public engine::Behaviour {
  ENGINE_TYPE(AreasContainer, "AreasContainer", engine::Behaviour)

 public:
  AreasContainer() = default;
  AreasContainer(const AreasContainer& other) : engine::Behaviour(other), Areas(other.Areas) {}

  static engine::Ref<AreasContainer> Instance() { return *instance; }

  // Set in the scene.
  std::vector<engine::Ref<GameplayArea>> Areas;

  // The first area of the list that holds the point.
  static bool TryGetAreaFromPoint(const engine::Vector3& point, engine::Ref<GameplayArea>& area);
  // Every area of the loaded scenes.
  void CacheAreas();

  void Awake() override;
  void OnDestroy() override;

 private:
  inline static engine::PerContext<engine::Ref<AreasContainer>> instance;
};

// On each character: the area it entered last. Leaving an area changes nothing.
class AreaTriggerSender : public engine::Behaviour {
  ENGINE_TYPE(AreaTriggerSender, "AreaTriggerSender", engine::Behaviour)

 public:
  using AreaChangedEvent = engine::Event<engine::Ref<AreaTriggerSender>, engine::Ref<GameplayArea>>;

  AreaTriggerSender() = default;
  AreaTriggerSender(const AreaTriggerSender& other) : engine::Behaviour(other) {}

  inline static engine::PerContext<AreaChangedEvent> OnAreaChangedGlobal;
  engine::NonSerialized<AreaChangedEvent> OnAreaChanged;

  engine::Ref<GameplayArea> CurrentArea() const { return *m_CurrentArea; }

  void OnTriggerEnter(engine::Ref<engine::Collider> other) override;

 private:
  engine::NonSerialized<engine::Ref<GameplayArea>> m_CurrentArea;
};
