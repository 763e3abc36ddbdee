#include "engine/core/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace engine {
namespace {

// Signals belong to the process, not to a game copy, so this flag is process-wide on purpose.
std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnQuitSignal(int sig) {
  if (quitRequested.exchange(true)) {
    // Still not quit after the first one: let a second signal end a stuck process.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
}

}  // namespace

void InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitRequested() { return quitRequested.load(); }

void ResetQuitRequest() { quitRequested.store(false); }

}  // namespace engine
