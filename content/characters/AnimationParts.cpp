// The character's body language and sounds: animator driver, footsteps, weapon sockets and close-by ricochets.
#include "content/characters/CharacterParts.h"

#include "combat/presentation/PlayerAnimatorController.h"
#include "combat/presentation/PlayerAnimatorEventsController.h"
#include "combat/presentation/PlayerCloseByBulletHitsRicochetSoundPlayer.h"
#include "combat/presentation/PlayerWeaponSwitchAnimationHandler.h"

// Reads the skin, player, relay and inventory from parts, so the caller fills those in first.
// BuildCharacter appends the returned list after the death handler and before the cone and skin,
// which places these components ahead of the skin's awake.
OrderedList AddAnimationParts(CharacterParts& parts) {
  engine::GameObject& root = *parts.root;

  engine::Ref<PlayerAnimatorController> animation = root.AddComponent<PlayerAnimatorController>();
  animation->PlayerSkin = parts.skin;
  animation->Player = parts.player;
  animation->WeaponEvents = parts.relay;

  engine::Ref<PlayerAnimatorEventsController> footsteps = root.AddComponent<PlayerAnimatorEventsController>();
  footsteps->SkinController = parts.skin;

  engine::Ref<PlayerWeaponSwitchAnimationHandler> weaponSwitch =
      root.AddComponent<PlayerWeaponSwitchAnimationHandler>();
  weaponSwitch->PlayerInventory = parts.inventory;

  // Left out of the returned list, so BehaviourExecutionManager is not given it to order.
  root.AddComponent<PlayerCloseByBulletHitsRicochetSoundPlayer>();

  // The order here is the run order: animator driver, footsteps, then weapon switching.
  return {engine::Ref<OrderableBehaviour>(animation), engine::Ref<OrderableBehaviour>(footsteps),
          engine::Ref<OrderableBehaviour>(weaponSwitch)};
}
