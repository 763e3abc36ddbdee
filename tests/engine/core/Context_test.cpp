/*
 * Tests how several Contexts live side by side in one process and what a Context does over its
 * life. PerContext globals stand in for the statics of game code: reading one goes to the value of
 * the current Context, which a Context::Scope selects for its block. The tests step Contexts in
 * turn, nest scopes, and watch the order of teardown through flags and counters kept outside any
 * Context. Later tests send application notices, quit, and register start-up callbacks. The
 * registrar list outlives a single test, so those tests switch their callbacks on and off with a
 * static flag.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/core/testing/QuietOptions.h"

namespace engine {
namespace {

ContextOptions Quiet(std::uint32_t seed = 1) {
  ContextOptions o = engine::testing::QuietOptions();
  o.seed = seed;
  return o;
}

using Lines = std::vector<std::string>;

// Statics of "game code".
PerContext<int> counter;
PerContext<std::string> greeting{std::string("hello")};
PerContext<Event<int>> OnScore{Event<int>(startsWithEmptyHandler)};
int factoryRuns = 0;
// The factory counts its runs in a plain global, which no Context resets, so a test can tell a new
// value from a reused one.
PerContext<std::vector<int>> made{fromFactory, [] {
                                     ++factoryRuns;
                                     return std::vector<int>{1, 2, 3};
                                   }};

// Reaches its state through the PerContext globals alone, so the same Update works on whichever
// Context is being stepped. It raises the event with the value after the increment, so the first
// subscriber call sees 1.
class Scorer : public Behaviour {
  ENGINE_TYPE(Scorer, "Tests.Scorer", Behaviour)
 public:
  void Update() override {
    ++*counter;
    OnScore->Invoke(*counter);
  }
};

TEST(ContextTest, TwoContextsSteppedInTurnShareNoPerContextValue) {
  Context a(Quiet(1));
  Context b(Quiet(2));
  // ASSERT rather than EXPECT, because the rest of the test makes no sense if the wrong Context is
  // current.
  ASSERT_EQ(&Context::Current(), &a);  // the first made becomes current
  std::vector<int> seenA;
  std::vector<int> seenB;
  {
    Context::Scope s(a);
    GameObject::Create("a")->AddComponent<Scorer>();
    OnScore->Subscribe([&](int v) { seenA.push_back(v); });
    greeting = std::string("from a");
  }
  {
    Context::Scope s(b);
    GameObject::Create("b1")->AddComponent<Scorer>();
    GameObject::Create("b2")->AddComponent<Scorer>();
    OnScore->Subscribe([&](int v) { seenB.push_back(v); });
  }
  // The frames are interleaved so that a value leaking between the Contexts would show. With one
  // Scorer, a counts to 3 in three frames; with two Scorers, b counts to 6. Frame is called
  // outside any Scope, so it has to make its own Context current while it runs.
  for (int i = 0; i < 3; ++i) {
    a.Frame(0.02f);
    b.Frame(0.02f);
  }
  {
    Context::Scope s(a);
    EXPECT_EQ(*counter, 3);
    EXPECT_EQ(*greeting, "from a");
    EXPECT_EQ(OnScore->Count(), 2);  // the empty handler and one subscriber
    EXPECT_EQ(Time::frameCount(), 3);
  }
  {
    Context::Scope s(b);
    EXPECT_EQ(*counter, 6);
    EXPECT_EQ(*greeting, "hello");
  }
  EXPECT_EQ(seenA, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seenB, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Each Context has its own random state, seeded from its options.
  float ra = 0;
  float rb = 0;
  {
    Context::Scope s(a);
    ra = Random::value();
  }
  {
    Context::Scope s(b);
    rb = Random::value();
  }
  EXPECT_NE(ra, rb);
}

TEST(ContextTest, PerContextValuesAreMadeOnFirstUseAndScopesNest) {
  // No Context exists yet at this point, so TryCurrent gives null, while a PerContext value,
  // having nowhere to live, throws std::logic_error.
  EXPECT_EQ(Context::TryCurrent(), nullptr);
  EXPECT_THROW(counter.Get(), std::logic_error);
  // The count is taken relative to a start value because factoryRuns belongs to the process and
  // may already be above zero when the test is repeated.
  const int before = factoryRuns;
  Context a(Quiet());
  EXPECT_EQ(made->size(), 3u);
  made->push_back(4);
  EXPECT_EQ(factoryRuns, before + 1);
  {
    Context b(Quiet());
    Context::Scope s(b);
    EXPECT_EQ(made->size(), 3u);
    {
      Context::Scope inner(a);
      // Four elements, not three: the inner scope leads back to the vector of a, which got the
      // extra 4 above, although b is current outside the braces.
      EXPECT_EQ(made->size(), 4u);
    }
    EXPECT_EQ(&Context::Current(), &b);
  }
  EXPECT_EQ(&Context::Current(), &a);
  // One factory run for a and one for b. The later reads, including the one in the nested scope,
  // reused the stored vectors.
  EXPECT_EQ(factoryRuns, before + 2);
}

// Holds a Ref to an object and checks it at its own destruction: PerContext values go after the objects.
struct Watcher {
  Ref<GameObject> target;
  bool* sawDead = nullptr;
  ~Watcher() {
    // The pointer is null in a Watcher that no test has set up. Otherwise the flag becomes true
    // when the target no longer refers to a live object at this moment.
    if (sawDead != nullptr) *sawDead = !target;
  }
};
PerContext<Watcher> watcher;

TEST(ContextTest, PerContextStorageIsDestroyedAfterTheObjects) {
  bool sawDead = false;
  {
    Context ctx(Quiet());
    watcher->target = GameObject::Create("x");
    // The flag lives outside the block because the Watcher writes to it while ctx is being
    // destroyed at the closing brace.
    watcher->sawDead = &sawDead;
  }
  EXPECT_TRUE(sawDead);
}

class Listener : public Behaviour {
  ENGINE_TYPE(Listener, "Tests.Listener", Behaviour)
 public:
  Lines* out = nullptr;
  void OnApplicationFocus(bool f) override { out->push_back(name() + (f ? " focus" : " blur")); }
  void OnApplicationPause(bool p) override { out->push_back(name() + (p ? " pause" : " resume")); }
  void OnApplicationQuit() override { out->push_back(name() + " quit"); }
};

// The order of -100 puts it ahead of a plain Listener, even though the test creates its object
// second.
class EarlyListener : public Listener {
  ENGINE_TYPE(EarlyListener, "Tests.EarlyListener", Listener)
  ENGINE_EXECUTION_ORDER(-100)
};

TEST(ContextTest, ApplicationNoticesFollowTheOrderRuleAndQuitSavesPrefs) {
  Lines log;
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("core_quit_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ContextOptions options = Quiet();
  options.dataDir = dir;
  Context ctx(options);
  auto a = GameObject::Create("a");
  a->AddComponent<Listener>()->out = &log;
  auto b = GameObject::Create("b");
  b->AddComponent<EarlyListener>()->out = &log;
  auto off = GameObject::Create("off");
  auto offListener = off->AddComponent<Listener>();
  offListener->out = &log;
  // A disabled component gets no focus or pause notice but is still told of the quit, which is why
  // "off" appears once in the expected log, at the end.
  offListener->SetEnabled(false);
  ctx.SendApplicationFocus(false);
  ctx.SendApplicationPause(true);
  EXPECT_FALSE(ctx.IsQuitting());
  ctx.GetPrefs().SetInt("k", 1);
  ctx.Quit();
  // The second call must change nothing: the log holds one quit line per listener.
  ctx.Quit();
  EXPECT_TRUE(ctx.IsQuitting());
  EXPECT_FALSE(ctx.IsFocused());
  EXPECT_EQ(log, (Lines{"b blur", "a blur", "b pause", "a pause", "b quit", "a quit", "off quit"}));
  // A fresh Prefs object reads the file from disk, so the value can be found only if Quit wrote
  // it.
  EXPECT_EQ(Prefs(Prefs::FileIn(dir)).GetInt("k"), 1);
  std::filesystem::remove_all(dir);
}

TEST(ContextTest, RegistrarsRunForEveryNewContext) {
  // The list is process-wide: the registrar acts only while this test runs.
  static bool active = false;
  static int runs = 0;
  // A static initialiser runs once per process, so repeating the test does not add a second
  // registrar, which would make runs count 4 instead of 2.
  static bool once = [] {
    ContextRegistrars::Add([](Context& c) {
      if (!active) return;
      ++runs;
      c.Hooks().Add(FramePhase::Update, "registered", [] {});
    });
    return true;
  }();
  (void)once;
  active = true;
  Context a(Quiet());
  Context b(Quiet());
  active = false;
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(a.Hooks().Has("registered"));
  EXPECT_TRUE(b.Hooks().Has("registered"));
}

TEST(ContextTest, TheGameContentsRegistrarsRunOnlyForAContextThatAsksForIt) {
  static bool active = false;
  static int runs = 0;
  // Registered as GameContent below, this callback is meant for Contexts whose options set
  // gameContent. The static guard again adds it once per process.
  static bool once = [] {
    ContextRegistrars::Add(
        [](Context& c) {
          if (!active) return;
          ++runs;
          c.Hooks().Add(FramePhase::Update, "content", [] {});
        },
        RegistrarKind::GameContent);
    return true;
  }();
  (void)once;
  active = true;
  Context plain(Quiet());
  ContextOptions asking = Quiet();
  asking.gameContent = true;
  Context withContent(asking);
  active = false;
  // Two Contexts were made while active was true, but just the one that asked for game content ran
  // the registrar.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(plain.Hooks().Has("content"));
  EXPECT_TRUE(withContent.Hooks().Has("content"));
}

TEST(ContextTest, FrameInsideAFrameIsRefused) {
  Context ctx(Quiet());
  class Nested : public Behaviour {
    ENGINE_TYPE(Nested, "Tests.Nested", Behaviour)
   public:
    // Without the refusal, every Update would start another frame and the calls would recurse
    // without end.
    void Update() override { Context::Current().Frame(0.02f); }
  };
  GameObject::Create("n")->AddComponent<Nested>();
  testing::LogCapture capture;
  ctx.Frame(0.02f);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "inside a frame"));
}

}  // namespace
}  // namespace engine
