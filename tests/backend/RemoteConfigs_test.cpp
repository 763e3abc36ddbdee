// Remote configuration as the game uses it: the dependency check, the once-per-run start with the built-in
// defaults, the fetch and its cache period, and the aim-assist tuning that reads the values active at start, so
// that a value set on the service takes effect one run later.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/AimAssistContainer.h"
#include "backend/cloud/AimAssistDataHandler.h"
#include "backend/cloud/FirebaseManager.h"
#include "backend/cloud/FirebaseRemoteConfigsInitializer.h"
#include "backend/cloud/RemoteConfigSettings.h"
#include "backend/cloud/RemoteConfigs.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/DateTime.h"
#include "services/cloud/CloudApp.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfig.h"
#include "services/cloud/RemoteConfigService.h"
#include "tests/support/CurrentContext.h"

namespace backend_test {
namespace {

using services::cloud::RemoteConfig;
using services::cloud::RemoteConfigService;

// The service keeps values per title, so the tests must set them under the same title the
// connection is opened with.
constexpr const char* kTitle = "T-remote";
// Half the assist of the built-in curve at every angle up to 60 degrees.
constexpr const char* kRemoteCurve =
    R"({"m_Keys":[{"inTangent":0,"outTangent":0,"tangentMode":0,"time":0,"value":0.5},)"
    R"({"inTangent":0,"outTangent":0,"tangentMode":0,"time":60,"value":0}],"postWrapMode":"Clamp","preWrapMode":"Clamp"})";

// The aim-assist values as a run ends up with them.
struct Tuning {
  // Each curve is sampled at one point between its built-in keys, which end at 30, 2 and 15, so a
  // replaced curve shows up as a different number.
  float assistAt10 = 0;
  float decayAt1 = 0;
  float distanceAt5 = 0;
  float factor = 0;
  float prediction = 0;
  static Tuning Read() {
    const AimAssistContainer& c = *AimAssistContainer::Instance();
    return {c.AssistCurve.Evaluate(10.0f), c.AssistTimeDecayCurve.Evaluate(1.0f),
            c.AssistDistanceCurve.Evaluate(5.0f), c.AimAssistFactor, c.MovementPredictionFactor};
  }
};

// Runs of the game's start-up pieces on one device folder against one service, on a device clock of the test.
class RemoteConfigRuns : public ::testing::Test {
 protected:
  // Cleared before as well as after: a process id can be reused, and a folder left by an aborted
  // run would bring old cached values and an old fetch time with it.
  RemoteConfigRuns() { std::filesystem::remove_all(dir); }
  ~RemoteConfigRuns() override { std::filesystem::remove_all(dir); }

  // One start of the game. What has to last from run to run, the folder, the service and the
  // clock, belongs to the fixture; a Run holds only what a restart loses. The tests put runs in
  // scopes of their own so that one has ended before the next begins.
  class Run {
   public:
    // `before` runs inside the new Context before its objects wake.
    Run(RemoteConfigRuns& owner, const std::function<void()>& before = {})
        : current(test_support::WithGameContent(test_support::Quiet(owner.dir))) {
      // Every run gets a new connection to the fixture's one service, so values set and fetches
      // counted there carry over between runs.
      connection = std::make_shared<services::cloud::InProcessCloudConnection>(
          owner.service, std::make_shared<services::cloud::RealtimeDatabaseService>(), kTitle);
      services::cloud::CloudApp::Install(connection);
      // The clock reads the fixture's time at each call, so a test can move time on by changing
      // now.
      RemoteConfig::SetClock([&owner] { return owner.now; });
      // Taken before the components below exist, since the aim-assist handler may overwrite the
      // container. Later comparisons need the untouched values.
      builtIn = Tuning::Read();
      // Runs after the connection is installed and before the components wake, so a hook can
      // change the settings, the connection's dependency status or the next failure in time for
      // the start.
      if (before) before();
      // As the core scene holds them.
      engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
      engine::Ref<engine::GameObject> go = engine::GameObject::Create("RemoteConfigs");
      go->AddComponent<FirebaseRemoteConfigsInitializer>();
      go->AddComponent<AimAssistDataHandler>();
      // Enough steps for the dependency check, the defaults, the fetch and the activation to
      // finish before the test looks.
      current.Step(5);
    }
    test_support::CurrentContext current;
    std::shared_ptr<services::cloud::InProcessCloudConnection> connection;
    Tuning builtIn;
  };

  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("remote-configs-test-" + std::to_string(::getpid()));
  std::shared_ptr<RemoteConfigService> service = std::make_shared<RemoteConfigService>();
  engine::DateTime now = engine::DateTime(2026, 5, 4, 8, 0, 0, engine::DateTimeKind::Utc);
};

// Follows assist_factor over five runs. The service holds 0.5, then 0.25 from the second run on.
// The runs tune with the built-in value, 0.5, 0.5, 0.5 and at last 0.25, because the tuning is
// read before the run's own fetch becomes active.
TEST_F(RemoteConfigRuns, AServiceValueTakesEffectInTheNextRunAndTheCachePeriodHoldsWithoutDeveloperMode) {
  service->SetValue(kTitle, "assist_factor", "0.5");
  service->SetValue(kTitle, "assist_curve", kRemoteCurve);
  {
    Run first(*this);
    EXPECT_FLOAT_EQ(Tuning::Read().factor, first.builtIn.factor) << "read before this run's fetch was active";
    EXPECT_FLOAT_EQ(Tuning::Read().assistAt10, first.builtIn.assistAt10);
    EXPECT_TRUE(first.current.logs.Contains(engine::LogLevel::Info, "Remote configs default values initialized successfully"));
    EXPECT_TRUE(first.current.logs.Contains(engine::LogLevel::Info, "Remote configs activated"));
    EXPECT_FLOAT_EQ(static_cast<float>(RemoteConfigs::GetConfigValue(RemoteConfigs::Configs::assist_factor).DoubleValue()),
                    0.5f)
        << "active for later readers";
  }
  EXPECT_EQ(service->FetchCount(), 1);

  service->SetValue(kTitle, "assist_factor", "0.25");
  // One hour on, well inside the 12-hour cache period, so the second and third runs must not fetch
  // and 0.25 stays unknown to the device.
  now = now.AddSeconds(3600.0);
  {
    Run second(*this);
    const Tuning t = Tuning::Read();
    EXPECT_FLOAT_EQ(t.factor, 0.5f) << "the value activated in the run before";
    // The same two keys as kRemoteCurve, 0.5 at 0 and 0 at 60, built directly, so parsing the JSON
    // must give an equal curve.
    EXPECT_FLOAT_EQ(t.assistAt10, engine::AnimationCurve({engine::Keyframe(0, 0.5f, 0, 0), engine::Keyframe(60, 0, 0, 0)})
                                      .Evaluate(10.0f));
    EXPECT_FLOAT_EQ(t.prediction, second.builtIn.prediction) << "a key the service does not set keeps its default";
    EXPECT_FLOAT_EQ(t.decayAt1, second.builtIn.decayAt1);
  }
  EXPECT_EQ(service->FetchCount(), 1) << "within 12 hours of the last fetch nothing is asked";

  {
    Run third(*this);
    EXPECT_FLOAT_EQ(Tuning::Read().factor, 0.5f) << "nothing new was fetched, so nothing new is active";
  }
  {
    // The hook sets developer mode before the start, which lifts the cache period although the
    // clock has not moved. This run fetches and activates 0.25 but has already read 0.5.
    Run developer(*this, [] { RemoteConfigSettings::Instance()->DeveloperMode = true; });
    EXPECT_EQ(service->FetchCount(), 2) << "developer mode fetches on every start";
    EXPECT_FLOAT_EQ(Tuning::Read().factor, 0.5f) << "and still one run late";
  }
  // Without developer mode and with the clock still standing, this run reads the 0.25 that the
  // developer run activated.
  Run later(*this);
  EXPECT_FLOAT_EQ(Tuning::Read().factor, 0.25f);
}

// The defaults pass through the same parsing as service values, so a typing slip in one of them
// would change the aim assist even for players who never reach the service.
TEST_F(RemoteConfigRuns, TheBuiltInDefaultsLeaveTheAimAssistAsBuilt) {
  Run run(*this);
  ASSERT_EQ(RemoteConfigSettings::Instance()->RemoteConfigDefaultValues.size(), 5u);
  const AimAssistContainer& c = *AimAssistContainer::Instance();
  // The points go below the first key and beyond the last one, so the behaviour outside the keys
  // is compared as well. The decay curve ends at 2 and is therefore sampled at a tenth of each
  // point, from -0.5 to 4.5.
  for (float x : {-5.0f, 0.0f, 0.7f, 1.3f, 7.5f, 14.9f, 29.0f, 45.0f}) {
    SCOPED_TRACE(x);
    EXPECT_FLOAT_EQ(c.AssistCurve.Evaluate(x), engine::AnimationCurve({{0, 1}, {30, 0}}).Evaluate(x));
    EXPECT_FLOAT_EQ(c.AssistTimeDecayCurve.Evaluate(x / 10), engine::AnimationCurve({{0, 1}, {2, 0}}).Evaluate(x / 10));
    EXPECT_FLOAT_EQ(c.AssistDistanceCurve.Evaluate(x), engine::AnimationCurve({{0, 1}, {15, 0}}).Evaluate(x));
  }
  EXPECT_FLOAT_EQ(c.AimAssistFactor, run.builtIn.factor);
  EXPECT_FLOAT_EQ(c.MovementPredictionFactor, run.builtIn.prediction);
  EXPECT_EQ(run.current.logs.Count(engine::LogLevel::Error), 0);
}

TEST_F(RemoteConfigRuns, AValueThatDoesNotReadKeepsTheTuningsOwn) {
  // Four ways to be no curve: text that is not JSON, an array instead of an object, an empty key
  // list and an object without keys.
  for (const char* curve : {"not json", "[1,2]", R"({"m_Keys":[]})", "{}"}) {
    SCOPED_TRACE(curve);
    service->SetValue(kTitle, "assist_dist_curve", curve);
    service->SetValue(kTitle, "assist_move_prediction", "fast");
    {
      // Fetches and activates the bad values for the next run to read. Developer mode is needed
      // because the clock stands still through the loop, so the cache period would block the fetch
      // from the second curve on.
      Run fetch(*this, [] { RemoteConfigSettings::Instance()->DeveloperMode = true; });
    }
    Run run(*this);
    EXPECT_FLOAT_EQ(Tuning::Read().distanceAt5, run.builtIn.distanceAt5);
    EXPECT_FLOAT_EQ(Tuning::Read().prediction, run.builtIn.prediction);
    EXPECT_TRUE(run.current.logs.Contains(engine::LogLevel::Error, "\"assist_dist_curve\" is not a curve"));
    EXPECT_TRUE(run.current.logs.Contains(engine::LogLevel::Error, "\"assist_move_prediction\" is not a number"));
  }
}

TEST_F(RemoteConfigRuns, FailedDefaultsAreLoggedAndFetchNothing) {
  Run run(*this, [] { RemoteConfig::FailNext("SetDefaults", "disk full"); });
  EXPECT_TRUE(run.current.logs.Contains(engine::LogLevel::Error, "Setting remote configs default values failed."));
  EXPECT_EQ(service->FetchCount(), 0);
  // The service's count covers fetches that arrived, this one the requests made on the device;
  // zero in both means that no fetch was even tried.
  EXPECT_EQ(RemoteConfig::FetchRequests(), 0);
  EXPECT_TRUE(RemoteConfigs::IsInitialized()) << "readers go on with what the device has";
  EXPECT_FLOAT_EQ(Tuning::Read().factor, run.builtIn.factor);
}

// An error with a message is logged with that message, and one without falls back to the fixed
// text, so the log never gets an empty line for a failure.
TEST_F(RemoteConfigRuns, FetchAndActivationFailuresAreLoggedWithTheirMessageOrTheFixedText) {
  struct Case {
    const char* op;
    const char* message;
    const char* logged;
  };
  for (const Case& c : {Case{"Fetch", "", "Remote configs fetch failed"}, Case{"Fetch", "offline", "offline"},
                        Case{"Activate", "", "Remote configs activation failed"}}) {
    SCOPED_TRACE(std::string(c.op) + " " + c.message);
    Run run(*this, [&c] {
      // The cases share one folder and a standing clock, so developer mode makes sure that each of
      // them really gets as far as a fetch.
      RemoteConfigSettings::Instance()->DeveloperMode = true;
      RemoteConfig::FailNext(c.op, c.message);
    });
    EXPECT_TRUE(run.current.logs.Contains(engine::LogLevel::Error, c.logged));
    // The two sides must agree: true for both fetch cases, where activation still succeeds, and
    // false for the case where activation itself fails.
    EXPECT_EQ(run.current.logs.Contains(engine::LogLevel::Info, "Remote configs activated"), std::string(c.op) == "Fetch")
        << "a failed fetch still goes on to activation";
  }
}

TEST_F(RemoteConfigRuns, StartsOnceLogsOnlyWhenEnabledAndNeedsTheDependencies) {
  {
    Run quiet(*this, [] { RemoteConfigSettings::Instance()->EnableLogging = false; });
    // The component has already started the configuration, so this is the second start. The steps
    // after it give a wrong second fetch time to show in the count.
    RemoteConfigs::Initialize();
    quiet.current.Step(3);
    EXPECT_EQ(RemoteConfig::FetchRequests(), 1) << "a second start does nothing";
    for (const char* text : {"Remote configs default values initialized successfully", "Remote configs activated"}) {
      EXPECT_FALSE(quiet.current.logs.Contains(engine::LogLevel::Info, text)) << text;
    }
    // A known key missing from the defaults reads as empty; the error is the library's, so it is quiet too.
    RemoteConfigSettings::Instance()->RemoteConfigDefaultValues.clear();
    EXPECT_TRUE(RemoteConfigs::GetConfigValue(RemoteConfigs::Configs::assist_factor).StringValue().empty());
    EXPECT_EQ(quiet.current.logs.Count(engine::LogLevel::Error), 0);
  }
  // The installed connection is cast to its in-process type because the status can be set only
  // there. It has to happen in the hook, before FirebaseManager wakes and checks the dependencies.
  Run unavailable(*this, [] {
    std::static_pointer_cast<services::cloud::InProcessCloudConnection>(services::cloud::CloudApp::DefaultInstance())
        ->SetDependencyStatus(services::cloud::DependencyStatus::UnavailableUpdaterequired);
  });
  EXPECT_TRUE(unavailable.current.logs.Contains(
      engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableUpdaterequired"));
  // Unlike failed defaults, which still leave the configuration initialized, missing dependencies
  // keep it from starting at all.
  EXPECT_FALSE(RemoteConfigs::IsInitialized());
  EXPECT_EQ(RemoteConfig::FetchRequests(), 0);
}

}  // namespace
}  // namespace backend_test
