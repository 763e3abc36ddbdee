#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

#include "apps/game/GameOptions.h"

// The headless run's match: every human player a Context of its own in this process, each booted, signed in as
// its device's player and sent through the menu's start button; the room fills with bots, the match is played
// under scripted players, each client goes home from the results and reads back its rank and experience. Steps
// game time as fast as it can, or in real time against a room server in another process. Writes a short line per
// round, the result and the rank and experience to `out`; returns 0 when every player got home from a finished
// match, 1 otherwise (said on `err`).
int RunMatchJob(const GameOptions& options, std::ostream& out, std::ostream& err);

// The same match stepped by its caller, one frame at a time (for measurements): nobody goes home unless the match
// ends, and nothing is said about an unfinished one.
class HeadlessMatch {
 public:
  HeadlessMatch(const GameOptions& options, std::ostream& out, std::ostream& err);
  ~HeadlessMatch();
  HeadlessMatch(const HeadlessMatch&) = delete;
  HeadlessMatch& operator=(const HeadlessMatch&) = delete;

  // The whole run of RunMatchJob: its exit code.
  int Play();
  // Or step it: every player booted; false when the match cannot be played (said on err).
  bool Start();
  // One frame of the network in this process and of every player.
  void Tick();
  // Every player's scene holds the match and its scripted player drives.
  bool Fighting() const;
  // Runs `f` inside each player's Context in turn.
  void InEach(const std::function<void()>& f);

 private:
  class Job;
  std::unique_ptr<Job> job_;
};
