#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A handle to a scene of the build list, loaded or not. Value type; the scene's objects live in the Context.
class Scene {
 public:
  Scene() = default;

  int handle() const { return handle_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool isLoaded() const;
  bool IsValid() const { return handle_ != 0 || buildIndex_ >= 0; }
  int rootCount() const;
  std::vector<Ref<GameObject>> GetRootGameObjects() const;

  bool operator==(const Scene& o) const { return handle_ == o.handle_ && buildIndex_ == o.buildIndex_; }

 private:
  friend class detail_SceneAccess;
  int handle_ = 0;
  int buildIndex_ = -1;
  std::string name_;
  std::string path_;
};

class detail_SceneAccess {
 public:
  static Scene Make(int handle, int buildIndex, std::string name, std::string path) {
    Scene s;
    s.handle_ = handle;
    s.buildIndex_ = buildIndex;
    s.name_ = std::move(name);
    s.path_ = std::move(path);
    return s;
  }
};

}  // namespace engine
