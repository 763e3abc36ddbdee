/*
 * Passes the per-context slot to LoadFixedNameAsset to obtain the asset.
 */
#include "app/settings/PlayerParticleEffectsContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<PlayerParticleEffectsContainer> PlayerParticleEffectsContainer::Instance() {
  return LoadFixedNameAsset(instance);
}
