/*
 * Turns pointer events into a single OnClicked call per tap, using a flag that is cleared on press
 * and raised by dragging.
 */
#include "menus/inventory/InventoryUIElementCore.h"

void InventoryUIElementCore::Awake() { AwakeCore(); }

// Not virtual, so a derived class that overrides Awake can still run this setup.
void InventoryUIElementCore::AwakeCore() {
  AwakeStates();
  if (ActionButton) ActionButton->onClick.Subscribe(this, &InventoryUIElementCore::UI_OnClicked);
}

void InventoryUIElementCore::OnPointerDown(engine::PointerEventData&) { m_DidDrag = false; }

void InventoryUIElementCore::OnPointerClick(engine::PointerEventData&) {
  // The button reports the tap through UI_OnClicked, so handling it here too would call OnClicked
  // twice.
  if (!ActionButton.IsNull()) return;
  if (!*m_DidDrag) OnClicked();
  // Reset after a suppressed click too, so an old drag cannot swallow the next tap.
  m_DidDrag = false;
}

void InventoryUIElementCore::OnPointerUp(engine::PointerEventData&) {}
void InventoryUIElementCore::OnBeginDrag(engine::PointerEventData&) { m_DidDrag = true; }
void InventoryUIElementCore::OnDrag(engine::PointerEventData&) { m_DidDrag = true; }
void InventoryUIElementCore::OnEndDrag(engine::PointerEventData&) {}

engine::Ref<engine::Sprite> InventoryUIElementCore::GetItemIcon(const engine::Ref<InventoryItem>& item,
                                                                const ItemDataBase*) {
  if (InventoryItem* i = item.TryGet()) return i->itemIcon;
  return engine::Ref<engine::Sprite>();
}

std::string SpriteId(const engine::Ref<engine::Sprite>& sprite) {
  if (engine::Sprite* s = sprite.TryGet()) return s->name();
  return std::string();
}
