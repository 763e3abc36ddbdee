#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/SerializedBases.h"

// A virtual currency and its icon.
class GameCurrency {
 public:
  std::string Currency;  // the virtual-currency code, such as "CN" or "GM"
  engine::Ref<engine::Sprite> Icon;
};

class GameCurrenciesContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(GameCurrenciesContainer, "GameCurrenciesContainer", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "GameCurrenciesContainer";
  static constexpr std::string_view MENU_NAME = "Game";

  GameCurrenciesContainer() = default;

  std::vector<GameCurrency> Currencies;

  static engine::Ref<GameCurrenciesContainer> Instance();

  // The first entry whose code equals `currency` exactly; null when none does. Valid until Currencies changes.
  const GameCurrency* GetCurrency(std::string_view currency) const;

 private:
  inline static engine::PerContext<engine::Ref<GameCurrenciesContainer>> instance;
};
