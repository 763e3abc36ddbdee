#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/math/DateTime.h"
#include "services/backend/BackendClient.h"

namespace services::backend {

// The connection of a Context that has no backend installed: signed out until a sign-in is reported, its clock is
// this machine's, and every other call fails. Every answer is posted to the dispatcher, so it arrives in a later
// frame, never inside the call that asked. Tests of lower code drive it directly.
class LocalBackendConnection final : public IBackendConnection {
 public:
  static constexpr const char* kNotSignedIn = "Must be logged in to call this method";

  bool IsSignedIn() const override { return signedIn_; }
  void GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                     std::function<void(const BackendError&)> onError) override;

  // A sign-in that succeeded: signed in from now on, and BackendClient::OnSignedIn raised with `result` later.
  void SignIn(LoginResult result);
  void SignOut() { signedIn_ = false; }

  // The clock time answers read (UTC); null restores this machine's clock.
  void SetClock(std::function<engine::DateTime()> clock) { clock_ = std::move(clock); }
  // While set, every time request fails with this message.
  void FailTimeRequests(std::optional<std::string> errorMessage) { timeError_ = std::move(errorMessage); }
  int TimeRequestCount() const { return timeRequests_; }

 private:
  bool signedIn_ = false;
  int timeRequests_ = 0;
  std::function<engine::DateTime()> clock_;
  std::optional<std::string> timeError_;
};

}  // namespace services::backend
