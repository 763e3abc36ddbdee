/*
 * Two rules that DraggableUI consults through Process while a gesture has not yet become a drag.
 * One separates scrolling from dragging by direction, the other chooses between dragging the
 * element and dragging a copy, and later removes copies that went back.
 */
#include "menus/dragdrop/DraggableProcessors.h"

#include <cmath>

#include "engine/input/Screen.h"
#include "menus/states/DynamicStatesBase.h"

bool DraggableProcessor_DragSnapBlocker::Process() {
  if (!enabled()) return true;
  if (!*m_Draggable) m_Draggable = GetComponent<DraggableUI>();
  DraggableUI* d = m_Draggable->TryGet();
  if (d == nullptr) return true;
  if (engine::Ref<DynamicStatesBase> states = GetComponent<DynamicStatesBase>()) {
    if (states->CurrentStateKey() == "Upgrading") return true;
  }
  const float dx = std::fabs(d->OffsetFromDragStartPoint->x);
  const float dy = std::fabs(d->OffsetFromDragStartPoint->y);
  // Vertical is tested first, so it wins when both limits are passed. On a 2000 by 1000 screen the
  // limits are 55 pixels up or down and 90 sideways; below both, the answer is no for now and is
  // asked again on the next move.
  if (dy > ScreenWidthDragThreshold * static_cast<float>(engine::Screen::height()) && !*d->IsDragging) {
    d->BlockDragging = true;
    return false;
  }
  return dx > ScreenHeightDragThreshold * static_cast<float>(engine::Screen::width()) && !*d->BlockDragging;
}

DraggableUI* DraggableProcessor_InventoryItemQuantityCopy::Draggable() {
  if (!*m_Draggable) m_Draggable = GetComponent<DraggableUI>();
  return m_Draggable->TryGet();
}

bool DraggableProcessor_InventoryItemQuantityCopy::Process() {
  // Written during the check because StartDragging reads the flag right after all processors
  // agree.
  if (DraggableUI* d = Draggable()) d->CopyObjectAsDrag = !*d->CopiedFromInstance;
  return true;
}

void DraggableProcessor_InventoryItemQuantityCopy::OnEnable() {
  DraggableUI::OnGoToOriginalParent->Subscribe(this, &DraggableProcessor_InventoryItemQuantityCopy::OnWentBack);
}

void DraggableProcessor_InventoryItemQuantityCopy::OnDisable() {
  DraggableUI::OnGoToOriginalParent->Unsubscribe(this, &DraggableProcessor_InventoryItemQuantityCopy::OnWentBack);
}

void DraggableProcessor_InventoryItemQuantityCopy::OnWentBack(engine::Ref<DraggableUI> element) {
  DraggableUI* d = Draggable();
  // The event is shared by all draggables, so each processor reacts only to its own element.
  if (d == nullptr || element.TryGet() != d) return;
  engine::Ref<DraggableUI> source = *d->CopiedFromInstance;
  if (!source) return;
  // The source must stop pointing at the copy's rectangle before the copy is destroyed.
  source->ResetCopyFlags();
  source->DeleteCopy(element);
}
