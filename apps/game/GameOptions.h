#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// The client's command line.
struct GameOptions {
  int frames = 600;
  float dt = 1.0f / 60.0f;
  std::string dataDir;  // empty: the user's data folder
  std::string platform = "linux";
  bool development = false;
};

// Reads the command line into `options`. Returns the exit code when the program should stop here (help asked for, or
// an option refused, already written to `out` or `err`); none when the game should run.
std::optional<int> ParseGameOptions(int argc, const char* const* argv, GameOptions& options, std::ostream& out,
                                    std::ostream& err);
