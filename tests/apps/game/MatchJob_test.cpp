// The headless run's match, as ./play runs it: sign-in, the start button, a room of bots, the rounds, the result,
// home, and the rank and experience read back; a second run on the same folder is the same player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "apps/game/GameRun.h"
#include "engine/core/Prefs.h"
#include "engine/core/SystemInfo.h"

namespace {

namespace fs = std::filesystem;

// "won, 3-1" and the like, as the round and result lines carry them.
struct Score {
  std::string outcome;
  int mine = -1;
  int theirs = -1;
};

// The round's number and score from "Round N: won, 3-1 at 0:41"; none for another line.
std::optional<std::pair<int, Score>> RoundLine(const std::string& line) {
  char outcome[16] = {};
  int round = 0;
  Score s;
  int minutes = 0;
  int seconds = 0;
  if (std::sscanf(line.c_str(), "Round %d: %15[a-z], %d-%d at %d:%d", &round, outcome, &s.mine, &s.theirs, &minutes,
                  &seconds) != 6) {
    return std::nullopt;
  }
  s.outcome = outcome;
  return std::make_pair(round, s);
}

// The score from "Result: won, 3-1"; none for another line.
std::optional<Score> ResultLine(const std::string& line) {
  char outcome[16] = {};
  Score s;
  if (std::sscanf(line.c_str(), "Result: %15[a-z], %d-%d", outcome, &s.mine, &s.theirs) != 3) return std::nullopt;
  s.outcome = outcome;
  return s;
}

struct JobRun {
  int code = -1;
  std::vector<std::string> lines;
  std::string err;

  // The lines of one player (all of them when one plays), without the player's prefix.
  std::vector<std::string> Of(int player) const {
    const std::string prefix = "Player " + std::to_string(player) + ": ";
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out.empty() && player == 1 ? lines : out;
  }
  std::string Starting(const std::vector<std::string>& of, const std::string& start) const {
    for (const std::string& l : of) {
      if (l.rfind(start, 0) == 0) return l;
    }
    return {};
  }
};

class MatchJob : public ::testing::Test {
 protected:
  MatchJob() : base(fs::path(::testing::TempDir()) / ("match_job_" + std::to_string(::getpid()))) {
    fs::remove_all(base);
    fs::create_directories(base);
  }
  ~MatchJob() override { fs::remove_all(base); }

  JobRun Run(GameOptions options) {
    options.display = GameDisplay::Headless;
    options.framesGiven = false;
    if (options.dataDir.empty()) options.dataDir = (base / "data").string();
    std::ostringstream out;
    std::ostringstream err;
    JobRun run;
    run.code = RunGame(options, {}, out, err);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    run.err = err.str();
    return run;
  }

  // One player's whole story: signed in, the match, its rounds, the result and the record after it.
  static void ExpectAWholeMatch(const JobRun& run, int player, const std::string& match, bool newPlayer) {
    SCOPED_TRACE("player " + std::to_string(player));
    const std::vector<std::string> of = run.Of(player);
    ASSERT_GE(of.size(), 5u) << testing::PrintToString(run.lines) << run.err;
    EXPECT_EQ(of.front().rfind(newPlayer ? "Signed in as a new player: " : "Signed in again: ", 0), 0u) << of.front();
    EXPECT_EQ(of[1], match);
    int rounds = 0;
    std::size_t i = 2;
    Score last;
    for (; i < of.size(); ++i) {
      const auto r = RoundLine(of[i]);
      if (!r) break;
      EXPECT_EQ(r->first, ++rounds) << of[i];
      last = r->second;
    }
    EXPECT_GE(rounds, 1);
    ASSERT_LT(i, of.size());
    const std::optional<Score> result = ResultLine(of[i]);
    ASSERT_TRUE(result) << of[i];
    EXPECT_EQ(result->mine, last.mine) << "the last round's score is the match's";
    EXPECT_EQ(result->theirs, last.theirs);
    const std::string outcome =
        result->mine > result->theirs ? "won" : result->mine < result->theirs ? "lost" : "drawn";
    EXPECT_EQ(result->outcome, outcome) << of[i];
    ASSERT_LT(i + 1, of.size());
    EXPECT_EQ(of[i + 1].rfind("After the match: ", 0), 0u) << of[i + 1];
  }

  fs::path base;
};

TEST_F(MatchJob, ARoundDeathmatchIsPlayedToItsResultAndASecondRunIsTheSamePlayerWithItsRecord) {
  const JobRun first = Run({});
  ASSERT_EQ(first.code, 0) << first.err;
  ExpectAWholeMatch(first, 1, "Match: Arena, round deathmatch, 1 human and 7 bots", true);
  // No id of the player or its device is printed.
  const std::string device =
      engine::Prefs(engine::Prefs::FileIn(base / "data")).GetString(engine::SystemInfo::kDeviceIdKey);
  ASSERT_FALSE(device.empty());
  for (const std::string& line : first.lines) EXPECT_EQ(line.find(device), std::string::npos) << line;

  const JobRun second = Run({});
  ASSERT_EQ(second.code, 0) << second.err;
  ExpectAWholeMatch(second, 1, "Match: Arena, round deathmatch, 1 human and 7 bots", false);
  const std::string after = first.Starting(first.lines, "After the match: ");
  EXPECT_EQ(after.rfind("After the match: rank ", 0), 0u) << "the posted result earned a rank: " << after;
  EXPECT_EQ("Signed in again: " + after.substr(std::string("After the match: ").size()), second.lines.front())
      << "the record the first match left";
}

TEST_F(MatchJob, TwoPlayersShareOneRoomOnOppositeSidesAndTheTeamDeathmatchIsChosenByItsMode) {
  GameOptions options;
  options.humans = 2;
  options.mode = "kills";
  const JobRun run = Run(options);
  ASSERT_EQ(run.code, 0) << run.err;
  for (int player : {1, 2}) {
    ExpectAWholeMatch(run, player, "Match: Arena (kills), team deathmatch, 2 humans and 6 bots", true);
  }
  // Each sees the other's side's points as the enemy's.
  const std::string one = run.Starting(run.Of(1), "Result: ");
  const std::string two = run.Starting(run.Of(2), "Result: ");
  const std::optional<Score> a = ResultLine(one);
  const std::optional<Score> b = ResultLine(two);
  ASSERT_TRUE(a && b) << one << "\n" << two;
  EXPECT_EQ(a->mine, b->theirs);
  EXPECT_EQ(a->theirs, b->mine);
  EXPECT_TRUE(fs::exists(base / "data" / "player-2")) << "the second player is a device of its own";
}

TEST_F(MatchJob, AMapThatIsNotThereIsRefusedBeforeAnyoneSignsIn) {
  GameOptions options;
  options.map = "moon";
  const JobRun run = Run(options);
  EXPECT_NE(run.code, 0);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_NE(run.err.find("there is no map moon"), std::string::npos) << run.err;
}

}  // namespace
