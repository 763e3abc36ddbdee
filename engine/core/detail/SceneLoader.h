#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/detail/SceneRecord.h"

namespace engine::detail {

class Graveyard;
class Hierarchy;
class Lifecycle;

// The build list, loads and unloads (at once, at the end of the frame, or over a number of frames), the loaded and
// unloaded notices and the start-up hooks.
class SceneLoader {
 public:
  SceneLoader(Hierarchy& hierarchy, Lifecycle& lifecycle, Graveyard& graveyard)
      : hierarchy_(hierarchy), lifecycle_(lifecycle), graveyard_(graveyard) {}

  int AddToBuild(std::string path, SceneManager::Builder builder);
  int BuildCount() const { return static_cast<int>(build_.size()); }
  int FindBuildIndex(std::string_view nameOrPath) const;
  Scene BuildScene(int buildIndex) const;

  void LoadNow(int buildIndex, LoadSceneMode mode, const std::shared_ptr<AsyncOperation>& op);
  void QueueLoad(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op, int frames);
  std::shared_ptr<AsyncOperation> QueueUnload(SceneRecord& scene);
  void ProcessRequests();
  int asyncFrames = 2;

  Event<Scene, LoadSceneMode>& Loaded() { return loaded_; }
  Event<Scene>& Unloaded() { return unloaded_; }
  // Runs at once when the first scene has loaded already.
  void AddStartupHook(std::function<void()> hook);

  void ClearRequests() { requests_.clear(); }
  void ClearNotices();

 private:
  struct BuildEntry {
    std::string path;
    std::string name;
    SceneManager::Builder builder;
  };
  struct Request {
    bool load = true;
    int buildIndex = -1;
    int sceneHandle = 0;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
    int frames = 0;  // 0: at the end of this frame
    int framesDone = 0;
  };

  void UnloadNow(SceneRecord& scene);

  Hierarchy& hierarchy_;
  Lifecycle& lifecycle_;
  Graveyard& graveyard_;
  std::vector<BuildEntry> build_;
  std::vector<Request> requests_;
  Event<Scene, LoadSceneMode> loaded_;
  Event<Scene> unloaded_;
  std::vector<std::function<void()>> startupHooks_;
  bool firstSceneLoaded_ = false;
};

}  // namespace engine::detail
