/*
 * Puts the parts of the object model behind one set of forwarding calls, so that callers need not
 * know which part does the work. Several calls come in pairs, one handing in work and the other
 * working it off: QueueLoad goes with ProcessSceneRequests, AddInvoke with RunInvokes,
 * RequestDestroy with ProcessDestroys. The parts refer to one another, which makes the order of
 * the private fields part of the design.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/CloneSession.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/detail/AssetStore.h"
#include "engine/core/detail/DeferredDestroy.h"
#include "engine/core/detail/Graveyard.h"
#include "engine/core/detail/Hierarchy.h"
#include "engine/core/detail/InvokeQueue.h"
#include "engine/core/detail/Lifecycle.h"
#include "engine/core/detail/PassDepth.h"
#include "engine/core/detail/RoutineScheduler.h"
#include "engine/core/detail/SceneLoader.h"
#include "engine/core/detail/SceneRecord.h"
#include "engine/core/detail/TemplateStore.h"

namespace engine {
// The World keeps just a reference to it, so a declaration is enough here.
class Context;
}

namespace engine::detail {

// The object model of one Context: scenes, lifecycle, destruction, templates, assets, invokes, routines. Each part
// lives in its own class; the World owns them, hands each the others it needs, and is what the engine calls.
class World {
 public:
  // Only a reference to ctx is kept, so the Context must outlive the World.
  explicit World(Context& ctx);
  ~World();
  // Not copyable: the parts hold references to each other, and those of a copy would still point
  // into the first World.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Context& ctx;
  // Stands above the private parts because the constructor hands it to lifecycle_ and graveyard_.
  RoutineScheduler routines;

  // Counts up before returning, so the first id is 1 and the second 2. Destroying an object does
  // not give its id back, and Shutdown does not reset the count.
  int NextInstanceId() { return ++lastInstanceId_; }

  // --- hierarchy and scenes of objects
  SceneRecord& TargetScene() { return hierarchy_.TargetScene(); }
  // Static, so it can be asked without a World at hand.
  static bool IsLive(const GameObject& go) { return Hierarchy::IsLive(go); }
  // The caller gives up ownership; a SceneRecord keeps its roots as unique_ptrs.
  void AttachRoot(SceneRecord& scene, std::unique_ptr<GameObject> go) { hierarchy_.AttachRoot(scene, std::move(go)); }
  void SetParent(Transform& t, Transform* parent, bool keepWorldPose) {
    hierarchy_.SetParent(t, parent, keepWorldPose);
  }
  void MoveToPersistent(GameObject& go) { hierarchy_.MoveToPersistent(go); }

  // --- activity and lifecycle
  void SetActive(GameObject& go, bool value) { lifecycle_.SetActive(go, value); }
  void SetEnabled(Behaviour& b, bool value) { lifecycle_.SetEnabled(b, value); }
  void OnComponentAdded(Component& c) { lifecycle_.OnComponentAdded(c); }
  void StartPoint() { lifecycle_.StartPoint(); }
  // Takes a pointer to a Behaviour method without parameters, so one function serves for different
  // callbacks.
  void RunPass(void (Behaviour::*callback)()) { lifecycle_.RunPass(callback); }
  void ForEachLive(bool requireActiveAndEnabled, const std::function<void(Behaviour&)>& fn) {
    lifecycle_.ForEachLive(requireActiveAndEnabled, fn);
  }
  void SendTrigger(GameObject& go, bool enter, const Ref<Collider>& other) {
    lifecycle_.SendTrigger(go, enter, other);
  }

  // --- destruction
  void RequestDestroy(Object& obj, float delay) { destroys_.Request(obj, delay); }
  void DestroyNow(Object& obj) { destroys_.DestroyNow(obj); }
  void ProcessDestroys() { destroys_.Process(); }
  void FreeGraveyard() { graveyard_.Free(); }
  void KeepLoose(std::unique_ptr<Object> obj) { graveyard_.KeepLoose(std::move(obj)); }

  // --- copies
  Object* Instantiate(Object& original, const InstantiateArgs& args);

  // --- invokes
  void AddInvoke(Behaviour& owner, const InvokeKey& key, float seconds, float repeat, std::function<void()> call) {
    invokes_.Add(owner, key, seconds, repeat, std::move(call));
  }
  void CancelInvokes(const Behaviour& owner, const InvokeKey* key) { invokes_.Cancel(owner, key); }
  bool IsInvoking(const Behaviour& owner, const InvokeKey* key) const { return invokes_.IsInvoking(owner, key); }
  void RunInvokes() { invokes_.Run(); }

  // --- scenes
  int AddToBuild(std::string path, SceneManager::Builder builder) {
    return scenes_.AddToBuild(std::move(path), std::move(builder));
  }
  int BuildCount() const { return scenes_.BuildCount(); }
  int FindBuildIndex(std::string_view nameOrPath) const { return scenes_.FindBuildIndex(nameOrPath); }
  Scene BuildScene(int buildIndex) const { return scenes_.BuildScene(buildIndex); }
  // op stays null for a load that nobody follows through an AsyncOperation.
  void LoadSceneNow(int buildIndex, LoadSceneMode mode, const std::shared_ptr<AsyncOperation>& op = nullptr) {
    scenes_.LoadNow(buildIndex, mode, op);
  }
  // With frames at 0 the load happens at the end of this frame; a larger number spreads it out.
  void QueueLoad(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op, int frames) {
    scenes_.QueueLoad(buildIndex, mode, std::move(op), frames);
  }
  std::shared_ptr<AsyncOperation> QueueUnload(SceneRecord& scene) { return scenes_.QueueUnload(scene); }
  void ProcessSceneRequests() { scenes_.ProcessRequests(); }
  // The hierarchy owns the records, so don't keep the returned pointer beyond the scene's unload.
  SceneRecord* FindScene(int handle) const { return hierarchy_.FindScene(handle); }
  SceneRecord* FindLoaded(int buildIndex) const { return hierarchy_.FindLoaded(buildIndex); }
  SceneRecord* FindLoadedByNameOrPath(std::string_view nameOrPath) const {
    return hierarchy_.FindLoadedByNameOrPath(nameOrPath);
  }
  SceneRecord* Active() const { return hierarchy_.Active(); }
  bool SetActiveScene(int handle) { return hierarchy_.SetActiveScene(handle); }
  // This is the hierarchy's own list and not a copy, so avoid loading or unloading scenes while
  // iterating over it.
  const std::vector<std::unique_ptr<SceneRecord>>& LoadedScenes() const { return hierarchy_.LoadedScenes(); }
  Event<Scene, LoadSceneMode>& SceneLoaded() { return scenes_.Loaded(); }
  Event<Scene>& SceneUnloaded() { return scenes_.Unloaded(); }
  // The hook may run before this returns, namely when the first scene has loaded already.
  void AddStartupHook(std::function<void()> hook) { scenes_.AddStartupHook(std::move(hook)); }
  int AsyncFrames() const { return scenes_.asyncFrames; }
  // Stored as given, with no range check here; the value starts out as 2.
  void SetAsyncFrames(int frames) { scenes_.asyncFrames = frames; }
  void ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    hierarchy_.ForEachSceneObject(includeInactive, fn);
  }

  // --- templates and assets
  void RegisterTemplate(std::string name, Templates::Builder builder) {
    templates_.Register(std::move(name), std::move(builder));
  }
  bool HasTemplate(std::string_view name) const { return templates_.Has(name); }
  // Not const, unlike HasTemplate: the first request for a name runs its builder and so creates
  // objects. Callers must expect null, for an unknown name as well as for a failed builder.
  GameObject* GetTemplate(std::string_view name) { return templates_.Get(name); }
  void RegisterAsset(std::string name, Resources::Factory factory) {
    assets_.Register(std::move(name), std::move(factory));
  }
  bool HasAsset(std::string_view name) const { return assets_.Has(name); }
  std::vector<Object*> FindAssets(std::string_view name) { return assets_.Find(name); }
  std::vector<Object*> AllAssets(std::string_view folder) { return assets_.All(folder); }

  // Context teardown: OnDisable/OnDestroy for the scenes' objects, then everything is freed.
  void Shutdown();

 private:
  // The unique_ptr leaves the copy with the caller.
  std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneSession& session);

  int lastInstanceId_ = 0;
  // From here down the order of declaration matters. Members are constructed in this order
  // whatever the initialiser list says, and the constructors take parts declared further up:
  // graveyard_ is given hierarchy_, lifecycle_ and invokes_, then templates_ is given graveyard_,
  // and destroys_ needs templates_ and assets_. Destruction runs the other way, so scenes_ goes
  // first, while the parts it refers to still exist.
  PassDepth passes_;
  Lifecycle lifecycle_;
  Hierarchy hierarchy_;
  InvokeQueue invokes_;
  Graveyard graveyard_;
  AssetStore assets_;
  TemplateStore templates_;
  DeferredDestroy destroys_;
  SceneLoader scenes_;
};

// The World of the object's Context.
World& WorldOf(const Object& obj);

}  // namespace engine::detail
