#include "content/arena/ArenaParts.h"

#include "combat/presentation/FootstepGroundAttribute.h"

namespace content::arena {

// The floor is concrete, as its hit effects are.
void AddFloorAttributes(engine::GameObject& floor) {
  engine::Ref<FootstepGroundAttribute> ground = floor.AddComponent<FootstepGroundAttribute>();
  ground->type = GroundType::Concrete;
  ground->volume = 1.0f;
}

}  // namespace content::arena
