#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/DateTime.h"
#include "engine/net/NameLookup.h"

namespace engine {
class WorkerThread;
}

namespace HalvernTools {

enum class InternetState : int { Unknown = 0, No = 1, Yes = 2 };

// The time service's answer.
struct TimeData {
  // 100-ns ticks since 1601-01-01 00:00 UTC.
  std::int64_t currentFileTime = 0;

  engine::DateTime GetDateTime() const;
};

// Where the monitor looks. Read when the monitor starts (the page check) and at each time request; tests point them
// at a loopback server.
struct NetworkSettings {
  std::string internetCheckUrl = "http://example.com/";
  // Carried within the first 80 characters of that page's markup.
  std::string internetCheckMarker = "<!doctype html>";
  std::string timeServiceUrl = "http://worldclockapi.com/api/json/utc/now";
  std::string pingHost = "example.com";
  int pingPort = 80;
  // Each page check and each time request.
  int requestTimeoutMs = 5000;
  int checkIntervalMs = 2000;
  // Looks up the host names above; the system's resolver when empty.
  engine::NameResolver resolver;
};

// Tells whether the internet is reachable (a checker thread fetches a page every two seconds; the main thread
// publishes changes), measures a round trip each second, and fetches the UTC time from a web time service.
class NetworkManager : public engine::Behaviour {
  ENGINE_TYPE(NetworkManager, "HalvernTools.NetworkManager", engine::Behaviour)

 public:
  static constexpr std::string_view timeServiceURL = "http://worldclockapi.com/api/json/utc/now";
  static constexpr std::size_t kPagePrefixLength = 80;

  NetworkManager();
  NetworkManager(const NetworkManager& other);
  ~NetworkManager() override;

  // The current Context's settings; change them before the monitor is made.
  static NetworkSettings& Settings();

  static engine::Ref<NetworkManager> Instance();
  static void Init();

  static int Ping();
  static void SetPing(int value);
  static bool IsInternetConnected();
  static void SetIsInternetConnected(bool value);

  // Each starts with an empty handler. Subscribing does not make the monitor.
  static engine::Event<int>& OnPingChange();
  static engine::Event<bool>& OnNetworkStateChange();

  // Status 200..298: the first 80 characters of the body, NUL-padded to exactly 80; anything else, including every
  // failure, the empty text. Blocking; safe on any thread (reads nothing of the component but its settings copy).
  std::string GetHtmlFromUri(const std::string& resource) const;
  static std::string GetHtmlFromUri(const std::string& resource, int timeoutMs, std::stop_token stop = {},
                                    engine::NameResolver resolver = {});

  // Fetches the web time; `callback` always gets an answer: after the retries fail it gets the device's UTC time.
  static void GetServerTime(std::function<void(TimeData)> callback, int retries = 0);

  // The published state and the checker thread's latest result.
  InternetState isInternetConnected() const { return *isInternetConnected_; }
  InternetState internetConnected() const;

  // For tests and tools: checks finished so far, waiting for a count (the thread hand-off), checking again now
  // instead of after the pause, and whether the checker thread runs.
  std::uint64_t CheckCount() const;
  bool WaitForChecks(std::uint64_t count, std::chrono::milliseconds bound) const;
  void CheckNow();
  bool IsCheckerRunning() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  // What the checker thread shares with the main thread.
  struct CheckState {
    std::atomic<int> result{static_cast<int>(InternetState::Unknown)};
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    std::uint64_t checks = 0;
  };

  void StartChecker();
  void StopChecker();
  void PublishPing(int value);
  void PublishState(bool connected);
  engine::Routine PingRoutine();
  engine::Routine TimeRoutine(std::function<void(TimeData)> callback, int retries);

  engine::NonSerialized<int> ping_{0};
  engine::NonSerialized<InternetState> isInternetConnected_{InternetState::Yes};
  engine::NonSerialized<NetworkSettings> settings_;
  engine::NonSerialized<std::shared_ptr<CheckState>> check_;
  engine::NonSerialized<std::unique_ptr<engine::WorkerThread>> checker_;
};

}  // namespace HalvernTools
