#include "engine/core/detail/World.h"

#include <algorithm>

#include "engine/core/Asset.h"
#include "engine/core/Context.h"
#include "engine/core/detail/Guard.h"
#include "engine/core/detail/Names.h"

namespace engine::detail {

namespace {

constexpr double kTimeEpsilon = 1e-6;

std::string SceneNameOf(std::string_view path) {
  std::string name = LastSegment(path);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

struct OrderKey {
  int order;
  std::uint64_t scene;
  int object;
  int component;
  auto operator<=>(const OrderKey&) const = default;
};

void Kill(Object& o) { detail_ObjectAccess::Kill(o); }

}  // namespace

World& WorldOf(const Object& obj) { return obj.OwnerContext().World(); }

// Execution order, then scene load order (persistent last), then object creation, then component order.
bool World::KeyLess(const Behaviour* a, const Behaviour* b) {
  auto key = [](const Behaviour* x) {
    const GameObject& go = *x->gameObject_;
    const SceneRecord* s = go.scene_;
    return OrderKey{x->GetType().executionOrder, s != nullptr ? s->order : kPersistentOrder, go.GetInstanceID(),
                    x->GetInstanceID()};
  };
  return key(a) < key(b);
}

World::World(Context& c) : ctx(c), routines(c) {}

World::~World() = default;

// ---------------------------------------------------------------- scenes of objects

SceneRecord& World::NewScene(SceneKind kind, std::string name, std::string path, int buildIndex) {
  auto record = std::make_unique<SceneRecord>();
  record->handle = nextSceneHandle_++;
  record->kind = kind;
  record->name = std::move(name);
  record->path = std::move(path);
  record->buildIndex = buildIndex;
  SceneRecord& s = *record;
  switch (kind) {
    case SceneKind::Normal:
      s.order = nextSceneOrder_++;
      scenes_.push_back(std::move(record));
      break;
    case SceneKind::Persistent:
      s.order = kPersistentOrder;
      s.loaded = true;
      persistent_ = std::move(record);
      break;
    case SceneKind::Dormant:
      s.order = kPersistentOrder - 1;
      dormant_ = std::move(record);
      break;
  }
  return s;
}

SceneRecord& World::TargetScene() {
  if (!buildTargets_.empty()) return *buildTargets_.back();
  if (active_ != nullptr) return *active_;
  // Objects made before any scene load go to an untitled scene.
  SceneRecord& s = NewScene(SceneKind::Normal, "Untitled", "", -1);
  s.loaded = true;
  active_ = &s;
  return s;
}

SceneRecord& World::Persistent() {
  if (!persistent_) NewScene(SceneKind::Persistent, "DontDestroyOnLoad", "", -1);
  return *persistent_;
}

SceneRecord& World::Dormant() {
  if (!dormant_) NewScene(SceneKind::Dormant, "Templates", "", -1);
  return *dormant_;
}

bool World::IsLive(const GameObject& go) {
  return go.scene_ != nullptr && go.scene_->kind != SceneKind::Dormant && !go.scene_->building;
}

void World::SetSceneRecursive(GameObject& go, SceneRecord* scene) {
  if (go.scene_ != scene) {
    go.scene_ = scene;
    // Only listed behaviours change their place: a fresh copy joins the list after this, in order.
    for (const auto& c : go.components_) {
      const auto* b = dynamic_cast<const Behaviour*>(c.get());
      if (b != nullptr && b->inLive_) {
        liveDirty_ = true;
        break;
      }
    }
  }
  for (const auto& child : go.transform_->children_) SetSceneRecursive(*child, scene);
}

void World::AttachRoot(SceneRecord& scene, std::unique_ptr<GameObject> go) {
  GameObject& g = *go;
  g.transform_->parent_ = nullptr;
  scene.roots.push_back(std::move(go));
  SetSceneRecursive(g, &scene);
  g.transform_->MarkDirty();
}

std::unique_ptr<GameObject> World::Detach(GameObject& go) {
  std::unique_ptr<GameObject> owned;
  Transform& t = *go.transform_;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &go; });
    if (it == list.end()) return;
    owned = std::move(*it);
    list.erase(it);
  };
  if (t.parent_ != nullptr) {
    take(t.parent_->children_);
    t.parent_ = nullptr;
    t.MarkDirty();
  } else if (go.scene_ != nullptr) {
    take(go.scene_->roots);
  }
  return owned;
}

void World::SetParent(Transform& t, Transform* parent, bool keepWorldPose) {
  GameObject& go = t.gameObject();
  if (parent == t.parent_) return;
  if (parent != nullptr && parent->IsChildOf(t)) {
    Log::Error("Cannot make '{0}' a child of itself or of its own child", go.name());
    return;
  }
  const bool fromTemplate = go.scene_ != nullptr && go.scene_->kind == SceneKind::Dormant;
  const bool toTemplate = parent != nullptr ? parent->gameObject().IsTemplate() : fromTemplate;
  if (fromTemplate != toTemplate) {
    Log::Error("'{0}' cannot move between a template and a scene", go.name());
    return;
  }
  const bool wasLive = IsLive(go);
  const Vector3 worldPosition = t.position();
  const Quaternion worldRotation = t.rotation();
  const Vector3 worldScale = t.lossyScale();
  SceneRecord* scene = go.scene_;

  std::unique_ptr<GameObject> owned = Detach(go);
  if (!owned) return;
  if (parent != nullptr) {
    parent->children_.push_back(std::move(owned));
    t.parent_ = parent;
    SetSceneRecursive(go, parent->gameObject().scene_);
  } else {
    AttachRoot(scene != nullptr ? *scene : TargetScene(), std::move(owned));
  }
  t.MarkDirty();
  if (keepWorldPose) {
    const Vector3 ps = parent != nullptr ? parent->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t.localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    t.localRotation_ = parent != nullptr ? Quaternion::Inverse(parent->rotation()) * worldRotation : worldRotation;
    t.localPosition_ = parent != nullptr ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    t.MarkDirty();
  }
  RefreshActive(go);
  if (!wasLive && IsLive(go)) ActivateTree({&go});
}

void World::MoveToPersistent(GameObject& go) {
  if (go.transform_->parent_ != nullptr) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  if (go.scene_ == nullptr || go.scene_->kind != SceneKind::Normal) return;
  const bool wasLive = IsLive(go);
  std::unique_ptr<GameObject> owned = Detach(go);
  if (!owned) return;
  AttachRoot(Persistent(), std::move(owned));
  if (!wasLive) ActivateTree({&go});
}

// ---------------------------------------------------------------- activity and lifecycle

void World::CollectBehaviours(GameObject& go, bool activeOnly, std::vector<Behaviour*>& out) {
  if (!activeOnly || go.activeInHierarchy_) {
    for (const auto& c : go.components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    }
  }
  for (const auto& child : go.transform_->children_) CollectBehaviours(*child, activeOnly, out);
}

void World::CollectObjects(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (const auto& child : go.transform_->children_) CollectObjects(*child, out);
}

void World::SortByExecutionOrder(std::vector<Behaviour*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Behaviour* a, const Behaviour* b) {
    return a->GetType().executionOrder < b->GetType().executionOrder;
  });
}

void World::RecomputeActive(GameObject& go, bool parentActive, std::vector<GameObject*>& on,
                            std::vector<GameObject*>& off) {
  const bool now = go.activeSelf_ && parentActive;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    (now ? on : off).push_back(&go);
  }
  for (const auto& child : go.transform_->children_) RecomputeActive(*child, now, on, off);
}

void World::RefreshActive(GameObject& root) {
  const Transform* parent = root.transform_->parent_;
  const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
  std::vector<GameObject*> on;
  std::vector<GameObject*> off;
  RecomputeActive(root, parentActive, on, off);
  if (!IsLive(root)) return;
  if (!off.empty()) {
    std::vector<Behaviour*> list;
    for (GameObject* go : off) {
      for (const auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
      }
    }
    SortByExecutionOrder(list);
    Disable(list);
    // A deactivated object's routines end.
    for (Behaviour* b : list) routines.StopAll(*b);
  }
  if (!on.empty()) {
    std::vector<Behaviour*> list;
    for (GameObject* go : on) {
      for (const auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
      }
    }
    SortByExecutionOrder(list);
    AwakeAndEnable(list);
  }
}

void World::ActivateTree(const std::vector<GameObject*>& roots) {
  std::vector<Behaviour*> list;
  for (GameObject* go : roots) {
    if (IsLive(*go)) CollectBehaviours(*go, true, list);
  }
  SortByExecutionOrder(list);
  AwakeAndEnable(list);
}

void World::AwakeAndEnable(const std::vector<Behaviour*>& list) {
  ++passDepth_;
  for (Behaviour* b : list) {
    if (!b->IsAlive() || b->destroySent_) continue;
    GameObject& go = *b->gameObject_;
    // An earlier callback of the same batch may have deactivated or destroyed it.
    if (go.destroying_ || !IsLive(go) || !go.activeInHierarchy_) continue;
    if (!b->awoken_) {
      b->awoken_ = true;
      AddLive(*b);
      b->pendingStart_ = true;
      pendingStart_.push_back(b);
      Guard([b] { b->Awake(); });
    }
    if (b->IsAlive() && !b->destroySent_ && b->enabled_ && !b->enableSent_ && go.activeInHierarchy_ && IsLive(go)) {
      b->enableSent_ = true;
      Guard([b] { b->OnEnable(); });
    }
  }
  --passDepth_;
}

void World::Disable(const std::vector<Behaviour*>& list) {
  ++passDepth_;
  for (Behaviour* b : list) {
    if (!b->IsAlive() || !b->enableSent_) continue;
    b->enableSent_ = false;
    Guard([b] { b->OnDisable(); });
  }
  --passDepth_;
}

void World::SetActive(GameObject& go, bool value) {
  if (go.activeSelf_ == value) return;
  go.activeSelf_ = value;
  RefreshActive(go);
}

void World::SetEnabled(Behaviour& b, bool value) {
  if (b.enabled_ == value) return;
  b.enabled_ = value;
  GameObject& go = *b.gameObject_;
  if (go.destroying_ || !b.awoken_ || b.destroySent_ || !IsLive(go) || !go.activeInHierarchy_) return;
  if (value && !b.enableSent_) {
    b.enableSent_ = true;
    Guard([&b] { b.OnEnable(); });
  } else if (!value && b.enableSent_) {
    b.enableSent_ = false;
    Guard([&b] { b.OnDisable(); });
  }
}

void World::OnComponentAdded(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (b == nullptr) return;
  GameObject& go = *c.gameObject_;
  if (IsLive(go) && go.activeInHierarchy_) AwakeAndEnable({b});
}

void World::AddLive(Behaviour& b) {
  if (b.inLive_) return;
  b.inLive_ = true;
  // Re-enabled pooled objects come back with old keys: put them in place instead of sorting the whole list again.
  if (liveDirty_ || live_.empty() || KeyLess(live_.back(), &b)) {
    live_.push_back(&b);
    return;
  }
  live_.insert(std::upper_bound(live_.begin(), live_.end(), &b, KeyLess), &b);
}

void World::RemoveLive(Behaviour& b) {
  if (!b.inLive_) return;
  b.inLive_ = false;
  auto it = std::find(live_.begin(), live_.end(), &b);
  if (it != live_.end()) live_.erase(it);
}

void World::SortLive() {
  if (!liveDirty_) return;
  std::stable_sort(live_.begin(), live_.end(), KeyLess);
  liveDirty_ = false;
}

void World::StartPoint() {
  // Behaviours woken by a Start get theirs in the next round of the same start point.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    std::vector<Behaviour*> due;
    for (Behaviour* b : pendingStart_) {
      if (b->IsAlive() && !b->destroySent_ && b->isActiveAndEnabled() && IsLive(*b->gameObject_)) due.push_back(b);
    }
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(), KeyLess);
    for (Behaviour* b : due) b->pendingStart_ = false;
    std::erase_if(pendingStart_, [](const Behaviour* b) { return !b->pendingStart_; });
    ++passDepth_;
    for (Behaviour* b : due) {
      if (!b->IsAlive() || b->destroySent_ || b->started_) continue;
      if (!b->isActiveAndEnabled()) {
        b->pendingStart_ = true;
        pendingStart_.push_back(b);
        continue;
      }
      b->started_ = true;
      Guard([b] { b->Start(); });
    }
    --passDepth_;
  }
}

void World::RunPass(void (Behaviour::*callback)()) {
  SortLive();
  const std::vector<Behaviour*> snapshot = live_;
  ++passDepth_;
  for (Behaviour* b : snapshot) {
    if (!b->IsAlive() || b->destroySent_ || !b->started_ || !b->enabled_) continue;
    const GameObject& go = *b->gameObject_;
    if (!go.activeInHierarchy_ || !IsLive(go)) continue;
    Guard([b, callback] { (b->*callback)(); });
  }
  --passDepth_;
}

void World::ForEachLive(bool requireActiveAndEnabled, const std::function<void(Behaviour&)>& fn) {
  SortLive();
  const std::vector<Behaviour*> snapshot = live_;
  ++passDepth_;
  for (Behaviour* b : snapshot) {
    if (!b->IsAlive() || b->destroySent_ || !b->awoken_) continue;
    const GameObject& go = *b->gameObject_;
    if (!IsLive(go)) continue;
    if (requireActiveAndEnabled && (!b->enabled_ || !go.activeInHierarchy_)) continue;
    Guard([&] { fn(*b); });
  }
  --passDepth_;
}

void World::SendTrigger(GameObject& go, bool enter, const Ref<Collider>& other) {
  if (!go.IsAlive() || go.destroying_ || !IsLive(go) || !go.activeInHierarchy_) return;
  std::vector<Behaviour*> list;
  for (const auto& c : go.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
  }
  ++passDepth_;
  for (Behaviour* b : list) {
    if (!b->IsAlive() || b->destroySent_ || !b->awoken_) continue;
    Guard([&] {
      if (enter) {
        b->OnTriggerEnter(other);
      } else {
        b->OnTriggerExit(other);
      }
    });
  }
  --passDepth_;
}

// ---------------------------------------------------------------- destruction

void World::RequestDestroy(Object& obj, float delay) {
  if (!obj.IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(&obj)) {
    if (IsTemplateRoot(*go)) {
      Log::Error("Destroying assets is not permitted to avoid data loss.");
      return;
    }
  } else if (dynamic_cast<Transform*>(&obj) != nullptr) {
    Log::Error("Destroying the transform component is not allowed; destroy the game object instead.");
    return;
  } else if (dynamic_cast<Component*>(&obj) == nullptr && IsRegisteredAsset(obj)) {
    Log::Error("Destroying assets is not permitted to avoid data loss.");
    return;
  }
  const TimeState& t = ctx.TimeValues();
  const double now = t.inFixedStep ? t.fixedTime : t.time;
  pendingDestroy_.push_back({&obj, obj.LifeToken(), now + std::max(0.0f, delay)});
}

void World::ProcessDestroys() {
  const double now = ctx.TimeValues().time;
  // OnDestroy may ask for more destruction: that runs in the same frame end.
  for (int round = 0; round < 16 && !pendingDestroy_.empty(); ++round) {
    std::vector<Object*> due;
    std::vector<PendingDestroy> keep;
    for (auto& p : pendingDestroy_) {
      if (p.life.expired()) continue;
      if (p.due <= now + kTimeEpsilon) {
        due.push_back(p.obj);
      } else {
        keep.push_back(std::move(p));
      }
    }
    pendingDestroy_ = std::move(keep);
    if (due.empty()) return;
    for (Object* o : due) {
      if (o->IsAlive()) DestroyNow(*o);
    }
  }
}

void World::DestroyNow(Object& obj) {
  if (!obj.IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(&obj)) {
    if (IsTemplateRoot(*go)) {
      Log::Error("Destroying assets is not permitted to avoid data loss.");
      return;
    }
    DestroyObjects({go}, true);
  } else if (auto* c = dynamic_cast<Component*>(&obj)) {
    if (dynamic_cast<Transform*>(c) != nullptr) {
      Log::Error("Destroying the transform component is not allowed; destroy the game object instead.");
      return;
    }
    DestroyComponent(*c);
  } else {
    if (IsRegisteredAsset(obj)) {
      Log::Error("Destroying assets is not permitted to avoid data loss.");
      return;
    }
    Kill(obj);
    auto it = std::find_if(loose_.begin(), loose_.end(), [&](const auto& p) { return p.get() == &obj; });
    if (it != loose_.end()) {
      deadOther_.push_back(std::move(*it));
      loose_.erase(it);
    }
  }
}

void World::ForgetBehaviour(Behaviour& b) {
  b.destroySent_ = true;
  routines.StopAll(b);
  CancelInvokes(b, nullptr);
  RemoveLive(b);
  if (b.pendingStart_) {
    b.pendingStart_ = false;
    std::erase(pendingStart_, &b);
  }
}

void World::DestroyObjects(const std::vector<GameObject*>& roots, bool withCallbacks) {
  std::vector<GameObject*> mine;
  std::vector<GameObject*> all;
  for (GameObject* root : roots) {
    if (root == nullptr || root->destroying_ || !root->IsAlive()) continue;
    mine.push_back(root);
    const std::size_t from = all.size();
    CollectObjects(*root, all);
    for (std::size_t i = from; i < all.size(); ++i) all[i]->destroying_ = true;
  }
  std::vector<Behaviour*> list;
  for (GameObject* go : all) {
    for (const auto& c : go->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
    }
  }
  SortByExecutionOrder(list);
  if (withCallbacks) {
    ++passDepth_;
    for (Behaviour* b : list) {
      if (!b->IsAlive() || !b->enableSent_ || !IsLive(*b->gameObject_)) continue;
      b->enableSent_ = false;
      Guard([b] { b->OnDisable(); });
    }
    for (Behaviour* b : list) {
      if (!b->IsAlive() || !b->awoken_ || b->destroySent_ || !IsLive(*b->gameObject_)) continue;
      b->destroySent_ = true;
      Guard([b] { b->OnDestroy(); });
    }
    --passDepth_;
  }
  for (Behaviour* b : list) ForgetBehaviour(*b);
  for (GameObject* go : all) {
    for (const auto& c : go->components_) Kill(*c);
    Kill(*go);
  }
  for (GameObject* root : mine) {
    if (auto owned = Detach(*root)) deadObjects_.push_back(std::move(owned));
  }
}

void World::DestroyComponent(Component& c) {
  GameObject& go = *c.gameObject_;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (IsLive(go)) {
      ++passDepth_;
      if (b->enableSent_) {
        b->enableSent_ = false;
        Guard([b] { b->OnDisable(); });
      }
      if (b->awoken_ && !b->destroySent_) {
        b->destroySent_ = true;
        Guard([b] { b->OnDestroy(); });
      }
      --passDepth_;
    }
    ForgetBehaviour(*b);
  }
  Kill(c);
  auto& list = go.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::FreeGraveyard() {
  if (passDepth_ > 0 || ctx.FrameDepth() > 0) return;
  deadObjects_.clear();
  deadComponents_.clear();
  deadOther_.clear();
}

// ---------------------------------------------------------------- invokes

void World::AddInvoke(Behaviour& owner, const InvokeKey& key, float seconds, float repeat,
                      std::function<void()> call) {
  const TimeState& t = ctx.TimeValues();
  const double now = t.inFixedStep ? t.fixedTime : t.time;
  auto entry = std::make_shared<InvokeEntry>(
      InvokeEntry{&owner, key, now + std::max(0.0f, seconds), repeat, std::move(call), nextInvokeSeq_++});
  invokes_.push_back(std::move(entry));
}

void World::CancelInvokes(const Behaviour& owner, const InvokeKey* key) {
  for (auto& e : invokes_) {
    if (e->owner == &owner && (key == nullptr || e->key == *key)) e->cancelled = true;
  }
  std::erase_if(invokes_, [](const auto& e) { return e->cancelled; });
}

bool World::IsInvoking(const Behaviour& owner, const InvokeKey* key) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const auto& e) {
    return !e->cancelled && e->owner == &owner && (key == nullptr || e->key == *key);
  });
}

void World::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = ctx.TimeValues().time;
  std::vector<std::shared_ptr<InvokeEntry>> due;
  for (const auto& e : invokes_) {
    if (!e->cancelled && e->due <= now + kTimeEpsilon) due.push_back(e);
  }
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->due != b->due ? a->due < b->due : a->seq < b->seq;
  });
  ++passDepth_;
  for (const auto& e : due) {
    if (e->cancelled) continue;
    if (e->repeat > 0) {
      e->due += e->repeat;
    } else {
      e->cancelled = true;
    }
    Guard(e->call);
  }
  --passDepth_;
  std::erase_if(invokes_, [](const auto& e) { return e->cancelled; });
}

// ---------------------------------------------------------------- scenes

int World::AddToBuild(std::string path, SceneManager::Builder builder) {
  std::string name = SceneNameOf(path);
  build_.push_back({std::move(path), std::move(name), std::move(builder)});
  return static_cast<int>(build_.size()) - 1;
}

int World::FindBuildIndex(std::string_view nameOrPath) const {
  for (std::size_t i = 0; i < build_.size(); ++i) {
    if (build_[i].path == nameOrPath || build_[i].name == nameOrPath) return static_cast<int>(i);
  }
  return -1;
}

Scene World::BuildScene(int buildIndex) const {
  if (SceneRecord* s = FindLoaded(buildIndex)) return s->Handle();
  if (buildIndex < 0 || buildIndex >= BuildCount()) return Scene();
  const BuildEntry& e = build_[static_cast<std::size_t>(buildIndex)];
  return detail_SceneAccess::Make(0, buildIndex, e.name, e.path);
}

void World::LoadSceneNow(int buildIndex, LoadSceneMode mode, const std::shared_ptr<AsyncOperation>& op) {
  if (buildIndex < 0 || buildIndex >= BuildCount()) {
    Log::Error("Scene with build index {0} couldn't be loaded because it is not in the build list", buildIndex);
    if (op) op->Complete();
    return;
  }
  const BuildEntry entry = build_[static_cast<std::size_t>(buildIndex)];
  if (mode == LoadSceneMode::Single) {
    std::vector<SceneRecord*> old;
    for (const auto& s : scenes_) old.push_back(s.get());
    for (SceneRecord* s : old) UnloadNow(*s);
  }
  SceneRecord& s = NewScene(SceneKind::Normal, entry.name, entry.path, buildIndex);
  s.loaded = true;
  s.building = true;
  if (active_ == nullptr || mode == LoadSceneMode::Single) active_ = &s;
  PushBuildTarget(s);
  Guard([&] {
    if (entry.builder) entry.builder(s.Handle());
  });
  PopBuildTarget();
  s.building = false;
  std::vector<GameObject*> roots;
  for (const auto& r : s.roots) roots.push_back(r.get());
  ActivateTree(roots);
  const Scene handle = s.Handle();
  Guard([&] { sceneLoaded_.Invoke(handle, mode); });
  if (op) op->Complete();
  if (!firstSceneLoaded_) {
    firstSceneLoaded_ = true;
    std::vector<std::function<void()>> hooks = std::move(startupHooks_);
    startupHooks_.clear();
    for (auto& hook : hooks) Guard(hook);
  }
}

void World::QueueLoad(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op, int frames) {
  SceneRequest r;
  r.load = true;
  r.buildIndex = buildIndex;
  r.mode = mode;
  r.op = std::move(op);
  r.frames = frames;
  requests_.push_back(std::move(r));
}

std::shared_ptr<AsyncOperation> World::QueueUnload(SceneRecord& scene) {
  SceneRequest r;
  r.load = false;
  r.sceneHandle = scene.handle;
  r.op = std::make_shared<AsyncOperation>();
  r.frames = std::max(1, asyncFrames);
  auto op = r.op;
  requests_.push_back(std::move(r));
  return op;
}

void World::ProcessSceneRequests() {
  if (requests_.empty()) return;
  std::vector<SceneRequest> current = std::move(requests_);
  requests_.clear();
  std::vector<SceneRequest> later;
  for (auto& r : current) {
    ++r.framesDone;
    if (r.frames > 0 && r.framesDone < r.frames) {
      if (r.op) r.op->SetProgress(static_cast<float>(r.framesDone) / static_cast<float>(r.frames));
      later.push_back(std::move(r));
      continue;
    }
    if (r.load) {
      LoadSceneNow(r.buildIndex, r.mode, r.op);
    } else {
      SceneRecord* s = FindScene(r.sceneHandle);
      if (s != nullptr && s->loaded && s->kind == SceneKind::Normal) UnloadNow(*s);
      if (r.op) r.op->Complete();
    }
  }
  // Requests made while these completed wait for the next frame end.
  for (auto& r : requests_) later.push_back(std::move(r));
  requests_ = std::move(later);
}

void World::UnloadNow(SceneRecord& scene) {
  const Scene handle = scene.Handle();
  // Objects made by OnDestroy into the dying scene go with it.
  for (int round = 0; round < 8 && !scene.roots.empty(); ++round) {
    std::vector<GameObject*> roots;
    for (const auto& r : scene.roots) roots.push_back(r.get());
    DestroyObjects(roots, true);
  }
  for (auto& r : scene.roots) deadObjects_.push_back(std::move(r));
  scene.roots.clear();
  scene.loaded = false;
  RemoveScene(scene);
  Guard([&] { sceneUnloaded_.Invoke(handle); });
}

void World::RemoveScene(SceneRecord& scene) {
  const bool wasActive = active_ == &scene;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it == scenes_.end()) return;
  std::erase(buildTargets_, &scene);
  scenes_.erase(it);
  if (wasActive) {
    active_ = nullptr;
    for (const auto& s : scenes_) {
      if (active_ == nullptr || s->buildIndex < active_->buildIndex) active_ = s.get();
    }
  }
}

SceneRecord* World::FindScene(int handle) const {
  for (const auto& s : scenes_) {
    if (s->handle == handle) return s.get();
  }
  if (persistent_ && persistent_->handle == handle) return persistent_.get();
  if (dormant_ && dormant_->handle == handle) return dormant_.get();
  return nullptr;
}

SceneRecord* World::FindLoaded(int buildIndex) const {
  for (const auto& s : scenes_) {
    if (s->buildIndex == buildIndex && buildIndex >= 0) return s.get();
  }
  return nullptr;
}

SceneRecord* World::FindLoadedByNameOrPath(std::string_view nameOrPath) const {
  for (const auto& s : scenes_) {
    if (s->path == nameOrPath || s->name == nameOrPath) return s.get();
  }
  return nullptr;
}

bool World::SetActiveScene(int handle) {
  for (const auto& s : scenes_) {
    if (s->handle == handle && s->loaded) {
      active_ = s.get();
      return true;
    }
  }
  return false;
}

void World::AddStartupHook(std::function<void()> hook) {
  if (firstSceneLoaded_) {
    Guard(hook);
  } else {
    startupHooks_.push_back(std::move(hook));
  }
}

void World::ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) {
  std::vector<SceneRecord*> order;
  for (const auto& s : scenes_) order.push_back(s.get());
  if (persistent_) order.push_back(persistent_.get());
  for (SceneRecord* s : order) {
    std::vector<GameObject*> all;
    for (const auto& r : s->roots) CollectObjects(*r, all);
    std::sort(all.begin(), all.end(),
              [](const GameObject* a, const GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (GameObject* go : all) {
      if (!go->IsAlive() || go->destroying_) continue;
      if (!includeInactive && !go->activeInHierarchy_) continue;
      if (fn(*go)) return;
    }
  }
}

// ---------------------------------------------------------------- templates and assets

void World::RegisterTemplate(std::string name, Templates::Builder builder) {
  for (auto& e : templates_) {
    if (e.name != name) continue;
    if (e.root != nullptr && !e.life.expired()) DestroyObjects({e.root}, false);
    e.builder = std::move(builder);
    e.root = nullptr;
    e.life.reset();
    e.failed = false;
    return;
  }
  TemplateEntry e;
  e.name = std::move(name);
  e.builder = std::move(builder);
  templates_.push_back(std::move(e));
}

bool World::HasTemplate(std::string_view name) const {
  return std::any_of(templates_.begin(), templates_.end(), [&](const auto& e) { return e.name == name; });
}

GameObject* World::GetTemplate(std::string_view name) {
  std::size_t index = templates_.size();
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    if (templates_[i].name == name) {
      index = i;
      break;
    }
  }
  if (index == templates_.size()) {
    Log::Error("Template '{0}' is not registered", name);
    return nullptr;
  }
  {
    TemplateEntry& e = templates_[index];
    if (e.root != nullptr && !e.life.expired()) return e.root;
    if (e.failed) return nullptr;
    if (e.building) {
      Log::Error("Template '{0}' needs itself while it is being built", name);
      return nullptr;
    }
    e.building = true;
  }
  const Templates::Builder builder = templates_[index].builder;
  PushBuildTarget(Dormant());
  Ref<GameObject> root = GameObject::Create(LastSegment(name));
  bool ok = true;
  try {
    if (builder) builder(*root);
  } catch (const std::exception& e) {
    Log::Exception(e);
    ok = false;
  } catch (...) {
    Log::Error("Unknown exception while building template '{0}'", name);
    ok = false;
  }
  PopBuildTarget();
  // The builder may have registered templates: index again.
  TemplateEntry& e = templates_[index];
  e.building = false;
  if (!ok || !root) {
    if (root) DestroyObjects({root.TryGet()}, false);
    e.failed = true;
    return nullptr;
  }
  e.root = root.TryGet();
  e.life = e.root->LifeToken();
  return e.root;
}

bool World::IsTemplateRoot(const GameObject& go) const {
  return std::any_of(templates_.begin(), templates_.end(),
                     [&](const auto& e) { return e.root == &go && !e.life.expired(); });
}

void World::RegisterAsset(std::string name, Resources::Factory factory) {
  AssetEntry e;
  e.name = std::move(name);
  e.factory = std::move(factory);
  assets_.push_back(std::move(e));
}

bool World::HasAsset(std::string_view name) const {
  return std::any_of(assets_.begin(), assets_.end(), [&](const auto& e) { return e.name == name; });
}

Object* World::Materialize(AssetEntry& entry) {
  if (entry.asset) return entry.asset->IsAlive() ? entry.asset.get() : nullptr;
  if (entry.failed || !entry.factory) return nullptr;
  // The factory may load other assets; the entry is looked up again afterwards.
  const std::string name = entry.name;
  const Resources::Factory factory = entry.factory;
  const std::size_t index = static_cast<std::size_t>(&entry - assets_.data());
  std::unique_ptr<Object> made;
  try {
    made = factory();
    if (made) {
      made->SetName(LastSegment(name));
      if (auto* asset = dynamic_cast<Asset*>(made.get())) asset->OnAfterDeserialize();
    }
  } catch (const std::exception& e) {
    Log::Exception(e);
    made.reset();
  }
  AssetEntry& e = assets_[index];
  if (!made) {
    e.failed = true;
    return nullptr;
  }
  e.asset = std::move(made);
  return e.asset.get();
}

std::vector<Object*> World::FindAssets(std::string_view name) {
  std::vector<Object*> out;
  for (std::size_t i = 0; i < assets_.size(); ++i) {
    if (assets_[i].name != name) continue;
    if (Object* o = Materialize(assets_[i])) out.push_back(o);
  }
  return out;
}

std::vector<Object*> World::AllAssets(std::string_view folder) {
  std::vector<Object*> out;
  for (std::size_t i = 0; i < assets_.size(); ++i) {
    const std::string& n = assets_[i].name;
    const bool inFolder = folder.empty() || n == folder ||
                          (n.size() > folder.size() && n.compare(0, folder.size(), folder) == 0 &&
                           n[folder.size()] == '/');
    if (!inFolder) continue;
    if (Object* o = Materialize(assets_[i])) out.push_back(o);
  }
  return out;
}

bool World::IsRegisteredAsset(const Object& obj) const {
  return std::any_of(assets_.begin(), assets_.end(), [&](const auto& e) { return e.asset.get() == &obj; });
}

// ---------------------------------------------------------------- teardown

void World::Shutdown() {
  for (int round = 0; round < 4; ++round) {
    std::vector<GameObject*> roots;
    for (const auto& s : scenes_) {
      for (const auto& r : s->roots) roots.push_back(r.get());
    }
    if (persistent_) {
      for (const auto& r : persistent_->roots) roots.push_back(r.get());
    }
    if (roots.empty()) break;
    DestroyObjects(roots, true);
  }
  routines.Clear();
  invokes_.clear();
  pendingDestroy_.clear();
  requests_.clear();
  pendingStart_.clear();
  live_.clear();
  buildTargets_.clear();
  active_ = nullptr;
  scenes_.clear();
  persistent_.reset();
  templates_.clear();
  dormant_.reset();
  deadObjects_.clear();
  deadComponents_.clear();
  deadOther_.clear();
  loose_.clear();
  assets_.clear();
  sceneLoaded_.Clear();
  sceneUnloaded_.Clear();
  startupHooks_.clear();
}

}  // namespace engine::detail
