/*
 * Watches whether a known page can be fetched, times a ping every second or so, and reads UTC time
 * from a web service. The page check runs on a worker thread that touches only a shared CheckState
 * and its own copy of the settings; Update, on the main thread, compares the worker's latest
 * result with the published state and raises an event when they differ. Pings and time requests
 * are routines that wait without blocking. Awake must run before Start, because the worker is
 * given the settings copy and CheckState made there.
 */
#include "toolkit/net/NetworkManager.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/Transform.h"
#include "engine/net/Http.h"
#include "engine/net/Ping.h"
#include "engine/net/WorkerThread.h"

namespace HalvernTools {

namespace {

engine::PerContext<engine::Ref<NetworkManager>> networkMonitor;
engine::PerContext<NetworkSettings> settings;
// The events live beside the component rather than in it, so subscribers do not depend on one
// particular monitor object.
engine::PerContext<engine::Event<int>> onPingChange{engine::Event<int>(engine::startsWithEmptyHandler)};
engine::PerContext<engine::Event<bool>> onNetworkStateChange{engine::Event<bool>(engine::startsWithEmptyHandler)};

std::int64_t DeviceFileTimeUtc() { return engine::DateTime::UtcNow().ToFileTimeUtc(); }

// The answer's currentFileTime; other fields are ignored and a missing or non-integer one leaves 0. Null when the
// body is not a JSON object.
std::optional<TimeData> ParseTimeData(const std::string& body) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // turns into null.
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  TimeData data;
  const auto it = json.find("currentFileTime");
  if (it != json.end() && it->is_number_integer()) {
    // The library stores a parsed non-negative integer as unsigned. One above INT64_MAX would turn
    // negative in the cast, so it is passed over and the field stays 0.
    if (it->is_number_unsigned()) {
      const auto value = it->get<std::uint64_t>();
      if (value <= static_cast<std::uint64_t>(INT64_MAX)) data.currentFileTime = static_cast<std::int64_t>(value);
    } else {
      data.currentFileTime = it->get<std::int64_t>();
    }
  }
  return data;
}

}  // namespace

engine::DateTime TimeData::GetDateTime() const { return engine::DateTime::FromFileTimeUtc(currentFileTime); }

NetworkManager::NetworkManager() = default;
NetworkManager::NetworkManager(const NetworkManager& other) = default;
NetworkManager::~NetworkManager() { StopChecker(); }

NetworkSettings& NetworkManager::Settings() { return *settings; }

engine::Ref<NetworkManager> NetworkManager::Instance() {
  if (!*networkMonitor) Init();
  return *networkMonitor;
}

void NetworkManager::Init() {
  if (*networkMonitor) return;
  engine::Ref<engine::GameObject> host = engine::GameObject::Create("Network Manager");
  *networkMonitor = host->AddComponent<NetworkManager>();
}

// Even a plain read makes the monitor when there is none. The value is 0 until a first ping
// succeeds or SetPing is called.
int NetworkManager::Ping() { return *Instance()->ping_; }
void NetworkManager::SetPing(int value) { Instance()->PublishPing(value); }
bool NetworkManager::IsInternetConnected() { return *Instance()->isInternetConnected_ == InternetState::Yes; }
void NetworkManager::SetIsInternetConnected(bool value) { Instance()->PublishState(value); }

engine::Event<int>& NetworkManager::OnPingChange() { return *onPingChange; }
engine::Event<bool>& NetworkManager::OnNetworkStateChange() { return *onNetworkStateChange; }

// Handlers run before the new value is stored, so a handler that calls Ping() still reads the
// previous one. An equal value raises nothing.
void NetworkManager::PublishPing(int value) {
  if (value == *ping_) return;
  OnPingChange().Invoke(value);
  ping_ = value;
}

// Raises the event even when the state is unchanged; Update does its own comparison first. As with
// the ping, the field is written after the handlers return.
void NetworkManager::PublishState(bool connected) {
  OnNetworkStateChange().Invoke(connected);
  isInternetConnected_ = connected ? InternetState::Yes : InternetState::No;
}

std::string NetworkManager::GetHtmlFromUri(const std::string& resource) const {
  return GetHtmlFromUri(resource, settings_->requestTimeoutMs, {}, settings_->resolver);
}

std::string NetworkManager::GetHtmlFromUri(const std::string& resource, int timeoutMs, std::stop_token stop,
                                           engine::NameResolver resolver) {
  engine::HttpGetOptions options;
  options.timeoutMs = timeoutMs;
  options.resolver = std::move(resolver);
  options.maxBodyBytes = kPagePrefixLength;
  options.keepPrefix = true;
  const engine::HttpResponse response = engine::HttpGetBlocking(resource, options, std::move(stop));
  if (response.result != engine::HttpResult::Success || response.status < 200 || response.status > 298) return {};
  // Every read is taken until the buffer is full, so a page sent in small pieces still shows its marker.
  std::string text = response.body;
  // Cuts or pads to the fixed length. A 30-byte page comes back with 50 NULs behind it, and even
  // an empty body gives 80 characters, so an empty result can only mean failure.
  text.resize(kPagePrefixLength, '\0');
  return text;
}

void NetworkManager::GetServerTime(std::function<void(TimeData)> callback, int retries) {
  engine::Ref<NetworkManager> manager = Instance();
  manager->StartRoutine(manager->TimeRoutine(std::move(callback), retries));
}

// With retries = 2 at most three requests are sent. The settings are read again for each, so a
// changed address takes effect on the next attempt.
engine::Routine NetworkManager::TimeRoutine(std::function<void(TimeData)> callback, int retries) {
  // One attempt per pass; a failed attempt with retries left starts the next one at once.
  for (;;) {
    engine::HttpGetOptions options;
    options.timeoutMs = Settings().requestTimeoutMs;
    options.resolver = Settings().resolver;
    auto request = engine::HttpRequest::Get(Settings().timeServiceUrl, options);
    co_await request;
    std::optional<TimeData> data;
    if (request->result() == engine::HttpResult::Success) data = ParseTimeData(request->text());
    if (data) {
      if (callback) callback(*data);
      co_return;
    }
    // A body that is not JSON counts as a failed attempt, so the caller is never left waiting.
    engine::Log::Info("Could not get server time.");
    if (retries <= 0) {
      if (callback) callback(TimeData{DeviceFileTimeUtc()});
      co_return;
    }
    --retries;
  }
}

// Unknown before Awake and until the first check has finished. The result is atomic, so no lock is
// taken.
InternetState NetworkManager::internetConnected() const {
  if (!*check_) return InternetState::Unknown;
  return static_cast<InternetState>((*check_)->result.load());
}

std::uint64_t NetworkManager::CheckCount() const {
  if (!*check_) return 0;
  std::lock_guard lock((*check_)->mutex);
  return (*check_)->checks;
}

// The count is a total since Awake, not a number of further checks: to wait for the next one, pass
// CheckCount() + 1. Returns false when the bound passes first, and at once before Awake.
bool NetworkManager::WaitForChecks(std::uint64_t count, std::chrono::milliseconds bound) const {
  if (!*check_) return false;
  CheckState& state = **check_;
  std::unique_lock lock(state.mutex);
  return state.cv.wait_for(lock, bound, [&] { return state.checks >= count; });
}

void NetworkManager::CheckNow() {
  if (*checker_) (*checker_)->Wake();
}

bool NetworkManager::IsCheckerRunning() const { return *checker_ && (*checker_)->IsRunning(); }

void NetworkManager::Awake() {
  settings_ = Settings();
  check_ = std::make_shared<CheckState>();
  transform().SetParent(nullptr);
  engine::DontDestroyOnLoad(&gameObject());
}

void NetworkManager::Start() {
  StartChecker();
  StartRoutine(PingRoutine());
}

void NetworkManager::Update() {
  // Unknown matches neither branch, and the published state starts as Yes, so a first successful
  // check raises no event. A state set by hand lasts only until this comparison: after
  // SetIsInternetConnected(false), a latest result of Yes publishes true again.
  const InternetState result = internetConnected();
  if (*isInternetConnected_ != InternetState::No && result == InternetState::No) {
    PublishState(false);
  } else if (*isInternetConnected_ != InternetState::Yes && result == InternetState::Yes) {
    PublishState(true);
  }
}

// The checker would otherwise outlive the game: a running std::thread at exit ends the process. The stop ends its
// request at once, even inside a name lookup, so quitting never waits on the network.
void NetworkManager::OnApplicationQuit() { StopChecker(); }
void NetworkManager::OnDestroy() { StopChecker(); }

void NetworkManager::StartChecker() {
  if (*checker_) return;
  // The worker shares ownership of the state and copies the settings, so its loop never reaches
  // into the component. Later changes to the settings do not affect it.
  std::shared_ptr<CheckState> state = *check_;
  const NetworkSettings s = *settings_;
  checker_ = std::make_unique<engine::WorkerThread>();
  (*checker_)->Start(OwnerContext(), [state, s](engine::WorkerThread& worker) {
    while (!worker.StopRequested()) {
      const std::string text = GetHtmlFromUri(s.internetCheckUrl, s.requestTimeoutMs, worker.stopToken(), s.resolver);
      // A stopped request also yields empty text; leaving here keeps it from being recorded as No.
      if (worker.StopRequested()) break;
      // A page that answers without the marker counts as No. The match is case-sensitive and must
      // fit wholly inside the fetched prefix.
      const bool yes = !text.empty() && text.find(s.internetCheckMarker) != std::string::npos;
      state->result.store(static_cast<int>(yes ? InternetState::Yes : InternetState::No));
      {
        // The count rises after the result is stored, so whoever waits for a count finds that
        // check's result in place. The lock keeps a waiter from missing the change between its
        // test and its sleep.
        std::lock_guard lock(state->mutex);
        ++state->checks;
      }
      state->cv.notify_all();
      if (!worker.SleepFor(std::chrono::milliseconds(s.checkIntervalMs))) break;
    }
  });
}

void NetworkManager::StopChecker() {
  // The stopped worker stays in checker_, so StartChecker will not start another. Quit, destroy
  // and the destructor may each get here for the same worker.
  if (*checker_) (*checker_)->Stop();
}

engine::Routine NetworkManager::PingRoutine() {
  for (;;) {
    // Read anew each pass, so a changed host applies to the next ping. The pause follows the
    // answer, which makes the period one second plus the ping's own duration.
    const NetworkSettings s = Settings();
    auto ping = engine::Ping::Start(s.pingHost, s.pingPort, s.requestTimeoutMs, s.resolver);
    co_await ping;
    // An unreachable host gives no round trip; the last one stays.
    if (ping->time() >= 0) PublishPing(ping->time());
    co_await engine::WaitForSeconds(1.0f);
  }
}

}  // namespace HalvernTools
