/*
 * Runs the additive loading and unloading of the table's scenes and tracks them by build index
 * with a loading and a loaded flag. A started load sets the first; the engine's sceneLoaded event
 * then swaps it for the second and raises the public events, and sceneUnloaded clears both. Load
 * requests consult the flags, so OnAwake must have sized them and subscribed before a load is
 * asked for.
 */
#include "app/scenes/ScenesLoaderManager.h"

#include "app/boot/MainMenuManager.h"
#include "app/boot/PlayerManager.h"
#include "app/loading/ProgressBarController.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace {

// The flag lists have one slot per table row but are indexed by build index: with 5 rows, indexes
// 0 to 4 have a flag, while 5 and a negative index have none and read as not loaded.
bool InRange(const std::vector<bool>& flags, int buildIndex) {
  return buildIndex >= 0 && static_cast<std::size_t>(buildIndex) < flags.size();
}

}  // namespace

void ScenesLoaderManager::OnAwake() {
  // Detached before it is kept, so the object does not depend on a parent that may go away with
  // its scene.
  transform().SetParent(nullptr);
  engine::DontDestroyOnLoad(&gameObject());
  const std::size_t rows = ScenesDataScriptables::Instance()->scene.size();
  loadedScens_ = std::vector<bool>(rows, false);
  loadingScens_ = std::vector<bool>(rows, false);
  // Scenes that arrived before the subscription below raise no event here, so their flags are set
  // by hand; otherwise a later request could load them again.
  for (const engine::Scene& scene : engine::SceneManager::GetLoadedScenes()) {
    SetFlag(*loadedScens_, scene.buildIndex(), true);
  }
  engine::SceneManager::sceneLoaded().Subscribe(this, &ScenesLoaderManager::OnSceneLoaded);
  engine::SceneManager::sceneUnloaded().Subscribe(this, &ScenesLoaderManager::OnSceneUnloaded);
}

void ScenesLoaderManager::SetFlag(std::vector<bool>& flags, int buildIndex, bool value) {
  // A scene past the table's rows has no flag to keep.
  if (InRange(flags, buildIndex)) flags[static_cast<std::size_t>(buildIndex)] = value;
}

void ScenesLoaderManager::FirstLoadForTheScenes() {
  GetAllBootScenes();
  GetAllCoreScenes();
  GetAllOtherScenes();
  bool gameplay = false;
  for (const SceneData& row : ScenesDataScriptables::Instance()->gamePlayScenes) {
    // A level already present or on its way keeps the menu closed, since GetMainMenuScene begins
    // by unloading the loaded levels.
    gameplay = gameplay || IsLoadedOrLoading(row.buildIndex);
  }
  if (!gameplay) GetMainMenuScene();
}

void ScenesLoaderManager::LoadFromGamePlaye() {
  GetAllBootScenes();
  GetAllCoreScenes();
  GetAllOtherScenes();
}

void ScenesLoaderManager::LoadAllAtOnce(::SceneType type) {
  for (const SceneData& row : ScenesDataScriptables::Instance()->ScenesOf(type)) {
    if (IsLoadedOrLoading(row.buildIndex)) continue;
    // The load finishes only at the end of the frame, so the loading flag set below keeps a second
    // call in the same frame from starting it again.
    row.LoadCurrentScene();
    // A row the build does not have is refused by the engine (with its own error) and is not under way.
    if (row.buildIndex < engine::SceneManager::sceneCountInBuildSettings()) {
      SetFlag(*loadingScens_, row.buildIndex, true);
    }
  }
}

void ScenesLoaderManager::GetAllBootScenes() { LoadAllAtOnce(::SceneType::Boot); }
void ScenesLoaderManager::GetAllCoreScenes() { LoadAllAtOnce(::SceneType::Core); }
void ScenesLoaderManager::GetAllOtherScenes() { LoadAllAtOnce(::SceneType::Other); }

void ScenesLoaderManager::GetMainMenuScene() {
  UnloadGameplayScene();
  for (const SceneData& row : ScenesDataScriptables::Instance()->mainMenuScenes) {
    if (IsLoadedOrLoading(row.buildIndex)) continue;
    std::shared_ptr<engine::AsyncOperation> op = row.LoadAsyncCurrentScene();
    // No operation means no load has started, so the loading flag stays off: no arrival would come
    // to clear it, and later tries would be skipped.
    if (!op) continue;
    SetFlag(*loadingScens_, row.buildIndex, true);
    // Copied out so that the callback, which runs later, holds no reference into the table. With
    // two menu rows loading, the one that completes last ends up as the active scene.
    const int buildIndex = row.buildIndex;
    op->completed.Subscribe(LifeToken(), [buildIndex](engine::AsyncOperation&) {
      engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByBuildIndex(buildIndex));
    });
    if (engine::Ref<ProgressBarController> bar = ProgressBarController::Instance()) {
      bar->AddProgresses({std::make_shared<ProgressBar_AsyncOperation>(op)});
    } else {
      engine::Log::Warning("No loading bar for the load of " + row.SceneName());
    }
  }
}

std::shared_ptr<engine::AsyncOperation> ScenesLoaderManager::LoadGamePlaySceneAsync(int index) {
  const auto& gameplay = ScenesDataScriptables::Instance()->gamePlayScenes;
  // The level number comes from the network: one past the list must not touch the menu or the table.
  if (index < 0 || static_cast<std::size_t>(index) >= gameplay.size()) {
    engine::Log::Error("There is no gameplay scene with the level number {0}", index);
    return nullptr;
  }
  // Comes before the loaded check, so asking for a level that is already there still removes the
  // menu, although the call returns null.
  UnloadMainMenuScene();
  const SceneData& row = gameplay[static_cast<std::size_t>(index)];
  if (IsLoadedOrLoading(row.buildIndex)) return nullptr;
  std::shared_ptr<engine::AsyncOperation> op = row.LoadAsyncCurrentScene();
  if (!op) return nullptr;
  SetFlag(*loadingScens_, row.buildIndex, true);
  if (engine::Ref<ProgressBarController> bar = ProgressBarController::Instance()) {
    bar->AddProgresses({std::make_shared<ProgressBar_AsyncOperation>(op)});
  } else {
    engine::Log::Warning("No loading bar for the load of " + row.SceneName());
  }
  return op;
}

void ScenesLoaderManager::LoadGamePlayScene(int index) { LoadGamePlaySceneAsync(index); }

void ScenesLoaderManager::UnloadGameplayScene() {
  for (const SceneData& row : ScenesDataScriptables::Instance()->gamePlayScenes) {
    if (IsLoaded(row.buildIndex)) row.UnLoadScene();
  }
}

void ScenesLoaderManager::UnloadGameplayScene(int index) {
  const auto& gameplay = ScenesDataScriptables::Instance()->gamePlayScenes;
  if (index < 0 || static_cast<std::size_t>(index) >= gameplay.size()) return;
  const SceneData& row = gameplay[static_cast<std::size_t>(index)];
  if (IsLoaded(row.buildIndex)) row.UnLoadScene();
}

void ScenesLoaderManager::UnloadMainMenuScene() {
  for (const SceneData& row : ScenesDataScriptables::Instance()->mainMenuScenes) {
    if (IsLoaded(row.buildIndex)) row.UnLoadScene();
  }
}

bool ScenesLoaderManager::IsLoaded(int buildIndex) const {
  return InRange(*loadedScens_, buildIndex) && (*loadedScens_)[static_cast<std::size_t>(buildIndex)];
}

bool ScenesLoaderManager::IsLoading(int buildIndex) const {
  return InRange(*loadingScens_, buildIndex) && (*loadingScens_)[static_cast<std::size_t>(buildIndex)];
}

bool ScenesLoaderManager::IsGameplaySceneLoaded() const {
  for (const SceneData& row : ScenesDataScriptables::Instance()->gamePlayScenes) {
    if (IsLoaded(row.buildIndex)) return true;
  }
  return false;
}

// Covers the three kinds that are loaded for good, not the menu or the levels. A kind without rows
// holds nothing up, so three empty lists give true.
bool ScenesLoaderManager::IsScenesLoaded() const {
  const engine::Ref<ScenesDataScriptables> table = ScenesDataScriptables::Instance();
  for (const auto* list : {&table->bootScenes, &table->coreScenes, &table->otherScenes}) {
    for (const SceneData& row : *list) {
      if (!IsLoaded(row.buildIndex)) return false;
    }
  }
  return true;
}

void ScenesLoaderManager::SetGamePlaySceneLoaded(int buildIndex) { SetFlag(*loadedScens_, buildIndex, true); }

::SceneType ScenesLoaderManager::GetSceneType(const engine::Scene& scene) const {
  for (const SceneData& row : ScenesDataScriptables::Instance()->scene) {
    if (row.buildIndex == scene.buildIndex()) return row.sceneType;
  }
  return ::SceneType::Other;
}

void ScenesLoaderManager::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  const ::SceneType type = GetSceneType(scene);
  // Both flags change before the events below, so a handler that asks IsLoaded about this scene
  // gets the new state.
  SetFlag(*loadedScens_, scene.buildIndex(), true);
  SetFlag(*loadingScens_, scene.buildIndex(), false);
  if (type == ::SceneType::UI || type == ::SceneType::GamePlay) OnActiveScene->Invoke(type);
  // These two look at which managers exist, not at the scene that arrived, so listeners must bear
  // repeats: a UI scene arriving with both managers initialized raises UI, UI, GamePlay.
  if (MainMenuManager::IsInitialized()) OnActiveScene->Invoke(::SceneType::UI);
  if (PlayerManager::IsInitialized()) OnActiveScene->Invoke(::SceneType::GamePlay);
  SceneLoaded->Invoke(type, scene);
}

// The unload runs in the background; until this is called the scene still counts as loaded, and a
// request to load it again is skipped.
void ScenesLoaderManager::OnSceneUnloaded(engine::Scene scene) {
  SetFlag(*loadedScens_, scene.buildIndex(), false);
  SetFlag(*loadingScens_, scene.buildIndex(), false);
}
