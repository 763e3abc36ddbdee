/*
 * Fetches and caches the scene table, splits its rows by kind, and lets a row load or unload its
 * own scene. The per-kind lists hold copies, so a later edit of `scene` does not reach them until
 * OnAfterDeserialize runs again.
 */
#include "app/scenes/ScenesDataScriptables.h"

#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

// A path such as "Scenes/Menu.unity" gives "Menu": the folder and the last extension are dropped.
std::string SceneData::SceneName() const { return std::filesystem::path(m_Scene.ScenePath()).stem().string(); }

void SceneData::LoadCurrentScene() const {
  engine::Log::Info("Loading scene: " + SceneName());
  engine::SceneManager::LoadScene(buildIndex, engine::LoadSceneMode::Additive);
}

std::shared_ptr<engine::AsyncOperation> SceneData::LoadAsyncCurrentScene() const {
  engine::Log::Info("Loading scene: " + SceneName());
  return engine::SceneManager::LoadSceneAsync(buildIndex, engine::LoadSceneMode::Additive);
}

void SceneData::UnLoadScene() const {
  engine::Log::Info("Unloaded scene: " + SceneName());
  // The loaded check goes by path and the unload by build index, so a row's two values must name
  // the same scene.
  if (ScenesDataScriptables::IsLoaded(m_Scene.ScenePath())) engine::SceneManager::UnloadSceneAsync(buildIndex);
}

engine::Ref<ScenesDataScriptables> ScenesDataScriptables::Instance() {
  // A reference to the stored slot, so the assignments below fill the cache itself and later calls
  // return at once.
  engine::Ref<ScenesDataScriptables>& cached = *m_Instance;
  if (cached) return cached;
  cached = engine::Resources::Load<ScenesDataScriptables>(kResourcePath);
  if (!cached) {
    engine::Log::Warning("No scene table at {0}: no scene will be loaded by the scene loader", kResourcePath);
    // Puts an empty table under the same path for the second load to find; the scene loader uses
    // the result without a null check and relies on this.
    engine::Resources::Register<ScenesDataScriptables>(std::string(kResourcePath));
    cached = engine::Resources::Load<ScenesDataScriptables>(kResourcePath);
  }
  return cached;
}

void ScenesDataScriptables::OnAfterDeserialize() {
  const std::pair<::SceneType, std::vector<SceneData>*> lists[] = {{::SceneType::Boot, &bootScenes},
                                                                   {::SceneType::Core, &coreScenes},
                                                                   {::SceneType::UI, &mainMenuScenes},
                                                                   {::SceneType::GamePlay, &gamePlayScenes},
                                                                   {::SceneType::Other, &otherScenes}};
  for (const auto& [type, list] : lists) {
    // Emptied first, so a second run does not double the rows.
    list->clear();
    for (const SceneData& row : scene) {
      if (row.sceneType == type) list->push_back(row);
    }
  }
}

const std::vector<SceneData>& ScenesDataScriptables::ScenesOf(::SceneType type) const {
  switch (type) {
    case ::SceneType::Boot:
      return bootScenes;
    case ::SceneType::Core:
      return coreScenes;
    case ::SceneType::UI:
      return mainMenuScenes;
    case ::SceneType::GamePlay:
      return gamePlayScenes;
    case ::SceneType::Other:
      // Other leaves the switch for the shared return, which also serves a value outside the enum.
      break;
  }
  return otherScenes;
}

bool ScenesDataScriptables::IsLoaded(const engine::Scene& scene) {
  return engine::SceneManager::GetSceneByBuildIndex(scene.buildIndex()).isLoaded();
}

bool ScenesDataScriptables::IsLoaded(std::string_view path) {
  return engine::SceneManager::GetSceneByPath(path).isLoaded();
}
