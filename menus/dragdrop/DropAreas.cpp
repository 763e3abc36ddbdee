/*
 * Decides where released draggables land and keeps each drop area's state in step. The manager
 * routes drag events by key to a controller, which on release picks the nearest area that lists
 * the draggable. The areas listen to the same events on their own and maintain those lists through
 * HandleHover, so the controller depends on the areas having seen the drag. An area goes from
 * Empty to ItemHovering to Reserved, and its slot holds the element that reserved it.
 */
#include "menus/dragdrop/DropAreas.h"

#include <algorithm>
#include <limits>

#include "toolkit/routines/SequenceBuilder.h"
#include "toolkit/tools/ExtensionMethods.h"

void UIDroppableAreaController::CurrentState(State value) {
  const State old = *m_State;
  // Stored before the events, so a listener that reads the area back sees the new state. Setting
  // the same state again raises no event.
  m_State = value;
  if (old == value) return;
  engine::Ref<UIDroppableAreaController> self(this);
  OnStateChanged.Invoke(self, *m_HiddenSlot, old, value);
  OnStateChangedGlobal->Invoke(self, *m_HiddenSlot, old, value);
}

void UIDroppableAreaController::Slot(engine::Ref<DraggableUI> value) {
  // Clearing the slot leaves m_HiddenSlot alone; the state event that follows passes it on.
  if (!value.IsNull()) m_HiddenSlot = value;
  m_Slot = std::move(value);
}

void UIDroppableAreaController::Awake() { RectTransform = GetComponent<engine::RectTransform>(); }

void UIDroppableAreaController::OnEnable() {
  DraggableUI::OnDragEvent->Subscribe(this, &UIDroppableAreaController::OnDrag);
  // Going home can happen without a drag, so the overlap is checked again at that moment too.
  DraggableUI::OnGoToOriginalParent->Subscribe(this, &UIDroppableAreaController::OnDrag);
  DraggableUI::OnEndDragEvent->Subscribe(this, &UIDroppableAreaController::OnEndDrag);
  DraggableUI::OnDraggableDisabled->Subscribe(this, &UIDroppableAreaController::OnAnyDisabled);
}

void UIDroppableAreaController::OnDisable() {
  DraggableUI::OnDragEvent->Unsubscribe(this, &UIDroppableAreaController::OnDrag);
  DraggableUI::OnGoToOriginalParent->Unsubscribe(this, &UIDroppableAreaController::OnDrag);
  DraggableUI::OnEndDragEvent->Unsubscribe(this, &UIDroppableAreaController::OnEndDrag);
  DraggableUI::OnDraggableDisabled->Unsubscribe(this, &UIDroppableAreaController::OnAnyDisabled);
}

// The drop decision places the element first; the area looks one frame later.
void UIDroppableAreaController::OnEndDrag(engine::Ref<DraggableUI> obj) {
  engine::Ref<UIDroppableAreaController> self(this);
  // Areas and manager share the end event, so without the wait the result would depend on who
  // subscribed first. The area is looked up again because it may be destroyed meanwhile.
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForFrames(1)
      ->Append([self, obj] {
        if (UIDroppableAreaController* area = self.TryGet()) area->HandleHover(obj);
      })
      ->Run();
}

void UIDroppableAreaController::OnAnyDisabled(engine::Ref<DraggableUI>) { CheckDeletedSlot(); }

// A slot destroyed with its row (an inventory rebuild) dies after its disable notice, so the area also looks
// every frame rather than keep a dead reservation.
void UIDroppableAreaController::LateUpdate() { CheckDeletedSlot(); }

void UIDroppableAreaController::CheckDeletedSlot() {
  // Acts only when the area is reserved but its slot no longer refers to a living element.
  if (*m_State != State::Reserved || *m_Slot) return;
  Slot(engine::Ref<DraggableUI>());
  auto& list = *DraggablesInArea;
  // Dead entries go before the state is chosen, or the destroyed element would still count as
  // hovering.
  list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<DraggableUI>& d) { return !d; }),
             list.end());
  CurrentState(list.empty() ? State::Empty : State::ItemHovering);
  if (engine::GameObject* h = HighlightObject.TryGet()) h->SetActive(*m_State == State::ItemHovering);
}

void UIDroppableAreaController::HandleHover(engine::Ref<DraggableUI> obj) {
  DraggableUI* d = obj.TryGet();
  // Draggables of another key never enter the list, so the controller need not compare keys
  // itself.
  if (d == nullptr || d->ControllerKey() != Key) return;
  engine::Ref<engine::RectTransform> objRect = d->GetComponent<engine::RectTransform>();
  engine::RectTransform* own = RectTransform->TryGet();
  if (!objRect || own == nullptr) return;
  // A reserved area ignores all but its own element until that one leaves.
  if (*m_State == State::Reserved && !(obj == *m_Slot)) return;

  auto& list = *DraggablesInArea;
  list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<DraggableUI>& e) { return !e; }),
             list.end());
  const bool overlaps = HalvernTools::ExtensionMethods::Overlap(*own, *objRect);
  const auto found = std::find(list.begin(), list.end(), obj);
  if (overlaps && found == list.end()) list.push_back(obj);
  if (!overlaps && found != list.end()) list.erase(found);

  // Reserves only an element at rest. While it is dragged over the area it is merely listed, and
  // the check one frame after release fills the slot.
  if (overlaps && !*m_Slot && !*d->IsDragging && *m_State != State::Reserved) Slot(obj);
  // Picking up the reserved element frees the slot at once. It still overlaps, so the area goes
  // from Reserved to ItemHovering, and to Empty when the element moves off.
  if (*m_Slot && obj == *m_Slot && *m_State == State::Reserved && (*d->IsDragging || !overlaps)) {
    Slot(engine::Ref<DraggableUI>());
  }
  // Derived from list and slot after both are settled, so the events report the final result of
  // this check.
  CurrentState(list.empty() ? State::Empty : (*m_Slot ? State::Reserved : State::ItemHovering));
  if (engine::GameObject* h = HighlightObject.TryGet()) h->SetActive(*m_State == State::ItemHovering);
}

void UIDragDropController::ProcessDragEnd(const engine::Ref<DraggableUI>& draggable) {
  DraggableUI* d = draggable.TryGet();
  if (d == nullptr) return;
  UIDroppableAreaController* nearest = nullptr;
  // Any first candidate beats infinity; on equal distances the area earlier in the list is kept.
  float best = std::numeric_limits<float>::infinity();
  const engine::Vector3 at = d->transform().position();
  for (const engine::Ref<UIDroppableAreaController>& a : DroppableAreas) {
    UIDroppableAreaController* area = a.TryGet();
    if (area == nullptr) continue;
    const auto& in = *area->DraggablesInArea;
    // Being near is not enough: the area must have recorded an overlap with this draggable.
    if (std::find(in.begin(), in.end(), draggable) == in.end()) continue;
    const float distance = (area->transform().position() - at).magnitude();
    if (distance < best) {
      best = distance;
      nearest = area;
    }
  }
  // Only the nearest area is considered. If it is reserved at distance 30 and a free one lies at
  // 50, the draggable still goes back.
  if (nearest == nullptr || nearest->CurrentState() == UIDroppableAreaController::State::Reserved) {
    d->GoToOriginalParent();
    return;
  }
  // Only places the element; the area reserves it in its own delayed check.
  d->GoToSpecificParent(*nearest->RectTransform);
}

engine::Ref<UIDragDropController> UIDragDropManager::GetController(const std::string& key) const {
  for (const engine::Ref<UIDragDropController>& c : Controllers) {
    // Empty entries are skipped and the first match wins, so a second controller with the same key
    // gets no drags. No match gives an empty reference, which callers must test.
    if (c && c->Key == key) return c;
  }
  return engine::Ref<UIDragDropController>();
}

void UIDragDropManager::OnEnable() {
  // The events are shared by all draggables, so elements created later need no registration here.
  DraggableUI::OnBeginDragEvent->Subscribe(this, &UIDragDropManager::OnBeginDrag);
  DraggableUI::OnDragEvent->Subscribe(this, &UIDragDropManager::OnDrag);
  DraggableUI::OnEndDragEvent->Subscribe(this, &UIDragDropManager::OnEndDrag);
}

void UIDragDropManager::OnDisable() {
  DraggableUI::OnBeginDragEvent->Unsubscribe(this, &UIDragDropManager::OnBeginDrag);
  DraggableUI::OnDragEvent->Unsubscribe(this, &UIDragDropManager::OnDrag);
  DraggableUI::OnEndDragEvent->Unsubscribe(this, &UIDragDropManager::OnEndDrag);
}

void UIDragDropManager::OnBeginDrag(engine::Ref<DraggableUI> draggable) {
  if (!draggable) return;
  if (engine::Ref<UIDragDropController> c = GetController(draggable->ControllerKey())) c->ProcessBeginDrag(draggable);
}

void UIDragDropManager::OnDrag(engine::Ref<DraggableUI> draggable) {
  if (!draggable) return;
  if (engine::Ref<UIDragDropController> c = GetController(draggable->ControllerKey())) c->ProcessDrag(draggable);
}

// A key that names no controller sends the element back rather than leave it under the canvas.
void UIDragDropManager::OnEndDrag(engine::Ref<DraggableUI> draggable) {
  if (!draggable) return;
  if (engine::Ref<UIDragDropController> c = GetController(draggable->ControllerKey())) {
    c->ProcessDragEnd(draggable);
  } else {
    draggable->GoToOriginalParent();
  }
}
