#pragma once

#include "app/statistics/IStatisticsElements.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// One local statistic of the save record: it listens to an event of another part of the game and writes its entry.
// Each statistic type has its own update event.
template<class StatisticsType, class ValueType>
class StatisticsElement : public engine::Behaviour, public IStatisticsElements {
  ENGINE_TYPE_INFO(StatisticsElement, "StatisticsElement", engine::Behaviour)

 public:
  // (the element, the value it was updated with); nothing in the game listens yet.
  inline static engine::PerContext<engine::Event<engine::Ref<StatisticsType>, ValueType>> OnStatisticsUpdated;

  void SetUp(engine::Ref<StatisticsManager> manager) override = 0;
  virtual void UpdateStatistics(ValueType value) = 0;
  void OnEnable() override = 0;
  void OnDisable() override = 0;

  engine::Ref<StatisticsManager> m_StatisticsManager;
  ValueType m_value{};

 protected:
  StatisticsElement() = default;
  StatisticsElement(const StatisticsElement&) = default;

  void RaiseUpdated(ValueType value) {
    (*OnStatisticsUpdated).Invoke(engine::Ref<StatisticsType>(static_cast<StatisticsType*>(this)), value);
  }
};
