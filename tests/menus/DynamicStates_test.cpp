// Named states: lookup by exact key, the objects each state shows, and the two change events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "menus/states/DynamicStatesBase.h"
#include "tests/support/CurrentContext.h"

namespace {

// Runs a minimal concrete DynamicStatesBase through real game objects and checks which of them are
// active after each change of state. The fixture adds the component to an inactive object, fills
// in its states and initial key, subscribes recorders to the shared global event and to the
// component's own event, and only then activates it, so the change made at creation is recorded
// too. The tests then call SetState and compare the active flags, the recorded order of events and
// the logged errors.
class Element : public DynamicStatesBase {
  ENGINE_TYPE(Element, "TestStatesElement", DynamicStatesBase)

 public:
  Element() = default;
  Element(const Element&) = default;
  void RefreshState() override {}
};

class DynamicStates : public ::testing::Test {
 protected:
  test_support::CurrentContext running;
  engine::Ref<engine::GameObject> a = engine::GameObject::Create("A");
  engine::Ref<engine::GameObject> b = engine::GameObject::Create("B");
  engine::Ref<engine::GameObject> shared = engine::GameObject::Create("Shared");
  engine::Ref<engine::GameObject> other = engine::GameObject::Create("Other");
  std::vector<std::string> heard;

  // "Locked" shows a and shared, "Available" b and shared; a second "Locked" shows other.
  engine::Ref<Element> Make(const std::string& initial) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Element");
    go->SetActive(false);
    engine::Ref<Element> e = go->AddComponent<Element>();
    // The first entry holds an empty reference, so showing and hiding must pass over a null. The
    // third repeats the key with another object, which tells the two apart when one of them is
    // shown.
    e->m_ShopStates = {ShopState{"Locked", {a, shared, engine::Ref<engine::GameObject>()}, {}},
                       ShopState{"Available", {b, shared}, {}}, ShopState{"Locked", {other}, {}}};
    e->m_CurrentState = initial;
    // This event is static and outlives one element, so a second Make in the same test records
    // each later global change twice. The tests compare heard before that can happen.
    DynamicStatesBase::OnGlobalStateChanged->Subscribe([this](auto, std::string from, std::string to) {
      heard.push_back("global " + from + ">" + to);
    });
    e->OnStateChanged.Subscribe([this](auto, std::string from, std::string to) {
      heard.push_back("own " + from + ">" + to);
    });
    go->SetActive(true);
    return e;
  }
};

TEST_F(DynamicStates, CreationShowsTheInitialStateAndEveryChangeIsHeardGloballyFirst) {
  engine::Ref<Element> e = Make("Locked");
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(shared->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(other->activeSelf()) << "the first of two equal keys is the one shown";
  EXPECT_EQ(e->GetState(), &e->m_ShopStates[0]);

  e->SetState("Available");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(shared->activeSelf()) << "an object of both states stays";
  EXPECT_TRUE(b->activeSelf());
  e->SetState("Available");
  EXPECT_TRUE(b->activeSelf());
  // Creation reports the initial key as both old and new, and setting the current key again is
  // reported as well: three changes with two events each give six entries.
  EXPECT_EQ(heard, (std::vector<std::string>{"global Locked>Locked", "own Locked>Locked", "global Locked>Available",
                                             "own Locked>Available", "global Available>Available",
                                             "own Available>Available"}));
  EXPECT_EQ(e->ValuesFunction(), (std::vector<std::string>{"Locked", "Available", "Locked"}));
}

TEST_F(DynamicStates, AnUnknownKeyChangesNothingAndLogsBothErrors) {
  engine::Ref<Element> e = Make("Available");
  heard.clear();
  running.logs.Clear();
  // Differs from a real key only in the case of its first letter.
  e->SetState("locked");
  EXPECT_EQ(e->CurrentStateKey(), "Available");
  EXPECT_TRUE(b->activeSelf());
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(running.logs.Contains(engine::LogLevel::Error, "Couldn't get state {locked}"));
  EXPECT_TRUE(running.logs.Contains(engine::LogLevel::Error, "Couldn't set state {locked}"));

  // An empty initial key shows nothing until a good key is set.
  a->SetActive(true);
  engine::Ref<Element> blank = Make("");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  blank->SetState("Locked");
  EXPECT_TRUE(a->activeSelf());
}

}  // namespace
