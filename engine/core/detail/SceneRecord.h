#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine::detail {

enum class SceneKind { Normal, Persistent, Dormant };

// Scenes take their place in the order rule by load order; the persistent scene is always last.
inline constexpr std::uint64_t kPersistentOrder = std::numeric_limits<std::uint64_t>::max();

struct SceneRecord {
  int handle = 0;
  int buildIndex = -1;
  std::string name;
  std::string path;
  SceneKind kind = SceneKind::Normal;
  bool loaded = false;
  bool building = false;  // builder running: callbacks wait until it is done
  std::uint64_t order = 0;
  std::vector<std::unique_ptr<GameObject>> roots;

  Scene Handle() const { return detail_SceneAccess::Make(handle, buildIndex, name, path); }
};

}  // namespace engine::detail
