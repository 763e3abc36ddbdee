#pragma once

#include <memory>
#include <vector>

#include "app/scenes/SceneType.h"
#include "app/scenes/ScenesDataScriptables.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Scene.h"
#include "toolkit/singletons/MonoSingleton.h"

// Loads the scenes of the table by kind: boot, core and other scenes at once and for good; the menu and the
// gameplay scenes in the background, swapping each other, each with a loading-bar entry. Keeps a loaded flag per
// table row and announces every loaded scene and the active kind of scene.
class ScenesLoaderManager : public MonoSingleton<ScenesLoaderManager> {
  ENGINE_TYPE(ScenesLoaderManager, "ScenesLoaderManager", MonoSingleton<ScenesLoaderManager>)

 public:
  ScenesLoaderManager() = default;
  ScenesLoaderManager(const ScenesLoaderManager&) = default;

  inline static engine::PerContext<engine::Event<::SceneType, engine::Scene>> SceneLoaded{
      engine::Event<::SceneType, engine::Scene>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<::SceneType>> OnActiveScene{
      engine::Event<::SceneType>(engine::startsWithEmptyHandler)};

  // One flag per table row, by build index.
  const std::vector<bool>& LoadedScens() const { return *loadedScens_; }

  void FirstLoadForTheScenes();
  void LoadFromGamePlaye();
  void GetAllBootScenes();
  void GetAllCoreScenes();
  void GetAllOtherScenes();
  void GetMainMenuScene();
  // Null when the level is already loaded (or loading) or is not in the gameplay list.
  std::shared_ptr<engine::AsyncOperation> LoadGamePlaySceneAsync(int index);
  void LoadGamePlayScene(int index);
  void UnloadGameplayScene();
  void UnloadGameplayScene(int index);
  void UnloadMainMenuScene();

  bool IsLoaded(int buildIndex) const;
  bool IsGameplaySceneLoaded() const;
  bool IsScenesLoaded() const;
  void SetGamePlaySceneLoaded(int buildIndex);
  // A scene without a row counts as Other.
  ::SceneType GetSceneType(const engine::Scene& scene) const;

  // Whether a load of that build index has started and not yet arrived.
  bool IsLoading(int buildIndex) const;

 protected:
  void OnAwake() override;

 private:
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  void OnSceneUnloaded(engine::Scene scene);
  void LoadAllAtOnce(::SceneType type);
  // Loaded, or a load already under way: a second load of the same scene is never started.
  bool IsLoadedOrLoading(int buildIndex) const { return IsLoaded(buildIndex) || IsLoading(buildIndex); }
  void SetFlag(std::vector<bool>& flags, int buildIndex, bool value);

  engine::NonSerialized<std::vector<bool>> loadedScens_;
  engine::NonSerialized<std::vector<bool>> loadingScens_;
};
