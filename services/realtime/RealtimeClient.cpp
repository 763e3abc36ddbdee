#include "services/realtime/RealtimeClient.h"

#include <utility>

#include "engine/core/PerContext.h"

namespace services::realtime {

namespace {

engine::PerContext<std::shared_ptr<IRealtimeConnection>> installed;

}  // namespace

IRealtimeConnection& RealtimeClient::Connection() {
  std::shared_ptr<IRealtimeConnection>& c = *installed;
  if (!c) c = std::make_shared<OfflineRealtimeConnection>();
  return *c;
}

void RealtimeClient::Install(std::shared_ptr<IRealtimeConnection> connection) { *installed = std::move(connection); }

bool RealtimeClient::InRoom() { return Connection().InRoom(); }

double RealtimeClient::Time() { return Connection().Time(); }

bool RealtimeClient::IsMine(const engine::Object& obj) { return Connection().IsMine(obj); }

}  // namespace services::realtime
