/*
 * Turns pointer gestures into element drags and announces each stage through events shared by all
 * draggables. OnBeginDrag only records the grab point; OnDrag feeds the parent scroll view until
 * the processors agree, then StartDragging lifts the element or a fresh copy to the root canvas.
 * OnEndDrag announces the release, and a listener must then call GoToOriginalParent or
 * GoToSpecificParent, since nothing here puts the element back by itself. While a copy is dragged,
 * the original still handles the pointer events and moves the copy through RectTransform.
 */
#include "menus/dragdrop/DraggableUI.h"

#include <algorithm>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "toolkit/widgets/RefreshLayoutOnEnable.h"

void DraggableUI::Awake() {
  RectTransform = GetComponent<engine::RectTransform>();
  m_DraggingPlane = *RectTransform;
}

void DraggableUI::OnEnable() {
  engine::Transform& t = transform();
  // Position, parent and index belong together: GoToOriginalParent restores all three, so enabling
  // the element elsewhere changes its home.
  m_StartLocalPosition = t.localPosition();
  m_Parent = t.parent();
  // The element's own index, so that it goes back exactly where it was (a first child stays first).
  m_SiblingIndex = t.GetSiblingIndex();
  FindScroll();
  m_ProcessorBases = GetComponents<DraggableProcessorBase>();
  OnDraggableEnabled->Invoke(engine::Ref<DraggableUI>(this));
}

void DraggableUI::OnDisable() {
  OnDraggableDisabled->Invoke(engine::Ref<DraggableUI>(this));
  // Copies do not outlive their source being disabled, even those already resting in a drop area.
  for (const engine::Ref<DraggableUI>& copy : *CopiedInstances) {
    if (DraggableUI* c = copy.TryGet()) engine::Destroy(&c->gameObject());
  }
  CopiedInstances->clear();
}

void DraggableUI::FindScroll() {
  // Cleared first, so an element moved to a place with no scroll view forgets the old one. The
  // walk starts at the parent and the nearest scroll view wins.
  m_ParentScroll = engine::Ref<engine::ScrollRect>();
  for (engine::Ref<engine::Transform> p = transform().parent(); p; p = p->parent()) {
    if (engine::Ref<engine::ScrollRect> s = p->gameObject().GetComponent<engine::ScrollRect>()) {
      m_ParentScroll = s;
      return;
    }
  }
}

bool DraggableUI::PointerWorldPoint(const engine::PointerEventData& eventData, engine::Vector3& point) const {
  engine::RectTransform* plane = m_DraggingPlane->TryGet();
  // The plane may be whatever lay under the pointer and can be gone by now; the rectangle being
  // moved stands in for it. On a false result the point must not be used.
  if (plane == nullptr) plane = RectTransform->TryGet();
  return plane != nullptr && plane->ScreenPointToWorldPoint(eventData.position, point);
}

engine::Ref<DraggableUI> DraggableUI::Moved() {
  if (*CurrentCopiedInstance) return *CurrentCopiedInstance;
  return engine::Ref<DraggableUI>(this);
}

void DraggableUI::OnBeginDrag(engine::PointerEventData& eventData) {
  if (engine::GameObject* under = eventData.pointerEnter.TryGet()) {
    if (engine::Ref<engine::RectTransform> rect = under->GetComponent<engine::RectTransform>()) m_DraggingPlane = rect;
  }
  engine::Vector3 point;
  // Keeps the grabbed spot under the finger. An element at x 100 pressed at x 110 gets an offset
  // of -10, so a finger at 150 puts it at 140.
  if (PointerWorldPoint(eventData, point)) m_MouseOffset = transform().position() - point;
  if (engine::ScrollRect* scroll = m_ParentScroll->TryGet()) {
    scroll->OnInitializePotentialDrag(eventData);
    scroll->OnBeginDrag(eventData);
  }
}

void DraggableUI::OnDrag(engine::PointerEventData& eventData) {
  engine::ScrollRect* scroll = m_ParentScroll->TryGet();
  // Once a processor blocks the gesture, the remaining moves only scroll, and the processors are
  // not asked again before release.
  if (*BlockDragging) {
    if (scroll != nullptr) scroll->OnDrag(eventData);
    return;
  }
  engine::Vector3 point;
  const bool converted = PointerWorldPoint(eventData, point);
  if (!*IsDragging) {
    // With the element at x 100, an offset of -10 and the finger at 150, this gives 40: the
    // distance the element would have moved.
    if (converted) OffsetFromDragStartPoint = point + *m_MouseOffset - transform().position();
    if (scroll != nullptr) scroll->OnDrag(eventData);
    if (!CheckProcessorsPassThrough()) return;
    StartDragging();
    // The scroll view is told its gesture has ended, so it stops following the finger. The element
    // itself first moves on the next drag event.
    if (engine::ScrollRect* s = m_ParentScroll->TryGet()) s->OnEndDrag(eventData);
    return;
  }
  if (converted) {
    if (engine::RectTransform* moved = RectTransform->TryGet()) moved->transform().SetPosition(point + *m_MouseOffset);
  }
  OnDragEvent->Invoke(Moved());
}

void DraggableUI::OnEndDrag(engine::PointerEventData& eventData) {
  if (engine::ScrollRect* scroll = m_ParentScroll->TryGet()) scroll->OnEndDrag(eventData);
  BlockDragging = false;
  // A gesture that stayed a scroll ends here without any drag events.
  if (!*IsDragging) return;
  IsDragging = false;
  // Taken before the event because a listener may call ResetCopyFlags, after which Moved would
  // return the original.
  engine::Ref<DraggableUI> moved = Moved();
  // The copy's flag must also be down before the event, since drop areas refuse to reserve an
  // element that is still dragging.
  if (DraggableUI* copy = CurrentCopiedInstance->TryGet()) copy->IsDragging = false;
  OnEndDragEvent->Invoke(moved);
  ResetCopyFlags();
}

void DraggableUI::StartDragging() {
  IsDragging = true;
  engine::Ref<engine::Canvas> canvas = GetComponentInParent<engine::Canvas>();
  if (canvas) canvas = canvas->rootCanvas();
  engine::Ref<engine::Transform> canvasTransform;
  if (canvas) canvasTransform = canvas->transform();
  if (*CopyObjectAsDrag) {
    engine::Ref<engine::GameObject> clone =
        engine::Instantiate(engine::Ref<engine::GameObject>(&gameObject()), canvasTransform, true);
    engine::Ref<DraggableUI> copy = clone ? clone->GetComponent<DraggableUI>() : engine::Ref<DraggableUI>();
    if (copy) {
      clone->transform().SetPosition(transform().position());
      engine::Ref<engine::RectTransform> copyRect = clone->GetComponent<engine::RectTransform>();
      if (copyRect && *RectTransform) copyRect->SetSizeDelta((*RectTransform)->sizeDelta());
      // From here on, pointer moves handled by this element position the copy, and the original
      // stays in place.
      RectTransform = copyRect;
      m_DraggingPlane = copyRect;
      // A copy is dragged as itself and must not spawn further copies.
      copy->CopyObjectAsDrag = false;
      copy->IsDragging = true;
      copy->CopiedFromInstance = engine::Ref<DraggableUI>(this);
      CurrentCopiedInstance = copy;
      // Recorded before the event, so listeners that count the copies include this one.
      CopiedInstances->push_back(copy);
      OnCreateCopyInstance->Invoke(engine::Ref<DraggableUI>(this), copy);
    }
  }
  // Without a copy this is the element's own rectangle, which leaves its row here; m_Parent still
  // remembers where it came from.
  if (engine::RectTransform* moved = RectTransform->TryGet()) {
    if (canvasTransform) moved->transform().SetParent(canvasTransform, true);
    moved->transform().SetAsLastSibling();
  }
  OnBeginDragEvent->Invoke(Moved());
}

bool DraggableUI::CheckProcessorsPassThrough() {
  // The first refusal ends the round, so later processors are not run. With no processors, the
  // first drag event starts the drag.
  for (const engine::Ref<DraggableProcessorBase>& p : *m_ProcessorBases) {
    DraggableProcessorBase* processor = p.TryGet();
    if (processor != nullptr && !processor->Process()) return false;
  }
  return true;
}

void DraggableUI::Punch() {
  engine::Tween::PunchScale(engine::Ref<engine::Transform>(&transform()), engine::Vector3(0.25f, 0.25f, 0.25f), 0.2f,
                            1, 1.0f);
}

void DraggableUI::RefreshLayoutsAbove() {
  for (const engine::Ref<toolkit::RefreshLayoutOnEnable>& r :
       GetComponentsInParent<toolkit::RefreshLayoutOnEnable>()) {
    if (toolkit::RefreshLayoutOnEnable* refresh = r.TryGet()) refresh->Refresh();
  }
}

void DraggableUI::GoToOriginalParent() {
  engine::Transform& t = transform();
  // The parent is set first because the local position and sibling index are relative to it.
  t.SetParent(*m_Parent, false);
  t.SetLocalPosition(*m_StartLocalPosition);
  t.SetSiblingIndex(*m_SiblingIndex);
  Punch();
  RefreshLayoutsAbove();
  FindScroll();
  // Comes last because a listener may delete this element, as the quantity copy processor does
  // with copies.
  OnGoToOriginalParent->Invoke(engine::Ref<DraggableUI>(this));
}

void DraggableUI::GoToSpecificParent(const engine::Ref<engine::RectTransform>& newParent) {
  engine::Transform& t = transform();
  // With no new parent the element keeps its current one but is still moved to that parent's
  // origin.
  if (newParent) t.SetParent(newParent->transform(), false);
  t.SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  t.SetAsLastSibling();
  // Finishes a punch still running, so that two do not work on the same scale.
  engine::Tween::CompleteTarget(t);
  Punch();
  RefreshLayoutsAbove();
  FindScroll();
  OnGoToSpecificParent->Invoke(engine::Ref<DraggableUI>(this));
}

void DraggableUI::DeleteCopy(const engine::Ref<DraggableUI>& copy) {
  auto& copies = *CopiedInstances;
  // Removed from the list before the event and destroyed after it: listeners see the reduced count
  // but can still read the copy.
  copies.erase(std::remove(copies.begin(), copies.end(), copy), copies.end());
  OnDeleteCopyInstance->Invoke(engine::Ref<DraggableUI>(this), copy);
  if (DraggableUI* c = copy.TryGet()) engine::Destroy(&c->gameObject());
  engine::Tween::CompleteTarget(transform());
  Punch();
}

void DraggableUI::ResetCopyFlags() {
  // Ends the redirection to a copy; it is harmless to repeat, and happens twice when a copy is
  // deleted during release.
  CurrentCopiedInstance = engine::Ref<DraggableUI>();
  RectTransform = GetComponent<engine::RectTransform>();
  m_DraggingPlane = *RectTransform;
}
