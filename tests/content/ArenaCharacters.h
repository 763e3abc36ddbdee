#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "app/settings/GameSharedSettings.h"
#include "combat/match/TeamToken.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

// The content tests' character: a copy of the game's character template on its side's layer (1 ally, 2 enemy), as
// the match modes will place them.
inline engine::Ref<PlayerController> SpawnArenaCharacter(int team, const engine::Vector3& position,
                                                         const engine::Quaternion& rotation, bool controllable) {
  engine::Ref<engine::GameObject> character = engine::Instantiate(
      engine::Templates::Get(CharacterTemplates::Player), position, rotation);
  engine::Ref<GameSharedSettings> shared = GameSharedSettings::Instance();
  const int mask = team == 1 ? shared->AllyLayer : shared->EnemyLayer;
  character->SetLayer(std::countr_zero(static_cast<std::uint32_t>(mask)));
  engine::Ref<PlayerController> player = character->GetComponent<PlayerController>();
  player->PlayerSharedData()->TeamToken(TeamToken(team));
  player->PlayerSharedData()->IsControllable(controllable);
  return player;
}

// On the arena's spawn pose `index` of its side.
inline engine::Ref<PlayerController> SpawnArenaCharacterAt(int team, int index, bool controllable) {
  engine::Ref<engine::Transform> pose = content::arena::SpawnPoints(team).at(static_cast<std::size_t>(index));
  return SpawnArenaCharacter(team, pose->position(), pose->rotation(), controllable);
}
