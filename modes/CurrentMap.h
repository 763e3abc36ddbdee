#pragma once

#include "app/settings/MapDataContainer.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// The map the next match loads. The map selection writes it; until then it is the first map the build lists, or
// a map of the first gameplay level when the build lists none.
class CurrentMap {
 public:
  static engine::Ref<MapDataContainer> Get();
  static void Set(engine::Ref<MapDataContainer> map);

 private:
  inline static engine::PerContext<engine::Ref<MapDataContainer>> current;
};
