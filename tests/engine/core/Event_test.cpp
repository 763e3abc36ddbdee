/*
 * Tests Event, a list of subscribers that Invoke calls in the order they subscribed. An entry is
 * identified either by an owner and member function or by an integer token, and Unsubscribe looks
 * for the same identity. Helper types write into a log, so that the order and the number of calls
 * can be compared after each raise. Further tests change the list, throw, or destroy the owner or
 * the event itself while a raise is running, and check what copying an Event carries over.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Event;

struct Recorder {
  std::vector<std::string>* log;
  std::string name;
  void OnValue(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};

// Stands in for an engine object: its subscriptions end when the token dies.
struct Mortal {
  std::vector<std::string>* log;
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  // The weak pointer expires once alive is reset. Die does that while the Mortal itself stays in
  // memory, so a wrong call after its death would show up in the log instead of touching freed
  // memory.
  std::weak_ptr<const void> LifeToken() const { return alive; }
  void OnValue(int v) { log->push_back("mortal" + std::to_string(v)); }
  void Die() { alive.reset(); }
};

struct Base {
  std::vector<std::string>* log;
  void OnValue(int) { log->push_back("base"); }
};
// Adds no method, so subscribing a Derived pointer with &Base::OnValue makes the Event accept an
// owner whose type differs from the class of the method.
struct Derived : Base {};

TEST(Event, UnsubscribeRemovesTheMostRecentEqualEntryOnly) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"};
  Event<int> ev;
  ev.Subscribe(&a, &Recorder::OnValue);
  ev.Subscribe(&b, &Recorder::OnValue);
  ev.Subscribe(&a, &Recorder::Other);
  ev.Subscribe(&a, &Recorder::OnValue);

  // Removes the fourth entry, not the first. The log shows it: had the first gone, the order would
  // be b1, aother1, a1.
  ev.Unsubscribe(&a, &Recorder::OnValue);
  ev.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "aother1"}));

  // Same method on another owner, or another method on the same owner, is a different entry.
  log.clear();
  Recorder c{&log, "c"};
  // c never subscribed. The method matches two other entries, but the owner does not, so the list
  // stays as it is.
  ev.Unsubscribe(&c, &Recorder::OnValue);
  ev.Unsubscribe(&a, &Recorder::OnValue);
  ev.Unsubscribe(&a, &Recorder::OnValue);  // nothing left to remove
  ev(2);
  EXPECT_EQ(log, (std::vector<std::string>{"b2", "aother2"}));
  EXPECT_EQ(ev.Count(), 2);
}

// Counts the copies made of it.
struct Counted {
  int* copies;
  int value;
  Counted(int* c, int v) : copies(c), value(v) {}
  // Declaring this constructor leaves the class without an implicit move constructor, so an
  // attempted move is counted here as a copy too.
  Counted(const Counted& o) : copies(o.copies), value(o.value) { ++*copies; }
  Counted& operator=(const Counted&) = delete;
};

struct Reader {
  std::vector<std::string>* log;
  // Holds the address of an argument that is gone once the raise ends; compare it with null but
  // don't read through it.
  const Counted* seen = nullptr;
  void ByValue(Counted c) { log->push_back("value" + std::to_string(c.value)); }
  void InPlace(const Counted& c) {
    seen = &c;
    log->push_back("place" + std::to_string(c.value));
  }
};

TEST(Event, MemberFunctionsMayReadTheArgumentsInPlace) {
  std::vector<std::string> log;
  Reader r{&log};
  Event<Counted> ev;
  ev.Subscribe(&r, &Reader::InPlace);
  ev.Subscribe(&r, &Reader::ByValue);
  ev.Subscribe(&r, &Reader::InPlace);
  int copies = 0;
  ev.Invoke(Counted(&copies, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"place1", "value1", "place1"}));
  // One copy for the by-value subscriber; the readers in place share the raise's own value.
  EXPECT_EQ(copies, 1);
  ASSERT_NE(r.seen, nullptr);

  // The two forms of one owner are different entries; each removes its own most recent one.
  log.clear();
  // Takes out the third entry, the later of the two InPlace ones, so place2 still comes before
  // value2.
  ev.Unsubscribe(&r, &Reader::InPlace);
  ev.Invoke(Counted(&copies, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"place2", "value2"}));
  ev.Unsubscribe(&r, &Reader::ByValue);
  log.clear();
  ev.Invoke(Counted(&copies, 3));
  EXPECT_EQ(log, (std::vector<std::string>{"place3"}));
}

TEST(Event, TokensAndBaseClassMethods) {
  std::vector<std::string> log;
  Event<int> ev;
  int t1 = ev.Subscribe([&](int v) { log.push_back("t" + std::to_string(v)); });
  // The caller may choose the token. Two entries can share one, and removing by token then takes
  // one entry per call.
  ev.Subscribe(77, [&](int) { log.push_back("explicit"); });
  ev.Subscribe(77, [&](int) { log.push_back("explicit2"); });
  int t2 = ev.Subscribe([&](int) { log.push_back("t2"); });
  EXPECT_NE(t1, t2);
  // Generated tokens have to avoid those chosen by callers, or Unsubscribe(77) could hit an
  // unrelated entry.
  EXPECT_NE(t2, 77);
  Derived d;
  d.log = &log;
  ev.Subscribe(&d, &Base::OnValue);

  ev.Unsubscribe(77);  // the later of the two
  ev.Unsubscribe(t1);
  ev.Invoke(5);
  EXPECT_EQ(log, (std::vector<std::string>{"explicit", "t2", "base"}));

  log.clear();
  ev.Unsubscribe(&d, &Base::OnValue);
  ev.Invoke(5);
  EXPECT_EQ(log, (std::vector<std::string>{"explicit", "t2"}));
}

TEST(Event, RaiseRunsOverTheListAsItWasWhenItBegan) {
  std::vector<std::string> log;
  Event<int> ev;
  int late = 0;
  // Captures late by reference because its token is known only after the second Subscribe below.
  ev.Subscribe([&](int) {
    log.push_back("first");
    ev.Unsubscribe(late);
    ev.Subscribe([&](int) { log.push_back("added"); });
  });
  late = ev.Subscribe([&](int) { log.push_back("late"); });

  ev.Invoke(0);
  // Both changes wait for the next raise: "late" still runs although it was just removed, and
  // "added" does not run yet.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));

  log.clear();
  // The first subscriber adds another entry here as well, but the log shows one "added", since the
  // raise covers just the entry from the previous round.
  ev.Invoke(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, ThrowingSubscriberStopsTheRestAndPropagates) {
  std::vector<std::string> log;
  Event<int> ev;
  ev.Subscribe([&](int) { log.push_back("before"); });
  int thrower = ev.Subscribe([&](int) { throw std::runtime_error("boom"); });
  ev.Subscribe([&](int) { log.push_back("after"); });

  // The exception reaches the caller of Invoke unchanged, and the subscriber behind the thrower is
  // not called in this raise.
  EXPECT_THROW(ev.Invoke(0), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));

  // The event is intact after the throw.
  log.clear();
  ev.Unsubscribe(thrower);
  ev.Invoke(0);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
}

TEST(Event, SubscriptionsEndWithTheirOwner) {
  std::vector<std::string> log;
  Event<int> ev;
  Mortal m{&log};
  Mortal killedMidRaise{&log};
  auto life = std::make_shared<int>(0);
  ev.Subscribe(&m, &Mortal::OnValue);
  // Subscribed ahead of the entry it kills. The raise must therefore test whether an owner is
  // alive right before calling it, not when the raise begins.
  ev.Subscribe([&](int) { killedMidRaise.Die(); });
  ev.Subscribe(&killedMidRaise, &Mortal::OnValue);
  ev.Subscribe(std::weak_ptr<const void>(life), [&](int) { log.push_back("token"); });
  EXPECT_EQ(ev.Count(), 4);

  ev.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"mortal1", "token"}));
  // Count leaves out entries whose owner is dead: four subscriptions minus killedMidRaise.
  EXPECT_EQ(ev.Count(), 3);

  log.clear();
  m.Die();
  life.reset();
  // With m and life gone as well, what remains is the lambda that calls Die. It has no owner, and
  // resetting an empty pointer again does nothing.
  EXPECT_EQ(ev.Count(), 1);
  ev.Invoke(2);
  EXPECT_TRUE(log.empty());
}

TEST(Event, SubscriberMayDestroyTheEventDuringARaise) {
  int calls = 0;
  auto ev = std::make_unique<Event<>>();
  // Destroys the Event, and with it the stored subscribers, in the middle of the raise. The raise
  // has to keep its own hold on the list, because the second subscriber is still expected to run.
  ev->Subscribe([&] { ev.reset(); });
  ev->Subscribe([&] { ++calls; });
  ev->Invoke();
  EXPECT_EQ(ev, nullptr);
  EXPECT_EQ(calls, 1);
}

TEST(Event, EmptyHandlerFormAndCopies) {
  Event<int> plain;
  Event<int> never(engine::startsWithEmptyHandler);
  EXPECT_EQ(plain.Count(), 0);
  EXPECT_EQ(never.Count(), 1);
  never.Invoke(3);  // the empty handler does nothing

  int calls = 0;
  plain.Subscribe([&](int) { ++calls; });
  never.Subscribe([&](int) { ++calls; });

  // A copy takes over whether the source was made with the empty handler, but none of its
  // subscribers: 0 entries for plain, 1 for never.
  Event<int> plainCopy(plain);
  Event<int> neverCopy(never);
  EXPECT_EQ(plainCopy.Count(), 0);
  EXPECT_EQ(neverCopy.Count(), 1);
  plainCopy.Invoke(0);
  neverCopy.Invoke(0);
  EXPECT_EQ(calls, 0);

  // Assignment leaves the target as a fresh event of the source's kind.
  neverCopy.Subscribe([&](int) { ++calls; });
  // The target gives up its own subscriber and its empty handler, because plain was made without
  // one; the next assignment goes the other way.
  neverCopy = plain;
  EXPECT_EQ(neverCopy.Count(), 0);
  plainCopy = never;
  EXPECT_EQ(plainCopy.Count(), 1);

  // Clear drops the empty handler too, so the count falls to 0 and not to 1.
  never.Clear();
  EXPECT_EQ(never.Count(), 0);
  EXPECT_EQ(plain.Count(), 1);
}

TEST(Event, RejectsNullSubscribers) {
  Event<int> ev;
  Recorder* none = nullptr;
  // Bad subscribers are rejected when they subscribe, not at the next raise, and a failed call
  // leaves no entry behind.
  EXPECT_THROW(ev.Subscribe(none, &Recorder::OnValue), std::invalid_argument);
  EXPECT_THROW(ev.Subscribe(std::function<void(int)>()), std::invalid_argument);
  EXPECT_EQ(ev.Count(), 0);
}

}  // namespace
