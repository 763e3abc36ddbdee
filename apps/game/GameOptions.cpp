/*
 * Declares the client's command line with CLI11 and turns it into a GameOptions. The validators
 * refuse bad text while it is being parsed, so the code after the parse can rely on its form. Most
 * options write straight into the struct and leave its default alone when absent. A few need a
 * second step once the parse has succeeded: whether a frame count was given, the split of the
 * realtime address, and the two display flags that become one value.
 */
#include "apps/game/GameOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <ostream>
#include <string>
#include <system_error>

namespace {

// The whole text as a number of T, or none.
template <class T>
std::optional<T> Whole(const std::string& text) {
  // std::from_chars takes no leading spaces or plus sign and ignores the locale. Asking that it
  // stop at the end refuses trailing text: "12" gives 12, while "12x", an empty text and a number
  // too large for T give none.
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The messages say what is expected in words, with the bounds as a person would write them.
CLI::Validator FrameCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Read wider than the int it ends up in, so 2147483648 still parses and then fails the
        // range test.
        const std::optional<long long> n = Whole<long long>(text);
        // An empty string from a validator means the text is accepted; anything else is the error
        // shown.
        if (n && *n >= 0 && *n <= INT_MAX) return {};
        return "expected a whole number of frames from 0 to " + std::to_string(INT_MAX) + ", got '" + text + "'";
      },
      "0 to " + std::to_string(INT_MAX));
}

CLI::Validator FrameTime() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // NaN fails both comparisons, so it is refused here rather than let through to stop the clock.
        const std::optional<float> dt = Whole<float>(text);
        if (dt && *dt >= 0.0001f && *dt <= 1.0f) return {};
        return "expected a frame time in seconds from 0.0001 to 1, got '" + text + "'";
      },
      "0.0001 to 1");
}

// "host:port", the port from 1 to 65535.
CLI::Validator HostAndPort() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The last colon divides host from port, and it may not be the first character:
        // "localhost:7000" passes, ":7000" and "localhost:" do not.
        const std::size_t colon = text.rfind(':');
        if (colon != std::string::npos && colon > 0) {
          const std::optional<int> port = Whole<int>(text.substr(colon + 1));
          if (port && *port >= 1 && *port <= 65535) return {};
        }
        return "expected HOST:PORT with a port from 1 to 65535, got '" + text + "'";
      },
      "HOST:PORT");
}

CLI::Validator HttpUrl() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.rfind("http://", 0) == 0 && text.size() > 7) return {};
        return "expected a URL of the form http://host:port, got '" + text + "'";
      },
      "http://host:port");
}

}  // namespace

std::optional<int> ParseGameOptions(int argc, const char* const* argv, GameOptions& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app{
      "Arena shooter game client. Headless it plays one online match: it signs in as this device's player, presses "
      "start, and plays under a scripted player with bots in the empty seats, then prints the rounds, the result, "
      "and the rank and experience after the results are posted. With --frames it boots and runs that many frames "
      "instead; in a window it opens at the main menu."};
  // The option is kept because its count is what tells "--frames 600" from the default of 600.
  CLI::Option* frames =
      app.add_option("--frames", options.frames,
                     "Frames to run before quitting, at the main menu (a window runs until closed)")
          ->check(FrameCount());
  app.add_option("--dt", options.dt, "Frame time in seconds")->check(FrameTime());
  app.add_option("--data-dir", options.dataDir, "Folder for preferences (default: the user's data folder)");
  app.add_option("--platform", options.platform, "Platform flags: linux, android or ios");
  app.add_flag("--development", options.development, "Development build flags (debug menu gesture)");
  app.add_option("--mode", options.mode, "The match's mode: rounds (round deathmatch) or kills (team deathmatch); it picks the first map "
                 "that plays it unless --map names one")
      ->check(CLI::IsMember({"rounds", "kills"}));
  // The id is not checked here; the headless match looks it up among the loaded maps and stops
  // with an error when it is not there.
  app.add_option("--map", options.map, "The map by its id, each with its mode: arena (round deathmatch) or arena_kills "
                                       "(team deathmatch)");
  app.add_option("--seed", options.seed, "Seed of the game's random state (each further human adds 1)");
  app.add_option("--humans", options.humans,
                 "Human players in the match, each its own client in this process; bots fill the other seats")
      ->check(CLI::Range(1, 8));
  app.add_option("--max-seconds", options.maxSeconds, "Game time after which an unfinished match fails the run")
      ->check(CLI::Range(1.0f, 86400.0f));
  app.add_option("--backend", options.backendUrl, "The backend server (apps/backend-server) instead of the one in "
                                                  "this process")
      ->check(HttpUrl());
  std::string realtime;
  app.add_option("--realtime", realtime, "The room server (apps/room-server) instead of the one in this process; the "
                                         "match then runs in real time")
      ->check(HostAndPort());
  app.add_flag("--verbose", options.verbose, "Every log line of the match on standard error, not only problems");
  bool headless = false;
  bool window = false;
  CLI::Option* headlessFlag = app.add_flag("--headless", headless, "Run without a window even where a display is");
  // Because of the exclusion, giving both flags is a parse error, and the choice of display below
  // sees at most one of them.
  app.add_flag("--window", window, "Open a window, and fail when none can be opened")->excludes(headlessFlag);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help goes to `out` with code 0, errors go to `err` with another code. Either way a value is
    // returned, which tells the caller to stop.
    return app.exit(e, out, err);
  }
  options.framesGiven = frames->count() > 0;
  // HostAndPort has accepted the text by now, so the colon is there and the number parses, which
  // is what makes the dereference valid. "localhost:7000" becomes host "localhost" and port 7000.
  if (!realtime.empty()) {
    const std::size_t colon = realtime.rfind(':');
    options.realtimeHost = realtime.substr(0, colon);
    options.realtimePort = *Whole<int>(realtime.substr(colon + 1));
  }
  // With neither flag this writes Auto over the struct's own default of Headless.
  options.display = headless ? GameDisplay::Headless : window ? GameDisplay::Window : GameDisplay::Auto;
  return std::nullopt;
}
