#pragma once

#include "engine/core/GameObject.h"

class PlayerSkinAttributes;

// The skin's ragdoll bones.
void AddSkinRagdoll(engine::GameObject& root, PlayerSkinAttributes& skin);

// The skin's animation events, body renderer and effect points.
void AddSkinAnimation(engine::GameObject& root, PlayerSkinAttributes& skin);
