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
        const std::optional<long long> n = Whole<long long>(text);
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

}  // namespace

std::optional<int> ParseGameOptions(int argc, const char* const* argv, GameOptions& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app{"Arena shooter game client"};
  CLI::Option* frames =
      app.add_option("--frames", options.frames, "Frames to run before quitting (a window runs until closed)")
          ->check(FrameCount());
  app.add_option("--dt", options.dt, "Frame time in seconds")->check(FrameTime());
  app.add_option("--data-dir", options.dataDir, "Folder for preferences (default: the user's data folder)");
  app.add_option("--platform", options.platform, "Platform flags: linux, android or ios");
  app.add_flag("--development", options.development, "Development build flags (debug menu gesture)");
  bool headless = false;
  bool window = false;
  CLI::Option* headlessFlag = app.add_flag("--headless", headless, "Run without a window even where a display is");
  app.add_flag("--window", window, "Open a window, and fail when none can be opened")->excludes(headlessFlag);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err);
  }
  options.framesGiven = frames->count() > 0;
  options.display = headless ? GameDisplay::Headless : window ? GameDisplay::Window : GameDisplay::Auto;
  return std::nullopt;
}
