/*
 * Builds game objects, owns their components and hands state changes to the World of the owning
 * context. The Transform is created with the object, and parent and child lookups go through it.
 * SetActive, AddComponentImpl and the trigger calls enter the owner's context before they reach
 * the World, so that context is current during the work.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/Context.h"
#include "engine/core/detail/World.h"

namespace engine {

GameObject::GameObject(Token, std::string name) {
  Object::SetName(std::move(name));
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  // The Transform must stay at index 0: the destructor resets the front component to destroy the
  // children first.
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children (held by the Transform) go before the other components.
  if (!components_.empty()) components_.front().reset();
}

Ref<GameObject> GameObject::Create(std::string name) {
  detail::World& w = Context::Current().World();
  auto go = std::make_unique<GameObject>(Token{}, std::move(name));
  GameObject* p = go.get();
  w.AttachRoot(w.TargetScene(), std::move(go));
  // A root has no parent to switch it off, so its own flag decides alone.
  p->activeInHierarchy_ = p->activeSelf_;
  return Ref<GameObject>(p);
}

void GameObject::SetActive(bool value) {
  Context::Scope scope(OwnerContext());
  detail::WorldOf(*this).SetActive(*this, value);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    throw std::out_of_range("A game object can only be in one layer. The layer needs to be in the range [0...31]");
  }
  // Setting the same layer again does not wake the watchers.
  if (layer_ == layer) return;
  layer_ = layer;
  transform_->NotifyWatchers();
}

Scene GameObject::scene() const {
  // An object in no scene and one in a dormant template tree both give an invalid Scene.
  if (scene_ == nullptr || scene_->kind == detail::SceneKind::Dormant) return Scene();
  return scene_->Handle();
}

bool GameObject::IsTemplate() const { return scene_ != nullptr && scene_->kind == detail::SceneKind::Dormant; }

Ref<Component> GameObject::GetComponentAt(int index) const {
  if (index < 0 || index >= componentCount()) throw std::out_of_range("GetComponentAt: index out of range");
  return Ref<Component>(components_[static_cast<std::size_t>(index)].get());
}

void GameObject::SendTriggerEnter(Ref<Collider> other) {
  Context::Scope scope(OwnerContext());
  detail::WorldOf(*this).SendTrigger(*this, true, other);
}

void GameObject::SendTriggerExit(Ref<Collider> other) {
  Context::Scope scope(OwnerContext());
  detail::WorldOf(*this).SendTrigger(*this, false, other);
}

Component* GameObject::AddComponentImpl(std::unique_ptr<Component> (*make)()) {
  if (!IsAlive()) throw MissingReferenceException("AddComponent on a destroyed game object");
  Context::Scope scope(OwnerContext());
  std::unique_ptr<Component> c = make();
  Component* p = c.get();
  // The owner link and the list entry are in place before OnComponentAdded, so code run from there
  // can already reach the object and its other components.
  p->gameObject_ = this;
  components_.push_back(std::move(c));
  detail::WorldOf(*this).OnComponentAdded(*p);
  return p;
}

const GameObject* GameObject::ParentObject() const {
  return transform_->parent_ != nullptr ? &transform_->parent_->gameObject() : nullptr;
}

const std::vector<std::unique_ptr<GameObject>>& GameObject::Children() const { return transform_->children_; }

}  // namespace engine
