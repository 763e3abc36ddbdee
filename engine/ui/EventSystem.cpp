/*
 * Turns pointer input into handler calls on UI objects. Each Inject call takes the record its
 * pointer id has in pointers_, updates position and delta through Pointer, raycasts, and then
 * works out hover, press, drag or scroll from what earlier calls left in that record. Handlers run
 * synchronously inside the call and receive the live record, so the order in which fields are set
 * around them matters. ProcessDeviceInput only translates touches and mouse state into the same
 * Inject calls, so device and injected input share one path.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/PerContext.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Get() picks the instance of the current Context, so pointers and selection are not shared
// between Contexts.
PerContext<EventSystem> gEventSystem;

// A raycast result with its canvas's index, which is needed only for sorting and dropped before
// results are returned.
struct Hit {
  RaycastResult result;
  int canvasIndex;
};

// Walks the subtree parent first. The counter is shared by reference across the whole canvas, so
// depth rises in hierarchy order: a root is 1, its first child 2, that child's child 3, the root's
// second child 4. The blocked flag is passed by value, so a group affects its own subtree and not
// its siblings. An inactive object ends the walk for everything below it.
void Collect(GameObject& go, Vector2 screen, bool blocked, int sortingOrder, int canvasIndex, int& counter,
             std::vector<Hit>& hits) {
  if (!go.activeInHierarchy()) return;
  for (const Ref<CanvasGroup>& g : go.GetComponents<CanvasGroup>()) {
    const CanvasGroup* group = g.TryGet();
    if (group == nullptr || !group->enabled()) continue;
    // Blocking is inherited: under a group with blocksRaycasts off, a nested group with it on
    // still gives true || false, so the subtree stays passed through. Only ignoreParentGroups
    // drops the inherited state and lets the nested group decide alone.
    blocked = group->ignoreParentGroups ? !group->blocksRaycasts : blocked || !group->blocksRaycasts;
  }
  const int depth = ++counter;
  if (!blocked) {
    for (const Ref<Graphic>& g : go.GetComponents<Graphic>()) {
      const Graphic* graphic = g.TryGet();
      if (graphic == nullptr || !graphic->enabled() || !graphic->raycastTarget) continue;
      const RectTransform* rt = go.GetComponent<RectTransform>().TryGet();
      Vector3 world;
      if (rt == nullptr || !rt->ContainsScreenPoint(screen) || !rt->ScreenPointToWorldPoint(screen, world)) continue;
      hits.push_back(Hit{RaycastResult{Ref<GameObject>(&go), screen, world, sortingOrder, depth}, canvasIndex});
      // One hit per object is enough, however many graphics it carries.
      break;
    }
  }
  Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    Collect(t.GetChild(i)->gameObject(), screen, blocked, sortingOrder, canvasIndex, counter, hits);
  }
}

Ref<GameObject> ParentObject(const GameObject& go) {
  Ref<Transform> parent = go.transform().parent();
  return parent ? Ref<GameObject>(&parent->gameObject()) : Ref<GameObject>();
}

// Climbs from the first object and returns the first ancestor that also holds the second, which
// makes it the nearest shared one. Null when either is null or they sit in separate trees.
Ref<GameObject> CommonRoot(const Ref<GameObject>& a, const Ref<GameObject>& b) {
  if (!a || !b) return Ref<GameObject>();
  for (Ref<GameObject> g = a; g; g = ParentObject(*g)) {
    if (b->transform().IsChildOf(g->transform())) return g;
  }
  return Ref<GameObject>();
}

}  // namespace

EventSystem& EventSystem::current() { return gEventSystem.Get(); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
  std::vector<Hit> hits;
  const std::vector<Ref<Canvas>> canvases = Canvas::ActiveCanvases();
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    Canvas* c = canvases[i].TryGet();
    // Only root canvases start a walk. A nested canvas is reached as a descendant, and its
    // graphics take the root's sorting order.
    if (c == nullptr || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // Groups above the canvas count too.
    const bool blocked = !CanvasGroup::AllowsRaycasts(c->gameObject());
    int counter = 0;
    Collect(c->gameObject(), screenPosition, blocked, c->sortingOrder, static_cast<int>(i), counter, hits);
  }
  // Depth restarts on each canvas, so it is compared only within one. With sorting orders 0, 0 and
  // 5 for canvases 0, 1 and 2, the hits come out as canvas 2, then 1, then 0.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
    return a.result.depth > b.result.depth;
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (Hit& h : hits) out.push_back(std::move(h.result));
  return out;
}

// Answers from the hover state left by the last injected event, without a new raycast.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* p = GetPointer(pointerId);
  return p != nullptr && static_cast<bool>(p->pointerEnter);
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetSelectedGameObject(const Ref<GameObject>& go) {
  if (go == selected_) return;
  const Ref<GameObject> old = selected_;
  // Stored before the handlers run, because they can call back in. InputField selects itself again
  // from OnSelect, and that nested call must find the selection unchanged and return.
  selected_ = go;
  PointerDispatch::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  PointerDispatch::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

// Finds or creates the record and moves it to the new position. Delta is measured from the
// previous call for this id: from (10, 10) to (14, 7) it is (4, -3), and on first sight it is
// zero. Map references survive insertions, so a handler may inject another pointer while this one
// is in use.
PointerEventData& EventSystem::Pointer(int pointerId, Vector2 position) {
  auto [it, added] = pointers_.try_emplace(pointerId);
  PointerEventData& p = it->second;
  if (added) {
    p.pointerId = pointerId;
    p.delta = Vector2::zero();
  } else {
    p.delta = position - p.position;
  }
  p.position = position;
  p.Reset();
  return p;
}

void EventSystem::Raycast(PointerEventData& p) {
  const std::vector<RaycastResult> hits = RaycastAll(p.position);
  // A miss stores an empty result, so the previous hit does not linger.
  p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Moves the hover from the old object to the new one, touching only the parts of the two parent
// chains that differ. Going from C in A/B/C to D in A/D exits C and B and enters D, while A stays
// hovered and gets no call. Without a shared ancestor both loops run up to the root.
void EventSystem::HandleEnterExit(PointerEventData& p, const Ref<GameObject>& newEnter) {
  if (!newEnter || !p.pointerEnter) {
    // Iterates over a copy, since an exit handler that injects input could change the live list.
    const std::vector<Ref<GameObject>> hovered = p.hovered;
    for (const Ref<GameObject>& h : hovered) {
      PointerDispatch::Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
    }
    p.hovered.clear();
    if (!newEnter) {
      p.pointerEnter = nullptr;
      return;
    }
  }
  if (p.pointerEnter == newEnter && newEnter) return;

  const Ref<GameObject> common = CommonRoot(p.pointerEnter, newEnter);
  // Leaving: from the old object up to, not including, the shared ancestor.
  for (Ref<GameObject> g = p.pointerEnter; g && !(common && g == common); g = ParentObject(*g)) {
    PointerDispatch::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
    std::erase_if(p.hovered, [&](const Ref<GameObject>& h) { return h == g; });
  }
  // Exit handlers still see the old object here, and enter handlers see the new one.
  p.pointerEnter = newEnter;
  for (Ref<GameObject> g = newEnter; g && !(common && g == common); g = ParentObject(*g)) {
    PointerDispatch::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p); });
    p.hovered.push_back(g);
  }
}

void EventSystem::SelectForPress(const Ref<GameObject>& hit) {
  // A press with no select handler at or above it clears the selection.
  SetSelectedGameObject(PointerDispatch::FindHandler<ISelectHandler>(hit));
}

void EventSystem::ProcessDrag(PointerEventData& p) {
  if (!p.pressed || !p.pointerDrag) return;
  if (!p.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Distance is taken from the press point, not from the last move, so slow movement adds up.
    // With a threshold of 10, an offset of (6, 8) gives 100 >= 100 and starts the drag, while (6,
    // 7) gives 85 and does not.
    const bool past = !p.useDragThreshold || (p.pressPosition - p.position).sqrMagnitude() >= threshold * threshold;
    if (!past) return;
    PointerDispatch::Execute<IBeginDragHandler>(p.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
    p.dragging = true;
    // A press that became a drag is no click, whoever handles it.
    p.eligibleForClick = false;
  }
  // A press on a button inside a draggable area ends here when the area takes over. Clearing
  // pointerPress keeps later drag steps from repeating the pointer up.
  if (p.pointerPress != p.pointerDrag && p.pointerPress) {
    PointerDispatch::Execute<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
  }
  // The move that begins a drag also delivers its first drag step.
  PointerDispatch::Execute<IDragHandler>(p.pointerDrag, [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::InjectPointerDown(Vector2 position, int pointerId, PointerButton button) {
  PointerEventData& p = Pointer(pointerId, position);
  // A pointer that is already down ignores a second press, though its position and delta have been
  // updated.
  if (p.pressed) return;
  Raycast(p);
  const Ref<GameObject> hit = p.pointerCurrentRaycast.gameObject;
  // A finger may have had no move before its press, so enter is sent here, ahead of pointer down.
  HandleEnterExit(p, hit);

  p.pressed = true;
  p.button = button;
  p.eligibleForClick = true;
  p.delta = Vector2::zero();
  p.dragging = false;
  // Reset before the handlers below run, so one that turns the threshold off affects this press
  // only.
  p.useDragThreshold = true;
  p.pressPosition = position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;

  // Runs before pointer down, so a field losing focus has ended its edit by the time down handlers
  // run.
  SelectForPress(hit);

  Ref<GameObject> pressed =
      PointerDispatch::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
  // An object that handles clicks but not pointer down must still become the pressed object, or
  // the release would find nothing to click.
  if (!pressed) pressed = PointerDispatch::FindHandler<IPointerClickHandler>(hit);
  p.clickCount = 1;
  p.clickTime = Time::unscaledTime();
  p.pointerPress = pressed;
  p.rawPointerPress = hit;
  p.lastPress = pressed;

  p.pointerDrag = PointerDispatch::FindHandler<IDragHandler>(hit);
  if (p.pointerDrag) {
    PointerDispatch::Execute<IInitializePotentialDragHandler>(
        p.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
  }
}

void EventSystem::InjectPointerMove(Vector2 position, int pointerId) {
  PointerEventData& p = Pointer(pointerId, position);
  Raycast(p);
  HandleEnterExit(p, p.pointerCurrentRaycast.gameObject);
  ProcessDrag(p);
}

void EventSystem::InjectPointerUp(Vector2 position, int pointerId) {
  auto known = pointers_.find(pointerId);
  // Checked before Pointer is called, since that would create a record for an unknown id.
  if (known == pointers_.end()) return;
  PointerEventData& p = Pointer(pointerId, position);
  Raycast(p);
  const Ref<GameObject> hit = p.pointerCurrentRaycast.gameObject;

  if (p.pressed) {
    // Movement up to the release counts as the last drag step.
    if (!p.delta.Equals(Vector2::zero())) ProcessDrag(p);
    PointerDispatch::Execute<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    const Ref<GameObject> clickHandler = PointerDispatch::FindHandler<IPointerClickHandler>(hit);
    // Without a drag target, moving never clears eligibleForClick, whatever the distance. This
    // comparison is then what cancels the click when the pointer is released off the pressed
    // object.
    if (p.eligibleForClick && p.pointerPress && p.pointerPress == clickHandler) {
      PointerDispatch::Execute<IPointerClickHandler>(p.pointerPress,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    // Drop comes before end drag, while the dragged object is still in pointerDrag for the drop
    // handler to read.
    if (p.dragging && p.pointerDrag) {
      PointerDispatch::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(p); });
    }
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    if (p.dragging && p.pointerDrag) {
      PointerDispatch::Execute<IEndDragHandler>(p.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    }
    p.dragging = false;
    p.pointerDrag = nullptr;
    p.pressed = false;
  }

  if (pointerId != kMousePointerId) {
    // A lifted finger is gone.
    HandleEnterExit(p, Ref<GameObject>());
    // The reference p points into the map and must not be used after this. If the same finger id
    // returns, it starts with a fresh record and zero delta.
    pointers_.erase(pointerId);
  } else if (hit != p.pointerEnter) {
    HandleEnterExit(p, hit);
  }
}

// Scrolling raycasts but leaves hover alone. The scroll delta is set only while the handlers run.
void EventSystem::InjectScroll(Vector2 position, Vector2 scrollDelta, int pointerId) {
  PointerEventData& p = Pointer(pointerId, position);
  Raycast(p);
  p.scrollDelta = scrollDelta;
  PointerDispatch::ExecuteHierarchy<IScrollHandler>(p.pointerCurrentRaycast.gameObject,
                                                    [&](IScrollHandler& h) { h.OnScroll(p); });
  p.scrollDelta = Vector2::zero();
}

void EventSystem::ProcessDeviceInput() {
  if (!readDeviceInput) return;
  InputSystem& input = InputSystem::Current();
  // A local copy, so handlers running during the loop cannot change what is iterated.
  const std::vector<Touch> touches = input.touchscreen().touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        InjectPointerDown(t.position, t.fingerId);
        break;
      case TouchPhase::Moved:
        InjectPointerMove(t.position, t.fingerId);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        InjectPointerUp(t.position, t.fingerId);
        break;
    }
  }

  const Mouse& mouse = input.mouse();
  if (!mouse.present()) return;
  const Vector2 pos = mouse.position();
  // The first time a mouse is seen it gets a move even when still, which establishes its hover.
  if (GetPointer(kMousePointerId) == nullptr || !mouse.delta().Equals(Vector2::zero())) {
    InjectPointerMove(pos, kMousePointerId);
  }
  // Press goes before release, so a click that starts and ends within one frame is delivered
  // whole.
  if (mouse.WasPressedThisFrame(MouseButton::Left)) InjectPointerDown(pos, kMousePointerId);
  if (mouse.WasReleasedThisFrame(MouseButton::Left)) InjectPointerUp(pos, kMousePointerId);
  if (!mouse.scrollDelta().Equals(Vector2::zero())) InjectScroll(pos, mouse.scrollDelta(), kMousePointerId);
}

}  // namespace engine
