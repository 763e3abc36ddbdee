// Both server programs and two game programs on loopback: the two players meet in one room of the room server,
// each signed in with the backend server, and play one short match to its results and home.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/backend/BackendSeed.h"
#include "services/backend/BackendJson.h"
#include "tests/support/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using test_support::ServerProcess;
using std::chrono::seconds;

// Whole lines of `text` that start with `start`.
int CountLines(const std::string& text, const std::string& start) {
  int n = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    n += text.compare(at, start.size(), start) == 0 ? 1 : 0;
    at = end + 1;
  }
  return n;
}

class LoopbackMatch : public ::testing::Test {
 protected:
  LoopbackMatch() : base(fs::path(::testing::TempDir()) / ("loopback_match_" + std::to_string(::getpid()))) {
    fs::remove_all(base);
    fs::create_directories(base);
  }
  ~LoopbackMatch() override { fs::remove_all(base); }

  // The game's seed with a round deathmatch of one round to win, so the match is short.
  fs::path ShortMatchSeed() {
    services::backend::json::Json seed = services::backend::json::Json::parse(content::backend::SeedJson());
    services::backend::json::Json& modes = seed["TitleData"]["modes_data"];
    if (modes.is_string()) {
      services::backend::json::Json parsed = services::backend::json::Json::parse(modes.get<std::string>());
      parsed["RoundTDM"]["Value"] = 1;
      modes = parsed.dump();
    } else {
      modes["RoundTDM"]["Value"] = 1;
    }
    const fs::path file = base / "seed.json";
    std::ofstream(file) << seed.dump();
    return file;
  }

  fs::path base;
};

TEST_F(LoopbackMatch, TwoGameProgramsMeetInOneRoomOfTheRoomServerAndPlayToTheResults) {
  ServerProcess backend(BACKEND_SERVER_PATH, {"--port", "0", "--seed", ShortMatchSeed().string()});
  const int backendPort = backend.ReadPort(seconds(30));
  ASSERT_GT(backendPort, 0) << backend.Output();
  const std::string backendUrl = "http://127.0.0.1:" + std::to_string(backendPort);
  ServerProcess rooms(ROOM_SERVER_PATH, {"--port", "0", "--backend", backendUrl});
  const int roomsPort = rooms.ReadPort(seconds(30));
  ASSERT_GT(roomsPort, 0) << rooms.Output();

  const auto player = [&](const std::string& folder) {
    return std::vector<std::string>{"--headless",
                                    "--data-dir",
                                    (base / folder).string(),
                                    "--backend",
                                    backendUrl,
                                    "--realtime",
                                    "127.0.0.1:" + std::to_string(roomsPort),
                                    "--max-seconds",
                                    "240"};
  };
  ServerProcess first(GAME_PATH, player("one"));
  // The second comes once the first has signed in and pressed start, so the first opens the room it joins.
  while (first.Output().find("Signed in") == std::string::npos) {
    ASSERT_TRUE(first.ReadSome(60'000)) << first.Output();
  }
  ServerProcess second(GAME_PATH, player("two"));

  const std::string one = first.ReadAll(seconds(240));
  const std::string two = second.ReadAll(seconds(240));
  EXPECT_EQ(first.Stop(SIGTERM), 0) << one;
  EXPECT_EQ(second.Stop(SIGTERM), 0) << two;
  for (const std::string* out : {&one, &two}) {
    EXPECT_EQ(CountLines(*out, "Match: Arena, round deathmatch, 2 humans and 6 bots"), 1) << *out;
    EXPECT_EQ(CountLines(*out, "Round 1: "), 1) << *out;
    EXPECT_EQ(CountLines(*out, "Result: "), 1) << *out;
    EXPECT_EQ(CountLines(*out, "After the match: "), 1) << *out;
  }
  // One round to win: one side won it, the other lost it.
  EXPECT_EQ(CountLines(one + two, "Result: won, 1-0"), 1) << one << two;
  EXPECT_EQ(CountLines(one + two, "Result: lost, 0-1"), 1) << one << two;
}

}  // namespace
