#pragma once

#include "combat/match/HealthControllerFramework.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"

class ProjectileFramework;

// Whether a utility's blast or sensor reaches `health`: never the thrower's side; a flat ray at the target's
// height must meet some health first (a wall blocks it, another player does not).
bool UtilityOpenLine(ProjectileFramework& utility, const engine::Ref<HealthControllerFramework>& health, float radius,
                     engine::LayerMask hitLayers);
