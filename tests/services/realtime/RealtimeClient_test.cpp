#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/QuietOptions.h"
#include "services/realtime/RealtimeClient.h"

namespace realtime_client_test {

using services::realtime::IRealtimeConnection;
using services::realtime::RealtimeClient;

class Room : public IRealtimeConnection {
 public:
  bool InRoom() const override { return true; }
  double Time() const override { return 12.5; }
  bool IsMine(const engine::Object&) const override { return false; }
};

TEST(RealtimeClient, OfflineUntilAConnectionIsInstalledPerContext) {
  engine::Context a(engine::testing::QuietOptions());
  engine::Context b(engine::testing::QuietOptions());
  engine::Context::Scope inA(a);
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Character");

  EXPECT_FALSE(RealtimeClient::InRoom());
  EXPECT_EQ(RealtimeClient::Time(), 0.0);
  EXPECT_TRUE(RealtimeClient::IsMine(*go));

  RealtimeClient::Install(std::make_shared<Room>());
  EXPECT_TRUE(RealtimeClient::InRoom());
  EXPECT_EQ(RealtimeClient::Time(), 12.5);
  EXPECT_FALSE(RealtimeClient::IsMine(*go));
  {
    engine::Context::Scope inB(b);
    EXPECT_FALSE(RealtimeClient::InRoom());
  }
  RealtimeClient::Install(nullptr);
  EXPECT_FALSE(RealtimeClient::InRoom());
}

}  // namespace realtime_client_test
