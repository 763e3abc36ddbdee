/*
 * Tests Instantiate, which copies an object tree, and Templates, which builds such trees by name
 * and keeps them as sources for copies. A component holding references into and out of its own
 * tree shows which of them are redirected to the copy and which are kept. Counters and a pose
 * recorded in Awake show when callbacks run relative to placing the copy. Build lays out the
 * shared test tree, and tests that need the outside object must set it before calling Build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class Target : public Behaviour {
  ENGINE_TYPE(Target, "Tests.Target", Behaviour)
 public:
  int value = 0;
};

// A component wired like a template: refs into its own tree and out of it.
class Wired : public Behaviour {
  ENGINE_TYPE(Wired, "Tests.Wired", Behaviour)

 public:
  Ref<Target> own;                  // inside the tree
  Ref<GameObject> ownChild;         // inside the tree
  Ref<Transform> rootTransform;     // inside the tree
  Ref<Target> outside;              // not in the tree: kept
  std::vector<Ref<Target>> list;    // mixed
  struct Nested {
    // Sits inside a plain struct, so redirecting references must also reach into nested members
    // and not stop at the component's own fields.
    Ref<Wired> self;
    int n = 0;
  } nested;
  int damage = 1;
  // A copy starts again from the initial value of 3, whatever the original holds by then.
  NonSerialized<int> hits{3};
  NonSerialized<std::vector<int>> history;
  Event<int> OnHit;

  // What Awake saw, to check pose and parent are set before it.
  NonSerialized<Vector3> awakePosition;
  NonSerialized<bool> awakeHadParent{false};
  NonSerialized<int> awakeCount{0};

  void Awake() override {
    ++*awakeCount;
    // Reads the pose at the moment Awake runs; checking the Transform later could not tell whether
    // it was set before or after.
    awakePosition = transform().position();
    awakeHadParent = !transform().parent().IsNull();
  }
};

class CloneTest : public test_support::ContextFixture {
 protected:
  // root(Wired, Target) / child(Target), plus an outside object.
  void Build(GameObject& root) {
    auto child = GameObject::Create("child");
    child->transform().SetParent(root.transform());
    child->transform().SetLocalPosition({0, 1, 0});
    auto wired = root.AddComponent<Wired>();
    auto rootTarget = root.AddComponent<Target>();
    auto childTarget = child->AddComponent<Target>();
    wired->own = childTarget;
    wired->ownChild = child;
    wired->rootTransform = &root.transform();
    wired->outside = outside;
    // The outer reference is placed between two inner ones, so the test shows that each element is
    // decided separately and the order is kept.
    wired->list = {rootTarget, outside, childTarget};
    wired->nested.self = wired;
    wired->damage = 42;
  }

  // Stays null in tests that do not assign it; Build then simply stores a null reference.
  Ref<Target> outside;
};

TEST_F(CloneTest, RefsInsideTheOriginalPointAtTheCopy) {
  outside = GameObject::Create("outside")->AddComponent<Target>();
  auto original = GameObject::Create("Thing");
  Build(*original);
  auto w = original->GetComponent<Wired>();
  *w->hits = 10;
  w->history->push_back(1);
  int raised = 0;
  // Subscribes to the original so that a subscriber carried over to the copy would raise the
  // counter when the copy's event is invoked.
  w->OnHit.Subscribe([&](int) { ++raised; });

  auto copy = Instantiate(original);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Thing(Clone)");
  auto cw = copy->GetComponent<Wired>();
  ASSERT_TRUE(cw);
  EXPECT_FALSE(cw == w);
  auto copyChild = copy->transform().Find("child");
  ASSERT_TRUE(copyChild);
  EXPECT_TRUE(cw->own == copyChild->GetComponent<Target>());
  // Compares with the child found below the copy's own Transform, so a reference still pointing at
  // the original's child would fail here.
  EXPECT_TRUE(cw->ownChild == Ref<GameObject>(&copyChild->gameObject()));
  EXPECT_TRUE(cw->rootTransform == Ref<Transform>(&copy->transform()));
  EXPECT_TRUE(cw->outside == outside);
  ASSERT_EQ(cw->list.size(), 3u);
  EXPECT_TRUE(cw->list[0] == copy->GetComponent<Target>());
  EXPECT_TRUE(cw->list[1] == outside);
  // The list element and the separate field named the same Target in the original, so they must
  // name one and the same Target in the copy.
  EXPECT_TRUE(cw->list[2] == cw->own);
  EXPECT_TRUE(cw->nested.self == cw);
  // Declared values copy; run-time state and events start fresh.
  EXPECT_EQ(cw->damage, 42);
  EXPECT_EQ(*cw->hits, 3);
  EXPECT_TRUE(cw->history->empty());
  EXPECT_EQ(cw->OnHit.Count(), 0);
  cw->OnHit.Invoke(1);
  EXPECT_EQ(raised, 0);
  // The original is untouched.
  EXPECT_TRUE(w->own == original->transform().Find("child")->GetComponent<Target>());
  EXPECT_EQ(*w->hits, 10);
  EXPECT_NE(copy->GetInstanceID(), original->GetInstanceID());
}

TEST_F(CloneTest, TemplateIsDormantKeepsActiveFlagsAndCopiesGetPoseBeforeAwake) {
  int builds = 0;
  // Register stores the builder under a path; the object is named after the part behind the last
  // slash, "Big Bang".
  Templates::Register("Effects/Big Bang", [&](GameObject& root) {
    ++builds;
    Build(root);
    // Turned off while building, to check below that a copy keeps the child's inactive flag.
    root.transform().Find("child")->gameObject().SetActive(false);
  });
  auto tmpl = Templates::Get("Effects/Big Bang");
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(tmpl->name(), "Big Bang");
  EXPECT_TRUE(tmpl->IsTemplate());
  EXPECT_FALSE(tmpl->scene().IsValid());
  auto tw = tmpl->GetComponent<Wired>();
  EXPECT_EQ(*tw->awakeCount, 0);  // no callbacks in a template
  Step();
  EXPECT_EQ(*tw->awakeCount, 0);
  // The built tree is kept: a second Get returns the same object and the builder has run once.
  EXPECT_TRUE(Templates::Get("Effects/Big Bang") == tmpl);
  EXPECT_EQ(builds, 1);

  auto parent = GameObject::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  // Passing a component copies its whole tree and returns the matching component of the copy. The
  // position is in world space, so under a parent at x = 10 the local x becomes 1 - 10 = -9.
  Ref<Wired> cw = Instantiate(tw, Vector3(1, 2, 3), Quaternion::identity(), &parent->transform());
  ASSERT_TRUE(cw);
  // Awake has already run when Instantiate returns, and by then the parent and the world position
  // were in place.
  EXPECT_EQ(*cw->awakeCount, 1);
  EXPECT_TRUE(*cw->awakeHadParent);
  EXPECT_EQ(*cw->awakePosition, Vector3(1, 2, 3));
  EXPECT_EQ(cw->transform().localPosition(), Vector3(-9, 2, 3));
  EXPECT_EQ(cw->gameObject().name(), "Big Bang(Clone)");
  auto child = cw->transform().Find("child");
  EXPECT_FALSE(child->gameObject().activeSelf());
  EXPECT_EQ(child->GetComponent<Target>()->value, 0);
}

TEST_F(CloneTest, TemplatesCanBeChangedInMemory) {
  Templates::Register("Box", [](GameObject& root) { root.AddComponent<Target>()->value = 1; });
  Instantiate(Templates::Get("Box"));
  // Get<Target> gives the component of the stored template itself, not of a copy, so this write
  // changes what later copies start with.
  Templates::Get<Target>("Box")->value = 5;
  auto later = Instantiate(Templates::Get<Target>("Box"));
  EXPECT_EQ(later->value, 5);
  // The template belongs to no scene, but its copy is placed in the active one.
  EXPECT_EQ(later->gameObject().scene(), SceneManager::GetActiveScene());
}

TEST_F(CloneTest, UnknownOrFailingTemplatesGiveNullAndAnError) {
  testing::LogCapture capture;
  EXPECT_FALSE(Templates::Get("Nope"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nope"));
  // The builder's exception ends in the log and Get returns null, so callers must check the
  // result.
  Templates::Register("Broken", [](GameObject&) { throw std::runtime_error("builder broke"); });
  EXPECT_FALSE(Templates::Get("Broken"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "builder broke"));
  testing::LogCapture destroyLog;
  Templates::Register("Kept", [](GameObject&) {});
  // Destroying a template is refused with an error, and Get still finds it afterwards.
  DestroyImmediate(Templates::Get("Kept"));
  EXPECT_TRUE(Templates::Get("Kept"));
  EXPECT_TRUE(destroyLog.Contains(LogLevel::Error, "Destroying assets is not permitted"));
}

TEST_F(CloneTest, CopyOfALiveObjectKeepsWorldPoseAndInactiveCopiesWaitForActivation) {
  auto original = GameObject::Create("live");
  original->transform().SetPosition({4, 5, 6});
  auto w = original->AddComponent<Wired>();
  EXPECT_EQ(*w->awakeCount, 1);
  // Turned off after its own Awake has run, so the original's count is 1 while the copy begins
  // inactive.
  original->SetActive(false);
  auto copy = Instantiate(original);
  EXPECT_EQ(copy->transform().position(), Vector3(4, 5, 6));
  auto cw = copy->GetComponent<Wired>();
  // The count is NonSerialized and starts at 0 in the copy. It stays 0 because Awake waits until
  // the object is active; SetActive(true) below then runs it once.
  EXPECT_EQ(*cw->awakeCount, 0);
  EXPECT_FALSE(copy->activeSelf());
  copy->SetActive(true);
  EXPECT_EQ(*cw->awakeCount, 1);
}

TEST_F(CloneTest, CopyUnderAParentCanKeepTheLocalOrTheWorldPose) {
  Templates::Register("Dot", [](GameObject& root) { root.transform().SetLocalPosition({1, 0, 0}); });
  auto parent = GameObject::Create("parent");
  parent->transform().SetPosition({0, 10, 0});
  // With just a parent given, the local pose is kept: (1, 0, 0) under a parent at y = 10 lands at
  // (1, 10, 0).
  auto local = Instantiate(Templates::Get("Dot"), &parent->transform());
  EXPECT_EQ(local->transform().position(), Vector3(1, 10, 0));
  // The extra true keeps the world pose instead, so the copy stays at (1, 0, 0) although it hangs
  // below the same parent.
  auto world = Instantiate(Templates::Get("Dot"), &parent->transform(), true);
  EXPECT_EQ(world->transform().position(), Vector3(1, 0, 0));
  EXPECT_TRUE(world->transform().parent() == Ref<Transform>(&parent->transform()));
}

}  // namespace
}  // namespace engine
