/*
 * Feeds made-up argument lists to the game's command-line parser and checks the options it fills
 * in, or the exit code and message it gives instead. Every case goes through Parse, which gathers
 * what the parser produced into one Parsed value. An empty exitCode means the arguments were
 * accepted, so the options are compared only after that is asserted. Refused cases carry a
 * non-zero code, and where the wording matters the error text is searched too.
 */
#include "apps/game/GameOptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
  std::optional<int> exitCode;
  GameOptions options;
  std::string err;
};

Parsed Parse(std::vector<std::string> args) {
  // Takes the place of argv[0], the program name, so the arguments under test begin at index 1.
  args.insert(args.begin(), "game");
  std::vector<const char*> argv;
  // These pointers borrow from the strings in args, so args must not grow or change from here
  // until the parser returns. That is why the program name is inserted first.
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.exitCode = ParseGameOptions(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
  p.err = err.str();
  return p;
}

TEST(GameOptions, FrameCountsAndTimesInRangeAreTaken) {
  Parsed p = Parse({"--frames", "0", "--dt", "0.0001", "--data-dir", "d", "--platform", "ios", "--development"});
  ASSERT_FALSE(p.exitCode) << p.err;
  EXPECT_EQ(p.options.frames, 0);
  EXPECT_FLOAT_EQ(p.options.dt, 0.0001f);
  EXPECT_EQ(p.options.dataDir, "d");
  EXPECT_EQ(p.options.platform, "ios");
  EXPECT_TRUE(p.options.development);

  // INT_MAX is the largest count taken; the refusal test below tries 2147483648, one more.
  p = Parse({"--frames", std::to_string(INT_MAX), "--dt", "1"});
  ASSERT_FALSE(p.exitCode) << p.err;
  EXPECT_EQ(p.options.frames, INT_MAX);
  EXPECT_FLOAT_EQ(p.options.dt, 1.0f);

  p = Parse({});
  ASSERT_FALSE(p.exitCode) << p.err;
  // 600 frames of 1/60 second make ten seconds of game time. framesGiven tells this default apart
  // from a caller who asked for 600.
  EXPECT_EQ(p.options.frames, 600);
  EXPECT_FALSE(p.options.framesGiven);
  EXPECT_FLOAT_EQ(p.options.dt, 1.0f / 60.0f);
}

TEST(GameOptions, TheDisplayIsChosenUnlessForcedEitherWay) {
  const struct {
    std::vector<std::string> args;
    GameDisplay display;
  } cases[] = {
      {{}, GameDisplay::Auto},
      {{"--headless"}, GameDisplay::Headless},
      {{"--window"}, GameDisplay::Window},
      {{"--window", "--frames", "3"}, GameDisplay::Window},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Parsed p = Parse(c.args);
    ASSERT_FALSE(p.exitCode) << p.err;
    EXPECT_EQ(p.options.display, c.display);
    // Only the row with --frames has three arguments, so the size says whether a frame count was
    // given.
    EXPECT_EQ(p.options.framesGiven, c.args.size() == 3);
  }
  const Parsed both = Parse({"--headless", "--window"});
  ASSERT_TRUE(both.exitCode);
  EXPECT_NE(*both.exitCode, 0);
  EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
}

TEST(GameOptions, RefusedValuesAreExplainedInWords) {
  // Both texts stop after the opening quote. The check adds the refused value and the closing
  // quote, so "abc" must show up as "got 'abc'".
  const std::string frames = "--frames: expected a whole number of frames from 0 to 2147483647, got '";
  const std::string dt = "--dt: expected a frame time in seconds from 0.0001 to 1, got '";
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "-1"},  {"--frames", "abc"},      {"--frames", "2147483648"}, {"--frames", "99999999999"},
      {"--frames", "1.5"}, {"--frames", ""},         {"--dt", "nan"},            {"--dt", "-nan"},
      {"--dt", "inf"},     {"--dt", "0"},            {"--dt", "0.00009"},        {"--dt", "1.5"},
      {"--dt", "abc"},     {"--dt", "0.02seconds"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const Parsed p = Parse(args);
    ASSERT_TRUE(p.exitCode);
    EXPECT_NE(*p.exitCode, 0);
    EXPECT_NE(p.err.find((args[0] == "--frames" ? frames : dt) + args[1] + "'"), std::string::npos) << p.err;
    // The user must read the accepted range itself, not a bare "not in range".
    EXPECT_EQ(p.err.find("not in range"), std::string::npos) << p.err;
  }
}

TEST(GameOptions, TheMatchIsChosenByModeMapSeedPlayersAndServers) {
  Parsed p = Parse({"--mode", "kills", "--map", "arena_kills", "--seed", "7", "--humans", "3", "--backend",
                    "http://127.0.0.1:8080", "--realtime", "localhost:5055"});
  ASSERT_FALSE(p.exitCode) << p.err;
  EXPECT_EQ(p.options.mode, "kills");
  EXPECT_EQ(p.options.map, "arena_kills");
  EXPECT_EQ(p.options.seed, 7u);
  EXPECT_EQ(p.options.humans, 3);
  EXPECT_EQ(p.options.backendUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(p.options.realtimeHost, "localhost");
  EXPECT_EQ(p.options.realtimePort, 5055);

  p = Parse({});
  ASSERT_FALSE(p.exitCode) << p.err;
  EXPECT_EQ(p.options.mode, "rounds");
  EXPECT_TRUE(p.options.map.empty());
  EXPECT_EQ(p.options.humans, 1);
  EXPECT_TRUE(p.options.backendUrl.empty());
  EXPECT_TRUE(p.options.realtimeHost.empty());

  // Values just outside a bound stand beside malformed ones: 0 and 9 players, port 0, port 70000
  // (above the 16-bit limit of 65535), a missing host or port, and a backend address with no
  // scheme or with https.
  const std::vector<std::vector<std::string>> refused = {
      {"--mode", "ctf"},           {"--humans", "0"},          {"--humans", "9"},
      {"--realtime", "localhost"}, {"--realtime", ":5055"},    {"--realtime", "host:0"},
      {"--realtime", "host:70000"}, {"--backend", "127.0.0.1:80"}, {"--backend", "https://x:1"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const Parsed r = Parse(args);
    ASSERT_TRUE(r.exitCode);
    EXPECT_NE(*r.exitCode, 0);
  }
}

}  // namespace
