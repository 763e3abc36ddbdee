/*
 * Gives a component the name and tag of its GameObject. Until it is attached, as with a fresh
 * copy, the name falls back to Object's own, while tag and CompareTag need an owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::name() const {
  if (gameObject_ == nullptr) return Object::name();
  return gameObject_->name();
}

void Component::SetName(std::string name) {
  if (gameObject_ == nullptr) {
    Object::SetName(std::move(name));
  } else {
    gameObject_->SetName(std::move(name));
  }
}

const std::string& Component::tag() const { return gameObject_->tag(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

}  // namespace engine
