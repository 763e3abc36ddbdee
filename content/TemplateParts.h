#pragma once

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace content {

// A new empty object under `parent`, at `localPosition` in the parent's space.
inline engine::Ref<engine::Transform> Child(engine::GameObject& parent, std::string name,
                                            const engine::Vector3& localPosition) {
  engine::Ref<engine::GameObject> child = engine::GameObject::Create(std::move(name));
  child->transform().SetParent(parent.transform(), false);
  child->transform().SetLocalPosition(localPosition);
  return child->transform();
}

}  // namespace content
