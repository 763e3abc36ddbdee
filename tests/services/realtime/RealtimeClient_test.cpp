/*
 * Checks what the RealtimeClient statics answer with no connection installed, with one installed,
 * and after it is taken away again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/support/CurrentContext.h"

namespace realtime_client_test {

using services::realtime::IRealtimeConnection;
using services::realtime::RealtimeClient;

// Each answer differs from the offline one (false, 0.0, true), so a call that missed the installed
// connection would fail the test.
class Room : public IRealtimeConnection {
 public:
  bool InRoom() const override { return true; }
  double Time() const override { return 12.5; }
  bool IsMine(const engine::Object&) const override { return false; }
};

TEST(RealtimeClient, OfflineUntilAConnectionIsInstalledPerContext) {
  test_support::Lockstep clients(2);
  engine::Context::Scope inA(clients[0]);
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Character");

  EXPECT_FALSE(RealtimeClient::InRoom());
  EXPECT_EQ(RealtimeClient::Time(), 0.0);
  EXPECT_TRUE(RealtimeClient::IsMine(*go));

  RealtimeClient::Install(std::make_shared<Room>());
  EXPECT_TRUE(RealtimeClient::InRoom());
  EXPECT_EQ(RealtimeClient::Time(), 12.5);
  EXPECT_FALSE(RealtimeClient::IsMine(*go));
  {
    // The connection was installed under clients[0], so inside this scope the statics must still
    // answer as offline.
    engine::Context::Scope inB(clients[1]);
    EXPECT_FALSE(RealtimeClient::InRoom());
  }
  RealtimeClient::Install(nullptr);
  EXPECT_FALSE(RealtimeClient::InRoom());
}

}  // namespace realtime_client_test
