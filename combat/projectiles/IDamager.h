#pragma once

// The damage contract lives with the health rules, below the projectiles.
#include "combat/match/IDamager.h"
