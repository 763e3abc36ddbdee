#pragma once

#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "menus/dragdrop/DraggableUI.h"

// Lets a row scroll: a mostly vertical gesture becomes a scroll for good, a sideways one a drag. The height
// factor sits in ScreenWidthDragThreshold and the width factor in ScreenHeightDragThreshold, as the templates
// have always named them. Thresholds are in screen pixels (the overlay canvas is unscaled).
class DraggableProcessor_DragSnapBlocker : public DraggableProcessorBase {
  ENGINE_TYPE(DraggableProcessor_DragSnapBlocker, "DraggableProcessor_DragSnapBlocker", DraggableProcessorBase)

 public:
  DraggableProcessor_DragSnapBlocker() = default;
  DraggableProcessor_DragSnapBlocker(const DraggableProcessor_DragSnapBlocker&) = default;

  float ScreenWidthDragThreshold = 0.055f;
  float ScreenHeightDragThreshold = 0.045f;

  bool Process() override;

 private:
  engine::NonSerialized<engine::Ref<DraggableUI>> m_Draggable;
};

// An inventory card drags a copy of itself (one per use); a copy drags itself. A copy that goes back to its own
// parent (released over no area, or tapped out of a slot) is deleted, and its card counts it back.
class DraggableProcessor_InventoryItemQuantityCopy : public DraggableProcessorBase {
  ENGINE_TYPE(DraggableProcessor_InventoryItemQuantityCopy, "DraggableProcessor_InventoryItemQuantityCopy",
              DraggableProcessorBase)

 public:
  DraggableProcessor_InventoryItemQuantityCopy() = default;
  DraggableProcessor_InventoryItemQuantityCopy(const DraggableProcessor_InventoryItemQuantityCopy&) = default;

  bool Process() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  DraggableUI* Draggable();
  void OnWentBack(engine::Ref<DraggableUI> element);
  engine::NonSerialized<engine::Ref<DraggableUI>> m_Draggable;
};
