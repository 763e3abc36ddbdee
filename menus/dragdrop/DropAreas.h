#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "menus/dragdrop/DraggableUI.h"
#include "toolkit/singletons/MonoSingleton.h"

// A place draggables are dropped into: it tracks which of its key's draggables overlap it, highlights while one
// hovers and reserves one that comes to rest over it.
class UIDroppableAreaController : public engine::Behaviour {
  ENGINE_TYPE(UIDroppableAreaController, "UIDroppableAreaController", engine::Behaviour)

 public:
  enum class State { Empty = 0, ItemHovering = 1, Reserved = 2 };
  // (area, the last draggable ever reserved, old state, new state)
  using OnStateChangedEventGlobal =
      engine::Event<engine::Ref<UIDroppableAreaController>, engine::Ref<DraggableUI>, State, State>;

  UIDroppableAreaController() = default;
  UIDroppableAreaController(const UIDroppableAreaController&) = default;

  engine::Ref<engine::GameObject> HighlightObject;
  std::string Key;
  engine::NonSerialized<State> m_State{State::Empty};
  engine::NonSerialized<engine::Ref<DraggableUI>> m_Slot;
  // Kept when the slot is cleared, so listeners learn which draggable left.
  engine::NonSerialized<engine::Ref<DraggableUI>> m_HiddenSlot;
  engine::NonSerialized<std::vector<engine::Ref<DraggableUI>>> DraggablesInArea;
  engine::NonSerialized<engine::Ref<engine::RectTransform>> RectTransform;

  OnStateChangedEventGlobal OnStateChanged{engine::startsWithEmptyHandler};
  inline static engine::PerContext<OnStateChangedEventGlobal> OnStateChangedGlobal{
      OnStateChangedEventGlobal(engine::startsWithEmptyHandler)};

  State CurrentState() const { return *m_State; }
  void CurrentState(State value);
  const engine::Ref<DraggableUI>& Slot() const { return *m_Slot; }
  void Slot(engine::Ref<DraggableUI> value);

  void HandleHover(engine::Ref<DraggableUI> obj);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void OnDrag(engine::Ref<DraggableUI> obj) { HandleHover(std::move(obj)); }
  void OnEndDrag(engine::Ref<DraggableUI> obj);
  void OnAnyDisabled(engine::Ref<DraggableUI> obj);
  void CheckDeletedSlot();
};

// The areas of one key, and where a released draggable lands among them.
class UIDragDropController : public engine::Behaviour {
  ENGINE_TYPE(UIDragDropController, "UIDragDropController", engine::Behaviour)

 public:
  UIDragDropController() = default;
  UIDragDropController(const UIDragDropController&) = default;

  std::string Key;
  std::vector<engine::Ref<UIDroppableAreaController>> DroppableAreas;

  virtual void ProcessBeginDrag(const engine::Ref<DraggableUI>&) {}
  virtual void ProcessDrag(const engine::Ref<DraggableUI>&) {}
  // The nearest area holding the draggable takes it when free; otherwise it goes back.
  virtual void ProcessDragEnd(const engine::Ref<DraggableUI>& draggable);
};

// Routes each drag to the controller its draggable's key names.
class UIDragDropManager : public MonoSingleton<UIDragDropManager> {
  ENGINE_TYPE(UIDragDropManager, "UIDragDropManager", MonoSingleton<UIDragDropManager>)

 public:
  UIDragDropManager() = default;
  UIDragDropManager(const UIDragDropManager&) = default;

  std::vector<engine::Ref<UIDragDropController>> Controllers;

  engine::Ref<UIDragDropController> GetController(const std::string& key) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBeginDrag(engine::Ref<DraggableUI> draggable);
  void OnDrag(engine::Ref<DraggableUI> draggable);
  void OnEndDrag(engine::Ref<DraggableUI> draggable);
};
