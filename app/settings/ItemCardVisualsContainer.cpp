/*
 * Finds the item-card visuals by fixed name through the shared loader.
 */
#include "app/settings/ItemCardVisualsContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<ItemCardVisualsContainer> ItemCardVisualsContainer::Instance() { return LoadFixedNameAsset(instance); }
