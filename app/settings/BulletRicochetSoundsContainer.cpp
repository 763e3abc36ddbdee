/*
 * Fetches the ricochet sound asset through the shared fixed-name loader.
 */
#include "app/settings/BulletRicochetSoundsContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<BulletRicochetSoundsContainer> BulletRicochetSoundsContainer::Instance() {
  return LoadFixedNameAsset(instance);
}
