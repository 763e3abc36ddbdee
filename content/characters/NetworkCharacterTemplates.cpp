// The characters of online matches: the fighting character with a network view on its root, the character stream
// as its observed component, networked health, death and shots. The human's view stays with the client that made
// it; a bot's is a room object that the master hands to the players with the best ping.
#include <string>

#include "content/characters/CharacterParts.h"
#include "content/characters/CharacterTemplates.h"
#include "combat/weapons/PlayerInventoryItemSpawner.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "modes/HandleWeaponNetwrking.h"
#include "modes/NetworkDeathHandlerFramwork.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/PlayerPhotonNetworkController.h"
#include "modes/PlayerPropController.h"
#include "modes/bots/AIInputController.h"
#include "services/realtime/NetworkView.h"

namespace {

using services::realtime::NetworkView;
using services::realtime::OwnershipOption;

void BuildNetworkCharacter(engine::GameObject& root, content::characters::InputFeederBuilder addInput,
                           OwnershipOption ownership) {
  engine::Ref<NetworkView> view = root.AddComponent<NetworkView>();
  view->OwnershipTransfer = ownership;
  content::characters::BuildCharacter(
      root, {std::move(addInput),
             [](engine::GameObject& r) {
               return engine::Ref<HealthControllerFramework>(r.AddComponent<NetworkHealthHandlerFramwork>());
             },
             [](engine::GameObject& r) {
               return engine::Ref<PlayerDeathHandler>(r.AddComponent<NetworkDeathHandlerFramwork>());
             }});
  engine::Ref<PlayerPhotonNetworkController> stream = root.AddComponent<PlayerPhotonNetworkController>();
  view->ObservedComponents.push_back(engine::Ref<engine::Component>(stream));
  root.AddComponent<HandleWeaponNetwrking>();
  // The loadout every copy shows (a new skin respawns that loadout, not this client's saved one), the kill count
  // and the owner's level-loaded flag.
  root.GetComponent<PlayerInventoryItemSpawner>()->UseExternalItemFetching = true;
  root.AddComponent<PlayerPropController>();
}

void BuildNetworkPlayer(engine::GameObject& root) {
  BuildNetworkCharacter(root, content::characters::AddDeviceInput, OwnershipOption::Fixed);
}

void BuildNetworkBot(engine::GameObject& root) {
  BuildNetworkCharacter(
      root, [](engine::GameObject& r) { return engine::Ref<InputControllerBase>(r.AddComponent<AIInputController>()); },
      OwnershipOption::Takeover);
}

const engine::AutoRegistrar registerNetworkCharacters(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(CharacterTemplates::NetworkPlayer), BuildNetworkPlayer);
  engine::Templates::Register(std::string(CharacterTemplates::NetworkBot), BuildNetworkBot);
});

}  // namespace
