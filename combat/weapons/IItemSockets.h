#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// The sockets a character's spawned items hang under: the two weapon slots and the utility. The skin's root
// component implements it.
class IItemSockets {
 public:
  virtual ~IItemSockets() = default;

  virtual engine::Ref<engine::Transform> Item1Socket() = 0;
  virtual engine::Ref<engine::Transform> Item2Socket() = 0;
  virtual engine::Ref<engine::Transform> UtilitySocket() = 0;
};
