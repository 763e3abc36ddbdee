#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

class Collider;
namespace detail {
struct SceneRecord;
}

// Cosmetic flags (tools only).
enum class HideFlags : int { None = 0, HideInHierarchy = 1, HideInInspector = 2, DontSave = 4, HideAndDontSave = 7 };

// An object in a scene (or in a dormant template tree): owns its components, the first of which is its Transform.
class GameObject final : public Object {
  ENGINE_TYPE_INFO(GameObject, "Engine.GameObject", Object)

 public:
  // A new active root object in the active scene (in the scene or template being built, while one is).
  static Ref<GameObject> Create(std::string name = "New Game Object");
  ~GameObject() override;

  Transform& transform() const { return *transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // OnEnable / OnDisable of the affected behaviours run at once, in hierarchy order.
  void SetActive(bool value);

  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31, else std::out_of_range
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  HideFlags hideFlags() const { return hideFlags_; }
  void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

  // The scene holding the object; invalid for template objects.
  Scene scene() const;
  bool IsTemplate() const;

  // Awake and OnEnable run inside the call when the object is active in a loaded scene.
  template<class T>
  Ref<T> AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent: not a component");
    static_assert(!std::is_same_v<T, Transform>, "AddComponent: every object has exactly one Transform");
    Component* c = AddComponentImpl(+[]() -> std::unique_ptr<Component> {
      std::unique_ptr<T> made = std::make_unique<T>();
      made->frameCallbacks_ = detail::FrameCallbacksOf<T>();
      return made;
    });
    return Ref<T>(static_cast<T*>(c));
  }

  // Class or interface, by dynamic_cast, in component order.
  template<class T>
  Ref<T> GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return Ref<T>(t);
    }
    return Ref<T>();
  }
  template<class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    Collect<T>(out);
    return out;
  }
  // Into a list the caller keeps, cleared first: a list reused from call to call allocates only to grow.
  template<class T>
  void GetComponents(std::vector<Ref<T>>& out) const {
    out.clear();
    Collect<T>(out);
  }
  // Self first, then depth first; inactive objects only when asked.
  template<class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) {
      if (auto r = GetComponent<T>(); !r.IsNull()) return r;
    }
    for (const auto& child : Children()) {
      if (auto r = child->GetComponentInChildren<T>(includeInactive); !r.IsNull()) return r;
    }
    return Ref<T>();
  }
  template<class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template<class T>
  void GetComponentsInChildren(std::vector<Ref<T>>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren<T>(out, includeInactive);
  }
  // Self first, then the nearest parent outwards.
  template<class T>
  Ref<T> GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g != nullptr; g = g->ParentObject()) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (auto r = g->GetComponent<T>(); !r.IsNull()) return r;
    }
    return Ref<T>();
  }
  template<class T>
  std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    for (const GameObject* g = this; g != nullptr; g = g->ParentObject()) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      g->Collect<T>(out);
    }
    return out;
  }
  int componentCount() const { return static_cast<int>(components_.size()); }
  Ref<Component> GetComponentAt(int index) const;

  // Delivers a trigger notice to every behaviour of this object (physics calls these after a step).
  void SendTriggerEnter(Ref<Collider> other);
  void SendTriggerExit(Ref<Collider> other);

 private:
  friend class detail::Graveyard;
  friend class detail::Hierarchy;
  friend class detail::Lifecycle;
  friend class detail::World;
  friend class Transform;
  struct Token {};

 public:
  GameObject(Token, std::string name);

 private:
  Component* AddComponentImpl(std::unique_ptr<Component> (*make)());
  const GameObject* ParentObject() const;
  const std::vector<std::unique_ptr<GameObject>>& Children() const;

  template<class T>
  void Collect(std::vector<Ref<T>>& out) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.emplace_back(t);
    }
  }
  template<class T>
  void CollectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_) Collect<T>(out);
    for (const auto& child : Children()) child->CollectInChildren<T>(out, includeInactive);
  }

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  detail::SceneRecord* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  HideFlags hideFlags_ = HideFlags::None;
};

// Inline: game code asks for it on nearly every line.
inline Transform& Component::transform() const { return gameObject_->transform(); }

template<class T>
Ref<T> Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template<class T>
std::vector<Ref<T>> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template<class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template<class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template<class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template<class T>
std::vector<Ref<T>> Component::GetComponentsInParent(bool includeInactive) const {
  return gameObject_->GetComponentsInParent<T>(includeInactive);
}

}  // namespace engine
