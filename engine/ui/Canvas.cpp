/*
 * Keeps canvases matched to the screen and tracks the enabled ones per Context. OnEnable registers
 * a canvas and syncs it, and OnDisable removes it. SyncToScreen acts on root canvases only, taking
 * the factor from an enabled CanvasScaler if there is one. ForceUpdateCanvases syncs the roots and
 * then rebuilds their layouts.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/core/SnapshotBuffer.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

PerContext<std::vector<Ref<Canvas>>> gCanvases;
PerContext<SnapshotBuffer<Ref<Canvas>>> gCanvasSnapshots;

}  // namespace

Ref<Canvas> Canvas::Create(std::string name) {
  Ref<GameObject> go = GameObject::Create(std::move(name));
  go->AddComponent<RectTransform>();
  return go->AddComponent<Canvas>();
}

void Canvas::SetScaleFactor(float value) {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(value > 0.0f)) return;
  scaleFactor_ = value;
  SyncToScreen();
}

Ref<Canvas> Canvas::rootCanvas() const {
  Ref<Canvas> root(const_cast<Canvas*>(this));
  // The walk goes on to the top and keeps the last canvas found, so the outermost wins, whether
  // enabled or not.
  for (Ref<Transform> t = transform().parent(); t; t = t->parent()) {
    if (Ref<Canvas> c = t->gameObject().GetComponent<Canvas>(); c) root = c;
  }
  return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas().TryGet() == this; }

void Canvas::SyncToScreen() {
  if (!isRootCanvas()) return;
  Ref<RectTransform> rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (const Ref<CanvasScaler> scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    scaleFactor_ = scaler->ScaleFactorFor(screen);
  }
  // Nothing is written to the transform when neither the screen size nor the factor has changed.
  if (syncedSize_.Get().Equals(screen) && *syncedScale_ == scaleFactor_) return;
  syncedSize_ = screen;
  syncedScale_ = scaleFactor_;
  transform().SetRotation(Quaternion::identity());
  transform().SetLocalScale(Vector3(scaleFactor_, scaleFactor_, scaleFactor_));
  rt->SetPivot({0.5f, 0.5f});
  // On a 1920x1080 screen with factor 2 the size is 960x540, which the local scale brings back to
  // 1920x1080, centred at (960, 540).
  rt->SetSizeDelta(screen / scaleFactor_);
  transform().SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
}

std::vector<Ref<Canvas>> Canvas::ActiveCanvases() {
  std::vector<Ref<Canvas>>& all = gCanvases.Get();
  std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
  return all;
}

void Canvas::ForEachActiveCanvas(FunctionRef<void(Canvas&)> fn) {
  std::vector<Ref<Canvas>>& all = gCanvases.Get();
  std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
  // The copy lets fn enable or disable canvases during the walk, and TryGet skips those destroyed
  // meanwhile.
  SnapshotBuffer<Ref<Canvas>>::Lease snapshot(gCanvasSnapshots.Get(), all);
  for (const Ref<Canvas>& ref : *snapshot) {
    if (Canvas* c = ref.TryGet()) fn(*c);
  }
}

void Canvas::ForceUpdateCanvases() {
  ForEachActiveCanvas([](Canvas& c) {
    if (c.isRootCanvas()) c.SyncToScreen();
  });
  // A second pass, so that all roots have their final size before any layout is computed from it.
  ForEachActiveCanvas([](Canvas& c) {
    if (!c.isRootCanvas()) return;
    if (Ref<RectTransform> rt = c.GetComponent<RectTransform>(); rt) Layout::Rebuild(*rt);
  });
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  std::vector<Ref<Canvas>>& all = gCanvases.Get();
  Ref<Canvas> self(this);
  if (std::find(all.begin(), all.end(), self) == all.end()) all.push_back(self);
  // A canvas that was away may have missed a screen change.
  syncedScale_ = 0.0f;
  // The zeroed synced scale cannot equal a positive factor, so this call does not return early as
  // unchanged.
  SyncToScreen();
}

void Canvas::OnDisable() {
  Ref<Canvas> self(this);
  std::erase_if(gCanvases.Get(), [&](const Ref<Canvas>& c) { return !c || c == self; });
}

}  // namespace engine
