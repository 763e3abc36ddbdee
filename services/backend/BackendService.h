#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/DateTime.h"
#include "services/backend/BackendModels.h"

namespace services::backend {

// An encoded answer: status 200 with a result, or an error status with a BackendError.
struct ServiceAnswer {
  int status = 200;
  std::string body;
};

// Where an operation may be called from: the game's client calls, the realtime room server's checks, and the
// administration surface of tests and the loopback server started with --admin.
enum class Surface { Client, Server, Admin };

namespace detail {
class ServiceCore;
}

// The backend itself: accounts and sessions, catalog, inventory, currencies, per-player data, statistics and cloud
// functions, stored in SQLite (WAL, one transaction per operation). One instance serves every Context of a process
// and every thread of the HTTP server; calls may come from any thread at once.
class BackendService {
 public:
  struct Options {
    // ":memory:" for tests; a file keeps the accounts between runs.
    std::string databasePath = ":memory:";
    // The seed file's text (catalog, drop tables, title data, news, starter grant).
    std::string seedJson;
    // The drop-table generator's seed.
    std::uint64_t randomSeed = 1;
    // Test mode: the sign-in providers' credentials are taken in the fake providers' form ("fake-google:<user>",
    // "fake-gamecenter:<user>", "fake-fb:<user>", "fake-apple:<user>"). Off, every provider credential is refused:
    // this service cannot verify real ones.
    bool testMode = false;
  };

  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  // Kept in the database file; a file from another version is refused.
  static constexpr int kSchemaVersion = 1;

  // Throws std::invalid_argument for a bad seed and std::runtime_error for a database it cannot use.
  explicit BackendService(Options options);
  ~BackendService();
  BackendService(const BackendService&) = delete;
  BackendService& operator=(const BackendService&) = delete;

  // One call: `body` is the encoded request, the answer the encoded result or error. Never throws; bad input is a
  // 400 naming the field, an unknown operation a 404, a missing or stale ticket a 401.
  ServiceAnswer Handle(Surface surface, std::string_view operation, std::string_view sessionTicket,
                       std::string_view body);
  ServiceAnswer Handle(std::string_view operation, std::string_view sessionTicket, std::string_view body) {
    return Handle(Surface::Client, operation, sessionTicket, body);
  }

  // The title id and realtime app ids of the seed in use.
  std::string TitleId() const;

  // ---- test and administration API (the loopback admin routes call these too)

  // Forgets every account and everything they own; the seed stays.
  void Reset();
  // Replaces the seed; throws std::invalid_argument and keeps the old one when the text is not a valid seed.
  void Seed(std::string_view seedJson);
  // Adds (or, negative, takes) an amount; a balance never goes below zero. Returns the new balance, or null when the
  // player or the currency is unknown or the balance would go negative.
  std::optional<int> GrantCurrency(std::string_view playFabId, std::string_view currency, int amount);
  // The clock behind GetTime and every stored date. Null restores the machine's clock.
  void SetClock(std::function<engine::DateTime()> clock);
  // The clock stands still at `time`.
  void SetTime(engine::DateTime time);
  // The machine's clock, this many seconds ahead.
  void SetClockOffset(double seconds);
  engine::DateTime Now() const;
  // The next `count` calls of `operation` answer `error` without running.
  void FailNext(std::string operation, int count, BackendError error);

 private:
  ServiceAnswer HandleAdmin(std::string_view operation, std::string_view body);

  std::unique_ptr<detail::ServiceCore> core_;
};

}  // namespace services::backend
