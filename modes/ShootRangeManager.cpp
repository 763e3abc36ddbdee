/*
 * Listens for the menu's range button while enabled and passes the configured gameplay index to
 * the scene loader.
 */
#include "modes/ShootRangeManager.h"

#include "app/scenes/ScenesLoaderManager.h"
#include "app/seams/MenuEvents.h"

void ShootRangeManager::OnEnable() {
  UIEvents::Menu_StartShootRange->Subscribe(this, &ShootRangeManager::OnShootRangePressed);
}

void ShootRangeManager::OnDisable() {
  UIEvents::Menu_StartShootRange->Unsubscribe(this, &ShootRangeManager::OnShootRangePressed);
}

void ShootRangeManager::OnShootRangePressed() {
  // With no loader instance the press is ignored.
  if (engine::Ref<ScenesLoaderManager> loader = ScenesLoaderManager::Instance()) {
    loader->LoadGamePlaySceneAsync(ShootRangeSceneIndex.index);
  }
}
