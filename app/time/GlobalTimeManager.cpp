/*
 * Estimates server time as the device clock plus a stored offset. Initialize, a successful sign-in
 * and regained focus each request the time, from the backend when signed in and otherwise from the
 * network manager. The answer passes through the ServerTimeDownloaded event to
 * HandleServerTimeDownloaded, which sets the offset. Until then the time counts as unknown.
 */
#include "app/time/GlobalTimeManager.h"

#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "app/seams/PlayFabAuthBase.h"
#include "app/time/GameEvents.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/DateTime.h"
#include "services/backend/BackendClient.h"
#include "toolkit/net/NetworkManager.h"

namespace {

// The web answer is outside input: a wild value must saturate, not overflow.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  // After an overflow `out` holds a wrapped value, so the sign of b picks the limit: a sum can
  // pass the maximum only when b is positive.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  // Subtracting a negative b moves upward, hence the sign test opposite to the one in
  // SaturatingAdd.
  return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::string FileTimeText(std::int64_t fileTime) {
  try {
    return engine::DateTime::FromFileTimeUtc(fileTime).ToString();
  } catch (const std::exception&) {
    // Outside the calendar's range: the ticks say what arrived.
    return std::to_string(fileTime);
  }
}

}  // namespace

void GlobalTimeManager::Initialize() {
  // A second run would subscribe the handlers twice. They are subscribed before the first request
  // so that its answer cannot be missed.
  if (*Initialized) return;
  GameEvents::ServerTimeDownloaded->Subscribe(&GlobalTimeManager::HandleServerTimeDownloaded);
  PlayFabAuthBase::OnAuthSuccess->Subscribe([](services::backend::LoginResult, engine::Ref<PlayFabAuthBase>) {
    GetServerTime(&GameEvents::CallServerTimeDownloaded);
  });
  HalvernTools::NetworkManager::OnNetworkStateChange().Subscribe(&GlobalTimeManager::HandleNetworkStateChange);
  GetServerTime(&GameEvents::CallServerTimeDownloaded);
  Initialized = true;
  // The subscribed handlers need no object; this one receives OnApplicationFocus and must outlive
  // scene changes to keep doing so.
  engine::Ref<engine::GameObject> host = engine::GameObject::Create(kObjectName);
  *instance = host->AddComponent<GlobalTimeManager>();
  engine::DontDestroyOnLoad(host);
}

void GlobalTimeManager::GetServerTime(std::function<void(std::int64_t)> callback) {
  if (!callback) callback = [](std::int64_t) {};
  // The flag rises again only in HandleServerTimeDownloaded, so a request restores the time only
  // if its callback raises that event.
  serverTimeDownloaded = false;
  if (services::backend::BackendClient::IsSignedIn()) {
    services::backend::BackendClient::GetServerTime(
        [callback](const services::backend::GetTimeResult& result) {
          TimerStateChanged->Invoke(true);
          callback(result.Time.ToFileTimeUtc());
        },
        [](const services::backend::BackendError& error) { engine::Log::Error(error.ErrorMessage); });
    return;
  }
  HalvernTools::NetworkManager::GetServerTime(
      [callback](HalvernTools::TimeData data) { callback(data.currentFileTime); }, 0);
}

std::int64_t GlobalTimeManager::GetServerTimeWithOffset() {
  if (!*serverTimeDownloaded) return kInvalidTime;
  return SaturatingAdd(GetDeviceTimeUTC(), *deviceOffsetFromServer);
}

std::int64_t GlobalTimeManager::GetDeviceTimeUTC() {
  const auto& clock = *deviceClock;
  return clock ? clock() : engine::DateTime::UtcNow().ToFileTimeUtc();
}

void GlobalTimeManager::SetDeviceClock(std::function<std::int64_t()> clock) { deviceClock = std::move(clock); }

void GlobalTimeManager::HandleServerTimeDownloaded(std::int64_t fileTime) {
  // With server time 1000 and device time 940 the offset is 60; when the device reads 950, the
  // estimate is 1010.
  deviceOffsetFromServer = SaturatingSub(fileTime, GetDeviceTimeUTC());
  serverTimeDownloaded = true;
  engine::Log::Info("Server Time Downloaded: " + FileTimeText(GetServerTimeWithOffset()));
}

void GlobalTimeManager::HandleNetworkStateChange(bool connected) {
  // The offset is kept on a lost connection, so GetServerTimeWithOffset can go on answering.
  if (!connected) TimerStateChanged->Invoke(false);
}

void GlobalTimeManager::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) {
    GetServerTime(&GameEvents::CallServerTimeDownloaded);
  } else {
    TimerStateChanged->Invoke(false);
    // A device clock changed while the application is away would falsify the offset, so the time
    // stays unknown until a new answer arrives.
    serverTimeDownloaded = false;
  }
}
