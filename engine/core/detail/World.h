#pragma once

#include <cstdint>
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
#include "engine/core/detail/RoutineScheduler.h"
#include "engine/core/detail/SceneRecord.h"

namespace engine {
class Context;
}

namespace engine::detail {

// The object model of one Context: scenes, lifecycle, destruction, templates, assets, invokes, routines.
class World {
 public:
  explicit World(Context& ctx);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Context& ctx;
  RoutineScheduler routines;

  int NextInstanceId() { return ++lastInstanceId_; }

  // --- hierarchy and scenes of objects
  SceneRecord& TargetScene();
  SceneRecord& Persistent();
  SceneRecord& Dormant();
  void PushBuildTarget(SceneRecord& s) { buildTargets_.push_back(&s); }
  void PopBuildTarget() { buildTargets_.pop_back(); }
  static bool IsLive(const GameObject& go);
  void AttachRoot(SceneRecord& scene, std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> Detach(GameObject& go);
  void SetParent(Transform& t, Transform* parent, bool keepWorldPose);
  void MoveToPersistent(GameObject& go);

  // --- activity and lifecycle
  void SetActive(GameObject& go, bool value);
  void SetEnabled(Behaviour& b, bool value);
  void OnComponentAdded(Component& c);
  // Recomputes activeInHierarchy below `root` and runs Awake/OnEnable or OnDisable for what changed.
  void RefreshActive(GameObject& root);
  // Awake/OnEnable for every behaviour of the tree that is due (scene load, clone, move into a live scene).
  void ActivateTree(const std::vector<GameObject*>& roots);
  void StartPoint();
  void RunPass(void (Behaviour::*callback)());
  void ForEachLive(bool requireActiveAndEnabled, const std::function<void(Behaviour&)>& fn);
  void SendTrigger(GameObject& go, bool enter, const Ref<Collider>& other);

  // --- destruction
  void RequestDestroy(Object& obj, float delay);
  void DestroyNow(Object& obj);
  void ProcessDestroys();
  void FreeGraveyard();
  void KeepLoose(std::unique_ptr<Object> obj) { loose_.push_back(std::move(obj)); }

  // --- copies
  Object* Instantiate(Object& original, const InstantiateArgs& args);

  // --- invokes
  void AddInvoke(Behaviour& owner, const InvokeKey& key, float seconds, float repeat, std::function<void()> call);
  void CancelInvokes(const Behaviour& owner, const InvokeKey* key);
  bool IsInvoking(const Behaviour& owner, const InvokeKey* key) const;
  void RunInvokes();

  // --- scenes
  int AddToBuild(std::string path, SceneManager::Builder builder);
  int BuildCount() const { return static_cast<int>(build_.size()); }
  int FindBuildIndex(std::string_view nameOrPath) const;
  Scene BuildScene(int buildIndex) const;
  void LoadSceneNow(int buildIndex, LoadSceneMode mode, const std::shared_ptr<AsyncOperation>& op = nullptr);
  void QueueLoad(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op, int frames);
  std::shared_ptr<AsyncOperation> QueueUnload(SceneRecord& scene);
  void ProcessSceneRequests();
  SceneRecord* FindScene(int handle) const;
  SceneRecord* FindLoaded(int buildIndex) const;
  SceneRecord* FindLoadedByNameOrPath(std::string_view nameOrPath) const;
  SceneRecord* Active() const { return active_; }
  bool SetActiveScene(int handle);
  const std::vector<std::unique_ptr<SceneRecord>>& LoadedScenes() const { return scenes_; }
  Event<Scene, LoadSceneMode>& SceneLoaded() { return sceneLoaded_; }
  Event<Scene>& SceneUnloaded() { return sceneUnloaded_; }
  void AddStartupHook(std::function<void()> hook);
  int asyncFrames = 2;
  void ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject&)>& fn);

  // --- templates and assets
  void RegisterTemplate(std::string name, Templates::Builder builder);
  bool HasTemplate(std::string_view name) const;
  GameObject* GetTemplate(std::string_view name);
  bool IsTemplateRoot(const GameObject& go) const;
  void RegisterAsset(std::string name, Resources::Factory factory);
  bool HasAsset(std::string_view name) const;
  std::vector<Object*> FindAssets(std::string_view name);
  std::vector<Object*> AllAssets(std::string_view folder);
  bool IsRegisteredAsset(const Object& obj) const;

  // Context teardown: OnDisable/OnDestroy for the scenes' objects, then everything is freed.
  void Shutdown();

 private:
  struct BuildEntry {
    std::string path;
    std::string name;
    SceneManager::Builder builder;
  };
  struct SceneRequest {
    bool load = true;
    int buildIndex = -1;
    int sceneHandle = 0;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
    int frames = 0;  // 0: at the end of this frame
    int framesDone = 0;
  };
  struct PendingDestroy {
    Object* obj;
    std::weak_ptr<const void> life;
    double due;
  };
  struct InvokeEntry {
    Behaviour* owner;
    InvokeKey key;
    double due;
    float repeat;
    std::function<void()> call;
    std::uint64_t seq;
    bool cancelled = false;
  };
  struct TemplateEntry {
    std::string name;
    Templates::Builder builder;
    GameObject* root = nullptr;
    std::weak_ptr<const void> life;
    bool failed = false;
    bool building = false;
  };
  struct AssetEntry {
    std::string name;
    Resources::Factory factory;
    std::unique_ptr<Object> asset;
    bool failed = false;
  };

  std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneSession& session);
  static bool KeyLess(const Behaviour* a, const Behaviour* b);
  SceneRecord& NewScene(SceneKind kind, std::string name, std::string path, int buildIndex);
  void SetSceneRecursive(GameObject& go, SceneRecord* scene);
  void RecomputeActive(GameObject& go, bool parentActive, std::vector<GameObject*>& on, std::vector<GameObject*>& off);
  static void CollectBehaviours(GameObject& go, bool activeOnly, std::vector<Behaviour*>& out);
  static void CollectObjects(GameObject& go, std::vector<GameObject*>& out);
  static void SortByExecutionOrder(std::vector<Behaviour*>& list);
  void AwakeAndEnable(const std::vector<Behaviour*>& list);
  void Disable(const std::vector<Behaviour*>& list);
  void AddLive(Behaviour& b);
  void RemoveLive(Behaviour& b);
  void SortLive();
  void DestroyObjects(const std::vector<GameObject*>& roots, bool withCallbacks);
  void DestroyComponent(Component& c);
  void ForgetBehaviour(Behaviour& b);
  void UnloadNow(SceneRecord& scene);
  void RemoveScene(SceneRecord& scene);
  Object* Materialize(AssetEntry& e);

  int lastInstanceId_ = 0;
  int nextSceneHandle_ = 1;
  std::uint64_t nextSceneOrder_ = 1;

  std::vector<std::unique_ptr<SceneRecord>> scenes_;  // loaded, in load order
  std::unique_ptr<SceneRecord> persistent_;
  std::unique_ptr<SceneRecord> dormant_;
  SceneRecord* active_ = nullptr;
  std::vector<SceneRecord*> buildTargets_;
  std::vector<BuildEntry> build_;
  std::vector<SceneRequest> requests_;
  Event<Scene, LoadSceneMode> sceneLoaded_;
  Event<Scene> sceneUnloaded_;
  std::vector<std::function<void()>> startupHooks_;
  bool firstSceneLoaded_ = false;

  std::vector<Behaviour*> live_;
  bool liveDirty_ = false;
  std::vector<Behaviour*> pendingStart_;
  int passDepth_ = 0;

  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<std::unique_ptr<Object>> deadOther_;
  std::vector<std::unique_ptr<Object>> loose_;  // copies of assets

  std::vector<std::shared_ptr<InvokeEntry>> invokes_;
  std::uint64_t nextInvokeSeq_ = 1;

  std::vector<TemplateEntry> templates_;
  std::vector<AssetEntry> assets_;
};

// The World of the object's Context.
World& WorldOf(const Object& obj);

}  // namespace engine::detail
