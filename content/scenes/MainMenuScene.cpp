#include "app/boot/MainMenuManager.h"
#include "app/music/MusicTriggerPlayer.h"
#include "content/menus/InventoryScreens.h"
#include "content/menus/LootBoxScreen.h"
#include "content/menus/MenuScreens.h"
#include "content/menus/MergeScreens.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/GameObject.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"

namespace content::scenes {

// The menu screens themselves come with the menus; the manager is what the start-up needs.
void BuildMainMenuScene(engine::Scene) {
  engine::GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
  engine::GameObject::Create("MenuMusic")->AddComponent<MusicTriggerPlayer>();  // Menu mood at full volume
  const engine::Ref<UIWeaponsInventoryManager> weapons = content::menus::BuildInventoryScreens();
  content::menus::BuildMergeScreens();
  content::menus::BuildLootBoxScreens();
  // After the inventory screens: the menu's canvas, with its popups and loading overlay, lies over theirs.
  content::menus::BuildMenuScreens(engine::Ref<engine::GameObject>(&weapons->gameObject()));
}

}  // namespace content::scenes
