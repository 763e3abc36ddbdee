#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/backend/EconomyRig.h"

namespace menus_test {

// A signed-in client with the economy, a menu canvas, an empty loadout, and a finger to press with.
class ScreensRig : public backend_test::EconomyRig {
 public:
  explicit ScreensRig(std::shared_ptr<services::backend::BackendService> backend = backend_test::TestModeService())
      : EconomyRig(std::move(backend)) {
    canvas = engine::Canvas::Create("MenuCanvas");
    engine::EventSystem::current().readDeviceInput = false;
    SaveData& save = SaveDataManager::SaveData();
    save.SetItem1ID(InventoryItemID());
    save.SetItem2ID(InventoryItemID());
    save.SetUtilityID(InventoryItemID());
  }

  // One frame: the layout pass places new cards.
  void Frame() { Run(kFrame); }

  static engine::Vector2 CentreOf(const engine::Component& c) {
    auto corners = c.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
  }

  void Tap(engine::Vector2 at) {
    engine::EventSystem::current().InjectPointerDown(at);
    engine::EventSystem::current().InjectPointerUp(at);
    Frame();
  }
  void Tap(const engine::Component& c) { Tap(CentreOf(c)); }

  // Press, move by `by` in `steps` equal moves (a frame each), and release there.
  void Drag(engine::Vector2 from, engine::Vector2 by, int steps = 8) {
    engine::EventSystem& events = engine::EventSystem::current();
    events.InjectPointerDown(from);
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      events.InjectPointerMove(engine::Vector2{from.x + by.x * f, from.y + by.y * f});
      Frame();
    }
    events.InjectPointerUp(engine::Vector2{from.x + by.x, from.y + by.y});
    Frame();
    Frame();
  }

  static SaveData& Save() { return SaveDataManager::SaveData(); }

  engine::Ref<engine::Canvas> canvas;
};

}  // namespace menus_test
