#pragma once

#include <functional>

#include "engine/core/Asset.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// What a purchase shows around itself: the loading overlay while it is in flight (it also keeps the player's
// taps away) and a popup with the outcome, by its layout from ModularPanelsContainer. The menu shell plugs its
// overlay and popup manager in here; until then each hook does nothing.
struct PurchaseFeedback {
  using Action = std::function<void()>;
  using Popup = std::function<void(engine::Ref<engine::Asset> layout)>;

  inline static engine::PerContext<Action> ShowLoadingScreen;
  inline static engine::PerContext<Action> HideLoadingScreen;
  inline static engine::PerContext<Popup> ShowPopup;

  static void Show() {
    if (*ShowLoadingScreen) (*ShowLoadingScreen)();
  }
  static void Hide() {
    if (*HideLoadingScreen) (*HideLoadingScreen)();
  }
  static void PopUp(const engine::Ref<engine::Asset>& layout) {
    if (*ShowPopup) (*ShowPopup)(layout);
  }
};
