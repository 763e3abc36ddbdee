// Remote configuration: the service's document per title, and the device side with its defaults, cache period,
// activation and the values it keeps between runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/DateTime.h"
#include "services/cloud/CloudApp.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfig.h"
#include "services/cloud/RemoteConfigService.h"
#include "tests/support/CurrentContext.h"

namespace cloud_test {
namespace {

using nlohmann::json;
using services::cloud::CloudSurface;
using services::cloud::CloudTask;
using services::cloud::RemoteConfig;
using services::cloud::RemoteConfigService;
using services::cloud::ValueSource;

TEST(RemoteConfigService, KeepsOneDocumentPerTitleAndRefusesWhatItCannotStore) {
  RemoteConfigService service;
  // One value is a JSON number and the other is a string that happens to contain JSON. Both must
  // be stored as text, and the string must not be parsed into an object.
  ASSERT_EQ(service
                .Handle(CloudSurface::Admin, "SetValues",
                        R"({"title":"A","values":{"assist_factor":0.75,"assist_curve":"{\"m_Keys\":[]}"}})")
                .status,
            200);
  // The same key under another title, to show that neither title's values leak into the other's.
  service.SetValue("B", "assist_factor", "2");
  const auto fetched = json::parse(service.Handle(CloudSurface::Client, "Fetch", R"({"title":"A"})").body);
  EXPECT_EQ(fetched["values"], json::parse(R"({"assist_factor":"0.75","assist_curve":"{\"m_Keys\":[]}"})"))
      << "numbers come back as the text they were set as";
  EXPECT_EQ(service.Values("B"), (std::map<std::string, std::string>{{"assist_factor", "2"}}));
  EXPECT_TRUE(service.Values("C").empty());

  service.Handle(CloudSurface::Admin, "SetValues", R"({"title":"A","values":{"assist_factor":null}})");
  EXPECT_EQ(service.Values("A").count("assist_factor"), 0u) << "null removes a key";

  // In order: a key with a space, an array as a value, an empty title, a missing title, and a body
  // that is not an object.
  for (const char* bad : {R"({"title":"A","values":{"bad key":"1"}})", R"({"title":"A","values":{"k":[1]}})",
                          R"({"title":"","values":{}})", R"({"values":{}})", "[]"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(service.Handle(CloudSurface::Admin, "SetValues", bad).status, 400);
  }
  // The body would be valid on the administration surface, so the 404 comes from the surface
  // alone.
  EXPECT_EQ(service.Handle(CloudSurface::Client, "SetValues", R"({"title":"A","values":{"k":"1"}})").status, 404)
      << "a game client cannot set values";
  EXPECT_EQ(service.Handle(CloudSurface::Client, "Fetch", R"({"title":7})").status, 400);
  // Of the two keys set at first, assist_factor was removed, leaving assist_curve. A count of 1
  // also shows that no refused call stored its "k".
  EXPECT_EQ(service.Values("A").size(), 1u);
}

// Runs of the game on one device folder, against one service, on a device clock the test sets.
class RemoteConfigDevice : public ::testing::Test {
 protected:
  static constexpr const char* kTitle = "T1";

  // Cleared before as well as after, because these tests depend on what the folder holds and an
  // interrupted process may have left values behind.
  RemoteConfigDevice() { std::filesystem::remove_all(dir); }
  ~RemoteConfigDevice() override { std::filesystem::remove_all(dir); }

  // Each Run is a fresh Context, so what it knows from an earlier one must come from the data
  // folder. The Context member is initialised before the constructor body, because Install and
  // SetClock act on the current Context. The service belongs to the fixture and outlives the runs.
  struct Run {
    Run(RemoteConfigDevice& owner, const std::filesystem::path& dataDir)
        : current(test_support::Quiet(dataDir)) {
      services::cloud::CloudApp::Install(std::make_shared<services::cloud::InProcessCloudConnection>(
          owner.service, std::make_shared<services::cloud::RealtimeDatabaseService>(), kTitle));
      // The clock reads the fixture's time through a reference, so assigning now also moves the
      // time of a Run that already exists.
      RemoteConfig::SetClock([&owner] { return owner.now; });
    }
    // Fetch and activate as the game does, answers delivered; the fetch's outcome.
    CloudTask FetchAndActivate(double cacheSeconds) {
      CloudTask fetched;
      RemoteConfig::FetchAsync(cacheSeconds, [&](const CloudTask& t) {
        fetched = t;
        RemoteConfig::ActivateAsync([](const CloudTask&, bool) {});
      });
      // Two frames are needed: the first delivers the fetch and its callback starts the
      // activation, the second delivers that. Both callbacks have run before the locals they refer
      // to go out of scope.
      current.Step(2);
      return fetched;
    }
    test_support::CurrentContext current;
  };

  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("remote-config-test-" + std::to_string(::getpid()));
  std::shared_ptr<RemoteConfigService> service = std::make_shared<RemoteConfigService>();
  engine::DateTime now = engine::DateTime(2026, 3, 1, 9, 0, 0, engine::DateTimeKind::Utc);
};

TEST_F(RemoteConfigDevice, AValueReadsActiveElseDefaultElseEmptyAndAFetchCountsOnlyOnceActivated) {
  Run run(*this, dir);
  // With neither an active value nor a default, a key reads as empty text instead of failing.
  EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Source, ValueSource::StaticValue);
  EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Text, "");
  RemoteConfig::SetDefaultsAsync({{"assist_factor", "1"}, {"assist_move_prediction", "0.5"}}, {});
  run.current.Step();
  EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Source, ValueSource::DefaultValue);
  EXPECT_DOUBLE_EQ(RemoteConfig::GetValue("assist_move_prediction").DoubleValue(), 0.5);

  service->SetValue(kTitle, "assist_factor", "0.25");
  bool fetched = false;
  // Fetches without activating, so the checks below can see the state between the two steps.
  RemoteConfig::FetchAsync(0, [&](const CloudTask& t) { fetched = t.Succeeded(); });
  EXPECT_FALSE(fetched) << "answers come on a later frame";
  run.current.Step();
  ASSERT_TRUE(fetched);
  EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Text, "1") << "fetched is not active yet";

  std::vector<bool> activations;
  RemoteConfig::ActivateAsync([&](const CloudTask& t, bool activated) {
    EXPECT_TRUE(t.Succeeded());
    activations.push_back(activated);
  });
  // Queued in the same frame as the first activation. By its turn the fetched values are active
  // already, so it succeeds but reports false.
  RemoteConfig::ActivateAsync([&](const CloudTask&, bool activated) { activations.push_back(activated); });
  run.current.Step();
  EXPECT_EQ(activations, (std::vector<bool>{true, false})) << "the second found them active already";
  EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Source, ValueSource::RemoteValue);
  EXPECT_DOUBLE_EQ(RemoteConfig::GetValue("assist_factor").DoubleValue(), 0.25);
  EXPECT_EQ(RemoteConfig::GetValue("assist_move_prediction").Text, "0.5") << "a key the service lacks: default";
  // The text is "0.25", which reads as 0 when taken as a whole number, while DoubleValue keeps the
  // fraction.
  EXPECT_EQ(RemoteConfig::GetValue("assist_factor").LongValue(), 0);
}

TEST_F(RemoteConfigDevice, TheCachePeriodHoldsAcrossRunsUnlessItIsZero) {
  constexpr double kHalfDay = RemoteConfig::kDefaultCacheExpirationSeconds;
  {
    // The first run finds an empty folder, so it must ask the service. This sets the starting
    // point, hour 0, for the cases below.
    Run run(*this, dir);
    EXPECT_TRUE(run.FetchAndActivate(kHalfDay).Succeeded());
    EXPECT_EQ(service->FetchCount(), 1);
  }
  struct Case {
    double hoursLater;
    double cache;
    bool asks;
  };
  int expected = 1;
  // The period counts from the last fetch that reached the service, the one at 11.9 h included.
  for (const Case& c : {Case{1, kHalfDay, false}, Case{11.9, kHalfDay, false}, Case{11.9, 0, true},
                        Case{13, kHalfDay, false}, Case{23.9, kHalfDay, true}, Case{30, kHalfDay, false}}) {
    SCOPED_TRACE(c.hoursLater);
    // Worked out from the fixed start and not from the previous case, so hoursLater is an absolute
    // position.
    now = engine::DateTime(2026, 3, 1, 9, 0, 0, engine::DateTimeKind::Utc).AddSeconds(c.hoursLater * 3600.0);
    Run run(*this, dir);
    EXPECT_TRUE(run.FetchAndActivate(c.cache).Succeeded()) << "a kept fetch is a success too";
    expected += c.asks ? 1 : 0;
    EXPECT_EQ(service->FetchCount(), expected);
    // The service's counter runs on through the whole test, whereas this one starts again with
    // each Run, so it is 0 or 1.
    EXPECT_EQ(RemoteConfig::FetchRequests(), c.asks ? 1 : 0);
    if (c.asks) {
      EXPECT_EQ(RemoteConfig::LastFetchTime()->ToUnixTimeSeconds(), now.ToUnixTimeSeconds());
    }
  }
}

TEST_F(RemoteConfigDevice, ActivatedValuesStayOnTheDeviceAndAFailedFetchActivatesTheOnesBefore) {
  // The runs below share one folder. The first activates "3", the second fetches "4" without
  // activating it, and the third has to find both states on the device.
  service->SetValue(kTitle, "assist_factor", "3");
  {
    Run run(*this, dir);
    run.FetchAndActivate(0);
  }
  {
    Run run(*this, dir);
    EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Text, "3") << "kept from the run before";
    service->SetValue(kTitle, "assist_factor", "4");
    RemoteConfig::FetchAsync(0, {});  // fetched, not activated in this run
    run.current.Step();
  }
  {
    Run run(*this, dir);
    // Makes the service refuse the next fetch, so the "4" activated below can only be the one the
    // previous run stored.
    service->FailNext("Fetch", 1, "no network");
    EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Text, "3");
    const CloudTask failed = run.FetchAndActivate(0);
    EXPECT_TRUE(failed.IsFaulted);
    EXPECT_EQ(failed.Message, "no network");
    EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Text, "4") << "the values fetched before are activated";
  }
  {
    // An empty path means no data folder. The key reads as unset even though earlier runs
    // activated a value for it.
    Run run(*this, {});
    EXPECT_EQ(RemoteConfig::GetValue("assist_factor").Source, ValueSource::StaticValue)
        << "a Context without a data folder keeps nothing";
  }
}

TEST_F(RemoteConfigDevice, DeviceFailuresAreReportedAsCancelledOrFaulted) {
  Run run(*this, dir);
  // These failures are set on the device side, unlike the service's own FailNext used above. The
  // third argument makes the call end as cancelled instead of faulted.
  RemoteConfig::FailNext("SetDefaults", "", true);
  RemoteConfig::FailNext("Activate", "storage full");
  std::vector<CloudTask> tasks;
  RemoteConfig::SetDefaultsAsync({{"k", "v"}}, [&](const CloudTask& t) { tasks.push_back(t); });
  RemoteConfig::ActivateAsync([&](const CloudTask& t, bool) { tasks.push_back(t); });
  RemoteConfig::SetDefaultsAsync({{"k", "v"}}, [&](const CloudTask& t) { tasks.push_back(t); });
  // One frame delivers the three answers in the order of the calls, which the indexes below rely
  // on.
  run.current.Step();
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_TRUE(tasks[0].IsCanceled);
  EXPECT_TRUE(tasks[1].IsFaulted);
  EXPECT_EQ(tasks[1].Message, "storage full");
  EXPECT_TRUE(tasks[2].Succeeded()) << "a failure is for the next call only";
  // The cancelled first call did not prevent the third from storing its defaults.
  EXPECT_EQ(RemoteConfig::GetValue("k").Text, "v");
}

}  // namespace
}  // namespace cloud_test
