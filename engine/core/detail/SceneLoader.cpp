/*
 * Keeps the build list and turns its entries into live scenes and back. Loads and unloads can be
 * queued; ProcessRequests counts their frames and then hands over to LoadNow or UnloadNow. A load
 * creates the record, runs the builder while the scene is not yet live, wakes the objects and only
 * then sends the loaded notice and completes the operation. An unload destroys the objects, drops
 * the record and then sends its notice.
 */
#include "engine/core/detail/SceneLoader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/detail/Graveyard.h"
#include "engine/core/Guard.h"
#include "engine/core/detail/Hierarchy.h"
#include "engine/core/detail/Lifecycle.h"
#include "engine/core/detail/Names.h"

namespace engine::detail {

namespace {

// Cuts only the last extension, and not a dot in first place: "a/Cave.v2.x" gives "Cave.v2", while
// ".x" stays whole.
std::string SceneNameOf(std::string_view path) {
  std::string name = LastSegment(path);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

int SceneLoader::AddToBuild(std::string path, SceneManager::Builder builder) {
  std::string name = SceneNameOf(path);
  build_.push_back({std::move(path), std::move(name), std::move(builder)});
  return static_cast<int>(build_.size()) - 1;
}

// The first match wins, so of two entries with the same name the one added earlier is found.
int SceneLoader::FindBuildIndex(std::string_view nameOrPath) const {
  for (std::size_t i = 0; i < build_.size(); ++i) {
    if (build_[i].path == nameOrPath || build_[i].name == nameOrPath) return static_cast<int>(i);
  }
  return -1;
}

// A loaded scene gives its real handle. One that is only listed gets handle 0 with its name and
// path, and an index out of range gives a default Scene.
Scene SceneLoader::BuildScene(int buildIndex) const {
  if (SceneRecord* s = hierarchy_.FindLoaded(buildIndex)) return s->Handle();
  if (buildIndex < 0 || buildIndex >= BuildCount()) return Scene();
  const BuildEntry& e = build_[static_cast<std::size_t>(buildIndex)];
  return detail_SceneAccess::Make(0, buildIndex, e.name, e.path);
}

void SceneLoader::LoadNow(int buildIndex, LoadSceneMode mode, const std::shared_ptr<AsyncOperation>& op) {
  if (buildIndex < 0 || buildIndex >= BuildCount()) {
    Log::Error("Scene with build index {0} couldn't be loaded because it is not in the build list", buildIndex);
    // Completed on failure too, or whoever waits on the operation would wait forever.
    if (op) op->Complete();
    return;
  }
  // A copy, because the callbacks below may call AddToBuild, and a growing build_ would move the
  // entry.
  const BuildEntry entry = build_[static_cast<std::size_t>(buildIndex)];
  if (mode == LoadSceneMode::Single) {
    // Gathered first, since each UnloadNow removes a record from the list being read.
    std::vector<SceneRecord*> old;
    for (const auto& s : hierarchy_.LoadedScenes()) old.push_back(s.get());
    for (SceneRecord* s : old) UnloadNow(*s);
  }
  SceneRecord& s = hierarchy_.NewScene(SceneKind::Normal, entry.name, entry.path, buildIndex);
  s.loaded = true;
  // Until this is cleared the scene is not live, so objects made by the builder get no callbacks
  // before ActivateTree.
  s.building = true;
  if (hierarchy_.Active() == nullptr || mode == LoadSceneMode::Single) hierarchy_.MakeActive(s);
  hierarchy_.PushBuildTarget(s);
  Guard([&] {
    if (entry.builder) entry.builder(s.Handle());
  });
  hierarchy_.PopBuildTarget();
  s.building = false;
  std::vector<GameObject*> roots;
  for (const auto& r : s.roots) roots.push_back(r.get());
  lifecycle_.ActivateTree(roots);
  const Scene handle = s.Handle();
  Guard([&] { loaded_.Invoke(handle, mode); });
  if (op) op->Complete();
  if (!firstSceneLoaded_) {
    // Set before the hooks run, so a hook added by another hook runs at once instead of being
    // stored.
    firstSceneLoaded_ = true;
    std::vector<std::function<void()>> hooks = std::move(startupHooks_);
    startupHooks_.clear();
    for (auto& hook : hooks) Guard(hook);
  }
}

void SceneLoader::QueueLoad(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op, int frames) {
  Request r;
  r.load = true;
  r.buildIndex = buildIndex;
  r.mode = mode;
  r.op = std::move(op);
  r.frames = frames;
  requests_.push_back(std::move(r));
}

std::shared_ptr<AsyncOperation> SceneLoader::QueueUnload(SceneRecord& scene) {
  Request r;
  r.load = false;
  r.sceneHandle = scene.handle;
  r.op = std::make_shared<AsyncOperation>();
  r.frames = std::max(1, asyncFrames);
  auto op = r.op;
  requests_.push_back(std::move(r));
  return op;
}

void SceneLoader::ProcessRequests() {
  if (requests_.empty()) return;
  // Taken out first, so requests made by callbacks land in an empty requests_ and do not disturb
  // this loop.
  std::vector<Request> current = std::move(requests_);
  requests_.clear();
  std::vector<Request> later;
  for (auto& r : current) {
    ++r.framesDone;
    // With frames 3 the first two calls report 1/3 and 2/3, and the third does the work.
    if (r.frames > 0 && r.framesDone < r.frames) {
      if (r.op) r.op->SetProgress(static_cast<float>(r.framesDone) / static_cast<float>(r.frames));
      later.push_back(std::move(r));
      continue;
    }
    if (r.load) {
      LoadNow(r.buildIndex, r.mode, r.op);
    } else {
      // Looked up by handle because the scene may have been unloaded while the request waited; the
      // operation completes either way.
      SceneRecord* s = hierarchy_.FindScene(r.sceneHandle);
      if (s != nullptr && s->loaded && s->kind == SceneKind::Normal) UnloadNow(*s);
      if (r.op) r.op->Complete();
    }
  }
  // Requests made while these completed wait for the next frame end.
  for (auto& r : requests_) later.push_back(std::move(r));
  requests_ = std::move(later);
}

void SceneLoader::UnloadNow(SceneRecord& scene) {
  // Taken now because the record is gone by the time the notice needs it.
  const Scene handle = scene.Handle();
  // Objects made by OnDestroy into the dying scene go with it.
  for (int round = 0; round < 8 && !scene.roots.empty(); ++round) {
    std::vector<GameObject*> roots;
    for (const auto& r : scene.roots) roots.push_back(r.get());
    graveyard_.DestroyObjects(roots, true);
  }
  // Roots still left after eight rounds go straight to the graveyard, which ends a chain of
  // OnDestroy calls that keep making objects.
  for (auto& r : scene.roots) graveyard_.Bury(std::move(r));
  scene.roots.clear();
  scene.loaded = false;
  hierarchy_.RemoveScene(scene);
  Guard([&] { unloaded_.Invoke(handle); });
}

void SceneLoader::AddStartupHook(std::function<void()> hook) {
  if (firstSceneLoaded_) {
    Guard(hook);
  } else {
    startupHooks_.push_back(std::move(hook));
  }
}

void SceneLoader::ClearNotices() {
  loaded_.Clear();
  unloaded_.Clear();
  startupHooks_.clear();
}

}  // namespace engine::detail
