#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

// A rule a draggable asks before it starts a drag; processors sit on the draggable's object.
class DraggableProcessorBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(DraggableProcessorBase, "DraggableProcessorBase", engine::Behaviour)

 public:
  virtual bool Process() = 0;

 protected:
  DraggableProcessorBase() = default;
  DraggableProcessorBase(const DraggableProcessorBase&) = default;
};

// An interface element that follows the finger, itself or as a copy, once its processors agree. Until then the
// gesture goes to the scroll view above it, so a row still scrolls.
class DraggableUI : public engine::Behaviour,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
  ENGINE_TYPE(DraggableUI, "DraggableUI", engine::Behaviour)

 public:
  using ElementEvent = engine::Event<engine::Ref<DraggableUI>>;
  // (element copied from, copy)
  using CopyEvent = engine::Event<engine::Ref<DraggableUI>, engine::Ref<DraggableUI>>;

  DraggableUI() = default;
  DraggableUI(const DraggableUI&) = default;

  std::string m_ControllerKey;
  const std::string& ControllerKey() const { return m_ControllerKey; }
  void ControllerKey(std::string key) { m_ControllerKey = std::move(key); }

  // Where the element rests, recorded when it is enabled.
  engine::NonSerialized<int> m_SiblingIndex{0};
  engine::NonSerialized<engine::Ref<engine::Transform>> m_Parent;
  engine::NonSerialized<engine::Vector3> m_StartLocalPosition;
  engine::NonSerialized<engine::Ref<engine::RectTransform>> m_DraggingPlane;
  // The rectangle being moved: the element's own, or its copy's while a copy is dragged.
  engine::NonSerialized<engine::Ref<engine::RectTransform>> RectTransform;
  // Before the drag starts: where the element would go minus where it is. The processors read it.
  engine::NonSerialized<engine::Vector3> OffsetFromDragStartPoint;
  engine::NonSerialized<bool> IsDragging{false};
  // This gesture may no longer start a drag; cleared at every end of drag.
  engine::NonSerialized<bool> BlockDragging{false};
  engine::NonSerialized<bool> CopyObjectAsDrag{false};
  engine::NonSerialized<engine::Ref<DraggableUI>> CopiedFromInstance;
  engine::NonSerialized<engine::Ref<DraggableUI>> CurrentCopiedInstance;
  engine::NonSerialized<std::vector<engine::Ref<DraggableUI>>> CopiedInstances;
  engine::NonSerialized<engine::Vector3> m_MouseOffset;
  engine::NonSerialized<engine::Ref<engine::ScrollRect>> m_ParentScroll;
  engine::NonSerialized<std::vector<engine::Ref<DraggableProcessorBase>>> m_ProcessorBases;

  inline static engine::PerContext<ElementEvent> OnDraggableEnabled{ElementEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<ElementEvent> OnDraggableDisabled{ElementEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<ElementEvent> OnBeginDragEvent{ElementEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<ElementEvent> OnDragEvent{ElementEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<ElementEvent> OnEndDragEvent{ElementEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<ElementEvent> OnGoToOriginalParent{ElementEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<ElementEvent> OnGoToSpecificParent{ElementEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<CopyEvent> OnCreateCopyInstance{CopyEvent(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<CopyEvent> OnDeleteCopyInstance{CopyEvent(engine::startsWithEmptyHandler)};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  void GoToOriginalParent();
  void GoToSpecificParent(const engine::Ref<engine::RectTransform>& newParent);
  // Called on the element a copy came from.
  void DeleteCopy(const engine::Ref<DraggableUI>& copy);
  void ResetCopyFlags();
  bool CheckProcessorsPassThrough();

 private:
  bool PointerWorldPoint(const engine::PointerEventData& eventData, engine::Vector3& point) const;
  void StartDragging();
  engine::Ref<DraggableUI> Moved();
  void Punch();
  void RefreshLayoutsAbove();
  void FindScroll();
};
