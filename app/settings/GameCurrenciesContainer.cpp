/*
 * Loads the currencies asset and finds a currency by its code.
 */
#include "app/settings/GameCurrenciesContainer.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<GameCurrenciesContainer> GameCurrenciesContainer::Instance() { return LoadFixedNameAsset(instance); }

const GameCurrency* GameCurrenciesContainer::GetCurrency(std::string_view currency) const {
  // Iterates by reference because the returned pointer must point into Currencies, not at a loop
  // copy.
  for (const GameCurrency& c : Currencies) {
    if (c.Currency == currency) return &c;
  }
  return nullptr;
}
