/*
 * Runs the whole game in the test's own process on a temporary data folder, then checks the exit
 * code, the captured log and the prefs left on disk. Each test goes through Run, which fills in
 * the options and holds stderr only while the game runs. State passes from one run to the next
 * through the data folder alone, which is how the last test shows that a player is remembered.
 */
#include "apps/game/GameRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/PlayFabAuthManager.h"
#include "content/backend/EmbeddedBackend.h"
#include "engine/core/Prefs.h"

namespace {

namespace fs = std::filesystem;

class GameRunTest : public ::testing::Test {
 protected:
  GameRunTest() : base(fs::path(::testing::TempDir()) / ("game_run_" + std::to_string(::getpid()))) {
    // The process id keeps concurrent runs apart, but ids are reused, so a folder left by an
    // earlier process is cleared first.
    fs::remove_all(base);
    fs::create_directories(base);
  }
  ~GameRunTest() override { fs::remove_all(base); }

  // The exit code; the run's log lines go to `log`.
  int Run(const fs::path& dataDir, std::string& log, int frames = 2, const GameServices& services = {}) {
    GameOptions options;
    options.frames = frames;
    options.framesGiven = true;
    options.dataDir = dataDir.string();
    ::testing::internal::CaptureStderr();
    const int code = RunGame(options, services);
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
  // No folder can be made beneath a regular file, whatever the user's permissions, so this also
  // fails when the tests run as root.
  const fs::path dataDir = base / "file" / "data";
  std::string log;
  EXPECT_NE(Run(dataDir, log), 0);
  const auto atStart = log.find("The data folder " + dataDir.string() + " cannot be written");
  ASSERT_NE(atStart, std::string::npos) << log;
  EXPECT_LT(atStart, log.find("Could not save prefs"));
  EXPECT_NE(log.find("could not be saved to " + engine::Prefs::FileIn(dataDir).string()), std::string::npos);
}

// The run's defaults with the game's backend, as the game program has it; each sign-in's player id goes to
// `players`.
GameServices EmbeddedBackendRecording(std::vector<std::string>& players) {
  // The subscription is made when the run calls this function, not when the function is built. The
  // list is held by reference and must outlive the run.
  return [&players](const fs::path& dataDir) {
    PlayFabAuthManager::OnAuthSuccess->Subscribe(
        [&players](const services::backend::LoginResult& result) { players.push_back(result.PlayFabId); });
    return std::make_shared<content::backend::EmbeddedBackend>(dataDir);
  };
}

TEST_F(GameRunTest, ASecondRunOnTheSameDataFolderSignsInAsTheSamePlayer) {
  std::vector<std::string> players;
  std::string first;
  std::string second;
  // 120 frames instead of the default 2 give the sign-in time to finish.
  ASSERT_EQ(Run(base / "data", first, 120, EmbeddedBackendRecording(players)), 0);
  ASSERT_EQ(players.size(), 1u) << first;
  EXPECT_FALSE(players[0].empty());
  ASSERT_EQ(Run(base / "data", second, 120, EmbeddedBackendRecording(players)), 0);
  // Two entries, not three: the second run signed in once, and the first run's subscription did
  // not record it again.
  ASSERT_EQ(players.size(), 2u) << second;
  EXPECT_EQ(players[1], players[0]);
  for (const std::string* log : {&first, &second}) {
    EXPECT_EQ(log->find(players[0]), std::string::npos) << "the player id reached the log";
  }
  // A new Prefs object reads the file again, so this checks what reached the disk.
  EXPECT_EQ(engine::Prefs(engine::Prefs::FileIn(base / "data")).GetInt(PlayFabAuthManager::kAuthTypeKey),
            static_cast<int>(Authtypes::GameCenterGooglePlay));
}

}  // namespace
