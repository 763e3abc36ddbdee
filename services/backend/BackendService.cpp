/*
 * Answers named operations with JSON over a SQLite store of accounts, sessions, currencies, items,
 * player data and statistics. BackendService::Handle sends admin operations to HandleAdmin and the
 * rest to ServiceCore::Handle, which checks size, name, JSON and armed failures before calling the
 * operation's handler. Run is the transactional path: Serialised queues the work, then RunLocked
 * opens a transaction, resolves the session if asked, calls the body and commits, turning a thrown
 * ServiceError into the answer. One mutex guards the store, the seed, the clock settings and the
 * armed failures, and methods ending in Locked expect it to be held.
 */
#include "services/backend/BackendService.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "services/backend/detail/Economy.h"
#include "services/backend/detail/Secrets.h"
#include "services/backend/detail/ServiceCore.h"

namespace services::backend {

namespace detail {

namespace {

// Codes outside this list still get a text: 429, for example, yields "Error".
const char* StatusText(int code) {
  switch (code) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 409: return "Conflict";
    case 500: return "InternalServerError";
    case 503: return "ServiceUnavailable";
    default: return "Error";
  }
}

constexpr const char* kSchema = R"sql(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  play_fab_id TEXT NOT NULL UNIQUE,
  created INTEGER NOT NULL,
  last_login INTEGER,
  display_name TEXT UNIQUE,
  data_version INTEGER NOT NULL DEFAULT 0,
  read_only_version INTEGER NOT NULL DEFAULT 0);
CREATE TABLE identities(
  kind TEXT NOT NULL,
  ident TEXT NOT NULL,
  account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  PRIMARY KEY(kind, ident)) WITHOUT ROWID;
CREATE INDEX identities_by_account ON identities(account, kind);
CREATE TABLE sessions(
  ticket_hash BLOB PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX sessions_by_account ON sessions(account);
CREATE TABLE realtime_tokens(
  account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  app_id TEXT NOT NULL,
  token_hash BLOB NOT NULL,
  PRIMARY KEY(account, app_id)) WITHOUT ROWID;
CREATE TABLE currencies(
  account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  amount INTEGER NOT NULL CHECK(amount >= 0),
  PRIMARY KEY(account, code)) WITHOUT ROWID;
CREATE TABLE items(
  seq INTEGER PRIMARY KEY,
  instance_id TEXT NOT NULL UNIQUE,
  account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL,
  catalog_version TEXT NOT NULL,
  remaining_uses INTEGER CHECK(remaining_uses IS NULL OR remaining_uses > 0),
  purchase_date INTEGER NOT NULL,
  expiration INTEGER,
  unit_currency TEXT,
  unit_price INTEGER NOT NULL DEFAULT 0,
  bundle_parent TEXT,
  bundle_contents TEXT);
CREATE INDEX items_by_account ON items(account, item_id);
CREATE TABLE user_data(
  account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  read_only INTEGER NOT NULL,
  data_key TEXT NOT NULL,
  value TEXT NOT NULL,
  last_updated INTEGER NOT NULL,
  permission TEXT NOT NULL,
  PRIMARY KEY(account, read_only, data_key)) WITHOUT ROWID;
CREATE TABLE statistics(
  account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY(account, name)) WITHOUT ROWID;
CREATE INDEX statistics_by_rank ON statistics(name, value DESC, updated, account);
PRAGMA user_version = 1;
)sql";

}  // namespace

BackendError MakeError(std::string code, int httpCode, std::string message) {
  BackendError e;
  e.Error = std::move(code);
  e.HttpCode = httpCode;
  e.HttpStatus = StatusText(httpCode);
  e.ErrorMessage = std::move(message);
  return e;
}

void Fail(std::string code, int httpCode, std::string message) {
  throw ServiceError{MakeError(std::move(code), httpCode, std::move(message))};
}

// Reports one bad request field: the same message serves as the summary and as the only entry
// under that field in ErrorDetails.
void FailField(const std::string& field, const std::string& message) {
  BackendError e = MakeError("InvalidParams", 400, message);
  e.ErrorDetails[field] = {message};
  throw ServiceError{std::move(e)};
}

ServiceAnswer ErrorAnswer(const BackendError& error) {
  // An error without a positive HTTP code is answered as 500.
  return ServiceAnswer{error.HttpCode > 0 ? error.HttpCode : 500, json::Encode(error)};
}

// The operation table is filled here, after the schema is in place. A throw from opening the
// store, parsing the seed or checking the schema means no service is constructed.
ServiceCore::ServiceCore(const BackendService::Options& options)
    : db(options.databasePath),
      seed(Seed::Parse(options.seedJson)),
      testMode(options.testMode),
      randomSeed_(options.randomSeed),
      rng_(options.randomSeed) {
  CreateSchema();
  AddAccountOps(ops_);
  AddTitleOps(ops_);
  AddEconomyOps(ops_);
  AddPlayerDataOps(ops_);
  AddCloudScriptOps(ops_);
}

void ServiceCore::CreateSchema() {
  Statement& version = db.Prepare("PRAGMA user_version");
  // The value is read before Reset, because a SQLite column is no longer readable once its
  // statement has been reset.
  const std::int64_t found = version.Step() ? version.Int(0) : 0;
  version.Reset();
  if (found == BackendService::kSchemaVersion) return;
  if (found != 0) {
    throw std::runtime_error("the database has schema version " + std::to_string(found) + "; this service keeps " +
                             std::to_string(BackendService::kSchemaVersion));
  }
  // SQLite reports user_version 0 for a new file and also for any database that never set it, so 0
  // alone does not prove the file is new. Counting the tables tells the two apart before anything
  // is written.
  Statement& tables = db.Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
  const bool empty = tables.Step() && tables.Int(0) == 0;
  tables.Reset();
  if (!empty) throw std::runtime_error("the database file holds tables of something else");
  // The tables and the version number are committed together, so a file cannot end up with the
  // version set but tables missing.
  Transaction t(db);
  db.Exec(kSchema);
  t.Commit();
}

void ServiceCore::ResetLocked() {
  Transaction t(db);
  // Tables that refer to accounts are emptied before accounts itself, so the foreign keys hold
  // after each statement without relying on the cascades.
  for (const char* sql : {"DELETE FROM statistics", "DELETE FROM user_data", "DELETE FROM items",
                          "DELETE FROM currencies", "DELETE FROM realtime_tokens", "DELETE FROM sessions",
                          "DELETE FROM identities", "DELETE FROM accounts"}) {
    db.Exec(sql);
  }
  t.Commit();
  // Reached only after the commit, so a failed reset leaves the generator and the armed failures
  // as they were. The seed and the clock settings are kept across a reset.
  rng_.seed(randomSeed_);
  failures.clear();
}

// Picks the time source in a fixed order: the installed clock, then the frozen time, then the
// system time plus the offset. The clock function runs with the mutex held, so it must not call
// back into the service.
engine::DateTime ServiceCore::NowLocked() const {
  if (clock) return engine::DateTime::SpecifyKind(clock(), engine::DateTimeKind::Utc);
  if (frozenTime) return *frozenTime;
  engine::DateTime now = engine::DateTime::UtcNow();
  // A tick is 100 nanoseconds, so an offset of 1.5 seconds becomes 15,000,000 ticks and -0.25
  // becomes -2,500,000.
  if (offsetSeconds != 0.0) now = now.AddTicks(static_cast<std::int64_t>(std::llround(offsetSeconds * 1e7)));
  return now;
}

// Sessions are looked up by the SHA-256 digest of the ticket, since the table holds only the hash.
// Empty tickets and those over 256 bytes are refused without hashing or a query. Every refusal
// gives the same answer, so the caller cannot tell an expired ticket from an unknown one.
Account ServiceCore::Authenticate(Op& op, std::string_view ticket) {
  if (!ticket.empty() && ticket.size() <= 256) {
    const Digest digest = Sha256(ticket);
    Statement& s = db.Prepare(
        "SELECT a.id, a.play_fab_id, s.expires FROM sessions s JOIN accounts a ON a.id = s.account "
        "WHERE s.ticket_hash = ?");
    s.BindBlob(1, digest.data(), static_cast<int>(digest.size()));
    // The comparison is strict: a session whose expiry equals the current tick has already ended.
    if (s.Step() && s.Int(2) > op.Ticks()) return Account{s.Int(0), s.Text(1)};
  }
  // Fail throws, so no return value is needed here.
  Fail("NotAuthenticated", 401, "The session ticket is missing, unknown or expired; sign in again");
}

// Runs work while holding the store, possibly on another caller's thread, and returns once it has
// finished. Work must not call Serialised or Run again: combining_ would still be set, so the
// nested call would wait for the very thread it is blocking.
void ServiceCore::Serialised(const std::function<void()>& work) {
  Waiting mine{&work};
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&mine);
  if (combining_) {
    // Another caller holds the store and runs what is queued, this one included.
    lock.unlock();
    mine.done.acquire();
    return;
  }
  // This caller holds the store and runs every call queued meanwhile back to back, so the store never waits for a
  // woken thread to come round.
  combining_ = true;
  // Taken with queueMutex_ still held. Methods that lock the store directly, such as Reset, do not
  // touch queueMutex_, so the two locks cannot block each other. The queue is unlocked while each
  // work item runs so that others can join it.
  std::lock_guard store(mutex);
  while (!queue_.empty()) {
    Waiting* next = queue_.front();
    queue_.pop_front();
    lock.unlock();
    (*next->work)();
    lock.lock();
    // Releasing is the last use of next: the Waiting object lives on the stack of the sleeping
    // caller, which may return at once. This caller's own entry needs no release, as nobody waits
    // on it.
    if (next != &mine) next->done.release();
  }
  // Cleared under queueMutex_ after the queue was seen empty, so a caller arriving later finds the
  // flag down and takes over instead of waiting for a thread that has left the loop.
  combining_ = false;
}

// Returns nullopt on success and an error answer otherwise, so body has to hand its results out
// through its captures. Capturing the caller's locals by reference works because the caller stays
// blocked until body has run.
std::optional<ServiceAnswer> ServiceCore::Run(bool session, std::string_view ticket,
                                             const std::function<void(Op&)>& body) {
  std::optional<ServiceAnswer> answer;
  Serialised([&] { answer = RunLocked(session, ticket, body); });
  return answer;
}

std::optional<ServiceAnswer> ServiceCore::RunLocked(bool session, std::string_view ticket,
                                                   const std::function<void(Op&)>& body) {
  try {
    Transaction t(db);
    // The time is read once, so the whole call sees a single moment. Op refers to the current seed
    // object, and the held mutex keeps BackendService::Seed from replacing it before the call
    // ends.
    Op op{*this, db, *seed, NowLocked(), {}};
    // Without a session the body sets op.account itself when it needs one, as GrantCurrency does.
    if (session) op.account = Authenticate(op, ticket);
    body(op);
    // Reached only when body returns normally; a throw from Authenticate or body skips the commit.
    t.Commit();
    return std::nullopt;
  } catch (const ServiceError& e) {
    return ErrorAnswer(e.error);
  } catch (const std::exception&) {
    // Store faults stay in the server; the caller learns only that the call did not happen.
    return ErrorAnswer(MakeError("InternalServerError", 500, "The service could not complete the call"));
  }
}

ServiceAnswer ServiceCore::Handle(Surface surface, std::string_view operation, std::string_view ticket,
                                  std::string_view body) {
  if (body.size() > BackendService::kMaxBodyBytes) {
    BackendError e = MakeError("InvalidParams", 400,
                               "The request body is larger than " + std::to_string(BackendService::kMaxBodyBytes) +
                                   " bytes");
    e.ErrorDetails["body"] = {e.ErrorMessage};
    return ErrorAnswer(e);
  }
  auto it = ops_.find(operation);
  // An operation asked for on the wrong surface gets the same 404 as an unknown name.
  if (it == ops_.end() || it->second.surface != surface) {
    return ErrorAnswer(MakeError("NotFound", 404, "No such operation"));
  }
  json::FieldError parseError;
  // An empty body counts as an empty JSON object, so operations without parameters can be called
  // with no body.
  std::optional<Json> request = body.empty() ? std::optional<Json>(Json::object()) : json::Parse(body, parseError);
  if (!request) {
    BackendError e = MakeError("InvalidParams", 400, parseError.message);
    e.ErrorDetails["body"] = {parseError.message};
    return ErrorAnswer(e);
  }
  {
    // Armed failures are checked after the name and the JSON, so a malformed request does not use
    // one up. The lock ends with this block, before the handler runs, leaving the mutex free for
    // Run.
    std::lock_guard lock(mutex);
    if (auto f = failures.find(operation); f != failures.end()) {
      // Copied before the entry can be erased. With a count of 2, the first call leaves 1, the
      // second reaches 0 and removes the entry, and the third runs normally.
      BackendError error = f->second.error;
      if (--f->second.remaining <= 0) failures.erase(f);
      return ErrorAnswer(error);
    }
  }
  return it->second.run(*this, *request, ticket);
}

}  // namespace detail

BackendService::BackendService(Options options) : core_(std::make_unique<detail::ServiceCore>(options)) {}

BackendService::~BackendService() = default;

ServiceAnswer BackendService::Handle(Surface surface, std::string_view operation, std::string_view sessionTicket,
                                     std::string_view body) {
  // Exceptions thrown outside RunLocked, such as a store error during Reset, end here as a plain
  // 500.
  try {
    if (surface == Surface::Admin) return HandleAdmin(operation, body);
    return core_->Handle(surface, operation, sessionTicket, body);
  } catch (const std::exception&) {
    return detail::ErrorAnswer(
        detail::MakeError("InternalServerError", 500, "The service could not complete the call"));
  }
}

// Admin operations are matched by name here and do not pass through ServiceCore::Handle, so
// failures armed with FailNext do not affect them.
ServiceAnswer BackendService::HandleAdmin(std::string_view operation, std::string_view body) {
  using detail::ErrorAnswer;
  using detail::MakeError;
  if (body.size() > kMaxBodyBytes) return ErrorAnswer(MakeError("InvalidParams", 400, "The request body is too large"));
  // Fills request from the body and returns an answer only when decoding fails, so each branch can
  // return early on a value.
  const auto decode = [&](auto& request) -> std::optional<ServiceAnswer> {
    if (std::optional<json::FieldError> e = json::Decode(body.empty() ? std::string_view("{}") : body, request)) {
      return ErrorAnswer(MakeError("InvalidParams", 400, e->message));
    }
    return std::nullopt;
  };
  if (operation == "Reset") {
    Reset();
    return {200, "{}"};
  }
  if (operation == "Seed") {
    try {
      // The body is itself the seed JSON, so it skips decode. Only invalid_argument becomes a 400
      // with its message; other exceptions pass up to Handle.
      Seed(body);
    } catch (const std::invalid_argument& e) {
      return ErrorAnswer(MakeError("InvalidParams", 400, e.what()));
    }
    return {200, "{}"};
  }
  if (operation == "GrantCurrency") {
    AdminGrantCurrencyRequest request;
    if (auto bad = decode(request)) return *bad;
    std::optional<int> balance = GrantCurrency(request.PlayFabId, request.VirtualCurrency, request.Amount);
    if (!balance) return ErrorAnswer(MakeError("InvalidParams", 400, "No such player or currency, or too little"));
    return {200, json::Encode(AdminGrantCurrencyResult{*balance})};
  }
  if (operation == "SetClock") {
    AdminSetClockRequest request;
    if (auto bad = decode(request)) return *bad;
    // Time wins when both fields are given. With neither, the offset becomes 0.0, which puts the
    // service back on system time.
    if (request.Time) {
      SetTime(*request.Time);
    } else {
      SetClockOffset(request.OffsetSeconds.value_or(0.0));
    }
    return {200, json::Encode(AdminSetClockResult{Now()})};
  }
  if (operation == "FailNext") {
    AdminFailNextRequest request;
    if (auto bad = decode(request)) return *bad;
    FailNext(request.Operation, request.Count, request.Error);
    return {200, "{}"};
  }
  return ErrorAnswer(MakeError("NotFound", 404, "No such operation"));
}

std::string BackendService::TitleId() const {
  // The title is copied out under the lock, because Seed may replace the seed object at any other
  // moment.
  std::lock_guard lock(core_->mutex);
  return core_->seed->titleId;
}

void BackendService::Reset() {
  std::lock_guard lock(core_->mutex);
  core_->ResetLocked();
}

void BackendService::Seed(std::string_view seedJson) {
  // Parsing comes before locking, so a bad seed throws with the old one still in force and a long
  // parse does not hold up other calls. Stored player data is not touched.
  std::shared_ptr<const detail::Seed> seed = detail::Seed::Parse(seedJson);
  std::lock_guard lock(core_->mutex);
  core_->seed = std::move(seed);
}

// Goes through Run without a session, so the grant gets the same queueing and transaction as
// player calls. Run's error answer is dropped: an unknown currency or player throws before balance
// is set, and the caller sees just nullopt.
std::optional<int> BackendService::GrantCurrency(std::string_view playFabId, std::string_view currency, int amount) {
  AdminGrantCurrencyRequest request{std::string(playFabId), std::string(currency), amount};
  std::optional<int> balance;
  core_->Run(false, {}, [&](detail::Op& op) {
    if (!op.seed.HasCurrency(request.VirtualCurrency)) detail::Fail("CurrencyNotFound", 400, "Unknown currency");
    detail::Statement& s = op.db.Prepare("SELECT id FROM accounts WHERE play_fab_id = ?");
    s.Bind(1, request.PlayFabId);
    if (!s.Step()) detail::Fail("AccountNotFound", 404, "No such player");
    op.account = detail::Account{s.Int(0), request.PlayFabId};
    balance = static_cast<int>(detail::AddCurrency(op, request.VirtualCurrency, request.Amount));
  });
  return balance;
}

// SetClock, SetTime and SetClockOffset each clear the other two settings, so the latest call
// decides the time. An empty function here restores system time.
void BackendService::SetClock(std::function<engine::DateTime()> clock) {
  std::lock_guard lock(core_->mutex);
  core_->clock = std::move(clock);
  core_->frozenTime.reset();
  core_->offsetSeconds = 0.0;
}

void BackendService::SetTime(engine::DateTime time) {
  std::lock_guard lock(core_->mutex);
  core_->clock = nullptr;
  core_->frozenTime = engine::DateTime::SpecifyKind(time, engine::DateTimeKind::Utc);
  core_->offsetSeconds = 0.0;
}

void BackendService::SetClockOffset(double seconds) {
  std::lock_guard lock(core_->mutex);
  core_->clock = nullptr;
  core_->frozenTime.reset();
  core_->offsetSeconds = seconds;
}

engine::DateTime BackendService::Now() const {
  std::lock_guard lock(core_->mutex);
  return core_->NowLocked();
}

void BackendService::FailNext(std::string operation, int count, BackendError error) {
  std::lock_guard lock(core_->mutex);
  // A count of zero or less disarms the operation. A positive count replaces an earlier one
  // instead of adding to it.
  if (count <= 0) {
    core_->failures.erase(operation);
    return;
  }
  // Fills in what the caller left out. An error with only HttpCode 409 gets the status "Conflict"
  // but the name "ServiceUnavailable"; a wholly empty one becomes a 503 with that text for both.
  if (error.HttpCode <= 0) error.HttpCode = 503;
  if (error.Error.empty()) error.Error = "ServiceUnavailable";
  if (error.HttpStatus.empty()) error.HttpStatus = detail::MakeError("", error.HttpCode, "").HttpStatus;
  core_->failures[std::move(operation)] = {count, std::move(error)};
}

}  // namespace services::backend
