/*
 * Exercises the toolkit's singleton types through small local subclasses, checking how each finds
 * or makes its instance, what a duplicate does, and what is left after destruction or quit. Tests
 * create objects inside the fixture's context, advance frames with Step so that deferred
 * destruction and callbacks take effect, then ask Instance() again. The Manager hooks report into
 * a global tally that the fixture clears before a test body runs. Several tests open a second
 * context to show that instances belong to the current context and not to the process.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/core/testing/QuietOptions.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/singletons/MonoSingleton.h"
#include "toolkit/singletons/ResourcesTools.h"
#include "toolkit/singletons/Singleton.h"
#include "toolkit/singletons/SingletonBehaviour.h"
#include "toolkit/singletons/SingletonScriptable.h"

namespace singletons_test {

using IO::Quorbit::Library::Singleton::SingletonBehaviour;
using IO::Quorbit::Library::Singleton::SingletonScriptable;

struct Counts {
  int awakes = 0;
  int enables = 0;
  int updates = 0;
  int destroyed = 0;
};
// Shared by Manager instances, so a total above one means that more than one of them did the work.
// It outlives a test, which is why the fixture constructor resets it.
Counts counts;

// Counts its own callbacks so that a test can tell a registered instance from a duplicate. OnAwake
// and OnDestroyed are the hooks of the base class, OnEnable and Update the ordinary engine
// callbacks.
class Manager : public MonoSingleton<Manager> {
  ENGINE_TYPE(Manager, "Tests.Manager", MonoSingleton<Manager>)

 public:
  Manager() = default;
  void OnEnable() override { ++counts.enables; }
  void Update() override { ++counts.updates; }

 protected:
  void OnAwake() override { ++counts.awakes; }
  void OnDestroyed() override { ++counts.destroyed; }
};

class DataHandler : public SingletonBehaviour<DataHandler> {
  ENGINE_TYPE(DataHandler, "Tarnvale.Data.DataHandler", SingletonBehaviour<DataHandler>)

 public:
  DataHandler() = default;
};

// A second SingletonBehaviour type that no test touches before quitting. That makes it the probe
// for whether the quit state is shared between types.
class Overlay : public SingletonBehaviour<Overlay> {
  ENGINE_TYPE(Overlay, "Tarnvale.UI.Overlay", SingletonBehaviour<Overlay>)

 public:
  Overlay() = default;
};

// The value tells two registered assets of this type apart, since the lookup goes by type and
// takes no path.
class Container : public SingletonScriptable<Container> {
  ENGINE_TYPE(Container, "Tarnvale.Data.Container", SingletonScriptable<Container>)

 public:
  Container() = default;
  int value = 0;
};

class Plain : public io::Quorbit::Singleton::Singleton<Plain> {
 public:
  int value = 0;
};

struct Lazy {
  int value = 0;
};

class Marker : public engine::Behaviour {
  ENGINE_TYPE(Marker, "Tests.Marker", engine::Behaviour)

 public:
  Marker() = default;
};

// Frames last 0.1 s. Clearing the counts here keeps the exact totals in the tests independent of
// the order they run in.
class SingletonsTest : public test_support::ContextFixture {
 protected:
  SingletonsTest() {
    frameLength = 0.1f; counts = {}; }
};

TEST_F(SingletonsTest, MonoSingletonDuplicateLosesItsObjectAndRunsNoWork) {
  auto first = engine::GameObject::Create("First");
  first->AddComponent<Manager>();
  auto second = engine::GameObject::Create("Second");
  second->AddComponent<Manager>();

  EXPECT_TRUE(Manager::IsInitialized());
  EXPECT_EQ(Manager::Instance()->name(), "First");
  // The duplicate lives to the end of the frame, but neither its creation work nor its callbacks run.
  EXPECT_TRUE(static_cast<bool>(second));
  // The duplicate's object is destroyed at the end of this frame. This is also the frame in which
  // the first Manager gets its one Update, so a total of 2 updates would mean the duplicate had
  // run as well.
  Step(1);
  EXPECT_FALSE(static_cast<bool>(second));
  EXPECT_EQ(counts.awakes, 1);
  EXPECT_EQ(counts.enables, 1);
  EXPECT_EQ(counts.updates, 1);
  // The duplicate was never the registered instance, so its removal must not run OnDestroyed;
  // cleanup written there would otherwise hit the live one.
  EXPECT_EQ(counts.destroyed, 0);
  EXPECT_EQ(Manager::Instance()->name(), "First");
}

TEST_F(SingletonsTest, MonoSingletonDestroyedClearsAndTheNextRegisters) {
  auto first = engine::GameObject::Create("First");
  first->AddComponent<Manager>();
  // Destroy takes effect at the end of the frame, so the step has to come before the checks that
  // the registration is gone.
  engine::Destroy(first);
  Step(1);
  EXPECT_FALSE(Manager::IsInitialized());
  // Asking for a MonoSingleton does not create one: with none registered, the result is a null
  // reference.
  EXPECT_TRUE(Manager::Instance().IsNull());
  EXPECT_EQ(counts.destroyed, 1);

  auto next = engine::GameObject::Create("Next");
  // Registers at once, with no step between AddComponent and the check. A slot still held by the
  // dead Manager would make this one lose as a duplicate.
  next->AddComponent<Manager>();
  EXPECT_TRUE(Manager::IsInitialized());
  EXPECT_EQ(Manager::Instance()->name(), "Next");
}

TEST_F(SingletonsTest, MonoSingletonInstancesArePerContext) {
  engine::GameObject::Create("Here")->AddComponent<Manager>();
  engine::Context other(engine::testing::QuietOptions());
  {
    // The scope makes the other context current until the closing brace. The Manager registered
    // outside must be invisible inside and found again afterwards.
    engine::Context::Scope inOther(other);
    EXPECT_FALSE(Manager::IsInitialized());
  }
  EXPECT_TRUE(Manager::IsInitialized());
}

TEST_F(SingletonsTest, SingletonBehaviourMadeOnFirstAccess) {
  // No DataHandler exists yet, so this access creates an object for it. The name checked below
  // combines a fixed prefix with the type name given to ENGINE_TYPE.
  engine::Ref<DataHandler> made = DataHandler::Instance();
  ASSERT_TRUE(static_cast<bool>(made));
  EXPECT_EQ(made->name(), "(SingletonBehaviour)Tarnvale.Data.DataHandler");
  EXPECT_FALSE(made->_persistent);
  EXPECT_EQ(DataHandler::Instance(), made);
  EXPECT_EQ(DataHandler::I(), made);
  // Two frames pass so that a late registration or a cleanup by the new component would show up as
  // a changed instance.
  Step(2);
  EXPECT_EQ(DataHandler::Instance(), made);
}

TEST_F(SingletonsTest, PersistentSingletonBehaviourBecomesRootAndSurvivesSceneLoads) {
  engine::SceneManager::AddToBuild("Scenes/First.scene", [](engine::Scene) {
    auto parent = engine::GameObject::Create("Holder");
    auto child = engine::GameObject::Create("Handler");
    child->transform().SetParent(parent->transform());
    // The flag is set after AddComponent has returned, so the component still had the default
    // false while it was being added. The move to the root that is checked later must therefore
    // happen after that point.
    child->AddComponent<DataHandler>()->_persistent = true;
  });
  engine::SceneManager::AddToBuild("Scenes/Second.scene", [](engine::Scene) {});
  // Scenes are numbered in the order they were added: 0 builds the parented handler, 1 is empty.
  ctx.Boot(0);
  engine::Ref<DataHandler> handler = DataHandler::Instance();
  ASSERT_TRUE(static_cast<bool>(handler));
  EXPECT_EQ(handler->name(), "Handler");
  // Holder belongs to the scene and goes with it. The handler has to leave that parent, or it
  // would be destroyed together with Holder on the next load.
  EXPECT_TRUE(handler->transform().parent().IsNull());

  engine::SceneManager::LoadScene(1);
  // The load completes during this step; the scene name below confirms that the switch really
  // happened before survival is judged.
  Step(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Second");
  EXPECT_TRUE(static_cast<bool>(handler));
  EXPECT_EQ(DataHandler::Instance(), handler);
}

TEST_F(SingletonsTest, SecondSingletonBehaviourTakesOverAndTheOlderDyingLeavesIt) {
  engine::testing::LogCapture log;
  engine::Ref<DataHandler> older = engine::GameObject::Create("Older")->AddComponent<DataHandler>();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  engine::Ref<DataHandler> newer = engine::GameObject::Create("Newer")->AddComponent<DataHandler>();
  // Exactly one error, raised by the second component. Unlike MonoSingleton, which keeps the
  // first, the newest instance wins here and the older object stays alive.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Instance Already Exists! you have two singletons of the same type! please make sure only "
                           "one singleton exists of the same type."));
  EXPECT_EQ(DataHandler::Instance(), newer);

  // Both stay; the older one going must not unregister the survivor (which would let a third one be made).
  engine::Destroy(older);
  Step(1);
  EXPECT_EQ(DataHandler::Instance(), newer);

  engine::Destroy(newer);
  Step(1);
  // With both gone the slot is empty, so this access makes a new object. The generated name proves
  // that it is neither Older nor Newer.
  engine::Ref<DataHandler> fresh = DataHandler::Instance();
  EXPECT_EQ(fresh->name(), "(SingletonBehaviour)Tarnvale.Data.DataHandler");
}

TEST_F(SingletonsTest, SingletonBehaviourIsNullForEveryTypeAfterQuit) {
  DataHandler::Instance();
  ctx.Quit();
  EXPECT_TRUE(DataHandler::Instance().IsNull());
  // Overlay has had no instance and no access before this, so null here shows that quitting blocks
  // creation for types that were never used, not just for DataHandler.
  EXPECT_TRUE(Overlay::Instance().IsNull());
  EXPECT_TRUE(IO::Quorbit::Library::Singleton::SingletonBehaviourBase::Quitting());
}

TEST_F(SingletonsTest, SingletonScriptableFirstAssetAndNoCachedMiss) {
  // Asked before anything is registered on purpose. If this miss were remembered, the lookups
  // after registration would still give null.
  EXPECT_TRUE(Container::Instance().IsNull());
  engine::Resources::Register<Container>("Data/First Container", [](Container& c) { c.value = 1; });
  engine::Resources::Register<Container>("Data/Second Container", [](Container& c) { c.value = 2; });
  ASSERT_TRUE(static_cast<bool>(Container::Instance()));
  // Both assets match the type. The one with value 1 comes first both in registration order and by
  // path, and it is the one taken.
  EXPECT_EQ(Container::Instance()->value, 1);
  EXPECT_EQ(Container::Instance(), Container::Instance());
}

TEST_F(SingletonsTest, PlainSingletonsAreLazyPerContextAndQuit) {
  Plain* plain = Plain::Instance();
  ASSERT_NE(plain, nullptr);
  plain->value = 5;
  EXPECT_EQ(Plain::Instance(), plain);
  // Plain singletons start out persistent, whereas a SingletonBehaviour starts with the flag off.
  EXPECT_TRUE(plain->_persistent);

  Singleton<Lazy>::Instance().value = 7;
  {
    // Makes a fresh context current for this block. Both kinds then build new objects with value
    // 0, and the 7 stored outside is found again once the block ends.
    test_support::CurrentContext other;
    EXPECT_EQ(Singleton<Lazy>::Instance().value, 0);
    EXPECT_EQ(Plain::Instance()->value, 0);
  }
  EXPECT_EQ(Singleton<Lazy>::Instance().value, 7);

  Plain::Quit();
  // After Quit even an instance that already exists is withheld: Instance() gives null although
  // plain was created earlier.
  EXPECT_EQ(Plain::Instance(), nullptr);
  EXPECT_TRUE(io::Quorbit::Singleton::SingletonBase::Quitting());
}

TEST_F(SingletonsTest, ResourcesToolsMissingLogsAndLoadsNothing) {
  engine::testing::LogCapture log;
  EXPECT_TRUE(HalvernTools::ResourcesTools::Instance().IsNull());
  EXPECT_TRUE(HalvernTools::ResourcesTools::LoadAll<Marker>("").empty());
  EXPECT_TRUE(HalvernTools::ResourcesTools::Load<Marker>("x").IsNull());
  // One error for each of the three calls above; each gives an empty result instead of throwing.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No ResourcesTools was setup in scene and it's being called."));
}

TEST_F(SingletonsTest, ResourcesToolsLoadsByTypeAndName) {
  auto holder = engine::GameObject::Create("Holder");
  auto toolsObject = engine::GameObject::Create("Tools");
  toolsObject->transform().SetParent(holder->transform());
  engine::Ref<HalvernTools::ResourcesTools> tools = toolsObject->AddComponent<HalvernTools::ResourcesTools>();
  // The component leaves its parent while it is being added, as no frame has passed since
  // SetParent.
  EXPECT_TRUE(toolsObject->transform().parent().IsNull());

  auto a = engine::GameObject::Create("A");
  engine::Ref<Marker> markerA = a->AddComponent<Marker>();
  auto plainObject = engine::GameObject::Create("B");
  auto c = engine::GameObject::Create("A");
  engine::Ref<Marker> markerC = c->AddComponent<Marker>();
  engine::Resources::Register<Container>("Data/Container");
  engine::Ref<Container> asset = engine::Resources::Load<Container>("Data/Container");
  // The mix covers the cases a lookup must sort out: two objects with a Marker and the same name,
  // one without a Marker, an asset that is not a GameObject, and a null entry that must be
  // skipped.
  tools->resources = {a, plainObject, asset, engine::Ref<engine::Object>(), c};

  EXPECT_EQ(HalvernTools::ResourcesTools::Instance(), tools);
  // An empty name means no name filter. For a component type the GameObject entries are searched
  // for that component, and the results keep list order: markerA, then markerC.
  EXPECT_EQ(HalvernTools::ResourcesTools::LoadAll<Marker>(""), (std::vector<engine::Ref<Marker>>{markerA, markerC}));
  EXPECT_EQ(HalvernTools::ResourcesTools::LoadAll<Marker>("A").size(), 2u);
  // The name matches plainObject, but it has no Marker, so both name and type have to fit.
  EXPECT_TRUE(HalvernTools::ResourcesTools::LoadAll<Marker>("B").empty());
  EXPECT_EQ(HalvernTools::ResourcesTools::Load<Container>(""), asset);
  EXPECT_EQ(HalvernTools::ResourcesTools::Load<Marker>(""), markerA);
  EXPECT_TRUE(HalvernTools::ResourcesTools::Load<Marker>("Nothing").IsNull());

  // A second one goes; the first stays the instance.
  auto again = engine::GameObject::Create("Again");
  again->AddComponent<HalvernTools::ResourcesTools>();
  Step(1);
  EXPECT_FALSE(static_cast<bool>(again));
  EXPECT_EQ(HalvernTools::ResourcesTools::Instance(), tools);
}

}  // namespace singletons_test
