#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

// Where the game is shown: in a window when a display can take one, else headless; or forced either way.
enum class GameDisplay { Auto, Headless, Window };

// The client's command line.
struct GameOptions {
  int frames = 600;
  // A window runs until it is closed unless a frame count is given.
  bool framesGiven = false;
  // Headless unless asked: the command line asks for Auto when neither flag is given.
  GameDisplay display = GameDisplay::Headless;
  float dt = 1.0f / 60.0f;
  std::string dataDir;  // empty: the user's data folder
  std::string platform = "linux";
  bool development = false;

  // The headless match: played when no frame count is given.
  std::string mode = "rounds";  // rounds or kills
  std::string map;              // a map id; empty: the first map that plays the mode
  std::uint32_t seed = 1;
  int humans = 1;
  // Seconds of game time after which an unfinished match counts as failed.
  float maxSeconds = 900.0f;
  // Empty: the services in this process.
  std::string backendUrl;      // http://host:port
  std::string realtimeHost;    // with realtimePort, from HOST:PORT
  int realtimePort = 0;
  bool verbose = false;
};

// Reads the command line into `options`. Returns the exit code when the program should stop here (help asked for, or
// an option refused, already written to `out` or `err`); none when the game should run.
std::optional<int> ParseGameOptions(int argc, const char* const* argv, GameOptions& options, std::ostream& out,
                                    std::ostream& err);
