// The characters of online matches: the fighting character with a network view on its root. The human's view stays
// with the client that made it; a bot's is a room object that the master hands to the players with the best ping.
#include <string>

#include "content/characters/CharacterParts.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "modes/bots/AIInputController.h"
#include "services/realtime/NetworkView.h"

namespace {

void BuildNetworkPlayer(engine::GameObject& root) {
  content::characters::BuildPlayer(root);
  root.AddComponent<services::realtime::NetworkView>()->OwnershipTransfer = services::realtime::OwnershipOption::Fixed;
}

void BuildNetworkBot(engine::GameObject& root) {
  content::characters::BuildCharacter(root, [](engine::GameObject& r) {
    return engine::Ref<InputControllerBase>(r.AddComponent<AIInputController>());
  });
  root.AddComponent<services::realtime::NetworkView>()->OwnershipTransfer =
      services::realtime::OwnershipOption::Takeover;
}

const engine::AutoRegistrar registerNetworkCharacters(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(CharacterTemplates::NetworkPlayer), BuildNetworkPlayer);
  engine::Templates::Register(std::string(CharacterTemplates::NetworkBot), BuildNetworkBot);
});

}  // namespace
