/*
 * Checks an event that remembers its last firing: Invoke stores the values and then calls the
 * subscribers, and a later Subscribe is called back at once with what was stored. The firing and
 * the subscriber list are kept apart, so dropping the subscribers leaves the firing in place. With
 * a payload, the first value decides whether there is anything to replay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/events/CachedAction.h"

namespace cachedaction_test {

using Quorbit::Utilities::CachedActions::CachedAction;

struct Profile {
  std::string name;
};

struct Listener {
  int plain = 0;
  std::vector<std::string> profiles;
  void OnFired() { ++plain; }
  // A null payload is recorded as "none", so a call with null can be told from no call.
  void OnProfile(std::shared_ptr<Profile> p) { profiles.push_back(p ? p->name : "none"); }
};

TEST(CachedActionTest, LateSubscriberIsCalledAtOnceUnlessAskedNotTo) {
  CachedAction<> action;
  Listener early;
  Listener late;
  Listener quiet;
  action.Subscribe(&early, &Listener::OnFired);
  EXPECT_EQ(early.plain, 0);
  action.Invoke();
  EXPECT_EQ(early.plain, 1);

  action.Subscribe(&late, &Listener::OnFired);
  EXPECT_EQ(late.plain, 1);
  // The false turns off the replay for this subscription; later firings still reach it.
  action.Subscribe(&quiet, &Listener::OnFired, false);
  EXPECT_EQ(quiet.plain, 0);

  action.Invoke();
  EXPECT_EQ(early.plain, 2);
  EXPECT_EQ(late.plain, 2);
  EXPECT_EQ(quiet.plain, 1);
}

TEST(CachedActionTest, ResetDropsSubscribersButKeepsTheFiring) {
  CachedAction<> action;
  Listener a;
  action.Subscribe(&a, &Listener::OnFired);
  action.Invoke();
  action.Reset();
  EXPECT_EQ(action.SubscriberCount(), 0);
  action.Invoke();
  EXPECT_EQ(a.plain, 1);
  int late = 0;
  action.Subscribe([&] { ++late; });
  EXPECT_EQ(late, 1);
}

TEST(CachedActionTest, PayloadIsReplayedOnlyWhenTheFirstValueIsNotNone) {
  CachedAction<std::shared_ptr<Profile>> onProfileChanged;
  Listener before;
  onProfileChanged.Subscribe(&before, &Listener::OnProfile);
  onProfileChanged.Invoke(nullptr);
  EXPECT_EQ(before.profiles, (std::vector<std::string>{"none"}));

  Listener afterNone;
  // The stored first value is null, which counts as not fired, so nothing is replayed. The earlier
  // listener did get the null, because a raise does not look at the value.
  onProfileChanged.Subscribe(&afterNone, &Listener::OnProfile);
  EXPECT_TRUE(afterNone.profiles.empty());

  onProfileChanged.Invoke(std::make_shared<Profile>(Profile{"bot"}));
  Listener afterSet;
  onProfileChanged.Subscribe(&afterSet, &Listener::OnProfile);
  EXPECT_EQ(afterSet.profiles, (std::vector<std::string>{"bot"}));
}

TEST(CachedActionTest, SeveralPayloadsAreReplayedInOrder) {
  CachedAction<const char*, int, double, std::string> action;
  std::string seen;
  action.Invoke("a", 2, 3.5, "d");
  action.Subscribe([&](const char* a, int b, double c, std::string d) {
    seen = std::string(a) + std::to_string(b) + std::to_string(c) + d;
  });
  EXPECT_EQ(seen, "a23.500000d");

  // Fired is judged on the first value alone.
  CachedAction<const char*, int> firstNone;
  firstNone.Invoke(nullptr, 1);
  bool replayed = false;
  firstNone.Subscribe([&](const char*, int) { replayed = true; });
  EXPECT_FALSE(replayed);
}

TEST(CachedActionTest, UnsubscribeRemovesOneOccurrence) {
  CachedAction<> action;
  Listener a;
  action.Subscribe(&a, &Listener::OnFired);
  // Subscribing the same pair twice makes two entries, and each Unsubscribe takes one away: two
  // calls, then one more, then none.
  action.Subscribe(&a, &Listener::OnFired);
  action.Invoke();
  EXPECT_EQ(a.plain, 2);
  action.Unsubscribe(&a, &Listener::OnFired);
  action.Invoke();
  EXPECT_EQ(a.plain, 3);
  action.Unsubscribe(&a, &Listener::OnFired);
  action.Unsubscribe(&a, &Listener::OnFired);  // not subscribed: ignored
  action.Invoke();
  EXPECT_EQ(a.plain, 3);

  int calls = 0;
  const int token = action.Subscribe([&] { ++calls; }, false);
  action.Unsubscribe(token);
  action.Invoke();
  EXPECT_EQ(calls, 0);
  // Subscribing an empty callback returns 0 and does not throw, even though this action has fired
  // and would replay.
  EXPECT_EQ(action.Subscribe(CachedAction<>::Callback()), 0);
}

TEST(CachedActionTest, InvokeStoresFirstAndRaisesOverASnapshot) {
  CachedAction<int> action;
  std::vector<std::string> calls;
  action.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    // The value is stored before the subscribers run, so this inner Subscribe already finds the 7
    // and replays it.
    action.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  action.Invoke(7);
  // The one added during the raise is replayed at once and not called again by the same raise.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "added 7"}));
}

TEST(CachedActionTest, ThrowingSubscriberStopsTheRestAndTheFiringStays) {
  CachedAction<> action;
  int after = 0;
  action.Subscribe([] { throw std::runtime_error("listener failed"); });
  action.Subscribe([&] { ++after; });
  EXPECT_THROW(action.Invoke(), std::runtime_error);
  EXPECT_EQ(after, 0);
  // The firing was stored before the first subscriber ran, so the exception leaves it in place for
  // later subscribers.
  EXPECT_TRUE(action.HasFired());
}

}  // namespace cachedaction_test
