#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SingletonScriptable.h"

// The popup layouts the menus show; the first asset of its type. The layout asset type belongs to the menus, so
// the layouts are held as assets and cast there.
class ModularPanelsContainer : public IO::Quorbit::Library::Singleton::SingletonScriptable<ModularPanelsContainer> {
  ENGINE_TYPE(ModularPanelsContainer, "ModularPanelsContainer",
              IO::Quorbit::Library::Singleton::SingletonScriptable<ModularPanelsContainer>)

 public:
  ModularPanelsContainer() = default;

  engine::Ref<engine::Asset> PurchaseGems;
  engine::Ref<engine::Asset> PurchaseCash;
  engine::Ref<engine::Asset> PurchaseSkins;
  engine::Ref<engine::Asset> PurchaseLootbox;
  engine::Ref<engine::Asset> InsufficientFunding;
};
