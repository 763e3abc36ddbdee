/*
 * Turns the saved skin id or a list index into a template and spawns it in place of the current
 * skin. Both routes end in the template overload of LoadSkin, the one place that destroys,
 * instantiates and announces. CurrentSkin is set before the event goes out, so a listener that
 * asks for it gets the new skin.
 */
#include "combat/presentation/PlayerSkinController.h"

#include "app/save/SaveDataManager.h"
#include "app/settings/InventoryItemsContainer.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Quaternion.h"

namespace {

// An item of another type gives an empty reference, which LoadSkin ignores.
engine::Ref<PlayerSkinAttributes> SkinTemplate(const engine::Ref<InventoryItem>& item) {
  return item.As<PlayerSkinAttributes>();
}

}  // namespace

void PlayerSkinController::OrderedAwake() {
  if (!forceLoadSkinAtStart) return;
  engine::Ref<InventoryItemsContainer> container = InventoryItemsContainer::Instance();
  if (!container) return;
  LoadSkin(SkinTemplate(container->GetSkin(SaveDataManager::SaveData().SkinID())));
}

void PlayerSkinController::LoadSkin(engine::Ref<PlayerSkinAttributes> skinTemplate) {
  // An id or index that names no skin leaves the current one: no skin to spawn items on is worse than an old one.
  if (!skinTemplate) return;
  if (PlayerSkinAttributes* current = CurrentSkin->TryGet()) engine::Destroy(current->gameObject());
  engine::Ref<PlayerSkinAttributes> skin = engine::Instantiate(skinTemplate, Player->MeshRoot);
  skin->transform().SetLocalPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
  *CurrentSkin = skin;
  // The hand starts without IK, so the constraint has no pull until its weight is raised.
  if (engine::TwoBoneIKConstraint* ik = skin->LeftHandIK.TryGet()) ik->SetWeight(0.0f);
  OnSkinChanged.Invoke(skin);
}

void PlayerSkinController::LoadSkin(int skinIndex) {
  engine::Ref<InventoryItemsContainer> container = InventoryItemsContainer::Instance();
  if (!container) return;
  LoadSkin(SkinTemplate(container->GetSkin(skinIndex)));
}
