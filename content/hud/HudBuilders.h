#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class MatchManager;
class UIMobileControlsManager;

namespace content::hud {

// The match HUD of a gameplay scene: a canvas with the match HUD manager, its gameplay layer (on-screen controls,
// ammunition counter, shot-interval fill, kill feedback) and the panel rows of the modes.
inline constexpr std::string_view kMatchHud = "HUD/Match HUD";
// The two-team panel that the rows point at.
inline constexpr std::string_view kTwoTeamsPanel = "HUD/UIBehavior_2TeamsDeathmatch";

// Screen places of the standard layout on the 1920 x 1080 reference screen, where the tests press.
inline constexpr float kMoveStickX = 300.0f;
inline constexpr float kMoveStickY = 300.0f;
inline constexpr float kLookStickX = 1620.0f;
inline constexpr float kLookStickY = 270.0f;
inline constexpr float kStickRadius = 100.0f;

// The standard on-screen layout (or the hold-to-shoot one) as a child of `parent`, which must span the screen.
// Build it under an inactive object: the components read their fields when they wake.
engine::Ref<UIMobileControlsManager> BuildMobileControls(engine::Transform& parent, bool holdToShoot = false);

// Ammunition counter, shot-interval fill and kill feedback, as children of `parent`.
void BuildGameplayWidgets(engine::Transform& parent);

// A copy of the match HUD in the scene being built, with a full-screen parent for the mode's panel beside the
// gameplay layer (which hides at Results, the panel must not), handed to the hub as its panel parent. Build it
// before the hub wakes: the mode reaches the HUD's controls when it spawns the local player.
engine::Ref<engine::GameObject> AddMatchHud(MatchManager& hub);

}  // namespace content::hud
