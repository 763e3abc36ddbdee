/*
 * Finds the footstep asset by its fixed name through the shared loader.
 */
#include "app/settings/FootstepSoundsContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<FootstepSoundsContainer> FootstepSoundsContainer::Instance() { return LoadFixedNameAsset(instance); }
