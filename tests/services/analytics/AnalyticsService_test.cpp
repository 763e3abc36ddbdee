/*
 * Checks that analytics events end up as one JSON line each in the data folder of the current
 * context, or only in memory when there is no folder. Most tests make a context current, send
 * events through the static service and read the file back with ReadFile or look at Events. Custom
 * dimensions belong to the context and go out with each event. Two tests damage the file, by a
 * torn last line and by a failed write, and check that later events stay readable.
 */
#include "services/analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/CurrentContext.h"

namespace {

using services::analytics::AnalyticsService;
using services::analytics::ProgressionStatus;

// The process ID and the test's name are part of the path, so tests running side by side do not
// share a folder. It is emptied at both ends, but the constructor does not create it.
class TempDir {
 public:
  TempDir()
      : path_(std::filesystem::temp_directory_path() /
              ("analytics_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(AnalyticsService, EventsAreAppendedOneJsonLineEachToTheDataFolder) {
  TempDir dir;
  {
    test_support::CurrentContext run(test_support::Quiet(dir.path()));
    // The value has to be on the dimension's allowed list before it is set; otherwise it is
    // refused.
    AnalyticsService::SetAllowedCustomDimensions(1, {"Matches-0-5"});
    AnalyticsService::Initialize();
    AnalyticsService::SetCustomDimension(1, "Matches-0-5");
    AnalyticsService::DesignEvent("MainMenu:FirstOpenMainMenu");
    AnalyticsService::DesignEvent("Shop:Buy", {{"price", 3}});
    AnalyticsService::ProgressionEvent(ProgressionStatus::Fail, "GamePlay");
    ASSERT_TRUE(AnalyticsService::File());
    EXPECT_EQ(*AnalyticsService::File(), dir.path() / "analytics.jsonl");
  }
  // A second run appends to the same file.
  {
    test_support::CurrentContext run(test_support::Quiet(dir.path()));
    AnalyticsService::DesignEvent("MainMenu:BackToMainMenu");
  }
  const auto lines = AnalyticsService::ReadFile(dir.path() / "analytics.jsonl");
  // Three events from the first run and one from the second; setting a dimension writes no line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["kind"], "design");
  EXPECT_EQ(lines[0]["id"], "MainMenu:FirstOpenMainMenu");
  EXPECT_EQ(lines[0]["dims"]["1"], "Matches-0-5");
  EXPECT_EQ(lines[1]["fields"]["price"], 3);
  EXPECT_EQ(lines[2]["kind"], "progression");
  EXPECT_EQ(lines[2]["status"], "Fail");
  EXPECT_EQ(lines[3]["id"], "MainMenu:BackToMainMenu");
  // The dimension was set in the first context only, so the second run's event carries an empty
  // value.
  EXPECT_EQ(lines[3]["dims"]["1"], "");
  EXPECT_TRUE(lines[0].contains("time"));
}

TEST(AnalyticsService, WithoutADataFolderEventsStayInMemoryPerContext) {
  test_support::Lockstep clients(2);
  {
    // The scope makes the first client's context current and ends with the block, before the
    // second client's takes over.
    engine::Context::Scope scope{clients[0]};
    EXPECT_FALSE(AnalyticsService::File());
    AnalyticsService::DesignEvent("A:One");
    EXPECT_EQ(AnalyticsService::Events().size(), 1u);
  }
  engine::Context::Scope scope{clients[1]};
  EXPECT_TRUE(AnalyticsService::Events().empty());
}

// A run killed in the middle of a line leaves it without its end; the next run's events must not join it.
TEST(AnalyticsService, ATornLastLineIsEndedBeforeTheNextEvent) {
  TempDir dir;
  const auto file = dir.path() / "analytics.jsonl";
  // An ofstream creates a file but not its folder, and TempDir leaves the folder out.
  std::filesystem::create_directories(dir.path());
  { std::ofstream(file, std::ios::binary) << "{\"kind\":\"design\",\"id\":\"Whole\"}\n{\"kind\":\"design\",\"id\":\"To"; }
  {
    test_support::CurrentContext run(test_support::Quiet(dir.path()));
    AnalyticsService::DesignEvent("After:One");
    AnalyticsService::DesignEvent("After:Two");
  }
  const auto lines = AnalyticsService::ReadFile(file);
  // The torn piece now has a line of its own, which is not valid JSON; ReadFile leaves it out, so
  // three of the four lines come back.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["id"], "Whole");
  EXPECT_EQ(lines[1]["id"], "After:One");
  EXPECT_EQ(lines[2]["id"], "After:Two");
}

// The file size limit cuts an event short, as a full disk would; the next event still gets a line of its own.
TEST(AnalyticsService, AnEventCutShortByAFailedWriteDoesNotSpoilTheNext) {
  TempDir dir;
  const auto file = dir.path() / "analytics.jsonl";
  test_support::CurrentContext run(test_support::Quiet(dir.path()));
  // This event creates the file, so that its size can be read and the limit set relative to it.
  AnalyticsService::DesignEvent("Before:Limit");
  const auto size = std::filesystem::file_size(file);
  engine::testing::LogCapture log;
  {
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write fails
    // with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Room for 20 more bytes, less than the event's line, so only its beginning reaches the file.
    // Only the soft limit is lowered, so it can be raised again afterwards.
    small.rlim_cur = size + 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    AnalyticsService::DesignEvent("Cut:Short");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  AnalyticsService::DesignEvent("After:Limit");
  const auto lines = AnalyticsService::ReadFile(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["id"], "Before:Limit");
  EXPECT_EQ(lines[1]["id"], "After:Limit");
  // The event that was cut short is missing from the file's readable lines but still counts in
  // memory.
  EXPECT_EQ(AnalyticsService::Events().size(), 3u);
}

TEST(AnalyticsService, ADimensionOutsideItsAllowedValuesIsRefused) {
  test_support::CurrentContext run;
  AnalyticsService::SetAllowedCustomDimensions(2, {"Level-0-5", "Level-6-10"});
  AnalyticsService::SetCustomDimension(2, "Level-6-10");
  // Capture starts after the accepted value, so the three warnings belong to the three refusals: a
  // value not on the list of dimension 2, and dimensions 1 and 3, for which nothing was allowed.
  engine::testing::LogCapture log;
  AnalyticsService::SetCustomDimension(2, "Level-11-20");
  AnalyticsService::SetCustomDimension(1, "anything");
  AnalyticsService::SetCustomDimension(3, "Level-0-5");
  // A refused value leaves the earlier one in place.
  EXPECT_EQ(AnalyticsService::CustomDimension(2), "Level-6-10");
  EXPECT_EQ(AnalyticsService::CustomDimension(1), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

}  // namespace
