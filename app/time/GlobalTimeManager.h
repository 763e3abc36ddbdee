#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

// Server time for the meta-game timers, kept as an offset to the device's UTC clock. Comes from the web time source
// before sign-in and from the backend after it, at Initialize, at every successful sign-in and at every focus gain.
// All file times: 100-ns ticks since 1601-01-01 UTC.
class GlobalTimeManager : public engine::Behaviour {
  ENGINE_TYPE(GlobalTimeManager, "GlobalTimeManager", engine::Behaviour)

 public:
  static constexpr const char* kObjectName = "Global Time Manager";
  // 2010-01-01 00:00:00 UTC, the reading while no server time is known.
  static constexpr std::int64_t kInvalidTime = 129067776000000000;

  GlobalTimeManager() = default;
  GlobalTimeManager(const GlobalTimeManager&) = default;

  inline static engine::PerContext<engine::Ref<GlobalTimeManager>> instance;
  // true: the backend's time has just arrived; false: server time is unreliable (focus or connection lost).
  inline static engine::PerContext<engine::Event<bool>> TimerStateChanged{
      engine::Event<bool>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<std::int64_t> deviceOffsetFromServer{std::int64_t{0}};
  // True while an answer is in force; cleared by every fetch and by focus loss. Timers test it before reading.
  inline static engine::PerContext<bool> serverTimeDownloaded{false};
  inline static engine::PerContext<bool> Initialized{false};

  // Once per run: the subscriptions, the first fetch and the host object. Later calls do nothing.
  static void Initialize();
  // Fetches the time and hands it to `callback` (which may be empty) as a file time.
  static void GetServerTime(std::function<void(std::int64_t)> callback);
  static std::int64_t GetServerTimeWithOffset();
  static std::int64_t GetDeviceTimeUTC();

  // For tests and tools: the device clock as a file time; empty restores the system clock.
  static void SetDeviceClock(std::function<std::int64_t()> clock);

  void OnApplicationFocus(bool hasFocus) override;

 private:
  static void HandleServerTimeDownloaded(std::int64_t fileTime);
  static void HandleNetworkStateChange(bool connected);

  inline static engine::PerContext<std::function<std::int64_t()>> deviceClock;
};
