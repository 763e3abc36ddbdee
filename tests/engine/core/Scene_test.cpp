/*
 * Checks how scenes are loaded, unloaded, made active and searched, and in which order the notices
 * and component callbacks arrive. The fixture adds three scenes to the build, each creating one
 * object with a Marker. Markers, build functions and scene notices write to the same log, so a
 * test can compare the whole sequence at once. A test usually boots a scene, requests loads or
 * unloads, runs frames with Step, and takes the log to look at what is new.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

// Lets Marker reach the log of the current test, since the component is created without a
// reference to the fixture. The fixture sets it in its constructor and clears it in its
// destructor; while it is null, notes are dropped.
std::vector<std::string>* journal = nullptr;

class Marker : public Behaviour {
  ENGINE_TYPE(Marker, "Tests.Marker", Behaviour)
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (journal != nullptr) journal->push_back(gameObject().name() + "." + what);
  }
};

class SceneTest : public test_support::ContextFixture {
 protected:
  SceneTest() {
    journal = &log;
    // The position in this list is the build index the tests use: Boot is 0, Menu is 1 and Map A
    // is 2.
    for (const char* path : {"Assets/Scenes/Boot.scene", "Assets/Scenes/Menu.scene", "Assets/Scenes/Map A.scene"}) {
      SceneManager::AddToBuild(path, [this](Scene scene) {
        log.push_back("build " + scene.name());
        GameObject::Create(scene.name() + "Object")->AddComponent<Marker>();
      });
    }
    SceneManager::sceneLoaded().Subscribe([this](Scene s, LoadSceneMode) { log.push_back("loaded " + s.name()); });
    SceneManager::sceneUnloaded().Subscribe([this](Scene s) { log.push_back("unloaded " + s.name()); });
  }
  // Runs before the log member is destroyed, so a Marker that goes away later cannot write to it.
  ~SceneTest() override { journal = nullptr; }
  // Returns the entries and leaves the log empty, so the next expectation sees only what happened
  // since.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(SceneTest, BootLoadsAtOnceAndStartupHookRunsAfterTheLoadedNotice) {
  SceneManager::AddStartupHook([this] { log.push_back("startup"); });
  ctx.Boot(0);
  // Start is absent because it waits for the first frame, which the next Step runs.
  EXPECT_EQ(Take(), (Lines{"build Boot", "BootObject.Awake", "BootObject.OnEnable", "loaded Boot", "startup"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(0).isLoaded());
  Step();
  EXPECT_EQ(Take(), (Lines{"BootObject.Start"}));
  SceneManager::LoadScene(1, LoadSceneMode::Additive);
  Step();
  // The startup hook does not run again for a later load.
  EXPECT_EQ(Take(), (Lines{"build Menu", "MenuObject.Awake", "MenuObject.OnEnable", "loaded Menu"}));
}

TEST_F(SceneTest, LoadSceneCompletesAtTheEndOfTheFrame) {
  ctx.Boot(0);
  Take();
  SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
  EXPECT_FALSE(SceneManager::GetSceneByName("Menu").isLoaded());
  class Probe : public Behaviour {
    ENGINE_TYPE(Probe, "Tests.Probe", Behaviour)
   public:
    std::vector<std::string>* out = nullptr;
    // Looks from late in the frame to show that the requested scene is still not loaded at that
    // point.
    void LateUpdate() override {
      out->push_back(SceneManager::GetSceneByName("Menu").isLoaded() ? "late: loaded" : "late: not loaded");
    }
  };
  GameObject::Create("probe")->AddComponent<Probe>()->out = &log;
  Step();
  // MenuObject.Start is missing because the scene is built after this frame's Start calls.
  EXPECT_EQ(Take(), (Lines{"BootObject.Start", "late: not loaded", "build Menu", "MenuObject.Awake", "MenuObject.OnEnable", "loaded Menu"}));
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");  // additive loads do not take over
}

TEST_F(SceneTest, AsyncLoadTakesTheSetNumberOfFramesWithProgress) {
  ctx.Boot(0);
  SceneManager::SetAsyncFrames(3);
  auto op = SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
  ASSERT_TRUE(op);
  // Starts as true, so the check below fails if the notice never arrives.
  bool doneSeenAtNotice = true;
  SceneManager::sceneLoaded().Subscribe([&](Scene, LoadSceneMode) { doneSeenAtNotice = op->isDone(); });
  op->completed.Subscribe([this](AsyncOperation&) { log.push_back("completed"); });
  Take();
  std::vector<float> progress;
  for (int i = 0; i < 2; ++i) {
    Step();
    progress.push_back(op->progress());
    EXPECT_FALSE(op->isDone());
  }
  // Progress has to rise from frame to frame but stay below 1 until the third frame finishes the
  // load.
  EXPECT_LT(progress[0], progress[1]);
  EXPECT_LT(progress[1], 1.0f);
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_FALSE(doneSeenAtNotice);  // the operation completes after the loaded notice
  EXPECT_EQ(Take(), (Lines{"BootObject.Start", "build Map A", "Map AObject.Awake", "Map AObject.OnEnable", "loaded Map A",
                           "completed"}));
  EXPECT_TRUE(SceneManager::GetSceneByPath("Assets/Scenes/Map A.scene").isLoaded());
}

TEST_F(SceneTest, SingleLoadReplacesScenesButThePersistentSceneSurvivesHidden) {
  ctx.Boot(0);
  auto keeper = GameObject::Create("keeper");
  keeper->AddComponent<Marker>();
  DontDestroyOnLoad(keeper);
  // Belongs to Boot and carries no Marker, so it shows that the single load destroys ordinary
  // objects too.
  auto doomed = GameObject::Create("doomed");
  Take();
  // No mode is given, and the load replaces Boot: the old scene is torn down and reported before
  // the new one is built.
  SceneManager::LoadScene(1);
  Step();
  // Start of the persistent object comes after the scene's.
  EXPECT_EQ(Take(), (Lines{"BootObject.Start", "keeper.Start", "BootObject.OnDestroy", "unloaded Boot", "build Menu", "MenuObject.Awake",
                           "MenuObject.OnEnable", "loaded Menu"}));
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(doomed);
  // The scene that holds the persistent object is not counted, and it is left out of
  // GetLoadedScenes as well.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
  for (const Scene& s : SceneManager::GetLoadedScenes()) EXPECT_NE(s.name(), "DontDestroyOnLoad");

  testing::LogCapture capture;
  auto child = GameObject::Create("child");
  child->transform().SetParent(keeper->transform());
  DontDestroyOnLoad(GameObject::Create("x")->transform().parent());  // null: ignored
  // The child has a parent, so the call only logs a warning.
  DontDestroyOnLoad(child);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "only works for root GameObjects"));
}

TEST_F(SceneTest, UnloadingTheActiveSceneFallsBackToTheLowestBuildIndex) {
  ctx.Boot(2);
  SceneManager::LoadScene(1, LoadSceneMode::Additive);
  // Scene 0 is requested after scene 1, so the fallback to 0 below follows the build index and not
  // the load order.
  SceneManager::LoadScene(0, LoadSceneMode::Additive);
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
  Take();
  // Lets the Start calls of the newly loaded objects happen now, so they do not mix with the
  // unload entries.
  Step();
  Take();
  auto op = SceneManager::UnloadSceneAsync(2);
  ASSERT_TRUE(op);
  Step();
  // The unload needs two frames here: the first changes nothing, the second destroys the objects
  // and completes the operation.
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(Take(), Lines{});
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Take(), (Lines{"Map AObject.OnDestroy", "unloaded Map A"}));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  // The scene is no longer loaded, so there is nothing to unload and no operation is returned.
  EXPECT_FALSE(SceneManager::UnloadSceneAsync(2));
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(2).isLoaded());
  // A scene in the build stays valid while unloaded; only a name that is not in the build gives an
  // invalid one.
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(2).IsValid());
  EXPECT_FALSE(SceneManager::GetSceneByName("Nowhere").IsValid());
}

TEST_F(SceneTest, FindObjectOfTypeLooksInSceneThenCreationOrderPersistentLast) {
  ctx.Boot(0);
  auto persistent = GameObject::Create("p");
  persistent->AddComponent<Marker>();
  DontDestroyOnLoad(persistent);
  SceneManager::LoadScene(1, LoadSceneMode::Additive);
  Step();
  auto all = FindObjectsOfType<Marker>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->name(), "BootObject");
  EXPECT_EQ(all[1]->name(), "MenuObject");
  // Created before MenuObject, yet listed last because it lives in the persistent scene.
  EXPECT_EQ(all[2]->name(), "p");
  all[0]->gameObject().SetActive(false);
  // The inactive BootObject is skipped, so the next match in order is returned; passing true
  // brings it back.
  EXPECT_EQ(FindObjectOfType<Marker>()->name(), "MenuObject");
  EXPECT_EQ(FindObjectOfType<Marker>(true)->name(), "BootObject");
}

TEST_F(SceneTest, UnknownScenesAreReported) {
  testing::LogCapture capture;
  EXPECT_FALSE(SceneManager::LoadSceneAsync(9));
  SceneManager::LoadScene("Nope");
  // One error comes from the index 9, beyond the three scenes of the build, and one from the
  // unknown name.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace engine
