#include "apps/game/GameRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Prefs.h"

namespace {

namespace fs = std::filesystem;

class GameRunTest : public ::testing::Test {
 protected:
  GameRunTest() : base(fs::path(::testing::TempDir()) / ("game_run_" + std::to_string(::getpid()))) {
    fs::remove_all(base);
    fs::create_directories(base);
  }
  ~GameRunTest() override { fs::remove_all(base); }

  // The exit code; the run's log lines go to `log`.
  int Run(const fs::path& dataDir, std::string& log) {
    GameOptions options;
    options.frames = 2;
    options.dataDir = dataDir.string();
    ::testing::internal::CaptureStderr();
    const int code = RunGame(options);
    log = ::testing::internal::GetCapturedStderr();
    return code;
  }

  fs::path base;
};

TEST_F(GameRunTest, ARunKeepsItsPrefsAndEndsWithZero) {
  std::string log;
  EXPECT_EQ(Run(base / "data", log), 0);
  EXPECT_TRUE(engine::Prefs(engine::Prefs::FileIn(base / "data")).HasKey("SaveData"));
  EXPECT_EQ(log.find("cannot be written"), std::string::npos);
}

TEST_F(GameRunTest, ADataFolderThatCannotBeWrittenIsReportedAtStartAndFailsTheRun) {
  { std::ofstream(base / "file") << "a file where the data folder should be"; }
  const fs::path dataDir = base / "file" / "data";
  std::string log;
  EXPECT_NE(Run(dataDir, log), 0);
  const auto atStart = log.find("The data folder " + dataDir.string() + " cannot be written");
  ASSERT_NE(atStart, std::string::npos) << log;
  EXPECT_LT(atStart, log.find("Could not save prefs"));
  EXPECT_NE(log.find("could not be saved to " + engine::Prefs::FileIn(dataDir).string()), std::string::npos);
}

}  // namespace
