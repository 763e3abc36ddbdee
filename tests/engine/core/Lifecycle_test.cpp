/*
 * Pins down which lifecycle callbacks a component gets, in what order and in which frame. Recorder
 * components write their callbacks as lines into a journal that the fixture owns; a test builds
 * objects, steps frames, and compares the lines taken since the last Take(). A hook on the
 * recorder lets a test add, destroy or throw from inside a callback, while the frame's passes are
 * running. Subclasses with other execution orders cover sorting, and a last group checks the type
 * macro on templates and abstract bases. Tests that care only about later frames call Take() first
 * to drop the setup lines.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

// Every callback appends "<name>.<Callback>" to one shared journal.
std::vector<std::string>* journal = nullptr;

class Recorder : public Behaviour {
  ENGINE_TYPE(Recorder, "Tests.Recorder", Behaviour)

 public:
  std::string label;
  // Runs inside the callback, after its line is in the journal, so whatever it triggers shows up
  // behind that line. It gets the callback's bare name, such as "Update", without the label.
  std::function<void(Recorder&, const std::string&)> onCall;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const std::string& what) {
    // The journal is null outside a LifecycleTest, so callbacks that run while the base fixture is
    // torn down write nothing.
    if (journal != nullptr) journal->push_back(label + "." + what);
    if (onCall) onCall(*this, what);
  }
};

class EarlyRecorder : public Recorder {
  ENGINE_TYPE(EarlyRecorder, "Tests.EarlyRecorder", Recorder)
  ENGINE_EXECUTION_ORDER(-100)
};

// Its own order of 50 replaces the -100 of its parent, which puts it behind plain recorders
// instead of ahead of them.
class LateRecorder : public EarlyRecorder {
  ENGINE_TYPE(LateRecorder, "Tests.LateRecorder", EarlyRecorder)
  ENGINE_EXECUTION_ORDER(50)
};

// Inherits the class but not the order.
class PlainChildOfEarly : public EarlyRecorder {
  ENGINE_TYPE(PlainChildOfEarly, "Tests.PlainChildOfEarly", EarlyRecorder)
};

class LifecycleTest : public test_support::ContextFixture {
 protected:
  LifecycleTest() { journal = &log; }
  // This body runs before the log member and the base fixture are destroyed, so no later callback
  // can reach a dead vector through the pointer.
  ~LifecycleTest() override { journal = nullptr; }

  // The label is set only after AddComponent returns. On an active object Awake and OnEnable have
  // already run by then and are logged with an empty label, as ".Awake", so callers either drop
  // those lines or build under an inactive parent.
  template<class T = Recorder>
  Ref<T> Make(Ref<GameObject> go, std::string label) {
    Ref<T> r = go->AddComponent<T>();
    r->label = std::move(label);
    return r;
  }
  // Hands over the lines so far and leaves the log empty, so consecutive checks do not see each
  // other's lines.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, AddComponentOnActiveObjectAwakesAndEnablesAtOnce) {
  auto go = GameObject::Create("a");
  auto r = go->AddComponent<Recorder>();
  r->label = "a";
  // Awake and OnEnable ran inside AddComponent, before the label was set.
  EXPECT_EQ(Take(), (Lines{".Awake", ".OnEnable"}));
  Step();
  // Start belongs to the first frame only and comes ahead of FixedUpdate; the second frame below
  // has the same lines without it.
  EXPECT_EQ(Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// One row of the activation table: the two switches at the start, and the lines expected before
// and after both are turned on.
struct ActivationCase {
  const char* name;
  bool objectActive;
  bool componentEnabled;
  Lines beforeActivation;  // after AddComponent + one frame
  Lines afterActivation;   // after activating object and enabling the component + one frame
};
// Found by gtest through the argument's namespace, so it must stay beside the struct. Failure
// messages then show the row's name instead of its bytes.
void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.name; }

// LifecycleTest is not a parameterized fixture, so the interface is mixed in to supply GetParam().
class ActivationTable : public LifecycleTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTable, CallbacksFollowActiveAndEnabled) {
  const ActivationCase& c = GetParam();
  auto go = GameObject::Create("x");
  go->SetActive(c.objectActive);
  auto holder = GameObject::Create("holder");
  holder->SetActive(false);
  // Built on an inactive holder so the label is set before any callback.
  go->transform().SetParent(holder->transform());
  auto r = Make(go, "x");
  // Still under the inactive holder, so switching the component off here cannot cause an OnDisable
  // line.
  r->SetEnabled(c.componentEnabled);
  // Leaving the holder is the moment the object can become active in the hierarchy. Awake then
  // depends on the object's own flag alone, OnEnable on the component's flag as well.
  go->transform().SetParent(nullptr);
  Step();
  EXPECT_EQ(Take(), c.beforeActivation);
  // For the row with both switches off, this call brings Awake while the component is still
  // disabled, and OnEnable waits for the next line. Where a switch is already on, setting it again
  // adds no lines.
  go->SetActive(true);
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), c.afterActivation);
}

// The last argument names the cases after their rows, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ActivationTable,
    ::testing::Values(
        ActivationCase{"ActiveEnabled", true, true,
                       {"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"},
                       {"x.FixedUpdate", "x.Update", "x.LateUpdate"}},
        ActivationCase{"ActiveDisabled", true, false,
                       {"x.Awake"},
                       {"x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"}},
        ActivationCase{"InactiveEnabled", false, true,
                       {},
                       {"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"}},
        ActivationCase{"InactiveDisabled", false, false,
                       {},
                       {"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ComponentAddedDuringUpdateGetsStartAndLateUpdateSameFrame) {
  auto go = GameObject::Create("a");
  auto a = Make(go, "a");
  Step();
  Take();
  bool added = false;
  a->onCall = [&](Recorder& self, const std::string& what) {
    // The flag limits this to one new component; without it every later frame would add another.
    if (what == "Update" && !added) {
      added = true;
      self.gameObject().AddComponent<Recorder>()->label = "b";
    }
  };
  Step();
  // The new component wakes inside a's Update with its label still empty. It misses this frame's
  // Update pass, but its Start runs before the LateUpdate pass, which it joins.
  EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", ".Awake", ".OnEnable", "b.Start", "a.LateUpdate",
                           "b.LateUpdate"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringPassKeepsObjectAliveToFrameEnd) {
  auto go1 = GameObject::Create("1");
  auto go2 = GameObject::Create("2");
  auto a = Make(go1, "a");
  auto b = Make(go2, "b");
  Step();
  Take();
  a->onCall = [&](Recorder&, const std::string& what) {
    if (what == "Update") Destroy(go2);
  };
  Step();
  // b still gets its Update and LateUpdate this frame; its end comes after LateUpdate.
  EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                           "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
  // References compare as false once their object is gone, and b goes with the object it sat on.
  EXPECT_FALSE(go2);
  EXPECT_FALSE(b);
  EXPECT_TRUE(a);
}

TEST_F(LifecycleTest, DestroyImmediateDuringPassSkipsTheRestOfItsFrame) {
  auto go1 = GameObject::Create("1");
  auto go2 = GameObject::Create("2");
  auto a = Make(go1, "a");
  Make(go2, "b");
  Step();
  Take();
  a->onCall = [&](Recorder&, const std::string& what) {
    if (what == "Update") DestroyImmediate(go2);
  };
  Step();
  // OnDisable and OnDestroy run inside the DestroyImmediate call, so they come straight after
  // a.Update. The running pass must then step over b, which gets neither Update nor LateUpdate.
  EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.OnDisable", "b.OnDestroy",
                           "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedChildrenGoWithTheirParentAndInactiveOnesSkipOnDisable) {
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c");
  child->transform().SetParent(parent->transform());
  auto grandchild = GameObject::Create("g");
  grandchild->transform().SetParent(child->transform());
  Make(parent, "p");
  Make(child, "c");
  Make(grandchild, "g");
  // The grandchild has already been awake, so it is still owed an OnDestroy. Its OnDisable happens
  // here and is dropped by the Take() below, so none follows at the end.
  grandchild->SetActive(false);
  Take();
  Destroy(parent);
  // Destroy only marks the tree; parent and child still live through the whole next frame,
  // including their first Start.
  EXPECT_TRUE(child);
  Step();
  // The end of a tree comes in two sweeps, parents first: OnDisable for all that are active, then
  // OnDestroy for all.
  EXPECT_EQ(Take(), (Lines{"p.Start", "c.Start", "p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update",
                           "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
                           "c.OnDestroy", "g.OnDestroy"}));
  EXPECT_FALSE(grandchild);
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
  auto go = GameObject::Create("a");
  Make(go, "a");
  Destroy(go, 0.1f);
  Step(5);  // times 0.00 .. 0.08
  EXPECT_TRUE(go);
  Step();  // time 0.10
  EXPECT_FALSE(go);
  auto slow = GameObject::Create("slow");
  // A scaled frame adds 0.01 instead of 0.02, so the same delay takes about twice as many frames:
  // still alive after ten, gone after the eleventh.
  Time::SetTimeScale(0.5f);
  Destroy(slow, 0.1f);
  Step(10);
  EXPECT_TRUE(slow);
  Step();
  EXPECT_FALSE(slow);
}

TEST_F(LifecycleTest, OrderRuleExecutionOrderThenSceneThenCreationThenComponent) {
  auto g1 = GameObject::Create("g1");
  auto g2 = GameObject::Create("g2");
  // Added before anything on g1, yet it runs after g1.plain: the creation order of the objects
  // counts before the order in which components were added.
  Make(g2, "g2.first");
  Make<LateRecorder>(g1, "late");
  Make(g1, "g1.plain");
  Make<PlainChildOfEarly>(g2, "inherited");
  Make<EarlyRecorder>(g2, "early");
  Make(g2, "g2.second");
  Step();
  Take();
  Step();
  // Each pass sorts by execution order first: early (-100), then the four at 0, then late (50).
  // Among the four, g1 comes before g2, and g2's own follow the order they were added.
  EXPECT_EQ(Take(), (Lines{"early.FixedUpdate", "g1.plain.FixedUpdate", "g2.first.FixedUpdate",
                           "inherited.FixedUpdate", "g2.second.FixedUpdate", "late.FixedUpdate", "early.Update",
                           "g1.plain.Update", "g2.first.Update", "inherited.Update", "g2.second.Update", "late.Update",
                           "early.LateUpdate", "g1.plain.LateUpdate", "g2.first.LateUpdate", "inherited.LateUpdate",
                           "g2.second.LateUpdate", "late.LateUpdate"}));
  EXPECT_EQ(EarlyRecorder::StaticType().executionOrder, -100);
  EXPECT_EQ(PlainChildOfEarly::StaticType().executionOrder, 0);
}

// An awake object moved into the persistent scene, as a root or under a persistent parent, takes its place behind
// the loaded scenes in the passes that follow.
TEST_F(LifecycleTest, ObjectMovedIntoThePersistentSceneRunsAfterTheLoadedScenes) {
  for (const bool underParent : {false, true}) {
    SCOPED_TRACE(underParent ? "under a persistent parent" : "as a root");
    auto keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // Created before the other object, so without the move it would run first. That makes the
    // swapped order below proof of the scene change.
    auto moved = GameObject::Create("moved");
    auto stays = GameObject::Create("stays");
    Make(moved, "moved");
    Make(stays, "stays");
    Step();
    Take();
    if (underParent) {
      moved->transform().SetParent(keeper->transform());
    } else {
      DontDestroyOnLoad(moved);
    }
    Step();
    EXPECT_EQ(Take(), (Lines{"stays.FixedUpdate", "moved.FixedUpdate", "stays.Update", "moved.Update",
                             "stays.LateUpdate", "moved.LateUpdate"}));
    // Survivors of this round would run their callbacks in the next one and spoil its expected
    // lines; the Take() at the end drops what the teardown itself logs.
    DestroyImmediate(keeper);
    DestroyImmediate(moved);
    DestroyImmediate(stays);
    Take();
  }
}

TEST_F(LifecycleTest, SetActiveNotifiesAtOnceInHierarchyOrder) {
  auto root = GameObject::Create("root");
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto a1 = GameObject::Create("a1");
  a->transform().SetParent(root->transform());
  b->transform().SetParent(root->transform());
  a1->transform().SetParent(a->transform());
  // Components are added in an order unlike the hierarchy, so a result that merely followed
  // insertion would fail.
  Make(b, "b");
  Make(a1, "a1");
  Make(root, "root");
  Make<EarlyRecorder>(b, "bEarly");
  Make(a, "a");
  Take();
  root->SetActive(false);
  // Execution order wins first, which puts bEarly ahead even of the root. The rest is depth first:
  // a1 comes before b although b was created earlier.
  EXPECT_EQ(Take(), (Lines{"bEarly.OnDisable", "root.OnDisable", "a.OnDisable", "a1.OnDisable", "b.OnDisable"}));
  EXPECT_FALSE(a1->activeInHierarchy());
  // Deactivating a parent changes only activeInHierarchy; a child keeps its own flag, which is how
  // it comes back when the root does.
  EXPECT_TRUE(a1->activeSelf());
  root->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"bEarly.OnEnable", "root.OnEnable", "a.OnEnable", "a1.OnEnable", "b.OnEnable"}));
  // A child that is itself inactive stays quiet.
  a->SetActive(false);
  Take();
  root->SetActive(false);
  root->SetActive(true);
  // a1 is missing too: its own flag is on, but its parent a keeps it inactive throughout.
  EXPECT_EQ(Take(), (Lines{"bEarly.OnDisable", "root.OnDisable", "b.OnDisable", "bEarly.OnEnable", "root.OnEnable",
                           "b.OnEnable"}));
}

TEST_F(LifecycleTest, StartWaitsUntilEnabledAndRunsOnce) {
  auto go = GameObject::Create("a");
  auto r = Make(go, "a");
  // Disabled before its first frame, so Start is still pending and must not be lost.
  r->SetEnabled(false);
  Take();
  Step();
  EXPECT_EQ(Take(), (Lines{}));
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"a.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  r->SetEnabled(false);
  r->SetEnabled(true);
  Step();
  // Enabling again repeats OnEnable but not Start, which has already run.
  EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndThePassGoesOn) {
  // Inside namespace engine the plain name testing means engine::testing, which is why gtest's own
  // namespace is written with leading colons in this file.
  testing::LogCapture capture;
  auto go = GameObject::Create("a");
  auto a = Make(go, "a");
  auto b = Make(go, "b");
  a->onCall = [](Recorder&, const std::string& what) {
    if (what == "Update") throw std::runtime_error("boom in update");
  };
  Step();
  Step();
  // One error for each of the two frames: a throw does not switch the component off, so it throws
  // again next time.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom in update"));
  const Lines lines = Take();
  // b comes after a in the same pass, so its two updates show that the pass carried on past the
  // throw. a itself still gets its LateUpdate.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.Update"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.LateUpdate"), 2);
}

TEST_F(LifecycleTest, UsingADeadRefInACallbackIsLoggedLikeAnyFailure) {
  testing::LogCapture capture;
  auto target = GameObject::Create("target");
  DestroyImmediate(target);
  auto go = GameObject::Create("a");
  auto a = Make(go, "a");
  a->onCall = [&](Recorder&, const std::string& what) {
    if (what == "Update") target->SetActive(false);
  };
  Step();
  // The failed access ends the callback, not the frame: Step() returns and the message is in the
  // log.
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "has been destroyed but you are still trying to access it"));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  auto go = GameObject::Create("a");
  auto r = Make(go, "a");
  Make(go, "b");
  Take();
  Destroy(r);
  // The destroy waits for the end of the frame, so until then a lookup still finds the component,
  // ahead of b.
  EXPECT_TRUE(go->GetComponent<Recorder>() == r);
  Step();
  EXPECT_FALSE(r);
  EXPECT_TRUE(go);
  EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(go->GetComponent<Recorder>()->label, "b");
  testing::LogCapture capture;
  // An object cannot lose its transform: the request is refused with an error and the object
  // stays.
  DestroyImmediate(go->transform());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "transform"));
  EXPECT_TRUE(go);
}

TEST_F(LifecycleTest, TypeNamesAndIsA) {
  auto go = GameObject::Create("a");
  auto r = go->AddComponent<LateRecorder>();
  EXPECT_EQ(r->TypeName(), "LateRecorder");
  EXPECT_EQ(r->FullTypeName(), "Tests.LateRecorder");
  EXPECT_EQ(LateRecorder::StaticTypeName(), "LateRecorder");
  // Both the short and the full name of a type or of any of its bases match.
  for (const char* base : {"LateRecorder", "EarlyRecorder", "Recorder", "Behaviour", "Component", "Object",
                           "Tests.Recorder", "Engine.Behaviour"}) {
    EXPECT_TRUE(r->IsA(base)) << base;
  }
  // Shares the EarlyRecorder base but is not itself one of r's bases.
  EXPECT_FALSE(r->IsA("PlainChildOfEarly"));
  EXPECT_FALSE(r->IsA("Transform"));
  EXPECT_TRUE(go->IsA("GameObject"));
  EXPECT_EQ(go->transform().TypeName(), "Transform");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The macro must fit the shapes game code uses: class templates over their subclass, and abstract bases.
template<class T>
class SingletonLike : public Behaviour {
  // Inside the template the bare class name means the current instantiation, so one macro line
  // serves whatever T is.
  ENGINE_TYPE(SingletonLike, "Tests.SingletonLike", Behaviour)
 public:
  void Awake() override { ++awakes; }
  int awakes = 0;
};

// Passes itself as the template argument, so its base must get by with an incomplete T while the
// class is being defined.
class Manager final : public SingletonLike<Manager> {
  ENGINE_TYPE(Manager, "Tests.Game.Manager", SingletonLike<Manager>)
  ENGINE_EXECUTION_ORDER(-100)
};

// The pure virtual Kind() means no instance can exist, so the type macro must compile without
// creating one.
class AbstractPart : public Behaviour {
  ENGINE_TYPE(AbstractPart, "Tests.AbstractPart", Behaviour)
 public:
  virtual int Kind() const = 0;
};

class ConcretePart : public AbstractPart {
  ENGINE_TYPE(ConcretePart, "Tests.ConcretePart", AbstractPart)
 public:
  int Kind() const override { return 2; }
};

using TypeMacroTest = test_support::ContextFixture;

TEST_F(TypeMacroTest, TemplatesAndAbstractBases) {
  auto go = GameObject::Create("m");
  auto m = go->AddComponent<Manager>();
  // AddComponent on an active object runs Awake before it returns, here the one inherited from the
  // template.
  EXPECT_EQ(m->awakes, 1);
  EXPECT_TRUE(m->IsA("SingletonLike"));
  EXPECT_EQ(m->FullTypeName(), "Tests.Game.Manager");
  EXPECT_EQ(Manager::StaticType().executionOrder, -100);
  // The order set on the subclass does not leak back into its base.
  EXPECT_EQ(SingletonLike<Manager>::StaticType().executionOrder, 0);
  auto p = go->AddComponent<ConcretePart>();
  // A lookup by an abstract base finds the concrete component, and the virtual call reaches its
  // Kind().
  EXPECT_EQ(go->GetComponent<AbstractPart>()->Kind(), 2);
  EXPECT_TRUE(p->IsA("AbstractPart"));
}

}  // namespace
}  // namespace engine
