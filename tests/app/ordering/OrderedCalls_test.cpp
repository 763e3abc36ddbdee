/*
 * Checks how a manager component forwards engine callbacks to a list of behaviours in the order of
 * that list. Probe components append their tag and the callback name to one shared journal, and
 * the tests compare the whole journal, so a missing, extra or misplaced call fails. Some tests let
 * the engine drive the manager through Step, while others run a single update pass by hand to
 * change the list in the middle of it or to count logged errors. The journal outlives a test, so
 * it has to be cleared before each expectation that should start from nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ordering/BehaviourExecutionManager.h"
#include "app/ordering/OrderableBehaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace ordered_calls_test {

std::vector<std::string> journal;

// Records each forwarded callback as "tag:callback". The two hooks let a test make the update
// throw or run code in the middle of a pass.
class Probe : public OrderableBehaviour {
  ENGINE_TYPE(Probe, "Tests.Probe", OrderableBehaviour)

 public:
  Probe() = default;

  std::string tag;
  bool failInUpdate = false;
  std::function<void()> duringUpdate;

  void OrderedAwake() override { Note("Awake"); }
  void OrderedOnDestroy() override { Note("OnDestroy"); }
  void OrderedOnEnable() override { Note("OnEnable"); }
  void OrderedOnDisable() override { Note("OnDisable"); }
  void OrderedStart() override { Note("Start"); }
  void OrderedFixedUpdate() override { Note("FixedUpdate"); }
  void OrderedLateUpdate() override { Note("LateUpdate"); }
  void OrderedUpdate() override {
    // Thrown before the note is written, so a failing probe leaves no Update entry and the journal
    // shows just the probes that finished.
    if (failInUpdate) throw std::runtime_error(tag + " failed");
    // Noted before the hook runs, so the entry stands even when the hook changes the list being
    // walked.
    Note("Update");
    if (duringUpdate) duringUpdate();
  }

 private:
  void Note(const char* what) { journal.push_back(tag + ":" + what); }
};

class OrderedCallsTest : public test_support::ContextFixture {
 protected:
  // The journal is a global shared by the tests here, so entries of the previous test must go
  // before this one adds probes.
  OrderedCallsTest() { journal.clear(); }

  engine::Ref<Probe> AddProbe(engine::GameObject& go, const std::string& tag) {
    engine::Ref<Probe> p = go.AddComponent<Probe>();
    p->tag = tag;
    return p;
  }

  // Runs only the update pass of the list, as the engine's Update callback does.
  void UpdatePass(BehaviourExecutionManager& m) {
    // The callable runs once per usable entry. Errors are handled inside the manager, so a
    // throwing probe does not end the pass.
    m.InvokeFunctionForAllBehaviors([](OrderableBehaviour& b) { b.OrderedUpdate(); });
  }
};

using Journal = std::vector<std::string>;

TEST_F(OrderedCallsTest, EveryEngineCallbackIsForwardedInListOrder) {
  // The list order (child first) differs from the hierarchy order on purpose.
  engine::Templates::Register("Character", [this](engine::GameObject& root) {
    engine::Ref<engine::GameObject> child = engine::GameObject::Create("Child");
    child->transform().SetParent(root.transform());
    engine::Ref<Probe> a = AddProbe(root, "a");
    engine::Ref<Probe> b = AddProbe(*child, "b");
    engine::Ref<BehaviourExecutionManager> m = root.AddComponent<BehaviourExecutionManager>();
    m->MutableBehaviours() = {b, a};
  });

  engine::Ref<engine::GameObject> copy = engine::Instantiate(engine::Templates::Get("Character"));
  // Just the copy's four calls are expected: building the template itself must not reach the
  // probes. Awake goes through the whole list before the first OnEnable.
  EXPECT_EQ(journal, (Journal{"b:Awake", "a:Awake", "b:OnEnable", "a:OnEnable"}));

  journal.clear();
  // Start is held back until the first step, where it comes before the fixed, normal and late
  // updates.
  Step();
  EXPECT_EQ(journal, (Journal{"b:Start", "a:Start", "b:FixedUpdate", "a:FixedUpdate", "b:Update", "a:Update",
                              "b:LateUpdate", "a:LateUpdate"}));

  // The copy's list points at the copy's own components.
  journal.clear();
  engine::Ref<BehaviourExecutionManager> m = copy->GetComponent<BehaviourExecutionManager>();
  ASSERT_EQ(m->Behaviours().size(), 2u);
  // GetComponent on the copy's root finds the probe tagged a, which sits at index 1 because the
  // child was listed first.
  EXPECT_EQ(m->Behaviours()[1], copy->GetComponent<Probe>());

  engine::testing::LogCapture logs;
  engine::Destroy(copy);
  // Destroy takes effect at the end of the frame, so a full round of updates still comes before
  // OnDisable and OnDestroy. The absence of errors shows that both probes could still be called at
  // that point.
  Step();
  EXPECT_EQ(journal, (Journal{"b:FixedUpdate", "a:FixedUpdate", "b:Update", "a:Update", "b:LateUpdate",
                              "a:LateUpdate", "b:OnDisable", "a:OnDisable", "b:OnDestroy", "a:OnDestroy"}));
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

TEST_F(OrderedCallsTest, AFailingComponentIsLoggedAndSkippedEveryFrame) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Character");
  engine::Ref<Probe> a = AddProbe(*go, "a");
  engine::Ref<Probe> b = AddProbe(*go, "b");
  engine::Ref<Probe> c = AddProbe(*go, "c");
  b->failInUpdate = true;
  engine::Ref<BehaviourExecutionManager> m = go->AddComponent<BehaviourExecutionManager>();
  m->MutableBehaviours() = {a, b, c};

  engine::testing::LogCapture logs;
  // Two passes show that a failure does not remove the entry: b is tried again and logged again,
  // which gives two errors in total.
  for (int frame = 0; frame < 2; ++frame) {
    journal.clear();
    UpdatePass(*m);
    EXPECT_EQ(journal, (Journal{"a:Update", "c:Update"}));
  }
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "b failed"));
}

TEST_F(OrderedCallsTest, EmptyAndDeadEntriesAreLoggedOncePerPass) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Character");
  engine::Ref<Probe> a = AddProbe(*go, "a");
  engine::Ref<Probe> gone = AddProbe(*go, "gone");
  engine::Ref<Probe> c = AddProbe(*go, "c");
  // The variable still refers to the destroyed component, so the list gets one entry that was
  // never set and one that is dead. They are told apart by different messages, and c after them is
  // still called.
  engine::DestroyImmediate(gone);
  engine::Ref<BehaviourExecutionManager> m = go->AddComponent<BehaviourExecutionManager>();
  m->MutableBehaviours() = {a, nullptr, gone, c};

  engine::testing::LogCapture logs;
  UpdatePass(*m);
  EXPECT_EQ(journal, (Journal{"a:Update", "c:Update"}));
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "null reference"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "destroyed"));
}

TEST_F(OrderedCallsTest, TheManagerAloneGatesTheCalls) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Character");
  engine::Ref<Probe> a = AddProbe(*go, "a");
  a->SetEnabled(false);
  engine::Ref<BehaviourExecutionManager> m = go->AddComponent<BehaviourExecutionManager>();
  m->MutableBehaviours() = {a, a};

  // No Awake or OnEnable is expected, because the list was still empty when the manager was added
  // to the active object.
  Step();
  // A disabled component is still called; one listed twice is called twice.
  EXPECT_EQ(journal, (Journal{"a:Start", "a:Start", "a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:Update",
                              "a:LateUpdate", "a:LateUpdate"}));

  journal.clear();
  m->SetEnabled(false);
  // This step must add nothing. The two OnDisable entries come from disabling the manager, one for
  // each listing of a.
  Step();
  EXPECT_EQ(journal, (Journal{"a:OnDisable", "a:OnDisable"}));
}

TEST_F(OrderedCallsTest, EntriesAddedDuringAPassWaitAndAShrunkListIsLogged) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Character");
  engine::Ref<Probe> a = AddProbe(*go, "a");
  engine::Ref<Probe> b = AddProbe(*go, "b");
  engine::Ref<Probe> c = AddProbe(*go, "c");
  engine::Ref<BehaviourExecutionManager> m = go->AddComponent<BehaviourExecutionManager>();
  m->MutableBehaviours() = {a, b};
  a->duringUpdate = [&] {
    m->MutableBehaviours().push_back(c);
    // Dropping the hook limits the append to the first pass, so the second one starts with exactly
    // a, b and c.
    a->duringUpdate = nullptr;
  };

  engine::testing::LogCapture logs;
  UpdatePass(*m);
  // The number of entries is fixed when a pass begins. Here it is 2, so c at index 2 has to wait
  // for the next pass.
  EXPECT_EQ(journal, (Journal{"a:Update", "b:Update"}));

  // Now three entries; b drops the last two while the pass is at index 1.
  journal.clear();
  // The pass began with three entries. After b shrinks the list to one, index 2 no longer exists,
  // and that must give one logged error instead of a read past the end.
  b->duringUpdate = [&] { m->MutableBehaviours().resize(1); };
  UpdatePass(*m);
  EXPECT_EQ(journal, (Journal{"a:Update", "b:Update"}));
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "index 2"));
}

TEST_F(OrderedCallsTest, FindOrderableBehavioursTakesActiveObjectsInHierarchyOrder) {
  engine::Ref<engine::GameObject> root = engine::GameObject::Create("Character");
  engine::Ref<engine::GameObject> first = engine::GameObject::Create("First");
  engine::Ref<engine::GameObject> hidden = engine::GameObject::Create("Hidden");
  first->transform().SetParent(root->transform());
  hidden->transform().SetParent(root->transform());
  engine::Ref<Probe> onFirst = AddProbe(*first, "first");
  AddProbe(*hidden, "hidden");
  hidden->SetActive(false);
  // The root's probe is added last yet expected first, which shows that the search follows the
  // hierarchy, parent before child, and not the order of creation.
  engine::Ref<Probe> onRoot = AddProbe(*root, "root");
  engine::Ref<BehaviourExecutionManager> m = root->AddComponent<BehaviourExecutionManager>();

  m->FindOrderableBehaviours();
  ASSERT_EQ(m->Behaviours().size(), 2u);
  EXPECT_EQ(m->Behaviours()[0], onRoot);
  EXPECT_EQ(m->Behaviours()[1], onFirst);
}

}  // namespace ordered_calls_test
