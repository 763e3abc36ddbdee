/*
 * Exercises the backend request queue with fake owners and the loading bar. Entries go in through
 * AddBackEndRequist and RequistQueue starts the first; after that an owner's end event sends the
 * next one, so the tests drive the queue by calling End. What left is seen from two sides, the
 * owner's own sent list and the names the queue announces.
 */
#include "backend/BackendQueueManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loading/ProgressBarController.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "tests/backend/FakeOwner.h"
#include "tests/support/ContextFixture.h"

namespace backend_test {
namespace {

class BackendQueueTest : public test_support::ContextFixture {
 protected:
  BackendQueueTest() {
    frameLength = 1.0f / 30;
    queue = engine::GameObject::Create("BackendQueueManager")->AddComponent<BackendQueueManager>();
    bar = engine::GameObject::Create("Loading")->AddComponent<ProgressBarController>();
    owner = engine::GameObject::Create("Owner")->AddComponent<FakeOwner>();
    other = engine::GameObject::Create("Other")->AddComponent<FakeOwner>();
    BackendQueueManager::OnCurruntQueueElement->Subscribe([this](std::string name) { dispatched.push_back(name); });
    ProgressBarController::OnloadingCompleteAction->Subscribe([this] { ++completions; });
  }

  // The owner is passed twice, as the maker of the request and as the object whose end the queue
  // listens for. The same name serves both, so `sent` and `dispatched` can be compared directly.
  void Add(engine::Ref<FakeOwner> by, const std::string& name, int priority, bool loading = false) {
    queue->AddBackEndRequist(by->Request(name), engine::Ref<IQueueable>(by), loading, priority, name);
  }

  using Names = std::vector<std::string>;

  engine::Ref<BackendQueueManager> queue;
  engine::Ref<ProgressBarController> bar;
  engine::Ref<FakeOwner> owner;
  engine::Ref<FakeOwner> other;
  Names dispatched;
  int completions = 0;
};

TEST_F(BackendQueueTest, RequestsLeaveByPriorityThenInTheOrderTheyCameOneEndAtATime) {
  queue->RequistQueue();
  EXPECT_TRUE(dispatched.empty()) << "an empty queue sends nothing and says nothing";

  // The lower number leaves first: the entry with 10 is added last and still goes ahead of the two
  // with 100, which keep their order.
  Add(owner, "GetAccountInfo", 100);
  Add(other, "RefreshCharacterWeaponsCatalog", 100);
  Add(owner, "GetTitleData", 10);
  EXPECT_TRUE(dispatched.empty()) << "adding sends nothing";

  queue->RequistQueue();
  EXPECT_EQ(owner->sent, Names{"GetTitleData"});
  owner->End();
  // The end of the other owner's request is its own: the first end is the title data's.
  EXPECT_EQ(owner->sent, (Names{"GetTitleData", "GetAccountInfo"}));
  owner->End();
  EXPECT_EQ(other->sent, Names{"RefreshCharacterWeaponsCatalog"});
  other->End();
  EXPECT_EQ(dispatched, (Names{"GetTitleData", "GetAccountInfo", "RefreshCharacterWeaponsCatalog"}));
  // The last entry stays the current one after its end; only the waiting list is empty.
  EXPECT_EQ(queue->m_CurruntRequist->requistName, "RefreshCharacterWeaponsCatalog");
  EXPECT_TRUE(queue->BackEndRequists->empty());

  // Ends that nobody queued move nothing.
  owner->End();
  EXPECT_EQ(dispatched.size(), 3u);
}

// The queue does not wait for a request in flight: a second start sends the next one beside it, and then each end
// of that owner sends one more.
TEST_F(BackendQueueTest, AnOwnerWithTwoRequestsInFlightSendsTwoOnOneEnd) {
  for (const char* name : {"A", "B", "C", "D"}) Add(owner, name, 100);
  queue->RequistQueue();
  queue->RequistQueue();
  EXPECT_EQ(owner->sent, (Names{"A", "B"}));
  // A and B each listen to the same owner, so one end is heard twice and sends both C and D. The
  // two listeners left afterwards are those of C and D.
  owner->End();
  EXPECT_EQ(owner->sent, (Names{"A", "B", "C", "D"}));
  EXPECT_EQ(owner->end.Count(), 2);
}

TEST_F(BackendQueueTest, ALoadingEntryCompletesAtItsOwnersNextEndWhicheverRequestThatEnds) {
  Add(owner, "GetTitleData", 10, true);
  Add(owner, "GetTitleNews", 10, true);
  // Loading entries appear on the bar as soon as they are added, before the queue is started.
  ASSERT_EQ(bar->Progresses().size(), 2u);
  EXPECT_EQ(bar->Progresses()[0]->GetProgressID(), "GetTitleData");
  queue->RequistQueue();
  Step(90);
  EXPECT_EQ(completions, 0) << "the bar waits for the requests";
  EXPECT_LE(bar->Progress(), 0.9f);

  // One end completes both entries: they both heard it.
  owner->End();
  Step(3);
  EXPECT_EQ(completions, 1);
  // The second request is only sent by this very end, yet its entry on the bar already counts as
  // done.
  EXPECT_EQ(owner->sent, (Names{"GetTitleData", "GetTitleNews"}));
}

TEST_F(BackendQueueTest, ARequestWhoseOwnerIsGoneIsDroppedForTheNextOne) {
  engine::Ref<FakeOwner> gone = engine::GameObject::Create("Gone")->AddComponent<FakeOwner>();
  Add(gone, "GetPlayerStatistic", 10);
  Add(owner, "GetAccountInfo", 100);
  // The owner goes away while its entry, first by priority, is still waiting. A single start must
  // pass over it without announcing it and send the next.
  engine::DestroyImmediate(&gone->gameObject());
  queue->RequistQueue();
  EXPECT_EQ(dispatched, Names{"GetAccountInfo"});
}

TEST_F(BackendQueueTest, TheNamedRegisterRaisesItsEventsWhetherOrNotItHoldsTheName) {
  Names added;
  Names finished;
  BackendQueueManager::OnRequist->Subscribe([&](std::string n) { added.push_back(n); });
  BackendQueueManager::OnFinsihRequist->Subscribe([&](std::string n) { finished.push_back(n); });
  queue->SetRequist("a");
  queue->RemoveRequist("a", false);
  // This name was never set, so its finish event shows that removal does not depend on finding a
  // match.
  queue->RemoveRequist("never added", true);
  EXPECT_EQ(added, Names{"a"});
  EXPECT_EQ(finished, (Names{"a", "never added"}));
  EXPECT_TRUE(queue->Requist->empty());
}

}  // namespace
}  // namespace backend_test
