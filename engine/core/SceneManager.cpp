/*
 * Turns static scene calls into requests to the current Context's World. Loads and unloads are
 * only queued here, after the scene has been checked; the World carries them out later. Calls by
 * name or path first resolve to a build index or a loaded record, then take the same route as the
 * others. Lookups hand out Scene values, with a default Scene standing for no result.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Context.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace {
// Fetched anew on each call, since the current Context may change between calls.
detail::World& W() { return Context::Current().World(); }
}  // namespace

int SceneManager::AddToBuild(std::string path, Builder builder) { return W().AddToBuild(std::move(path), std::move(builder)); }

int SceneManager::sceneCountInBuildSettings() { return W().BuildCount(); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  // With three scenes in the build list, 0 to 2 pass, while -1 and 3 are logged and nothing is
  // queued.
  if (buildIndex < 0 || buildIndex >= W().BuildCount()) {
    Log::Error("Scene with build index {0} couldn't be loaded because it is not in the build list", buildIndex);
    return;
  }
  // No operation and zero frames mark the plain load, which the caller has no object to wait on.
  W().QueueLoad(buildIndex, mode, nullptr, 0);
}

void SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
  const int index = W().FindBuildIndex(nameOrPath);
  if (index < 0) {
    Log::Error("Scene '{0}' couldn't be loaded because it is not in the build list", nameOrPath);
    return;
  }
  LoadScene(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  detail::World& w = W();
  if (buildIndex < 0 || buildIndex >= w.BuildCount()) {
    Log::Error("Scene with build index {0} couldn't be loaded because it is not in the build list", buildIndex);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // The frame count is read now, so it is fixed for this request when queued. The World gets the
  // same operation that the caller receives.
  w.QueueLoad(buildIndex, mode, op, std::max(1, w.AsyncFrames()));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
  const int index = W().FindBuildIndex(nameOrPath);
  if (index < 0) {
    Log::Error("Scene '{0}' couldn't be loaded because it is not in the build list", nameOrPath);
    return nullptr;
  }
  return LoadSceneAsync(index, mode);
}

// Takes a build index but finds only a loaded scene with it; a scene that is merely in the build
// list gives null, without a log.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  detail::SceneRecord* s = W().FindLoaded(buildIndex);
  return s != nullptr ? W().QueueUnload(*s) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
  detail::SceneRecord* s = W().FindScene(scene.handle());
  // A handle can name a record that is not loaded or not of the normal kind; such scenes are
  // turned down here before anything is queued.
  if (s == nullptr || !s->loaded || s->kind != detail::SceneKind::Normal) return nullptr;
  return W().QueueUnload(*s);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view nameOrPath) {
  detail::SceneRecord* s = W().FindLoadedByNameOrPath(nameOrPath);
  return s != nullptr ? W().QueueUnload(*s) : nullptr;
}

void SceneManager::SetAsyncFrames(int frames) { W().SetAsyncFrames(std::max(1, frames)); }

int SceneManager::AsyncFrames() { return W().AsyncFrames(); }

Scene SceneManager::GetActiveScene() {
  detail::SceneRecord* s = W().Active();
  return s != nullptr ? s->Handle() : Scene();
}

bool SceneManager::SetActiveScene(const Scene& scene) { return W().SetActiveScene(scene.handle()); }

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) { return W().BuildScene(buildIndex); }

// Searches loaded scenes first so that the result carries the handle of the live scene. If several
// loaded scenes share the path, the first in the list wins.
Scene SceneManager::GetSceneByPath(std::string_view path) {
  detail::World& w = W();
  for (const auto& s : w.LoadedScenes()) {
    if (s->path == path) return s->Handle();
  }
  for (int i = 0; i < w.BuildCount(); ++i) {
    Scene b = w.BuildScene(i);
    if (b.path() == path) return b;
  }
  return Scene();
}

// Works as GetSceneByPath does, but names need not be unique: paths in different folders can end
// in the same file name, and the first match is returned.
Scene SceneManager::GetSceneByName(std::string_view name) {
  detail::World& w = W();
  for (const auto& s : w.LoadedScenes()) {
    if (s->name == name) return s->Handle();
  }
  for (int i = 0; i < w.BuildCount(); ++i) {
    Scene b = w.BuildScene(i);
    if (b.name() == name) return b;
  }
  return Scene();
}

int SceneManager::sceneCount() { return static_cast<int>(W().LoadedScenes().size()); }

// An index out of range gives an invalid Scene without a log. Indexes shift as the loaded list
// changes, so they should not be kept across loads.
Scene SceneManager::GetSceneAt(int index) {
  const auto& list = W().LoadedScenes();
  if (index < 0 || index >= static_cast<int>(list.size())) return Scene();
  return list[static_cast<std::size_t>(index)]->Handle();
}

// A copied list, so callers can walk it while scenes load or unload.
std::vector<Scene> SceneManager::GetLoadedScenes() {
  std::vector<Scene> out;
  for (const auto& s : W().LoadedScenes()) out.push_back(s->Handle());
  return out;
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return W().SceneLoaded(); }

Event<Scene>& SceneManager::sceneUnloaded() { return W().SceneUnloaded(); }

void SceneManager::AddStartupHook(std::function<void()> hook) { W().AddStartupHook(std::move(hook)); }

}  // namespace engine
