#pragma once

#include "app/settings/ModesData.h"

namespace content::arena {

// The online two-team match on the loaded arena: the room-state channel and the kill mirror in the scene, the
// match HUD with the mode's panel and results screen in place of the bare HUD, and the mode's online controller in
// the hub's list, wired to the online spawning and the player's follow camera. The hub is left as it is: it starts
// the mode when it wakes, which must come before the next frame (the HUD manager binds the hub's mode then).
void AddOnlineMode(ModesData::ModeType rules);

}  // namespace content::arena
