#include "content/arena/ArenaParts.h"

namespace content::arena {

void AddArenaHud(engine::GameObject&) {}

}  // namespace content::arena
