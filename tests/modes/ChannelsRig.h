#pragma once

// Bare realtime clients in one room, for the property channels, the roster entries and the ping table.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "services/realtime/RealtimeClient.h"
#include "tests/support/RealtimeLockstep.h"

namespace modes_test {

class ChannelsRig : public ::testing::Test {
 protected:
  test_support::RealtimeLockstep rig;

  template<class F>
  decltype(auto) In(int id, F&& f) {
    return rig.In(id, std::forward<F>(f));
  }

  // `count` clients in one room, client 0 its creator; client i's one-way latency is 20 + 10 i ms.
  // `beforeConnect` runs in each new client's Context before it connects.
  void Fill(int count, const std::function<void(int)>& beforeConnect = {}) {
    for (int id = 0; id < count; ++id) {
      rig.AddClient({0.02 + 0.01 * id, 0});
      if (beforeConnect) In(id, [&] { beforeConnect(id); });
      rig.In(id, [&] {
        services::realtime::AuthenticationValues auth;
        auth.AddAuthParameter("username", "user" + std::to_string(id));
        services::realtime::RealtimeClient::SetAuth(auth);
        services::realtime::RealtimeClient::SetNickName("player" + std::to_string(id));
        services::realtime::RealtimeSettings settings;
        settings.AppVersion = "1.0";
        ASSERT_TRUE(services::realtime::RealtimeClient::Connect(settings));
      });
      ASSERT_TRUE(rig.RunUntil([&] { return In(id, [] { return services::realtime::RealtimeClient::IsReady(); }); }));
      In(id, [] { services::realtime::RealtimeClient::JoinOrCreateRoom("room"); });
      ASSERT_TRUE(rig.RunUntil([&] { return In(id, [] { return services::realtime::RealtimeClient::InRoom(); }); }));
    }
    Settle();
  }

  void Settle() { rig.Run(0.5); }

};

}  // namespace modes_test
