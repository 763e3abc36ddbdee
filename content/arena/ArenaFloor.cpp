#include "content/arena/ArenaParts.h"

namespace content::arena {

void AddFloorAttributes(engine::GameObject&) {}

}  // namespace content::arena
