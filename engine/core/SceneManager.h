#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

// Scenes of the current Context. The build list holds (build index, path, name, builder); a load runs the builder
// into a new scene, then Awake/OnEnable of its objects, then sceneLoaded. The persistent scene is hidden: in no
// list and without notices.
class SceneManager {
 public:
  using Builder = std::function<void(Scene scene)>;

  // Appends to the build list; the name is the file name of the path without its extension. Returns the index.
  static int AddToBuild(std::string path, Builder builder);
  static int sceneCountInBuildSettings();

  // Completes at the end of the current frame (scene loads run after end-of-frame routines).
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  // Completes at the end of the AsyncFrames()-th frame from now (counting this one), after the loaded notice.
  // Null, with an error log, for an unknown scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
  // Null when the scene is not loaded.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view nameOrPath);

  // Frames a background load or unload takes (default 2; 0 behaves as 1).
  static void SetAsyncFrames(int frames);
  static int AsyncFrames();

  static Scene GetActiveScene();
  // False when the scene is not loaded.
  static bool SetActiveScene(const Scene& scene);

  // Loaded scenes first, then the build list (not loaded); invalid when neither has it.
  static Scene GetSceneByBuildIndex(int buildIndex);
  static Scene GetSceneByPath(std::string_view path);
  static Scene GetSceneByName(std::string_view name);
  static int sceneCount();           // loaded scenes
  static Scene GetSceneAt(int index);  // loaded scenes in load order
  static std::vector<Scene> GetLoadedScenes();

  // Raised after the scene's Awake and OnEnable.
  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();

  // Runs once, after the first scene of the Context has loaded (after its loaded notice).
  static void AddStartupHook(std::function<void()> hook);
};

}  // namespace engine
