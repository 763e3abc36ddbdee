/*
 * Finds the default items asset by its fixed name and caches it.
 */
#include "app/settings/DefaultValuesContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<DefaultValuesContainer> DefaultValuesContainer::Instance() { return LoadFixedNameAsset(instance); }
