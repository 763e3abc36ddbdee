/*
 * Copies object trees and loose objects, then places the copy and switches it on. CloneTree builds
 * a detached tree and records each source and copy pair in a CloneSession, which later gives the
 * counterpart of the object that was asked for. World::Instantiate attaches the finished tree,
 * sets its pose, recomputes the active state and only then activates it. The public overloads just
 * fill InstantiateArgs and pass through InstantiateObject, which makes the original's context
 * current.
 */
#include "engine/core/Instantiate.h"

#include "engine/core/CloneSession.h"
#include "engine/core/Context.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace detail {

std::unique_ptr<GameObject> World::CloneTree(const GameObject& src, CloneSession& session) {
  auto copy = std::make_unique<GameObject>(GameObject::Token{}, src.Object::name());
  copy->activeSelf_ = src.activeSelf_;
  copy->layer_ = src.layer_;
  copy->tag_ = src.tag_;
  copy->hideFlags_ = src.hideFlags_;
  session.Map(src, *copy);
  const Transform& st = *src.transform_;
  Transform& ct = *copy->transform_;
  session.Map(st, ct);
  ct.localPosition_ = st.localPosition_;
  ct.localRotation_ = st.localRotation_;
  ct.localScale_ = st.localScale_;
  for (const auto& c : src.components_) {
    // The copy's constructor has already made its Transform, so the source's is copied field by
    // field above. Destroyed components are left out.
    if (c.get() == src.transform_ || !c->IsAlive()) continue;
    std::unique_ptr<Object> made = c->CloneObject();
    auto* comp = dynamic_cast<Component*>(made.get());
    if (comp == nullptr) {
      Log::Error("{0} cannot be copied; the copy of '{1}' goes without it", c->TypeName(), src.Object::name());
      continue;
    }
    // Ownership moves from the Object pointer to the Component pointer stored in the list.
    made.release();
    comp->gameObject_ = copy.get();
    copy->components_.emplace_back(comp);
    session.Map(*c, *comp);
  }
  for (const auto& child : st.children_) {
    if (!child->IsAlive()) continue;
    std::unique_ptr<GameObject> cc = CloneTree(*child, session);
    // Only the link is set here; the scene is assigned to the whole tree once the root is placed.
    cc->transform_->parent_ = &ct;
    ct.children_.push_back(std::move(cc));
  }
  return copy;
}

Object* World::Instantiate(Object& original, const InstantiateArgs& args) {
  GameObject* srcRoot = dynamic_cast<GameObject*>(&original);
  if (srcRoot == nullptr) {
    if (auto* c = dynamic_cast<Component*>(&original)) srcRoot = c->gameObject_;
  }
  if (srcRoot == nullptr) {
    // An asset (or other loose object): copied alone.
    CloneSession session;
    std::unique_ptr<Object> copy = original.CloneObject();
    if (!copy) {
      Log::Error("{0} cannot be copied", original.TypeName());
      return nullptr;
    }
    session.Map(original, *copy);
    session.Finish();
    copy->SetName(original.name() + "(Clone)");
    Object* result = copy.get();
    // Nothing in a scene owns a loose copy, so the graveyard holds it and the caller gets a plain
    // pointer.
    graveyard_.KeepLoose(std::move(copy));
    return result;
  }

  const Transform& srcT = *srcRoot->transform_;
  const Vector3 srcWorldPosition = srcT.position();
  const Quaternion srcWorldRotation = srcT.rotation();
  const Vector3 srcWorldScale = srcT.lossyScale();

  Object* result = nullptr;
  std::unique_ptr<GameObject> copy;
  {
    CloneSession session;
    // The whole tree is copied before it is attached, so a parent inside the source tree does not
    // make the copy contain itself.
    copy = CloneTree(*srcRoot, session);
    // For a component original this is the matching component on the copy, not the root object.
    result = session.CounterpartOf(&original);
    session.Finish();
  }
  GameObject& root = *copy;
  root.Object::SetName(srcRoot->Object::name() + "(Clone)");
  Transform& t = *root.transform_;

  Transform* parent = args.parent;
  if (parent != nullptr) {
    parent->children_.push_back(std::move(copy));
    t.parent_ = parent;
    // The copy joins its parent's scene, so under a template parent it becomes part of that
    // template.
    hierarchy_.SetSceneRecursive(root, parent->gameObject().scene_);
    t.MarkDirty();
    // The pose is in world space even under a parent. With neither a pose nor worldPositionStays,
    // the copied local values stay and the copy moves with its new parent.
    if (args.hasPose) {
      t.SetPosition(args.position);
      t.SetRotation(args.rotation);
    } else if (args.worldPositionStays) {
      t.SetPosition(srcWorldPosition);
      t.SetRotation(srcWorldRotation);
      const Vector3 ps = parent->lossyScale();
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      // A source world scale of 6 under a parent scale of 2 gives a local scale of 3. Where the
      // parent's scale is 0, the source's world scale is used undivided.
      t.localScale_ = {div(srcWorldScale.x, ps.x), div(srcWorldScale.y, ps.y), div(srcWorldScale.z, ps.z)};
      t.MarkDirty();
    }
  } else {
    hierarchy_.AttachRoot(hierarchy_.TargetScene(), std::move(copy));
    if (args.hasPose) {
      t.localPosition_ = args.position;
      t.localRotation_ = args.rotation;
    } else {
      // A root's local pose is its world pose: a source at local x 1 under a parent that puts it
      // at world x 5 is copied to x 5.
      t.localPosition_ = srcWorldPosition;
      t.localRotation_ = srcWorldRotation;
    }
    t.MarkDirty();
  }
  // Active flags are the copy's own; the hierarchy state follows the new place. No callbacks yet.
  std::vector<GameObject*> on;
  std::vector<GameObject*> off;
  const bool parentActive = t.parent_ == nullptr || t.parent_->gameObject().activeInHierarchy_;
  // The call is needed for the flags it updates; the two lists it fills are not read here.
  Lifecycle::RecomputeActive(root, parentActive, on, off);
  if (Hierarchy::IsLive(root)) lifecycle_.ActivateTree({&root});
  return result;
}

}  // namespace detail

Object* detail::InstantiateObject(Object& original, const InstantiateArgs& args) {
  Context::Scope scope(original.OwnerContext());
  return WorldOf(original).Instantiate(original, args);
}

Ref<GameObject> Instantiate(const Ref<GameObject>& original) {
  // The counterpart of a GameObject is a GameObject, so the static cast holds.
  return Ref<GameObject>(static_cast<GameObject*>(detail::InstantiateObject(*original, {})));
}

Ref<GameObject> Instantiate(const Ref<GameObject>& original, Ref<Transform> parent, bool worldPositionStays) {
  detail::InstantiateArgs args;
  args.parent = detail::ParentOf(parent);
  args.worldPositionStays = worldPositionStays;
  return Ref<GameObject>(static_cast<GameObject*>(detail::InstantiateObject(*original, args)));
}

Ref<GameObject> Instantiate(const Ref<GameObject>& original, const Vector3& position, const Quaternion& rotation) {
  detail::InstantiateArgs args;
  args.hasPose = true;
  args.position = position;
  args.rotation = rotation;
  return Ref<GameObject>(static_cast<GameObject*>(detail::InstantiateObject(*original, args)));
}

Ref<GameObject> Instantiate(const Ref<GameObject>& original, const Vector3& position, const Quaternion& rotation,
                            Ref<Transform> parent) {
  detail::InstantiateArgs args;
  args.hasPose = true;
  args.position = position;
  args.rotation = rotation;
  args.parent = detail::ParentOf(parent);
  return Ref<GameObject>(static_cast<GameObject*>(detail::InstantiateObject(*original, args)));
}

}  // namespace engine
