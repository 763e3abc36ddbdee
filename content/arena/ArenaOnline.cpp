// What an online match needs of the arena: eight spawn poses, four per side, the spawning strategy that fills each
// side with bots, and the master's handing of the bots to the players with the best ping.
#include <string>

#include "content/arena/ArenaParts.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "modes/bots/AIBotsPhotonViewManager.h"
#include "modes/online/InstantiationHandlers.h"
#include "modes/online/PhotonInstantiateManager.h"

namespace content::arena {

void AddOnlineSpawning() {
  engine::Ref<engine::GameObject> root = engine::GameObject::Create("PhotonInstantiateManager");
  engine::Ref<PhotonInstantiateManager> manager = root->AddComponent<PhotonInstantiateManager>();
  manager->OriginalCharacter = engine::Templates::Get(CharacterTemplates::NetworkPlayer);
  manager->AICharacter = engine::Templates::Get(CharacterTemplates::NetworkBot);
  manager->CurrentInstantiationHandler = root->AddComponent<TeamRoomWithAIInstantiationHandler>();

  engine::Ref<engine::GameObject> pointsRoot = engine::GameObject::Create("InstantiatePoints");
  pointsRoot->transform().SetParent(root->transform(), false);
  engine::Ref<PhotonInstantiatePoints> points = pointsRoot->AddComponent<PhotonInstantiatePoints>();
  // Side 1 (points 0-3) in a row in the south facing north, side 2 (points 4-7) in the north facing south.
  for (int index = 0; index < 8; ++index) {
    const int team = index < 4 ? 1 : 2;
    const float side = team == 1 ? -1.0f : 1.0f;
    const float along = 10.0f - 4.0f * static_cast<float>(index % 4);
    engine::Ref<engine::GameObject> point = engine::GameObject::Create("Point_" + std::to_string(index));
    point->transform().SetParent(pointsRoot->transform(), false);
    point->transform().SetLocalPositionAndRotation(engine::Vector3(side * along, 0.0f, side * 10.0f),
                                                   engine::Quaternion::Euler(0.0f, team == 1 ? 0.0f : 180.0f, 0.0f));
    points->InstantiatePoints.push_back(engine::Ref<engine::Transform>(point->transform()));
  }

  engine::GameObject::Create("AIBotsPhotonViewManager")->AddComponent<AIBotsPhotonViewManager>();
}

}  // namespace content::arena
