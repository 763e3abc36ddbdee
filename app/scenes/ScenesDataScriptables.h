#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenes/SceneType.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "toolkit/singletons/SerializedBases.h"

// A scene by its asset path.
class SceneReference {
 public:
  SceneReference() = default;
  explicit SceneReference(std::string path) : scenePath(std::move(path)) {}

  const std::string& ScenePath() const { return scenePath; }
  operator const std::string&() const { return scenePath; }  // NOLINT: converts to its path, as the asset does

 private:
  std::string scenePath;
};

// One row of the scene table.
struct SceneData {
  SceneReference m_Scene;
  std::int32_t buildIndex = 0;
  ::SceneType sceneType = ::SceneType::Boot;

  // The scene's name: the file name of its path without the extension.
  std::string SceneName() const;

  // Additive, at once (it completes at the end of the frame).
  void LoadCurrentScene() const;
  // Additive, in the background; null when the build has no such scene.
  std::shared_ptr<engine::AsyncOperation> LoadAsyncCurrentScene() const;
  // A background unload, when the scene at this path is loaded.
  void UnLoadScene() const;
};

// The scene table: every scene of the build with its kind. The per-kind lists are rebuilt from `scene`, in table
// order, whenever the asset is made.
class ScenesDataScriptables : public toolkit::SerializedAsset {
  ENGINE_TYPE(ScenesDataScriptables, "ScenesDataScriptables", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view kResourcePath = "ScenesData/ScenesDataScriptables";

  ScenesDataScriptables() = default;
  ScenesDataScriptables(const ScenesDataScriptables&) = default;

  std::vector<SceneData> scene;

  std::vector<SceneData> bootScenes;
  std::vector<SceneData> coreScenes;
  std::vector<SceneData> mainMenuScenes;
  std::vector<SceneData> gamePlayScenes;
  std::vector<SceneData> otherScenes;

  // The cached table; a missing or mistyped asset gives a new empty table, cached the same way.
  static engine::Ref<ScenesDataScriptables> Instance();

  void OnAfterDeserialize() override;
  // The rows of one kind, in table order.
  const std::vector<SceneData>& ScenesOf(::SceneType type) const;

  static bool IsLoaded(const engine::Scene& scene);
  static bool IsLoaded(std::string_view path);

 private:
  inline static engine::PerContext<engine::Ref<ScenesDataScriptables>> m_Instance;
};
