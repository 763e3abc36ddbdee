#pragma once

#include <cstdint>
#include <deque>
#include <semaphore>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "services/backend/BackendService.h"
#include "services/backend/detail/Seed.h"
#include "services/backend/detail/Sqlite.h"

namespace services::backend::detail {

// Thrown by an operation to answer with an error; its transaction rolls back.
struct ServiceError {
  BackendError error;
};

[[noreturn]] void Fail(std::string code, int httpCode, std::string message);
// A 400 for one field, with the field named in the message and as the detail's key.
[[noreturn]] void FailField(const std::string& field, const std::string& message);
BackendError MakeError(std::string code, int httpCode, std::string message);
ServiceAnswer ErrorAnswer(const BackendError& error);

struct Account {
  std::int64_t id = 0;
  std::string playFabId;
};

class ServiceCore;

// One operation's view: the store, the seed and the moment of the call, which every date it writes uses.
struct Op {
  ServiceCore& core;
  Sqlite& db;
  const Seed& seed;
  engine::DateTime now;
  Account account;  // the caller, for calls that need a session

  std::int64_t Ticks() const { return now.Ticks(); }
};

using OpRunner = std::function<ServiceAnswer(ServiceCore&, const Json&, std::string_view ticket)>;

struct OpEntry {
  Surface surface = Surface::Client;
  OpRunner run;
};

using OpTable = std::map<std::string, OpEntry, std::less<>>;

class ServiceCore {
 public:
  explicit ServiceCore(const BackendService::Options& options);

  ServiceAnswer Handle(Surface surface, std::string_view operation, std::string_view ticket, std::string_view body);

  // Runs `body` in one transaction under `mutex`, as the session's account when `session` is set; a thrown
  // ServiceError rolls it back and becomes the answer. Null on success.
  std::optional<ServiceAnswer> Run(bool session, std::string_view ticket, const std::function<void(Op&)>& body);

  // Runs `work` holding `mutex`, one caller at a time.
  void Serialised(const std::function<void()>& work);

  engine::DateTime NowLocked() const;
  std::uint64_t NextRandom() { return rng_(); }
  void ResetLocked();
  void CreateSchema();

  mutable std::mutex mutex;
  Sqlite db;
  std::shared_ptr<const Seed> seed;
  std::function<engine::DateTime()> clock;
  std::optional<engine::DateTime> frozenTime;
  double offsetSeconds = 0.0;
  const bool testMode;

  struct Injection {
    int remaining = 0;
    BackendError error;
  };
  std::map<std::string, Injection, std::less<>> failures;

 private:
  struct Waiting {
    const std::function<void()>* work;
    std::binary_semaphore done{0};
  };

  std::optional<ServiceAnswer> RunLocked(bool session, std::string_view ticket, const std::function<void(Op&)>& body);
  Account Authenticate(Op& op, std::string_view ticket);

  std::mutex queueMutex_;
  std::deque<Waiting*> queue_;
  bool combining_ = false;

  OpTable ops_;
  std::uint64_t randomSeed_;
  std::mt19937_64 rng_;
};

// Decodes the request, then runs the operation in its transaction and encodes its result.
template<class Req, class Res>
OpEntry MakeOp(Surface surface, bool session, Res (*fn)(Op&, const Req&)) {
  OpEntry entry;
  entry.surface = surface;
  entry.run = [session, fn](ServiceCore& core, const Json& body, std::string_view ticket) -> ServiceAnswer {
    Req request{};
    json::FieldError error;
    if (!json::FromJson(body, request, "", error)) {
      BackendError e = MakeError("InvalidParams", 400, error.message);
      if (!error.field.empty()) e.ErrorDetails[error.field] = {error.message};
      return ErrorAnswer(e);
    }
    // Decoding and encoding stay outside the store's lock; only the transaction needs it.
    std::optional<Res> result;
    std::optional<ServiceAnswer> failed =
        core.Run(session, ticket, [&](Op& op) { result.emplace(fn(op, request)); });
    if (failed) return *failed;
    return ServiceAnswer{200, json::Encode(*result)};
  };
  return entry;
}

void AddAccountOps(OpTable& ops);
void AddTitleOps(OpTable& ops);
void AddEconomyOps(OpTable& ops);
void AddPlayerDataOps(OpTable& ops);
void AddCloudScriptOps(OpTable& ops);

}  // namespace services::backend::detail
