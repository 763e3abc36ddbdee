/*
 * Chooses between two mixer groups with a single raycast from the sound towards the local player's
 * character. If the hub, the profile or the character is missing there is no listener to test
 * against, and the sound stays unmuffled.
 */
#include "combat/presentation/AudioSystemsManager.h"

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

engine::Ref<engine::AudioMixerGroup> AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(
    const engine::Ref<engine::AudioMixerGroup>& a, const engine::Ref<engine::AudioMixerGroup>& b,
    const engine::Vector3& emitPosition, engine::LayerMask soundBlockingLayers) {
  MatchManager* hub = MatchManager::Instance().TryGet();
  if (hub == nullptr) return a;
  const MatchManager::ProfilePtr local = hub->GetPlayer();
  if (!local) return a;
  PlayerTeamController* character = local->GetPlayer().TryGet();
  // A local player between characters hears everything plainly.
  if (character == nullptr) return a;
  const engine::Vector3 target = character->transform().position() + engine::Vector3(0.0f, 1.0f, 0.0f);
  const engine::Vector3 toTarget = target - emitPosition;
  // The ray stops at the target, so geometry behind the character does not muffle. From (3, 5, 0)
  // to a character at the origin, toTarget is (-3, -4, 0) and the ray is 5 long.
  const bool blocked = engine::Physics::Raycast(emitPosition, toTarget.normalized(), toTarget.magnitude(),
                                                static_cast<int>(soundBlockingLayers));
  return blocked ? b : a;
}
